/*
 * Keeps three stored lists of folders and tells whether each folder is still the one the user
 * saved. Folders come in through add() or addLater(), which look at them first and then share
 * insert(); load() brings back the stored ones. Checks run in steps: checks() copies what is
 * needed, resolve() looks at the disk, and apply() merges the answers by id. Bookmarks and
 * canonical paths live in maps beside the list, keyed by the same id, and must change together
 * with it. The user's changes end in write(), while results of a check go through save(), which
 * holds back when the stored value was not read whole.
 */
#include "browser/sidebar/SavedFolders.h"

#include "browser/model/ViewChoices.h"
#include "browser/sidebar/SidebarDesktopBookmarks.h"
#include "platform/AssignChanged.h"
#include "platform/Defaults.h"
#include "platform/DefaultsRecords.h"
#include "platform/ListMoves.h"
#include "platform/PathProbe.h"
#include "platform/ProcessInfo.h"
#include "platform/SharedInstances.h"
#include "platform/Trash.h"
#include "platform/UserDirs.h"
#include "platform/Volumes.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <cstdlib>

#include <algorithm>

namespace {

constexpr double kStaleSeconds = 30;
// The position is the list's number: list(), g_lists and defaultsKey() use the same index, so the
// order here must match sidebar(), shelf() and quickAccess().
const char *const kKeys[] = {"sidebarFavorites", "shelfFolders", "quickAccessFolders"};

SavedFolders *g_lists[3] = {nullptr, nullptr, nullptr};

// Makes a list at its first use. The registered reset deletes it and clears the slot, so the next
// call builds a new one from the stored value; a reference kept across a reset would dangle.
SavedFolders &list(int which)
{
    if (!g_lists[which]) {
        std::optional<QStringList> seed;
        // An empty seed is not the same as none: the shelf and quick access start empty, while the
        // sidebar has no seed and load() gives it the default folders.
        if (which != 0)
            seed = QStringList();
        g_lists[which] = new SavedFolders(Defaults::shared(), QString::fromLatin1(kKeys[which]), seed,
                                          Trash::homeTrash() + QStringLiteral("/files"));
        // The sidebar's favourites are the desktop's bookmarks too.
        if (which == 0)
            new SidebarDesktopBookmarks(*g_lists[0], Defaults::shared(), g_lists[0]);
        SharedInstances::registerReset([which] {
            delete g_lists[which];
            g_lists[which] = nullptr;
        });
    }
    return *g_lists[which];
}

// The bookmark: which folder it was, by device, inode and (where the file system keeps it)
// birth, so a folder put in its place under the same name is told apart.
QByteArray bookmarkOf(const SavedFolders::FolderStat &stat)
{
    QByteArray bytes = QByteArrayLiteral("dev=") + QByteArray::number(stat.device) + QByteArrayLiteral(" ino=")
        + QByteArray::number(stat.inode);
    // Zero seconds stands for an unknown birth. The nanoseconds are written without padding, so
    // "birth=1700000000.5" means 5 nanoseconds, not half a second; parseBookmark() reads the two
    // numbers separately.
    if (stat.birthSeconds != 0)
        bytes += QByteArrayLiteral(" birth=") + QByteArray::number(stat.birthSeconds) + '.'
            + QByteArray::number(stat.birthNanoseconds);
    return bytes;
}

// Accepts just the form bookmarkOf() writes, with two or three parts. An empty or differently made
// bookmark gives none, and resolve() then makes a new one from the folder it finds at the path.
std::optional<SavedFolders::FolderStat> parseBookmark(const QByteArray &bookmark)
{
    const QList<QByteArray> parts = bookmark.split(' ');
    if ((parts.size() != 2 && parts.size() != 3) || !parts.at(0).startsWith("dev=") || !parts.at(1).startsWith("ino="))
        return std::nullopt;
    bool deviceOk = false;
    bool inodeOk = false;
    SavedFolders::FolderStat known;
    known.isDirectory = true;
    known.device = parts.at(0).mid(4).toULongLong(&deviceOk);
    known.inode = parts.at(1).mid(4).toULongLong(&inodeOk);
    if (!deviceOk || !inodeOk)
        return std::nullopt;
    if (parts.size() == 3) {
        const QList<QByteArray> birth = parts.at(2).startsWith("birth=") ? parts.at(2).mid(6).split('.')
                                                                          : QList<QByteArray>();
        bool secondsOk = false;
        bool nanosecondsOk = false;
        if (birth.size() == 2) {
            known.birthSeconds = birth.at(0).toLongLong(&secondsOk);
            known.birthNanoseconds = birth.at(1).toUInt(&nanosecondsOk);
        }
        // A third part that does not parse rejects the whole bookmark, not just the birth. The
        // flags stay false when the "birth=" prefix or one of the two numbers is absent.
        if (!secondsOk || !nanosecondsOk)
            return std::nullopt;
    }
    return known;
}

// The bookmark says more than it did (a birth now known) or other than it did (the file
// system came back under another device number): it is made again.
bool bookmarkIsStale(const SavedFolders::FolderStat &known, const SavedFolders::FolderStat &seen)
{
    // The inode is not compared because resolve() calls this after isSameFolder() has already
    // ruled out a different one.
    return known.device != seen.device || known.birthSeconds != seen.birthSeconds
        || known.birthNanoseconds != seen.birthNanoseconds;
}

// Looks at the last part of the path: a link higher up in a path stays as given. A broken link has
// no canonical path, so the link's own path is returned.
QString followLinks(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        return target.isEmpty() ? path : target;
    }
    return path;
}

