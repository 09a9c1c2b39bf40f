#pragma once

#include <QString>

// The machine's model, the one reader of it for the sidebar, the feedback mails and About
// This Computer. Reads small files under /sys and /proc; call it off the main thread.
namespace ComputerInfo {

// The machine's model from the firmware tables (/sys/class/dmi/id: product name, with the
// maker in front when the name does not already carry it), else the device tree's model
// (boards without firmware tables); the host name when neither gives a real name
// ("To Be Filled By O.E.M.", "System Product Name").
QString modelName();
// The same with another folder standing for "/" and a given host name (for tests).
QString modelNameUnder(const QString &root, const QString &hostName);
// The same from a given DMI folder and host name, without the device tree.
QString modelNameFrom(const QString &dmiFolder, const QString &hostName);
// The firmware's product name and version ("ThinkPad T14 Gen 3 21AH"), else the device
// tree's model; empty when neither is there.
QString modelIdentifierUnder(const QString &root);
// Whether the firmware's chassis type is a laptop, notebook, tablet or convertible.
bool isPortableUnder(const QString &root);

}
