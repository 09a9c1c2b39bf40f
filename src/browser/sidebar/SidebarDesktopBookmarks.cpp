/*
 * Syncs two lists in both directions by comparing each with what it held before. From file to
 * favourites, refresh reads on the worker and apply compares the paths with the stored set of seen
 * ones. From favourites to file, favoritesChanged compares the list with m_last, writes the
 * difference on the same worker and then refreshes. The flags m_reading, m_readAgain and the count
 * m_writing tell when both directions are at rest, which settled announces.
 */
#include "browser/sidebar/SidebarDesktopBookmarks.h"

#include "browser/sidebar/SavedFolders.h"
#include "platform/Defaults.h"
#include "platform/DesktopBookmarks.h"
#include "platform/Watcher.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// One worker: a read and a write never cross.
QThreadPool *pool()
{
    return WorkerPools::pool(WorkerPools::Pool::DesktopBookmarks);
}

// Keyed by id and not by path, so a favourite that moved can be told from one removed and another
// added.
QHash<QUuid, QString> snapshot(const SavedFolders &list)
{
    QHash<QUuid, QString> paths;
    for (const SavedFolders::Favorite &favorite : list.favorites())
        paths.insert(favorite.id, favorite.path);
    return paths;
}

}

// m_last starts as the list stands now, so the first change signal yields only what really changed
// since.
SidebarDesktopBookmarks::SidebarDesktopBookmarks(SavedFolders &list, Defaults &defaults, QObject *parent)
    : QObject(parent), m_list(list), m_defaults(defaults), m_last(snapshot(list))
{
    connect(&m_list, &SavedFolders::favoritesChanged, this, &SidebarDesktopBookmarks::favoritesChanged);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refresh();
        });
    watchFolder();
    refresh();
}

// The watch callback holds a bare this, so the watch has to end before the object does.
SidebarDesktopBookmarks::~SidebarDesktopBookmarks()
{
    if (m_watch)
        Watcher::shared().unwatch(m_watch);
}

void SidebarDesktopBookmarks::watchFolder()
{
    // The file's own folder, else the folder it will be made in.
    const QString folder = QFileInfo(DesktopBookmarks::filePath()).path();
    const QString wanted = QFileInfo(folder).isDir() ? folder : QFileInfo(folder).path();
    // Called again after each event in the folder; the watch is replaced only when the folder to
    // watch is another one, as when the bookmarks folder has just been made.
    if (wanted == m_watched && m_watch)
        return;
    if (m_watch)
        Watcher::shared().unwatch(m_watch);
    m_watched = wanted;
    m_watch = Watcher::shared().watch(wanted, [this](quint32) {
        watchFolder();
        refresh();
    });
}

void SidebarDesktopBookmarks::refresh()
{
    // One read runs at a time. However many requests arrive meanwhile, they fold into a single
    // further read, which sees the latest file.
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    const QPointer<SidebarDesktopBookmarks> self(this);
    (void)QtConcurrent::run(pool(), [self] {
        const std::optional<QList<DesktopBookmarks::Bookmark>> read = DesktopBookmarks::read();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, read] {
                if (!self)
                    return;
                self->m_reading = false;
                // No result leaves the favourites alone. An empty list is a result: it goes
                // through apply and removes the favourites seen before.
                if (read) {
                    QStringList paths;
                    for (const DesktopBookmarks::Bookmark &bookmark : *read)
                        paths.append(bookmark.path);
                    self->apply(paths);
                }
                // A further read comes before settled, and a write still under way holds it back
                // too, since its own refresh will follow.
                if (self->m_readAgain) {
                    self->m_readAgain = false;
                    self->refresh();
                } else if (!self->isBusy()) {
                    Q_EMIT self->settled();
                }
            },
            Qt::QueuedConnection);
    });
}

// With A and B seen before, B and C in the file now, and D a favourite never seen there: A is
// removed, C is added and D stays. Without a stored set nothing counts as seen, so a first run can
// add favourites but not remove them.
void SidebarDesktopBookmarks::apply(const QStringList &paths)
{
    const QString key = QString::fromLatin1(kSeenKey);
    const std::optional<QVariantList> stored = m_defaults.array(key);
    QSet<QString> seen;
    if (stored)
        for (const QVariant &value : *stored)
            seen.insert(value.toString());
    const QSet<QString> now(paths.cbegin(), paths.cend());
    // Unbookmarked elsewhere since the last look: no longer a favourite.
    QList<QUuid> gone;
    // The ids are gathered first because removing while looping would change the list being
    // walked.
    for (const SavedFolders::Favorite &favorite : m_list.favorites())
        if (seen.contains(favorite.path) && !now.contains(favorite.path))
            gone.append(favorite.id);
    for (const QUuid &id : std::as_const(gone))
        m_list.remove(id);
    // Bookmarked elsewhere: a favourite, at the end, in the file's order.
    QStringList added;
    // A path may be new to the file and still a favourite here, as after a write from this side;
    // it must not be added twice.
    for (const QString &path : paths)
        if (!seen.contains(path) && !m_list.contains(path))
            added.append(path);
    if (!added.isEmpty())
        m_list.addLater(added, std::nullopt);
    // The sets are compared, so a mere change of order in the file stores nothing. With no stored
    // value yet, an empty file stores nothing either.
    if ((!stored && !now.isEmpty()) || (stored && seen != now)) {
        QVariantList values;
        for (const QString &path : paths)
            values.append(path);
        m_defaults.setArray(key, values);
    }
}

void SidebarDesktopBookmarks::favoritesChanged()
{
    const QHash<QUuid, QString> now = snapshot(m_list);
    QStringList added;
    QStringList removed;
    QList<QPair<QString, QString>> moved;
    // An id not in m_last is an addition; a known id with another path is a move, kept as old and
    // new path.
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = m_last.constFind(it.key());
        if (before == m_last.cend())
            added.append(it.value());
        else if (*before != it.value())
            moved.append({*before, it.value()});
    }
    for (auto it = m_last.cbegin(); it != m_last.cend(); ++it)
        if (!now.contains(it.key()))
            removed.append(it.value());
    // Updated before the early return and before the write, so the next signal is compared with
    // this state and no change is written twice.
    m_last = now;
    if (added.isEmpty() && removed.isEmpty() && moved.isEmpty())
        return;
    // Added in the list's order.
    QStringList ordered;
    // The additions came out of a hash, whose order is arbitrary, so the list is walked again to
    // put them in order.
    for (const SavedFolders::Favorite &favorite : m_list.favorites())
        if (added.contains(favorite.path))
            ordered.append(favorite.path);
    // A count and not a flag, because several writes can wait on the worker; isBusy stays true
    // until the last one has reported back.
    ++m_writing;
    const QPointer<SidebarDesktopBookmarks> self(this);
    (void)QtConcurrent::run(pool(), [self, ordered, removed, moved] {
        DesktopBookmarks::change(ordered, removed, moved);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (!self)
                    return;
                --self->m_writing;
                // What the file says now is what was seen: a folder still bookmarked here
                // is not taken for one bookmarked elsewhere.
                self->refresh();
            },
            Qt::QueuedConnection);
    });
}
