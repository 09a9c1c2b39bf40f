#include "browser/fileops/DriveWork.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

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
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    return canonical.isEmpty() ? clean : canonical;
}

}

QUuid DriveWork::begin(const QStringList &paths)
{
    QStringList resolvedPaths;
    for (const QString &path : paths)
        resolvedPaths.append(resolved(path));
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
