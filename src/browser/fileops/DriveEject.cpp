#include "browser/fileops/DriveEject.h"

#include "browser/fileops/DriveWork.h"
#include "platform/PathText.h"
#include "platform/PlatformWords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <climits>
#include <unistd.h>

namespace {

QString driveEjectTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("DriveEject", text, comment);
}

bool liesOn(const QString &path, const QString &mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

QString linkTarget(const QString &path)
{
    char buffer[PATH_MAX + 1];
    const ssize_t length = ::readlink(PathText::encode(path).constData(), buffer, PATH_MAX);
    return length > 0 ? PathText::decode(QByteArray(buffer, int(length))) : QString();
}

}

std::optional<QString> DriveEject::busyNotice(const QString &mountPoint, const QString &title)
{
    if (!DriveWork::isBusy(mountPoint))
        return std::nullopt;
    return driveEjectTr("Quendo is still copying files to “%1”").arg(title) + QStringLiteral("\n\n")
        + driveEjectTr("Wait until it's done, then eject. Ejecting now could leave a file half-copied.");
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

QString DriveEject::inUseText(const QString &title, const QList<Holder> &holders)
{
    QStringList names;
    for (const Holder &holder : holders)
        if (!holder.name.isEmpty() && !names.contains(holder.name))
            names.append(holder.name);
    const QString who = names.isEmpty() ? driveEjectTr("An app is using it.")
                                        : driveEjectTr("“%1” is using it.").arg(names.join(QStringLiteral("”, “")));
    return driveEjectTr("“%1” wasn't ejected").arg(title) + QStringLiteral("\n\n") + who + QLatin1Char(' ')
        + driveEjectTr("Quit it or close its files, then try again.");
}
