// Checking a workspace's items against the disk, and following drives that come and go.
#include "workspaces/Workspaces.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/FileBookmark.h"
#include "platform/PathProbe.h"
#include "platform/WorkerPools.h"
#include "platform/SharedInstances.h"
#include "platform/Trash.h"
#include "platform/Volumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

#include <unistd.h>

namespace {

// Travels with each item through a check, so that applyCheck knows which of the three lists to
// search.
enum class ListKind : quint8 { folders, files, pins };

// One item as it stood when the check began, held by value so that the worker never reads the live
// lists.
struct Planned {
    ListKind list = ListKind::folders;
    QUuid id;
    QString path;
    std::optional<QByteArray> bookmark;
};

QString standard(const QString &path)
{
    return QDir::cleanPath(path);
}

// True only for what lies inside the folder, not for the folder itself. The added slash keeps
// "/media/usb2/a" from counting as inside "/media/usb"; the root is handled apart because adding a
// slash to it would give "//".
bool under(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    return folder == QLatin1String("/") ? path.startsWith(QLatin1Char('/'))
                                        : path.startsWith(folder + QLatin1Char('/'));
}

std::optional<QString> driveName(const QString &path, const QStringList &driveFolders)
{
    const QString p = standard(path);
    for (const QString &folder : driveFolders) {
        const QString root = standard(folder);
        if (!under(p, root))
            continue;
        // With the drive folder "/media/user" and the path "/media/user/USB/a.txt", the rest is
        // "/USB/a.txt" and the first part, "USB", is the name.
        const QStringList parts = p.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            return parts.first();
    }
    return std::nullopt;
}

// Trash folders on drives are named by the freedesktop rules.
bool inAnyTrash(const QString &path, const QString &homeTrash)
{
    const QString p = standard(path);
    if (under(p, standard(homeTrash)))
        return true;
    // For user id 1000 this finds "/media/usb/.Trash-1000/files/a" and
    // "/media/usb/.Trash/1000/files/a". The closing slash keeps id 100 from matching a folder of
    // id 1000.
    const QString uid = QString::number(::getuid());
    return p.contains(QLatin1String("/.Trash-") + uid + QLatin1Char('/'))
        || p.contains(QLatin1String("/.Trash/") + uid + QLatin1Char('/'));
}

}

// Everything the worker needs, copied on the calling thread, so the check goes on unharmed if the
// workspace changes or the object is deleted.
struct Workspaces::CheckPlan {
    QUuid workspace;
    QList<Planned> items;
    QString trash;
    QStringList driveFolders;
    QStringList mountPoints;
};

// What the check found for one item. Nothing is changed on the worker; applyCheck carries these
// out later, and uses oldPath to tell whether the item is still the one that was checked.
struct Workspaces::CheckOutcome {
    enum class Bookmark : quint8 { keep, replace, remove };
    ListKind list = ListKind::folders;
    QUuid id;
    QString oldPath;
    std::optional<QString> newPath;
    Bookmark bookmark = Bookmark::keep;
    QByteArray bookmarkBytes;
    WorkspaceItemState state;
    // Set when the path or the bookmark changes. A new state alone leaves it false and so causes
    // no save.
    bool storedChanged = false;
};

namespace {

// Tells a deleted item from one whose drive is away. For "/media/user/USB/a.txt" under the drive
// folder "/media/user", the item is missing if "/media/user/USB" is among the mount points, and
// otherwise "USB" is not connected.
WorkspaceItemState notFoundState(const QString &path, const QStringList &driveFolders, const QStringList &mountPoints)
{
    const QString p = standard(path);
    for (const QString &folder : driveFolders) {
        const QString root = standard(folder);
        const std::optional<QString> name = driveName(p, {root});
        if (!name)
            continue;
        const QString drive = root + QLatin1Char('/') + *name;
        return mountPoints.contains(drive) ? WorkspaceItemState::missing() : WorkspaceItemState::notConnected(*name);
    }
    return WorkspaceItemState::missing();
}

// The state of an item whose disk did not answer in time: the drive it lies on is away.
WorkspaceItemState unreachableState(const QString &path, const QStringList &driveFolders, const QStringList &mountPoints)
{
    if (const std::optional<QString> name = driveName(path, driveFolders))
        return WorkspaceItemState::notConnected(*name);
    QString longest;
    for (const QString &mountPoint : mountPoints) {
        // The longest mount point holding the path is the one it lies on: with "/" and "/mnt/nas"
        // mounted, "/mnt/nas/a" belongs to "/mnt/nas" and the name becomes "nas".
        if ((path == mountPoint || under(path, mountPoint)) && mountPoint.size() > longest.size())
            longest = mountPoint;
    }
    // For "/" the last part is empty, so an item on the root file system is called missing rather
    // than given a nameless drive.
    const QString name = longest.section(QLatin1Char('/'), -1);
    return name.isEmpty() ? WorkspaceItemState::missing() : WorkspaceItemState::notConnected(name);
}

template <typename Outcome>
void renewBookmark(Outcome &outcome, const QString &path)
{
    if (const auto bytes = FileBookmark::make(path)) {
        outcome.bookmark = Outcome::Bookmark::replace;
        outcome.bookmarkBytes = *bytes;
    } else {
        outcome.bookmark = Outcome::Bookmark::remove;
    }
    // Set in both cases, since a removed bookmark has to be saved just as a new one does.
    outcome.storedChanged = true;
}

}

