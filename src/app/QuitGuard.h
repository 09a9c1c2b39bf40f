#pragma once

#include <functional>

class QWidget;

// What must be answered before the program quits (unsaved Markdown text, for one): each
// installed check may ask the user and says whether quitting may go on. Main thread.
namespace QuitGuard {

using Check = std::function<bool(QWidget *parent)>;

// Adds a check; the returned id removes it again.
int install(Check check);
void remove(int id);
// Runs the checks in order; false as soon as one says no.
bool mayQuit(QWidget *parent);

}