QStringList defaultFolders()
{
    QStringList folders;
    const QString home = QDir::homePath();
    const std::pair<const char *, const char *> keys[] = {{"DESKTOP", "Desktop"}, {"DOCUMENTS", "Documents"},
                                                          {"DOWNLOAD", "Downloads"}};
    for (const auto &[key, fallback] : keys) {
        const QString folder = UserDirs::folder(QString::fromLatin1(key));
        folders << (folder.isEmpty() ? home + u'/' + QString::fromLatin1(fallback) : folder);
    }
    return folders;
}

}

// ---- Favorite

QString SavedFolders::Favorite::name() const
{
    const QString clean = QDir::cleanPath(path);
    // The last section of "/" would be empty, so the root shows itself as its name.
    return clean == QLatin1String("/") ? clean : clean.section(u'/', -1);
}

QString SavedFolders::Favorite::resolvedPath() const
{
    // The Downloads entry can open another folder than the one it stores. The stored path stays as
    // it is, and checks() hands the other one over to be looked at separately.
    if (ViewChoices::isDownloadsFolder(path))
        return ViewChoices::downloadsInUse();
    return path;
}

bool SavedFolders::Favorite::missing() const
{
    const QString resolved = QDir::cleanPath(resolvedPath());
    // When the entry opens a different folder, that folder's state decides, even if the stored
    // path is missing.
    if (resolved != QDir::cleanPath(path))
        return openedMissing;
    return isMissing;
}

// ---- The three lists

SavedFolders &SavedFolders::sidebar()
{
    return list(0);
}

SavedFolders &SavedFolders::shelf()
{
    return list(1);
}

SavedFolders &SavedFolders::quickAccess()
{
    return list(2);
}

QString SavedFolders::defaultsKey(int which)
{
    return which >= 0 && which < 3 ? QString::fromLatin1(kKeys[which]) : QString();
}

