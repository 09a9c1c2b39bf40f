// Adding folders and files to a workspace, pinning, and pointing an item at a new place.
#include "workspaces/Workspaces.h"

#include "platform/FileBookmark.h"
#include "platform/FileCategory.h"
#include "platform/PathProbe.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <sys/stat.h>

namespace {

QString cleanItemPath(const QString &path)
{
    // Works on the text alone: "/data/x/../a.txt/" becomes "/data/a.txt" without asking the disk,
    // so it can be used even for a drive that does not answer.
    return QDir::cleanPath(path);
}

QUrl itemUrl(const QString &path)
{
    return QUrl::fromLocalFile(cleanItemPath(path));
}

// Runs `read` of `path` here, or through the gate in the lane of its mount when the mount
// points are given: none when the drive did not answer in time.
template <typename T>
std::optional<T> readWithin(const QString &path, const std::optional<QStringList> &mountPoints, std::function<T()> read)
{
    // Without mount points the read happens on the caller's thread and can block for as long as
    // the disk does. An empty list is not the same as none: it still goes through the gate.
    if (!mountPoints)
        return read();
    // The product is taken before the cast, so a fractional number of seconds would keep its
    // milliseconds: 1.5 would give 1500.
    return PathProbe::runIn<T>(PathProbe::laneOf(path, *mountPoints), std::move(read),
                               std::chrono::milliseconds(qint64(Workspaces::kCheckItemSeconds * 1000)));
}

std::optional<struct stat> ownAttributes(const QString &path)
{
    struct stat st {};
    // lstat reads the entry itself and does not follow a link, so a path whose last part is a
    // symbolic link is neither a folder nor a file to isFolder and isFile. An empty path and a
    // failed call both give none.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

}

// No directory is shown as one document here, so no folder counts as a package.
bool Workspaces::isFolder(const QString &path)
{
    const auto st = ownAttributes(path);
    return st && S_ISDIR(st->st_mode);
}

bool Workspaces::isFile(const QString &path)
{
    const auto st = ownAttributes(path);
    return st && S_ISREG(st->st_mode);
}

// Gives the key by which two paths are judged to be the same item. Links are followed, and Form C
// makes a name written with "e" plus a combining accent equal to one with the single accented
// letter. It asks the disk, so it can block on a slow drive.
QString Workspaces::resolvedPath(const QString &path)
{
    const QString standard = cleanItemPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path then
    // serves as the key, so missing items can still be compared.
    const QString canonical = QFileInfo(standard).canonicalFilePath();
    return (canonical.isEmpty() ? standard : canonical).normalized(QString::NormalizationForm_C);
}

QStringList Workspaces::itemPaths(const QUuid &workspace) const
{
    QStringList paths;
    if (const Workspace *w = find(workspace)) {
        // Pins are left out, since add compares new items with folders and files only.
        for (const WorkspaceItem &item : w->folders + w->files)
            paths.append(item.path());
    }
    return paths;
}

// Reads the disk ahead of add and uses no members, so prepareLater can run it on a worker thread.
// Each URL gives one candidate, in the order given; duplicates and the file limit are left to add,
// which sees the lists as they are by then.
Workspaces::Prepared Workspaces::prepare(const QList<QUrl> &urls, const QStringList &existing,
                                         const std::optional<QStringList> &mountPoints)
{
    Prepared prepared;
    for (const QString &path : existing) {
        const std::optional<QString> key = readWithin<QString>(path, mountPoints, [path] { return resolvedPath(path); });
        // A path that does not answer is compared by its stored form.
        prepared.existingKeys.insert(path, key.value_or(cleanItemPath(path)));
    }
    QList<Candidate> &list = prepared.candidates;
    for (const QUrl &url : urls) {
        const QString path = url.isLocalFile() ? cleanItemPath(url.toLocalFile()) : QString();
        const auto read = [path] {
            Candidate c;
            c.path = path;
            if (path.isEmpty())
                return c;
            c.resolved = resolvedPath(path);
            if (isFolder(path))
                c.kind = Candidate::Kind::folder;
            else if (isFile(path))
                c.kind = Candidate::Kind::file;
            if (c.kind != Candidate::Kind::neither) {
                c.downloading = c.kind == Candidate::Kind::file
                    && FileCategories::classify(QFileInfo(path).fileName(), QString(), false) == FileCategory::downloading;
                c.bookmark = FileBookmark::make(path);
            }
            return c;
        };
        std::optional<Candidate> c = path.isEmpty() ? read() : readWithin<Candidate>(path, mountPoints, read);
        if (!c) {
            c = Candidate{};
            c->path = path;
            // The cleaned path stands in for the resolved one, because resolving it would mean
            // asking the silent drive again.
            c->resolved = path;
            c->kind = Candidate::Kind::notAnswering;
        }
        list.append(*c);
    }
    return prepared;
}

Workspaces::AddCounts Workspaces::add(const QList<QUrl> &urls, const QUuid &workspace, bool save)
{
    // Tested before prepare, so no disk is read for a workspace that is gone.
    if (!find(workspace)) {
        AddCounts gone;
        gone.workspaceGone = true;
        return gone;
    }
    return add(prepare(urls, itemPaths(workspace)), workspace, save);
}

// Takes the candidates one by one, each against the lists as the earlier ones left them. Only
// files have a limit here, and reaching it does not end the loop, so folders later in the batch
// still go in.
Workspaces::AddCounts Workspaces::add(const Prepared &prepared, const QUuid &workspace, bool saveAfter)
{
    AddCounts counts;
    if (!find(workspace)) {
        counts.workspaceGone = true;
        return counts;
    }
    // Found items block a second entry of the same item; missing ones do not.
    const auto keysOf = [&prepared](const QList<WorkspaceItem> &items) {
        QSet<QString> keys;
        for (const WorkspaceItem &item : items) {
            if (!item.state.isFound())
                continue;
            const auto known = prepared.existingKeys.constFind(item.path());
            // An item that came in after prepare ran has no key there, so its path is resolved
            // here, on the calling thread.
            keys.insert(known != prepared.existingKeys.cend() ? *known : resolvedPath(item.path()));
        }
        return keys;
    };
    QSet<QString> fileKeys = keysOf(find(workspace)->files);
    QSet<QString> folderKeys = keysOf(find(workspace)->folders);
    for (const Candidate &c : prepared.candidates) {
        if (c.kind == Candidate::Kind::folder) {
            if (folderKeys.contains(c.resolved)) {
                ++counts.alreadyThere;
                continue;
            }
            // Recording the key at once catches the same folder given twice in one batch: the
            // second raises alreadyThere.
            folderKeys.insert(c.resolved);
            // The change is made on a copy that commit then takes. The copy must be taken anew for
            // each candidate, or it would lack the items committed just before.
            QList<Workspace> all = m_all;
            const WorkspaceItem item{QUuid::createUuid(), itemUrl(c.path), WorkspaceItemState::found()};
            all[*index(workspace)].folders.append(item);
            if (c.bookmark)
                m_bookmarks.insert(item.id, *c.bookmark);
            commit(all);
            ++counts.foldersAdded;
            continue;
        }
        if (c.kind == Candidate::Kind::notAnswering)
            ++counts.notAnswering;
        if (c.kind != Candidate::Kind::file)
            continue;
        if (c.downloading) {
            ++counts.stillDownloading;
            continue;
        }
        if (fileKeys.contains(c.resolved)) {
            ++counts.alreadyThere;
            continue;
        }
        fileKeys.insert(c.resolved);
        // With one place left and two new files, the first takes it and the second raises
        // overLimit. The workspace is looked up again each time because the list grows with each
        // commit.
        if (find(workspace)->files.size() >= Workspace::kMaxFiles) {
            ++counts.overLimit;
            continue;
        }
        QList<Workspace> all = m_all;
        const WorkspaceItem item{QUuid::createUuid(), itemUrl(c.path), WorkspaceItemState::found()};
        all[*index(workspace)].files.append(item);
        if (c.bookmark)
            m_bookmarks.insert(item.id, *c.bookmark);
        commit(all);
        ++counts.filesAdded;
    }
    // One save covers the whole batch, and a batch that added nothing causes none.
    if (saveAfter && counts.added() > 0)
        save();
    return counts;
}

QStringList Workspaces::mountPoints() const
{
    return m_env.mountPoints ? m_env.mountPoints() : QStringList();
}

// Members are read here, on the calling thread; the worker gets copies. `ready` runs later from
// the event loop of the application's thread, and only while this object lives. By then the
// workspace may have changed or gone, so `ready` must look it up again.
void Workspaces::prepareLater(const QList<QUrl> &urls, const QUuid &workspace,
                              std::function<void(const Prepared &)> ready)
{
    QPointer<Workspaces> self(this);
    const QStringList existing = itemPaths(workspace);
    // Not Qt's global pool, which a dead drive could fill for every other task.
    WorkerPools::checks()->start([self, urls, existing, mounts = mountPoints(), ready = std::move(ready)] {
        Prepared candidates = prepare(urls, existing, mounts);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, candidates = std::move(candidates), ready] {
                if (self)
                    ready(candidates);
            },
            Qt::QueuedConnection);
    });
}

