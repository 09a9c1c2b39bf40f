#pragma once

#include <QString>

#include <functional>

class ContentState;
class QWidget;

// Ejects a drive for a window (its sidebar and its File › Eject): the program's one eject
// (DriveEjector), speaking through the window: one-button alerts on the active pane, the
// in-use question with Try Again, Force Eject and Cancel over the window, and the ejected
// toast and sound. `done` runs when the eject ends.
namespace DriveEjectAlerts {

void eject(ContentState &state, QWidget *window, const QString &mountPoint, std::function<void()> done = {});

}
