#pragma once

#include "app/LaunchPlan.h"

#include <QList>
#include <QString>
#include <QStringList>

class MainWindow;
class QWidget;

// The program's browser windows: opening one, bringing one forward, and taking what a
// launch (this one or a later one) asks to show. Main thread only.
namespace BrowserWindows {

// The open browser windows, oldest first.
QList<MainWindow *> all();
void add(MainWindow *window);
void remove(MainWindow *window);

// Opens a new window on `startFolder` (empty: the Downloads folder in use) and shows it;
// with `over`, where that window stands (its screen, centred on it).
// Only a window opened without a folder opens on Home.
MainWindow *open(const QString &startFolder = {}, const QWidget *over = nullptr);
// A window shown for a folder leaves the Home page it opened on.
void leaveHome(MainWindow &window);
// The active browser window, else the most recent one; none when none is open.
MainWindow *front();
// Brings the front window forward, or opens one when none is open (where `over` stands).
MainWindow *showMainWindow(const QWidget *over = nullptr);
void closeAll();

// Shows the paths of one launch or hand-off by LaunchPlan: files of one folder together,
// selected, in one window; the first in the front window when `reuseFront` and one is
// open, then at most `newWindows` new ones (never more than LaunchPlan::kMaxWindows in
// all); the last window shown says what was left unopened. Returns the windows shown.
QList<MainWindow *> showPaths(const QStringList &paths, bool reuseFront, int newWindows = LaunchPlan::kMaxWindows);
// Open Item Location: each path, a folder too, shown selected in its own folder, as showPaths
// shows files (the front window first).
QList<MainWindow *> revealPaths(const QStringList &paths);
// The items' details, as the desktop's file manager shows them when another program asks:
// each shown selected in its folder, with the preview pane beside it.
QList<MainWindow *> showItemDetails(const QStringList &paths);

// Hand-offs that arrive in a burst (a script starting the program in a loop) share the new
// windows of one launch; the count starts again this long after the last of them.
constexpr double kHandOffBurstSeconds = 3.0;

// Takes the arguments of a later launch: quendo: URLs go to URL intake; the paths are
// shown by showPaths, the first group in the front window; paths where nothing is are said.
void takeArguments(const QStringList &arguments, const QString &workingFolder);
// The front window says that nothing is at the paths a launch asked for (nothing if none).
void sayMissing(const QStringList &missing);

}