// The items are added and saved even if the context is gone by then; only `done` is dropped, as it
// also is for a null context.
void Workspaces::addLater(const QList<QUrl> &urls, const QUuid &workspace, QObject *context,
                          std::function<void(const AddCounts &)> done)
{
    QPointer<Workspaces> self(this);
    QPointer<QObject> guard(context);
    prepareLater(urls, workspace, [self, guard, workspace, done = std::move(done)](const Prepared &candidates) {
        // `self` needs no test here: prepareLater makes it just before calling.
        const AddCounts counts = self->add(candidates, workspace, true);
        if (done && guard)
            done(counts);
    });
}

// Returns the id before the items are in. Without items `done` runs before the return, otherwise
// later, after the save. When the workspace is refused the result is none and `done` is not
// called.
std::optional<QUuid> Workspaces::createLater(const QString &name, const QString &description, quint32 colour,
                                             const QList<QUrl> &items, std::function<void()> done)
{
    if (items.isEmpty()) {
        const std::optional<QUuid> id = create(name, description, colour);
        if (id && done)
            done();
        return id;
    }
    const std::optional<Workspace> made = checkedNew(name, description, colour);
    if (!made)
        return std::nullopt;
    const Workspace &w = *made;
    QList<Workspace> all = m_all;
    // The index is the number of active workspaces: with 3 of them the new one becomes entry 3,
    // counted from 0. That puts it right behind them as long as they lead the list.
    all.insert(active().size(), w);
    // The id stays in m_filling from before the first commit until the items are about to be
    // added.
    m_filling.insert(w.id);
    commit(all);
    QPointer<Workspaces> self(this);
    prepareLater(items, w.id, [self, id = w.id, done = std::move(done)](const Prepared &candidates) {
        self->m_filling.remove(id);
        // add is told not to save because the save below is needed in either case: the workspace
        // itself must be stored even if no item could be added.
        self->add(candidates, id, false);
        self->save();
        if (done)
            done();
    });
    return w.id;
}

