#pragma once

#include <functional>

class QWidget;
class QWindow;

// What must be answered before the program quits (unsaved Markdown text, for one): each
// installed check may ask the user and says whether quitting may go on. Main thread.
namespace QuitGuard {

using Check = std::function<bool(QWidget *parent)>;

// Adds a check; the returned id removes it again.
int install(Check check);
void remove(int id);
// Runs the checks in order; false as soon as one says no.
bool mayQuit(QWidget *parent);

// Whether the window `closing` may close: when closing it would end the program (no tray
// icon keeps it, no other window stays, no quit already under way and answered) the
// checks are run as Quit runs them, over `parent`; otherwise true without asking.
bool mayCloseWindow(QWidget *parent, const QWindow *closing);

}
