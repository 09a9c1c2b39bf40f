#pragma once

#include <QString>

// What the sidebar's computer row says about this machine. Reads small files under /sys
// and /etc; call it off the main thread.
namespace ComputerInfo {

// The machine's model from the firmware tables (/sys/class/dmi/id: product name, with the
// maker in front when the name does not already carry it); the host name when the
// firmware gives none or a placeholder ("To Be Filled By O.E.M.", "System Product Name").
QString modelName();
// The same from a given DMI folder and host name (for tests).
QString modelNameFrom(const QString &dmiFolder, const QString &hostName);

}