// The order of the tests decides the answer: a file already pinned in a full list gives
// alreadyPinned, not full. A URL that is not local has an empty path and so gives notAFile.
Workspaces::PinResult Workspaces::pin(const QUrl &url, const QUuid &workspace)
{
    const std::optional<int> at = index(workspace);
    if (!at)
        return PinResult::noWorkspace;
    const QString path = url.isLocalFile() ? cleanItemPath(url.toLocalFile()) : QString();
    if (!isFile(path))
        return PinResult::notAFile;
    if (isPinned(url, workspace))
        return PinResult::alreadyPinned;
    if (m_all.at(*at).pins.size() >= Workspace::kMaxPins)
        return PinResult::full;
    QList<Workspace> all = m_all;
    const WorkspaceItem pin{QUuid::createUuid(), itemUrl(path), WorkspaceItemState::found()};
    all[*at].pins.append(pin);
    if (const auto bookmark = FileBookmark::make(path))
        m_bookmarks.insert(pin.id, *bookmark);
    commit(all);
    save();
    return PinResult::pinned;
}

bool Workspaces::isPinned(const QUrl &url, const QUuid &workspace) const
{
    const Workspace *w = find(workspace);
    if (!w || !url.isLocalFile())
        return false;
    // Both sides are resolved, so a file pinned through a linked folder is recognised under its
    // real path too.
    const QString key = resolvedPath(url.toLocalFile());
    return std::any_of(w->pins.cbegin(), w->pins.cend(),
                       [&key](const WorkspaceItem &pin) { return resolvedPath(pin.path()) == key; });
}

void Workspaces::unpin(const QUrl &url, const QUuid &workspace)
{
    const Workspace *w = find(workspace);
    if (!w || !url.isLocalFile())
        return;
    const QString key = resolvedPath(url.toLocalFile());
    for (const WorkspaceItem &pin : w->pins) {
        if (resolvedPath(pin.path()) == key) {
            // The loop has to end here, because removePin commits a new list while `w` and `pin`
            // still refer to the old one.
            removePin(pin.id, workspace);
            return;
        }
    }
}

// Does the disk reading for togglePin and uses no members, so it can run on a worker thread. A URL
// that is not local leaves the path empty, which togglePin matches to no pin.
Workspaces::PinPrepared Workspaces::preparePin(const QUrl &url, const QStringList &pinPaths,
                                               const std::optional<QStringList> &mountPoints)
{
    PinPrepared prepared;
    if (url.isLocalFile()) {
        const QString path = cleanItemPath(url.toLocalFile());
        const std::optional<PinPrepared> read = readWithin<PinPrepared>(path, mountPoints, [path] {
            PinPrepared p;
            p.path = path;
            p.resolved = resolvedPath(path);
            p.isFile = isFile(path);
            if (p.isFile)
                p.bookmark = FileBookmark::make(path);
            return p;
        });
        if (read) {
            prepared = *read;
        } else {
            prepared.path = path;
            prepared.resolved = path;
            prepared.notAnswering = true;
        }
    }
    for (const QString &path : pinPaths) {
        const std::optional<QString> key = readWithin<QString>(path, mountPoints, [path] { return resolvedPath(path); });
        prepared.pinKeys.insert(path, key.value_or(cleanItemPath(path)));
    }
    return prepared;
}