SavedFolders::SavedFolders(Defaults &defaults, const QString &key, const std::optional<QStringList> &seed,
                           const QString &trash, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_key(key)
    , m_records(defaults, key)
    , m_trash(QDir::cleanPath(trash))
{
    // Comes last because it reads m_records and needs m_trash for the first check.
    load(seed);
}

SavedFolders::~SavedFolders()
{
    // A running check stops waiting at its next path.
    m_closing->store(true);
}

SavedFolders::StatFunction SavedFolders::look() const
{
    return m_stat ? m_stat : StatFunction(&SavedFolders::statPath);
}

void SavedFolders::load(const std::optional<QStringList> &seed)
{
    const std::optional<QJsonDocument> document = m_records.read();
    if (document && document->isArray()) {
        // Record by record: a damaged record is skipped, the others are kept, and the
        // stored value stays as it is until the user changes the list.
        const QJsonArray records = document->array();
        int skipped = 0;
        for (const QJsonValue &value : records) {
            const QJsonObject record = value.toObject();
            const QUuid id = QUuid::fromString(record.value(QStringLiteral("id")).toString());
            const QString path = record.value(QStringLiteral("path")).toString();
            const QJsonValue bookmark = record.value(QStringLiteral("bookmark"));
            // A record without a bookmark is accepted; one whose bookmark is something other than
            // text counts as damaged.
            const bool badBookmark = !bookmark.isUndefined() && !bookmark.isString();
            if (!value.isObject() || id.isNull() || !QDir::isAbsolutePath(path) || badBookmark
                || path.size() > DefaultsRecords::kLongestPath) {
                ++skipped;
                continue;
            }
            if (bookmark.isString())
                m_bookmarks.insert(id, QByteArray::fromBase64(bookmark.toString().toLatin1()));
            else
                m_bookmarks.remove(id);
            // The three names are those this class writes itself. write() calls addTo() with the
            // same id when it builds the record again.
            m_records.unknown().keep(id, record, {"id", "path", "bookmark"});
            // Both flags start out false, so a stored folder shows as present until the first
            // check has answered.
            m_favorites.append({id, QDir::cleanPath(path), false, false});
        }
        if (skipped > 0)
            m_records.noteLoss(QStringLiteral("skipped %1 damaged records").arg(skipped));
        // In tests the check is done before the constructor returns, so the list is settled at
        // once; otherwise it runs on a worker and the flags follow later.
        if (ProcessInfo::isRunningTests())
            apply(resolve(checks(), currentMachine(m_trash)));
        else
            refresh();
        return;
    }
    if (document)
        m_records.noteLoss(QStringLiteral("the stored value is not a list"));
    // A value that cannot be read shows the defaults, but only the user's own change
    // writes over it (after keeping it aside); the seed never does.
    m_seeding = true;
    // Each folder goes through add(), so one that does not exist is left out. Without an index
    // each is appended, which keeps the seed's order.
    for (const QString &folder : seed.value_or(defaultFolders()))
        add({folder});
    m_seeding = false;
}

void SavedFolders::setFavorites(const QList<Favorite> &favorites)
{
    assignChanged(this, m_favorites, favorites, &SavedFolders::favoritesChanged);
}

std::optional<SavedFolders::Favorite> SavedFolders::favorite(const QUuid &id) const
{
    for (const Favorite &entry : m_favorites)
        if (entry.id == id)
            return entry;
    return std::nullopt;
}

// Turns given paths into folders with their stat, in the given order. The result can be shorter
// than the input, as whatever is not a folder or does not answer is left out. It uses no member of
// a list, so it can run on a worker.
QList<SavedFolders::Prepared> SavedFolders::prepare(const QStringList &paths, const StatFunction &stat,
                                                   bool throughGate)
{
    QList<Prepared> prepared;
    // The mount points serve to choose a lane for each path and are read once for the whole batch;
    // the direct way does not need them.
    const QStringList mounts = throughGate ? PathProbe::currentMountPoints() : QStringList();
    for (const QString &given : paths) {
        const auto read = [given, stat]() -> std::optional<Prepared> {
            const QString path = QDir::cleanPath(followLinks(followLinks(given)));
            const std::optional<FolderStat> seen = stat(path);
            if (!seen || !seen->isDirectory)
                return std::nullopt;
            return Prepared{path, *seen};
        };
        // Two levels of optional: the outer one is empty when the probe gave no answer, the inner
        // one when the path is not a folder.
        const std::optional<std::optional<Prepared>> answer =
            throughGate ? PathProbe::runIn<std::optional<Prepared>>(PathProbe::laneOf(given, mounts), read)
                        : std::optional(read());
        if (answer && *answer)
            prepared.append(**answer);
    }
    return prepared;
}

// Looks at the disk on the calling thread and without a time limit; addLater() is the way that
// does not block.
int SavedFolders::add(const QStringList &paths, std::optional<int> index)
{
    return insert(prepare(paths, look(), false), index);
}

void SavedFolders::addLater(const QStringList &paths, std::optional<int> index, std::function<void(int)> done)
{
    // look() is evaluated here, before the worker starts, so the worker does not read a member of
    // the list. If the list is deleted meanwhile, done is not called.
    QPointer<SavedFolders> self(this);
    (void)QtConcurrent::run(WorkerPools::checks(), [self, paths, index, stat = look(), done = std::move(done)] {
        const QList<Prepared> prepared = prepare(paths, stat, true);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, prepared, index, done] {
            if (!self)
                return;
            // The index is clamped against the list as it is now, which may have changed since
            // addLater() was called.
            const int added = self->insert(prepared, index);
            if (done)
                done(added);
        }, Qt::QueuedConnection);
    });
}

