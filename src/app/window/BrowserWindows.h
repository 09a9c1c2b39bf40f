#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class MainWindow;

// The program's browser windows: opening one, bringing one forward, and taking what a
// launch (this one or a later one) asks to show. Main thread only.
namespace BrowserWindows {

// The open browser windows, oldest first.
QList<MainWindow *> all();
void add(MainWindow *window);
void remove(MainWindow *window);

// Opens a new window on `startFolder` (empty: the Downloads folder in use) and shows it.
MainWindow *open(const QString &startFolder = {});
// Opens a new window showing `path`: a folder is opened, a file is selected in its folder.
MainWindow *openShowing(const QString &path);
// The active browser window, else the most recent one; none when none is open.
MainWindow *front();
// Brings the front window forward, or opens one when none is open.
MainWindow *showMainWindow();
void closeAll();

// Takes the arguments of a launch: quendo: URLs go to URL intake; the first path is shown
// in the front window (opened when needed), each further path in a new window.
void takeArguments(const QStringList &arguments, const QString &workingFolder);

}