// None means that a pin was removed. Pins are compared before the file's own state is looked at,
// so a pin can still be taken off when its file is deleted or its drive is silent.
std::optional<Workspaces::PinResult> Workspaces::togglePin(const PinPrepared &prepared, const QUuid &workspace)
{
    const std::optional<int> at = index(workspace);
    if (!at)
        return PinResult::noWorkspace;
    // A pin made since the read is compared by its standard path.
    for (const WorkspaceItem &pin : m_all.at(*at).pins) {
        const QString key = prepared.pinKeys.value(pin.path(), cleanItemPath(pin.path()));
        if (!prepared.path.isEmpty() && (key == prepared.resolved || pin.path() == prepared.path)) {
            removePin(pin.id, workspace);
            return std::nullopt;
        }
    }
    if (prepared.notAnswering)
        return PinResult::notAnswering;
    if (!prepared.isFile)
        return PinResult::notAFile;
    if (m_all.at(*at).pins.size() >= Workspace::kMaxPins)
        return PinResult::full;
    QList<Workspace> all = m_all;
    const WorkspaceItem pin{QUuid::createUuid(), itemUrl(prepared.path), WorkspaceItemState::found()};
    all[*at].pins.append(pin);
    if (prepared.bookmark)
        m_bookmarks.insert(pin.id, *prepared.bookmark);
    commit(all);
    save();
    return PinResult::pinned;
}

// The pin paths are copied before the worker starts. An unknown workspace is not refused here: the
// list stays empty and togglePin later answers noWorkspace.
void Workspaces::togglePinLater(const QUrl &url, const QUuid &workspace, QObject *context,
                                std::function<void(std::optional<PinResult>)> done)
{
    QPointer<Workspaces> self(this);
    QPointer<QObject> guard(context);
    QStringList pinPaths;
    if (const Workspace *w = find(workspace))
        for (const WorkspaceItem &pin : w->pins)
            pinPaths.append(pin.path());
    WorkerPools::checks()->start([self, guard, url, pinPaths, workspace, mounts = mountPoints(), done = std::move(done)] {
        PinPrepared prepared = preparePin(url, pinPaths, mounts);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, guard, prepared = std::move(prepared), workspace, done] {
                if (!self)
                    return;
                const std::optional<PinResult> result = self->togglePin(prepared, workspace);
                if (done && guard)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

void Workspaces::removePin(const QUuid &pin, const QUuid &workspace)
{
    const std::optional<int> at = index(workspace);
    if (!at)
        return;
    QList<Workspace> all = m_all;
    QList<WorkspaceItem> &pins = all[*at].pins;
    for (int i = 0; i < pins.size(); ++i) {
        if (pins.at(i).id == pin) {
            pins.removeAt(i);
            // This must come before commit: callers pass a reference to an id that lies inside
            // m_all, and commit may replace that list.
            m_bookmarks.remove(pin);
            commit(all);
            save();
            return;
        }
    }
}

// A failed attempt drops the old bookmark. If it stayed, the next check could follow it and move a
// relinked folder back to its former place.
void Workspaces::makeBookmark(const QUuid &id, const QString &path)
{
    if (const auto bookmark = FileBookmark::make(path))
        m_bookmarks.insert(id, *bookmark);
    else
        m_bookmarks.remove(id);
}

// The new target must be of the same kind as the item. The item keeps its id and its position in
// the list; an unknown id gives false with nothing committed or saved.
bool Workspaces::relinkItem(const QUuid &id, const QUuid &workspace, const QUrl &url, bool folder)
{
    const QString path = url.isLocalFile() ? cleanItemPath(url.toLocalFile()) : QString();
    const std::optional<int> at = index(workspace);
    if (!(folder ? isFolder(path) : isFile(path)) || !at)
        return false;
    QList<Workspace> all = m_all;
    // Both branches are lists inside the copy, so the reference edits the copy itself and not a
    // temporary list.
    for (WorkspaceItem &item : folder ? all[*at].folders : all[*at].files) {
        if (item.id != id)
            continue;
        makeBookmark(id, path);
        item.url = itemUrl(path);
        item.state = WorkspaceItemState::found();
        commit(all);
        save();
        return true;
    }
    return false;
}

bool Workspaces::relinkFolder(const QUuid &folder, const QUuid &workspace, const QUrl &url)
{
    return relinkItem(folder, workspace, url, true);
}

bool Workspaces::relinkFile(const QUuid &file, const QUuid &workspace, const QUrl &url)
{
    return relinkItem(file, workspace, url, false);
}