int SavedFolders::insert(const QList<Prepared> &prepared, std::optional<int> index)
{
    // No index means the end. With 3 entries an index of 9 becomes 3, and a negative one becomes
    // 0.
    int at = std::clamp(index.value_or(int(m_favorites.size())), 0, int(m_favorites.size()));
    QList<Favorite> next = m_favorites;
    int added = 0;
    for (const auto &[path, stat] : prepared) {
        if (contains(path, stat.canonical))
            continue;
        // Added already in this batch, under this path or through another link to it.
        const bool again = std::any_of(next.cbegin(), next.cend(), [&](const Favorite &entry) {
            if (entry.isMissing)
                return false;
            return entry.path == path || (!stat.canonical.isEmpty() && m_canonical.value(entry.id) == stat.canonical);
        });
        if (again)
            continue;
        const QUuid id = QUuid::createUuid();
        m_bookmarks.insert(id, bookmarkOf(stat));
        if (!stat.canonical.isEmpty())
            m_canonical.insert(id, stat.canonical);
        next.insert(at, {id, path, false, false});
        // Moves on so the batch keeps its order: X and Y inserted at 1 into A, B give A, X, Y, B.
        ++at;
        ++added;
    }
    // A batch of nothing but duplicates neither replaces the list nor writes the stored value.
    if (added > 0) {
        setFavorites(next);
        userChanged();
    }
    return added;
}

// Compares both the path as saved and the canonical path last seen, so a folder reached through
// another link counts as present.
bool SavedFolders::contains(const QString &path, const QString &canonical) const
{
    const QString clean = QDir::cleanPath(path);
    for (const Favorite &entry : m_favorites) {
        // A missing entry does not block its path: the user can add the folder that stands there
        // now as a new favourite.
        if (entry.isMissing)
            continue;
        if (entry.path == clean)
            return true;
        const QString seen = m_canonical.value(entry.id);
        // An unknown canonical path is skipped first; otherwise two empty ones would count as the
        // same folder.
        if (!seen.isEmpty() && (seen == clean || seen == canonical))
            return true;
    }
    return false;
}

void SavedFolders::remove(const QUuid &id)
{
    QList<Favorite> next = m_favorites;
    next.removeIf([&](const Favorite &entry) { return entry.id == id; });
    // Both maps are keyed by id and have to drop the entry along with the list.
    m_bookmarks.remove(id);
    m_canonical.remove(id);
    setFavorites(next);
    userChanged();
}

void SavedFolders::move(const QList<int> &from, int to)
{
    const std::optional<QList<Favorite>> moved = ListMoves::moved(m_favorites, from, to);
    // None from ListMoves or an unchanged order ends here, without a write.
    if (!moved || *moved == m_favorites)
        return;
    setFavorites(*moved);
    userChanged();
}

void SavedFolders::relink(const QUuid &id, const QString &path)
{
    relinkTo(id, path, look()(path));
}

