/*
 * Keeps a short list of folders, newest first, and leaves out the ones found gone when it is
 * shown. note() rewrites and stores the list, shown() filters it through m_gone, and checkGone()
 * refills m_gone with a worker's help. The worker gets a copy of the paths and posts its answer
 * back to the application's thread, so it does not touch the members itself.
 */
#include "shelf/RecentFolders.h"

#include "platform/AssignChanged.h"
#include "platform/Defaults.h"
#include "platform/PathProbe.h"
#include "platform/PathText.h"
#include "platform/SharedInstances.h"
#include "shelf/ShelfWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

#include <sys/stat.h>

RecentFolders &RecentFolders::shared()
{
    static RecentFolders *instance = nullptr;
    return SharedInstances::held(instance, [] { return new RecentFolders(Defaults::shared()); });
}

RecentFolders::RecentFolders(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    const std::optional<QVariantList> stored = m_defaults.array(QString::fromLatin1(kKey));
    if (!stored)
        return;
    QStringList paths;
    for (const QVariant &value : *stored) {
        if (value.typeId() != QMetaType::QString)
            return; // not an array of strings: start empty
        paths.append(value.toString());
    }
    m_paths = paths;
}

void RecentFolders::setPaths(const QStringList &paths)
{
    assignChanged(this, m_paths, paths, &RecentFolders::pathsChanged);
}

void RecentFolders::setGone(const QSet<QString> &gone)
{
    assignChanged(this, m_gone, gone, &RecentFolders::goneChanged);
}

void RecentFolders::note(const QString &folder)
{
    // Cleaning first lets “/a/b/” and “/a/b” count as one folder.
    const QString path = QDir::cleanPath(folder);
    if (!m_paths.isEmpty() && m_paths.first() == path)
        return;
    // Noting C with A, B, C stored gives C, A, B; a ninth folder pushes the oldest out.
    QStringList next{path};
    for (const QString &old : std::as_const(m_paths))
        if (old != path)
            next.append(old);
    next = next.mid(0, kLimit);
    setPaths(next);
    m_defaults.setArray(QString::fromLatin1(kKey), QVariantList(m_paths.cbegin(), m_paths.cend()));
}

QStringList RecentFolders::shown(int limit) const
{
    QStringList list;
    for (const QString &path : m_paths) {
        if (list.size() >= limit)
            break;
        if (!m_gone.contains(path))
            list.append(path);
    }
    return list;
}

void RecentFolders::checkGone()
{
    if (m_looking)
        return;
    m_looking = true;
    const QStringList paths = m_paths;
    QPointer<RecentFolders> self(this);
    ShelfWork::pool()->start([self, paths] {
        QSet<QString> gone;
        for (const QString &path : paths) {
            // A folder on a dead mount that does not answer counts as present.
            const auto present = PathProbe::run<bool>(path, [path] {
                struct stat info {};
                return ::stat(PathText::encode(path).constData(), &info) == 0;
            });
            // No value means the probe got no answer; a definite no is needed to put the folder
            // among the gone.
            if (present && !*present)
                gone.insert(path);
        }
        // Posted to the application object because this one may be destroyed by now; self is
        // tested in the queued call, on the main thread, and not on the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, gone] {
                if (!self)
                    return;
                self->setGone(gone);
                // Cleared after setGone(), so a goneChanged listener that calls checkGone()
                // directly does not start another round.
                self->m_looking = false;
            },
            Qt::QueuedConnection);
    });
}