Workspaces::Environment Workspaces::defaultEnvironment()
{
    Environment env;
    env.trash = Trash::homeTrash();
    env.driveFolders = Volumes::driveFolders(Volumes::currentUser());
    // A function rather than a list, so each check sees the drives mounted at that moment; the
    // trash and the drive folders are read once.
    env.mountPoints = [] {
        QStringList points;
        for (const Volume &volume : Volumes::shared().volumes())
            points.append(volume.mountPoint);
        return points;
    };
    return env;
}

Workspaces &Workspaces::shared()
{
    static Workspaces *instance = nullptr;
    if (!instance) {
        instance = new Workspaces(Defaults::shared(), defaultEnvironment());
        instance->watchDrives(Volumes::shared());
        // After a reset the pointer is null again, and the next call builds a new instance and
        // connects it to the drives anew.
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

bool Workspaces::inTrash(const QString &path) const
{
    return inAnyTrash(path, m_env.trash);
}

std::optional<QString> Workspaces::volumeName(const QString &path) const
{
    return driveName(path, m_env.driveFolders);
}

// Copies the items here, reads the disk on a worker and applies the outcomes back on the
// application's thread. `done` runs in each case: at once for an unknown workspace, and at the end
// even if this object was deleted meanwhile.
void Workspaces::check(const QUuid &id, std::function<void()> done)
{
    const Workspace *w = find(id);
    if (!w) {
        if (done)
            done();
        return;
    }
    CheckPlan plan;
    plan.workspace = id;
    plan.trash = m_env.trash;
    plan.driveFolders = m_env.driveFolders;
    plan.mountPoints = m_env.mountPoints ? m_env.mountPoints() : QStringList();
    const auto planList = [&](ListKind kind, const QList<WorkspaceItem> &items) {
        for (const WorkspaceItem &item : items) {
            const auto bookmark = m_bookmarks.constFind(item.id);
            plan.items.append({kind, item.id, item.path(),
                               bookmark != m_bookmarks.cend() ? std::optional<QByteArray>(*bookmark) : std::nullopt});
        }
    };
    planList(ListKind::folders, w->folders);
    planList(ListKind::files, w->files);
    planList(ListKind::pins, w->pins);

    // Counts checks under way. With two overlapping, the first to end takes it from 2 to 1
    // silently and the second, reaching 0, emits checksFinished.
    ++m_runningChecks;
    QPointer<Workspaces> self(this);
    const auto timeout = std::chrono::milliseconds(qint64(kCheckItemSeconds * 1000));
    WorkerPools::checks()->start([self, plan, timeout, done = std::move(done)] {
        QList<CheckOutcome> outcomes;
        for (const Planned &item : plan.items) {
            // Each item has its own time limit, and the read holds copies of what it uses, so it
            // does not depend on this loop if it outlasts the wait.
            const std::optional<CheckOutcome> outcome = PathProbe::runIn<CheckOutcome>(
                PathProbe::laneOf(item.path, plan.mountPoints),
                [item, trash = plan.trash, drives = plan.driveFolders, mounts = plan.mountPoints] {
                    CheckOutcome o;
                    o.list = item.list;
                    o.id = item.id;
                    o.oldPath = item.path;
                    const auto notFound = [&] { o.state = notFoundState(item.path, drives, mounts); };
                    if (item.list == ListKind::folders) {
                        // For folders the bookmark goes first, so a folder that was moved is
                        // followed even if another now stands at the stored path.
                        std::optional<QString> candidate;
                        bool stale = false;
                        if (item.bookmark) {
                            if (const auto resolved = FileBookmark::resolve(*item.bookmark)) {
                                candidate = standard(resolved->path);
                                stale = resolved->stale;
                            }
                        }
                        // The stored path is the fallback when the bookmark is absent, does not
                        // resolve or leads to something that is not a folder.
                        if ((!candidate || !isFolder(*candidate)) && isFolder(item.path))
                            candidate = item.path;
                        // A bookmark may follow a folder into the trash; it then counts as not
                        // found and its stored path is kept.
                        if (!candidate || !isFolder(*candidate) || inAnyTrash(*candidate, trash)) {
                            notFound();
                            return o;
                        }
                        // Resolved paths are compared, so another spelling of the same place, such
                        // as one through a link, does not rewrite the stored path.
                        if (resolvedPath(*candidate) != resolvedPath(item.path)) {
                            o.newPath = *candidate;
                            o.storedChanged = true;
                        }
                        if (stale || !item.bookmark)
                            renewBookmark(o, *candidate);
                        o.state = WorkspaceItemState::found();
                        return o;
                    }
                    // Files and pins: the stored path first, the bookmark only when nothing
                    // usable stands there.
                    if (isFile(item.path) && !inAnyTrash(item.path, trash)) {
                        // renewBookmark is not used here: when no bookmark can be made it would
                        // still ask for a save, and so on every check of such a file.
                        if (!item.bookmark) {
                            if (const auto bytes = FileBookmark::make(item.path)) {
                                o.bookmark = CheckOutcome::Bookmark::replace;
                                o.bookmarkBytes = *bytes;
                                o.storedChanged = true;
                            }
                        }
                        o.state = WorkspaceItemState::found();
                        return o;
                    }
                    if (item.bookmark) {
                        if (const auto resolved = FileBookmark::resolve(*item.bookmark)) {
                            const QString candidate = standard(resolved->path);
                            if (isFile(candidate) && !inAnyTrash(candidate, trash)) {
                                o.newPath = candidate;
                                // This also sets storedChanged, which the new path needs in order
                                // to be saved.
                                renewBookmark(o, candidate);
                                o.state = WorkspaceItemState::found();
                                return o;
                            }
                        }
                    }
                    notFound();
                    return o;
                },
                timeout);
            if (outcome) {
                outcomes.append(*outcome);
            } else {
                // Only the state is filled in; the path and the bookmark stay as they are, so the
                // item can be found again once the drive answers.
                CheckOutcome away;
                away.list = item.list;
                away.id = item.id;
                away.oldPath = item.path;
                away.state = unreachableState(item.path, plan.driveFolders, plan.mountPoints);
                outcomes.append(away);
            }
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id = plan.workspace, outcomes, done] {
                if (self) {
                    self->applyCheck(id, outcomes);
                    if (--self->m_runningChecks == 0)
                        Q_EMIT self->checksFinished();
                }
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

// Goes by id and not by position, because the lists may have been reordered or shortened since the
// check began.
void Workspaces::applyCheck(const QUuid &id, const QList<CheckOutcome> &outcomes)
{
    const std::optional<int> at = index(id);
    if (!at)
        return;
    QList<Workspace> all = m_all;
    Workspace &w = all[*at];
    bool storedChanged = false;
    for (const CheckOutcome &o : outcomes) {
        QList<WorkspaceItem> &items = o.list == ListKind::folders ? w.folders
                                    : o.list == ListKind::files   ? w.files
                                                                  : w.pins;
        const auto item = std::find_if(items.begin(), items.end(), [&o](const WorkspaceItem &i) { return i.id == o.id; });
        // An item removed or pointed elsewhere while the check ran keeps what it has now.
        if (item == items.end() || item->path() != o.oldPath)
            continue;
        if (o.newPath)
            item->url = QUrl::fromLocalFile(*o.newPath);
        if (o.bookmark == CheckOutcome::Bookmark::replace)
            m_bookmarks.insert(o.id, o.bookmarkBytes);
        else if (o.bookmark == CheckOutcome::Bookmark::remove)
            m_bookmarks.remove(o.id);
        item->state = o.state;
        storedChanged = storedChanged || o.storedChanged;
    }
    // States are committed even when nothing stored has changed; only the save depends on
    // storedChanged.
    commit(all);
    if (storedChanged)
        save();
}

void Workspaces::volumeChanged(const QString &mountPoint)
{
    const QString p = standard(mountPoint);
    QList<QUuid> touched;
    for (const Workspace &w : std::as_const(m_all)) {
        for (const WorkspaceItem &item : w.folders + w.files + w.pins) {
            const QString path = standard(item.path());
            // The mount point itself is tested apart because under is false for equal paths. The
            // break lists a workspace once, however many of its items lie on the drive.
            if (path == p || under(path, p)) {
                touched.append(w.id);
                break;
            }
        }
    }
    for (const QUuid &id : std::as_const(touched))
        check(id);
}

// An unmount is followed by two rounds of checks, one now and one after kRecheckSeconds; a mount
// gets one.
void Workspaces::driveChanged(const QString &mountPoint, bool unmounted)
{
    volumeChanged(mountPoint);
    if (unmounted)
        Clock::shared().after(kRecheckSeconds, this, [this, mountPoint] { volumeChanged(mountPoint); });
}

void Workspaces::watchDrives(Volumes &volumes)
{
    // A second call does nothing, even with another Volumes; connecting twice would run each check
    // twice.
    if (m_watching)
        return;
    m_watching = true;
    connect(&volumes, &Volumes::volumeMounted, this, [this](const QString &mountPoint) { driveChanged(mountPoint, false); });
    connect(&volumes, &Volumes::volumeUnmounted, this, [this](const QString &mountPoint) { driveChanged(mountPoint, true); });
}