void SavedFolders::relinkLater(const QUuid &id, const QString &path, std::function<void(bool)> done)
{
    QPointer<SavedFolders> self(this);
    (void)QtConcurrent::run(WorkerPools::checks(), [self, id, path, stat = look(), done = std::move(done)] {
        const auto seen = PathProbe::run<std::optional<FolderStat>>(path, [stat, path] { return stat(path); });
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, id, path, seen, done] {
            if (!self)
                return;
            // No answer in time is passed on as no stat, so relinkTo() refuses it and done
            // receives false.
            const bool linked = self->relinkTo(id, path, seen ? *seen : std::nullopt);
            if (done)
                done(linked);
        }, Qt::QueuedConnection);
    });
}

bool SavedFolders::relinkTo(const QUuid &id, const QString &path, const std::optional<FolderStat> &stat)
{
    // The favourite may have been removed while a worker was looking. Without the last test its id
    // would get a bookmark with no entry to go with it.
    if (!stat || !stat->isDirectory || !favorite(id))
        return false;
    // The new bookmark has to replace the old one together with the path, or the next check would
    // compare the new folder with the old identity and call it missing.
    m_bookmarks.insert(id, bookmarkOf(*stat));
    if (stat->canonical.isEmpty())
        m_canonical.remove(id);
    else
        m_canonical.insert(id, stat->canonical);
    QList<Favorite> next = m_favorites;
    for (Favorite &entry : next) {
        if (entry.id == id) {
            entry.path = QDir::cleanPath(path);
            entry.isMissing = false;
        }
    }
    setFavorites(next);
    userChanged();
    return true;
}

void SavedFolders::userChanged()
{
    // Holds back the seed alone. A change by the user goes on to write() even when the stored
    // value was not read whole.
    if (m_seeding && m_records.keepsAside())
        return;
    write();
}

void SavedFolders::save()
{
    // Only the user's own change writes over a stored value that was not read whole.
    if (!m_records.keepsAside())
        write();
}

void SavedFolders::write()
{
    QJsonArray records;
    for (const Favorite &entry : std::as_const(m_favorites)) {
        QJsonObject record;
        record.insert(QStringLiteral("id"), entry.id.toString(QUuid::WithoutBraces).toUpper());
        const QByteArray bookmark = m_bookmarks.value(entry.id);
        // The bytes are stored as Base64, the form load() decodes. An entry without a bookmark
        // gets no such field, which load() accepts.
        if (!bookmark.isEmpty())
            record.insert(QStringLiteral("bookmark"), QString::fromLatin1(bookmark.toBase64()));
        record.insert(QStringLiteral("path"), entry.path);
        m_records.unknown().addTo(entry.id, record);
        records.append(record);
    }
    m_records.write(QJsonDocument(records).toJson(QJsonDocument::Compact));
}

// ---- Checks

QList<SavedFolders::Check> SavedFolders::checks() const
{
    QList<Check> list;
    for (const Favorite &entry : m_favorites) {
        const QString opened = QDir::cleanPath(entry.resolvedPath());
        // An empty opened path tells resolve() that the entry opens its own path and needs no
        // second look.
        list.append({entry.id, m_bookmarks.value(entry.id), entry.path, opened == entry.path ? QString() : opened});
    }
    return list;
}

// Gathered before the worker starts, so resolve() works on a fixed picture of the mounts, the user
// and the trash.
SavedFolders::Machine SavedFolders::currentMachine(const QString &trash)
{
    Machine machine;
    machine.trash = trash;
    machine.user = Volumes::shared().user();
    for (const Volume &volume : Volumes::shared().volumes())
        machine.mountPoints << volume.mountPoint;
    return machine;
}

void SavedFolders::refresh()
{
    if (m_refreshing) {
        // A check already under way may have looked before what asked for this one.
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    m_refreshAgain = false;
    const QList<Check> list = checks();
    const Machine machine = m_machine ? m_machine() : currentMachine(m_trash);
    const StatFunction stat = m_stat;
    QPointer<SavedFolders> self(this);
    (void)QtConcurrent::run(WorkerPools::checks(), [self, list, machine, stat, closing = m_closing] {
        // The flag is passed along so a check under way can stop; the worker has its own handle to
        // it and does not reach through the list.
        const QList<Found> found = resolve(list, machine, stat, PathProbe::kTimeout, closing.get());
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, found, closing] {
            if (!self || closing->load())
                return;
            self->apply(found);
            // Cleared after apply(): a listener that calls refresh() from the change signal asks
            // for another round and does not start a second check beside this one.
            self->m_refreshing = false;
            if (self->m_refreshAgain)
                self->refresh();
        }, Qt::QueuedConnection);
    });
}

