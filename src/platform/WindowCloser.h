#pragma once

#include <QByteArray>
#include <QSet>

// Asks another program to quit the way the user would: the window manager is asked to
// close each of its windows (_NET_CLOSE_WINDOW), so the program may ask to save first.
// Never a signal. Only X11 offers this; under Wayland no program may close another's
// windows, and the user is asked instead.
namespace WindowCloser {

// Asks to close every managed window (_NET_CLIENT_LIST) whose _NET_WM_PID is one of
// `pids`; how many were asked. None without X11 or a window manager's list. `display`:
// empty for the program's own.
int closeWindowsOf(const QSet<qint64> &pids, const QByteArray &display = {});

}
