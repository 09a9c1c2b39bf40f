/*
 * Keeps one process-wide table that maps a random id to the resolved paths which one piece of
 * running work touches. begin() adds an entry and end() removes it, while isBusy() scans the
 * entries for a path at or under a drive. Each of them resolves its paths before taking the lock,
 * so slow disk lookups don't hold up other threads.
 */
#include "browser/fileops/DriveWork.h"

#include "platform/PathText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

#include <sys/stat.h>

namespace {

struct Register {
    std::mutex lock;
    QHash<QUuid, QStringList> running;
};

Register &shared()
{
    static Register instance;
    return instance;
}

QString resolved(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // canonicalFilePath() is empty for a path that doesn't exist, and the cleaned absolute path
    // then stands in for it.
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    return canonical.isEmpty() ? clean : canonical;
}

// resolved() of each path, each folder resolved once: a transfer of thousands of files from
// one folder looks at each file once, not at every part of every path again.
QStringList resolvedAll(const QStringList &paths)
{
    QHash<QString, QString> folders;
    QStringList out;
    out.reserve(paths.size());
    for (const QString &path : paths) {
        const QString clean = QDir::cleanPath(QDir(path).absolutePath());
        const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
        struct stat status;
        // Gone: as it was given. A link: its target, wherever it is.
        if (slash <= 0 || ::lstat(PathText::encode(clean).constData(), &status) != 0 || S_ISLNK(status.st_mode)) {
            out.append(resolved(clean));
            continue;
        }
        const QString parent = clean.left(slash);
        auto folder = folders.constFind(parent);
        if (folder == folders.cend())
            folder = folders.insert(parent, resolved(parent));
        // A parent that links to the root resolves to "/", which already ends in a slash.
        // Otherwise one is added: with /mnt/a linked to /data/a, /mnt/a/x.txt becomes
        // /data/a/x.txt.
        out.append((folder->endsWith(QLatin1Char('/')) ? *folder : *folder + QLatin1Char('/')) + clean.mid(slash + 1));
    }
    return out;
}

}

QUuid DriveWork::begin(const QStringList &paths)
{
    const QStringList resolvedPaths = resolvedAll(paths);
    const QUuid id = QUuid::createUuid();
    Register &reg = shared();
    const std::lock_guard guard(reg.lock);
    reg.running.insert(id, resolvedPaths);
    return id;
}

void DriveWork::end(const QUuid &id)
{
    Register &reg = shared();
    const std::lock_guard guard(reg.lock);
    reg.running.remove(id);
}

bool DriveWork::isBusy(const QString &drivePath)
{
    const QString drive = resolved(drivePath);
    // The closing slash keeps neighbours apart: /media/usb must not count as busy because of a
    // file in /media/usb2.
    const QString prefix = drive == QLatin1String("/") ? drive : drive + QLatin1Char('/');
    Register &reg = shared();
    const std::lock_guard guard(reg.lock);
    for (const QStringList &paths : std::as_const(reg.running)) {
        for (const QString &path : paths)
            if (path == drive || path.startsWith(prefix))
                return true;
    }
    return false;
}