// Accepts whatever folder now stands at the path. With the bookmark gone, resolve() has nothing to
// compare with, takes the folder as the favourite and makes a new bookmark from it.
void SavedFolders::adoptFolderAt(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    for (const Favorite &entry : std::as_const(m_favorites))
        if (entry.path == clean)
            m_bookmarks.remove(entry.id);
    refresh();
}

bool SavedFolders::refreshIfStale(const QDateTime &now)
{
    // After a check at 12:00:00 a call at 12:00:29 does nothing and one at 12:00:30 checks again.
    // The time is noted here alone, so a direct refresh() does not put off the next one.
    if (m_refreshedAt && m_refreshedAt->msecsTo(now) < qint64(kStaleSeconds * 1000))
        return false;
    m_refreshedAt = now;
    refresh();
    return true;
}

// Looks at each entry in turn and returns what it found without touching a list. When cancelled it
// returns the entries finished so far; apply() leaves the others as they were.
QList<SavedFolders::Found> SavedFolders::resolve(const QList<Check> &checks, const Machine &machine,
                                                 const StatFunction &stat, std::chrono::milliseconds timeout,
                                                 const std::atomic_bool *cancelled)
{
    const StatFunction look = stat ? stat : StatFunction(&SavedFolders::statPath);
    const QString trash = QDir::cleanPath(machine.trash);
    const auto probe = [&](const QString &path) {
        return PathProbe::runIn<std::optional<FolderStat>>(PathProbe::laneOf(path, machine.mountPoints),
                                                           [look, path] { return look(path); }, timeout, cancelled);
    };
    QList<Found> results;
    for (const Check &check : checks) {
        if (cancelled && cancelled->load())
            break;
        Found found;
        found.id = check.id;
        // Asked before any probe, since an empty mount folder left behind by a drive could
        // otherwise pass for the favourite or for another folder.
        found.notConnected = isOnAbsentVolume(check.path, machine.mountPoints, machine.user);
        if (found.notConnected) {
            // Nothing to look at: the drive folder is empty or gone.
            found.missing = true;
            results.append(found);
            continue;
        }
        const QString path = check.path;
        const auto answer = probe(path);
        // A cancelled probe can also come back without an answer. Leaving here keeps that from
        // being recorded as a share that hangs.
        if (cancelled && cancelled->load())
            break;
        if (!answer) {
            // No answer in time: a share that hangs is away, as an unplugged drive is.
            found.notConnected = true;
            found.missing = true;
            results.append(found);
            continue;
        }
        const std::optional<FolderStat> &seen = *answer;
        // The added slash keeps a neighbour such as "files2" out of "files". A folder in the trash
        // still exists but counts as missing.
        const bool inTrash = !trash.isEmpty() && (path == trash || path.startsWith(trash + u'/'));
        found.missing = !seen || !seen->isDirectory || inTrash;
        if (!found.missing) {
            const auto known = parseBookmark(check.bookmark);
            if (known && !isSameFolder(check.bookmark, *seen).value_or(true)) {
                // Another folder stands at the old path: the favourite is not it. It stays
                // missing, with its bookmark, until the user locates it.
                found.missing = true;
            } else {
                found.path = path;
                found.canonical = seen->canonical;
                // A first bookmark, or one whose device or birth has changed, is made again.
                // Otherwise the field stays empty, which apply() reads as no change.
                if (!known || bookmarkIsStale(*known, *seen))
                    found.bookmark = bookmarkOf(*seen);
            }
        }
        // Looked at even when the stored path is missing, because Favorite::missing() uses this
        // answer alone for such an entry. No answer counts as missing.
        if (!check.opened.isEmpty()) {
            const auto opened = probe(check.opened);
            found.openedMissing = !opened || !*opened || !(*opened)->isDirectory;
        }
        results.append(found);
    }
    return results;
}

