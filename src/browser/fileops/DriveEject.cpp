/*
 * Walks the process folders under `procRoot` and compares where their working-folder and open-file
 * links point with the mount point. Links that can't be read count as not on the drive, so a
 * process whose links are closed to this user is left out of the result.
 */
#include "browser/fileops/DriveEject.h"

#include "platform/PathText.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <unistd.h>

namespace {

bool liesOn(const QString &path, const QString &mountPoint)
{
    // Root needs its own case: adding a slash would give "//", which no clean path starts with.
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The added slash keeps /media/usb2/a from counting as lying on /media/usb.
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

QString linkTarget(const QString &path)
{
    char buffer[PATH_MAX + 1];
    // readlink writes no terminating zero, so the text is cut by the returned length; a failure
    // gives -1 and so an empty string.
    const ssize_t length = ::readlink(PathText::encode(path).constData(), buffer, PATH_MAX);
    return length > 0 ? PathText::decode(QByteArray(buffer, int(length))) : QString();
}

}

QList<DriveEject::Holder> DriveEject::holders(const QString &mountPoint, const QString &procRoot)
{
    QList<Holder> found;
    const QString mount = QDir::cleanPath(mountPoint);
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString base = proc.filePath(entry);
        bool holds = liesOn(linkTarget(base + QStringLiteral("/cwd")), mount);
        if (!holds) {
            const QDir fds(base + QStringLiteral("/fd"));
            // System is needed to list descriptors whose link leads to no ordinary file.
            for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                if (liesOn(linkTarget(fds.filePath(fd)), mount)) {
                    holds = true;
                    break;
                }
            }
        }
        if (!holds)
            continue;
        QFile comm(base + QStringLiteral("/comm"));
        QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
        found.append({pid, name, pid == ::getpid()});
    }
    return found;
}
