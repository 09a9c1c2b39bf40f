#pragma once

#include <QList>
#include <QString>

#include <optional>

// The phones on the USB bus as the kernel lists them, for when the usbmux daemon does not
// answer: the page can then say what is missing instead of showing nothing. Reads sysfs;
// blocking; any thread.
namespace PhoneUsb {

struct Seen {
    QString serial;  // as the daemon writes it (a 24-digit serial gets its dash after 8)
    QString product; // "iPhone", "iPad"; may be empty
    bool operator==(const Seen &) const = default;
};

// Apple phones and tablets among the devices under `root` (one folder per device, with
// idVendor, idProduct, serial and product files).
QList<Seen> attached(const QString &root);
// The kernel's device folder; none under tests unless a test set one.
std::optional<QString> root();
void setRootForTesting(const QString &root);

// Whether the usbmux daemon's program is installed (so that it needs starting, not
// installing); under tests only what a test says.
bool daemonInstalled();
void setDaemonInstalledForTesting(bool installed);

}
