/*
 * Finds attached iPhones, iPads and iPod touches by reading small text files in the kernel's
 * device folders, without asking the daemon. A caller takes the folder from root() and hands it to
 * attached(), which reads it anew at each call and keeps nothing. The remaining state is for
 * tests: a folder held under a mutex and an atomic flag, which stand in for the machine's own bus
 * and daemon.
 */
#include "tools/phone/PhoneUsb.h"

#include "platform/ProcessInfo.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <atomic>

#include <unistd.h>

namespace {

constexpr quint16 kApple = 0x05ac;
// The product numbers the usbmux daemon serves: iPhones, iPads and iPod touches.
constexpr quint16 kFirstPhone = 0x1290, kLastPhone = 0x12af;

QMutex &rootLock()
{
    static QMutex lock;
    return lock;
}

std::optional<QString> &testRoot()
{
    static std::optional<QString> root;
    return root;
}

QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that cannot be opened and one with a blank first line both give "", so callers have
    // one case to handle.
    return QString::fromUtf8(file.read(256)).section(u'\n', 0, 0).trimmed();
}

std::optional<quint16> hexNumber(const QString &path)
{
    bool ok = false;
    const uint value = firstLine(path).toUInt(&ok, 16);
    // "05ac" gives 0x05ac; an empty or unreadable file fails the parse, and "12345" is refused as
    // too large for 16 bits.
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return quint16(value);
}

}

namespace {

std::atomic<bool> &testDaemonInstalled()
{
    static std::atomic<bool> installed{false};
    return installed;
}

}

namespace PhoneUsb {

QList<Seen> attached(const QString &root)
{
    QList<Seen> seen;
    const QDir devices(root);
    for (const QString &name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = devices.filePath(name);
        const std::optional<quint16> vendor = hexNumber(folder + QStringLiteral("/idVendor"));
        const std::optional<quint16> product = hexNumber(folder + QStringLiteral("/idProduct"));
        // An empty vendor compares unequal to kApple, so folders without an idVendor drop out here
        // too; product is tested before it is dereferenced.
        if (vendor != kApple || !product || *product < kFirstPhone || *product > kLastPhone)
            continue;
        QString serial = firstLine(folder + QStringLiteral("/serial"));
        if (serial.isEmpty())
            continue;
        // The result has 25 characters: 8, the dash, then the other 16. Serials of another length
        // stay as read.
        if (serial.size() == 24 && !serial.contains(u'-'))
            serial.insert(8, u'-');
        const Seen one{serial, firstLine(folder + QStringLiteral("/product"))};
        if (!seen.contains(one))
            seen << one;
    }
    return seen;
}

std::optional<QString> root()
{
    const QMutexLocker locker(&rootLock());
    if (testRoot())
        return testRoot();
    if (ProcessInfo::isRunningTests())
        return std::nullopt;
    return QStringLiteral("/sys/bus/usb/devices");
}

void setRootForTesting(const QString &root)
{
    const QMutexLocker locker(&rootLock());
    testRoot() = root.isEmpty() ? std::nullopt : std::optional<QString>(root);
}

bool daemonInstalled()
{
    if (ProcessInfo::isRunningTests())
        return testDaemonInstalled().load();
    // Where Debian's package and a build from source put it.
    for (const char *path : {"/usr/sbin/usbmuxd", "/usr/bin/usbmuxd", "/usr/local/sbin/usbmuxd", "/usr/local/bin/usbmuxd"})
        if (::access(path, X_OK) == 0)
            return true;
    return false;
}

void setDaemonInstalledForTesting(bool installed)
{
    testDaemonInstalled() = installed;
}

}