// Merges by id because entries may have been added, moved or removed since checks() made its copy.
// A result whose id is gone changes nothing, and an entry without a result keeps its state.
void SavedFolders::apply(const QList<Found> &found)
{
    QList<Favorite> next = m_favorites;
    bool changed = false;
    for (const Found &result : found) {
        for (Favorite &entry : next) {
            if (entry.id != result.id)
                continue;
            if (result.path && QDir::cleanPath(*result.path) != entry.path) {
                entry.path = QDir::cleanPath(*result.path);
                changed = true;
            }
            if (!result.bookmark.isEmpty() && m_bookmarks.value(entry.id) != result.bookmark) {
                m_bookmarks.insert(entry.id, result.bookmark);
                changed = true;
            }
            if (result.missing != entry.isMissing) {
                entry.isMissing = result.missing;
                changed = true;
            }
            // These two are not written to the stored value, so they do not set changed;
            // setFavorites() still receives them.
            entry.isNotConnected = result.notConnected;
            entry.openedMissing = result.openedMissing;
            // When a folder is present but its canonical path could not be read, the last known
            // one is kept; it is dropped once the folder is missing.
            if (!result.canonical.isEmpty())
                m_canonical.insert(entry.id, result.canonical);
            else if (result.missing)
                m_canonical.remove(entry.id);
            break;
        }
    }
    setFavorites(next);
    if (changed)
        save();
}

// ---- Pure tests

std::optional<SavedFolders::FolderStat> SavedFolders::statPath(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct statx info {};
    // With no flags statx follows links, so a link to a folder is described by the folder it leads
    // to.
    if (::statx(AT_FDCWD, encoded.constData(), 0, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    FolderStat stat;
    stat.isDirectory = S_ISDIR(info.stx_mode);
    stat.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    stat.inode = info.stx_ino;
    // The mask tells what the file system really supplied. Without a birth the fields are left
    // alone, and the bookmark then has just a device and an inode.
    if (info.stx_mask & STATX_BTIME) {
        stat.birthSeconds = info.stx_btime.tv_sec;
        stat.birthNanoseconds = info.stx_btime.tv_nsec;
    }
    // Given a null buffer, realpath allocates the result, which has to be released with free. On
    // failure canonical stays empty and the stat is still returned.
    if (char *resolved = ::realpath(encoded.constData(), nullptr)) {
        stat.canonical = QFile::decodeName(resolved);
        ::free(resolved);
    }
    return stat;
}

// None means the bookmark cannot be read, which differs from a clear no. If a drive returns as
// device 2065 instead of 2049, inode 131 with equal births is the same folder; without births the
// changed device makes it another.
std::optional<bool> SavedFolders::isSameFolder(const QByteArray &bookmark, const FolderStat &seen)
{
    const std::optional<FolderStat> known = parseBookmark(bookmark);
    if (!known)
        return std::nullopt;
    // Tested first, since a different inode means another folder whatever the device and birth
    // say.
    if (known->inode != seen.inode)
        return false;
    // A file system mounted again may come back under another device number: the birth,
    // where both know it, says whether it is the same folder; else the device must match.
    if (known->birthSeconds != 0 && seen.birthSeconds != 0)
        return known->birthSeconds == seen.birthSeconds && known->birthNanoseconds == seen.birthNanoseconds;
    return known->device == seen.device;
}

bool SavedFolders::isFolder(const QString &path)
{
    const auto stat = statPath(path);
    return stat && stat->isDirectory;
}

// True for a path that belongs to a drive whose root is not mounted now. A path on no drive gives
// an empty root and is not treated as absent.
bool SavedFolders::isOnAbsentVolume(const QString &path, const QStringList &mountPoints, const QString &user)
{
    const QString drive = Volumes::driveRootOf(path, user);
    return !drive.isEmpty() && !Volumes::isMountPoint(drive, mountPoints);
}

// Gives an empty bookmark when the path cannot be read.
QByteArray SavedFolders::makeBookmark(const QString &path)
{
    const auto stat = statPath(path);
    return stat ? bookmarkOf(*stat) : QByteArray();
}
