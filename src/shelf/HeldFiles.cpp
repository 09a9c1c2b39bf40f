/*
 * Keeps the list of held files in memory, mirrors it to one stored JSON value and brings it in
 * line with the disk. Disk reads sit in static functions that touch no member: examine() for files
 * about to be held, check() for those already held. addLater() and refresh() run them on the
 * ShelfWork pool and post the results to the application's thread, where take() and apply() change
 * the list. Beside m_items stand m_bookmarks, keyed by id, and m_folders and m_resolved, keyed by
 * path. setItems() cuts the two path tables down to the listed paths, so entries for new items
 * must be in place before it runs.
 */
#include "shelf/HeldFiles.h"

#include "platform/Counts.h"
#include "platform/Defaults.h"
#include "platform/DefaultsRecords.h"
#include "platform/FileBookmark.h"
#include "platform/FileCategory.h"
#include "platform/PathProbe.h"
#include "platform/PathText.h"
#include "platform/SharedInstances.h"
#include "platform/Trash.h"
#include "shelf/ShelfWork.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcHolding, "quendo.shelf.holding")

namespace {

QString heldTr(const char *text, const char *comment = nullptr)
{
    // The context is given by hand because a free function has no tr() of its own; translations
    // are found only when filed under HeldFiles.
    return QCoreApplication::translate("HeldFiles", text, comment);
}

bool heldExists(const QString &path)
{
    // stat follows symbolic links, so a link whose target is gone does not exist here. Any other
    // failure, such as a folder that may not be searched, gives the same answer.
    struct stat info {};
    return ::stat(PathText::encode(path).constData(), &info) == 0;
}

// Whether the file at `path`, no longer the held item itself, is that file saved anew, as an
// editor saves (a new file renamed over the old): a lone regular file (one name, no link) on
// the held item's file system.
bool heldSavedAnew(const QString &path, const QByteArray &bookmark)
{
    struct stat info {};
    const std::optional<quint64> device = FileBookmark::storedDevice(bookmark);
    // lstat looks at the name itself, so a symbolic link fails S_ISREG even when it points to a
    // regular file, and a file with a second hard link has st_nlink 2 and fails as well. A
    // bookmark that yields no device answers false without touching the disk.
    return device && ::lstat(PathText::encode(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_nlink == 1 && quint64(info.st_dev) == *device;
}

bool heldIsFolder(const QString &path)
{
    struct stat info {};
    // Follows links, so a link to a folder counts as a folder.
    return ::stat(PathText::encode(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QString heldLastPart(const QString &path)
{
    // Cleaning first drops a trailing slash: "/home/a/docs/" becomes "/home/a/docs" and gives
    // "docs", where the raw text would give an empty name.
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    return slash < 0 ? clean : clean.mid(slash + 1);
}

QString heldUuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The path's text, with the exact bytes of the bookmark when the bookmark was made for the
// same path (JSON text cannot carry bytes that are not UTF-8).
QString heldPathWithBytes(const QString &stored, const QByteArray &bookmark)
{
    if (bookmark.isEmpty())
        return stored;
    // The two are compared in their shown form, since the stored text may have lost bytes the
    // bookmark still has. A bookmark made for another path leaves the stored text in force.
    const std::optional<QString> exact = FileBookmark::storedPath(bookmark);
    if (exact && PathText::shown(*exact) == PathText::shown(stored))
        return *exact;
    return stored;
}

}

HeldFiles &HeldFiles::shared()
{
    static HeldFiles *instance = nullptr;
    return SharedInstances::held(instance, [] { return new HeldFiles(Defaults::shared()); });
}

HeldFiles::HeldFiles(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    load();
    // Every file is checked at once, off the main thread: a dead mount never stalls start-up.
    if (!m_items.isEmpty())
        refresh();
}

// ---- Loading and saving

void HeldFiles::load()
{
    const QString key = QString::fromLatin1(kKey);
    QByteArray raw;
    switch (m_defaults.kind(key)) {
    case Defaults::Kind::Absent: return;
    case Defaults::Kind::Data: raw = *m_defaults.data(key); break;
    case Defaults::Kind::Text: raw = m_defaults.text(key)->toUtf8(); break;
    default:
        // m_unreadRaw must not be empty here, because keepAsideIfNeeded() takes an empty one to
        // mean there is nothing to keep aside.
        m_unreadRaw = QByteArrayLiteral("(a value of another kind)");
        qCWarning(lcHolding, "Holding: the stored list is not JSON data; it is kept aside before the next save");
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(raw, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(lcHolding, "Holding: the stored list cannot be read; it is kept aside before the next save");
        // The list stays empty for now. An empty stored value also fails to parse, but it leaves
        // m_unreadRaw empty, so nothing is kept aside for it.
        m_unreadRaw = raw;
        return;
    }
    int skipped = 0;
    QSet<QUuid> seen;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject record = value.toObject();
        const QUuid id = QUuid::fromString(record.value(QLatin1String("id")).toString());
        const QJsonValue path = record.value(QLatin1String("path"));
        const QJsonValue bookmark = record.value(QLatin1String("bookmark"));
        const bool bookmarkOk = bookmark.isUndefined() || bookmark.isString();
        // Ids must be unique, because m_bookmarks and apply() look items up by them: of two
        // records with the same id the first is kept and the second counted as skipped. A record
        // without a bookmark is sound, while a bookmark that is not a string makes the record
        // damaged.
        if (!value.isObject() || id.isNull() || seen.contains(id) || !path.isString() || path.toString().isEmpty()
            || !bookmarkOk) {
            ++skipped;
            continue;
        }
        seen.insert(id);
        QByteArray bookmarkBytes;
        if (bookmark.isString())
            bookmarkBytes = QByteArray::fromBase64(bookmark.toString().toLatin1());
        if (!bookmarkBytes.isEmpty())
            m_bookmarks.insert(id, bookmarkBytes);
        // Appended directly, so loading emits no itemsChanged. m_folders and m_resolved know
        // nothing of these items until the first check is applied; until then isFolder() is false
        // for them and take() compares by their stored paths.
        m_items.append({id, QDir::cleanPath(heldPathWithBytes(path.toString(), bookmarkBytes))});
    }
    if (skipped > 0) {
        qCWarning(lcHolding, "Holding: %d damaged records skipped; the stored list is kept aside before the next save",
                  skipped);
        m_unreadRaw = raw;
    }
}

void HeldFiles::keepAsideIfNeeded()
{
    if (m_unreadRaw.isEmpty())
        return;
    // Clearing the raw value afterwards makes this happen once for each load, so later saves do
    // not set aside anything again.
    m_setAsideKey = DefaultsRecords::keepAside(m_defaults, QString::fromLatin1(kKey), m_unreadRaw);
    m_unreadRaw.clear();
}

void HeldFiles::save()
{
    QJsonArray records;
    for (const Held &held : std::as_const(m_items)) {
        QJsonObject record;
        record.insert(QLatin1String("id"), heldUuidText(held.id));
        const QByteArray bookmark = m_bookmarks.value(held.id);
        if (!bookmark.isEmpty())
            record.insert(QLatin1String("bookmark"), QString::fromLatin1(bookmark.toBase64()));
        record.insert(QLatin1String("path"), held.path);
        records.append(record);
    }
    // Must come before setData(), which overwrites the same key and with it the records that could
    // not be read.
    keepAsideIfNeeded();
    m_defaults.setData(QString::fromLatin1(kKey), QJsonDocument(records).toJson(QJsonDocument::Compact));
}

// ---- The list

void HeldFiles::setItems(const QList<Held> &items)
{
    // Equality covers ids, paths and order. An equal list returns before the path tables are cut
    // down, so nothing changes at all.
    if (items == m_items)
        return;
    m_items = items;
    // Only entries already in the tables survive, and only for paths still listed. m_bookmarks is
    // not touched: whoever drops an item also drops its bookmark.
    QSet<QString> folders;
    QHash<QString, QString> resolved;
    for (const Held &held : std::as_const(m_items)) {
        if (m_folders.contains(held.path))
            folders.insert(held.path);
        if (const auto it = m_resolved.constFind(held.path); it != m_resolved.cend())
            resolved.insert(held.path, *it);
    }
    m_folders = folders;
    m_resolved = resolved;
    // Emitted last, so that a listener calling isFolder() or paths() sees tables that match the
    // new list.
    Q_EMIT itemsChanged();
}

QStringList HeldFiles::paths() const
{
    QStringList list;
    list.reserve(m_items.size());
    for (const Held &held : m_items)
        list.append(held.path);
    return list;
}

bool HeldFiles::contains(const QUuid &id) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [&id](const Held &held) { return held.id == id; });
}

QString HeldFiles::resolvedPath(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    char buffer[PATH_MAX];
    // realpath fails when a part of the path is missing; the cleaned path then comes back whole,
    // with its links unresolved.
    if (::realpath(PathText::encode(clean).constData(), buffer))
        return PathText::decode(QByteArray(buffer));
    return clean;
}

QList<HeldFiles::Examined> HeldFiles::examine(const QStringList &paths, std::chrono::milliseconds timeout)
{
    QList<Examined> list;
    list.reserve(paths.size());
    for (const QString &given : paths) {
        const QString path = QDir::cleanPath(given);
        // The paths are probed one after another, each with its own time limit: with the default 3
        // seconds, four files that do not answer can hold the worker for about 12. The lambda has
        // its own copy of the path and so does not depend on this frame.
        const std::optional<Examined> one = PathProbe::run<Examined>(
            path,
            [path] {
                Examined examined;
                examined.path = path;
                examined.resolved = resolvedPath(path);
                if (!heldExists(path)) {
                    examined.refusal = SkippedTransfer::Reason::missing;
                } else if (FileCategories::isDownloadingExtension(QFileInfo(path).suffix().toLower())) {
                    // Only what follows the last dot is judged, in lower case: "a.tar.XYZ" is
                    // judged by "xyz". A refused file gets no bookmark.
                    examined.refusal = SkippedTransfer::Reason::stillDownloading;
                } else {
                    // A file for which no bookmark can be made is still held, known by its path
                    // alone; check() tries again to make one.
                    examined.bookmark = FileBookmark::make(path).value_or(QByteArray());
                    examined.folder = heldIsFolder(path);
                }
                return examined;
            },
            timeout);
        // A file whose disk does not answer cannot be held: it counts as gone.
        list.append(one ? *one : Examined{path, path, SkippedTransfer::Reason::missing, {}, false});
    }
    return list;
}

QList<SkippedTransfer> HeldFiles::take(const QList<Examined> &examined)
{
    QSet<QString> held;
    // An item whose resolved path is not known yet is compared by its held path.
    for (const Held &item : std::as_const(m_items))
        held.insert(m_resolved.value(item.path, item.path));
    QList<SkippedTransfer> refused;
    QList<Held> next = m_items;
    for (const Examined &one : examined) {
        // Tested before the refusal, so a file already held is passed over silently even if it is
        // now gone. The set grows with each file taken, so a link and its target given together
        // are held once, under whichever came first.
        if (held.contains(one.resolved))
            continue;
        if (one.refusal) {
            refused.append({heldLastPart(one.path), *one.refusal});
            continue;
        }
        const QUuid id = QUuid::createUuid();
        if (!one.bookmark.isEmpty())
            m_bookmarks.insert(id, one.bookmark);
        next.append({id, one.path});
        held.insert(one.resolved);
        // Path entries go in before setItems(), which keeps what it finds and would leave a later
        // look-up without them.
        m_resolved.insert(one.path, one.resolved);
        if (one.folder)
            m_folders.insert(one.path);
    }
    // The list can only grow here, so comparing sizes is enough to see whether anything was added.
    if (next.size() != m_items.size()) {
        setItems(next);
        save();
    }
    return refused;
}

QList<SkippedTransfer> HeldFiles::add(const QStringList &paths)
{
    return take(examine(paths));
}

void HeldFiles::addLater(const QStringList &paths, Added done)
{
    QPointer<HeldFiles> self(this);
    // The worker gets copies of the paths and the examiner, and only passes `self` along. It reads
    // no member, so the list may change or be destroyed meanwhile.
    ShelfWork::pool()->start([self, paths, examiner = m_examiner, done = std::move(done)] {
        const QList<Examined> examined = examiner ? examiner(paths) : examine(paths);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, examined, done] {
                if (!self)
                    return;
                // take() appends at the end, so whatever lies from this index on is new: with 3
                // held and 2 accepted, mid(3) gives those 2. `done` is also called when nothing
                // was added.
                const qsizetype before = self->m_items.size();
                const QList<SkippedTransfer> refused = self->take(examined);
                if (done)
                    done(refused, self->m_items.mid(before));
            },
            Qt::QueuedConnection);
    });
}

void HeldFiles::remove(const QStringList &paths)
{
    QSet<QString> going;
    for (const QString &path : paths)
        going.insert(QDir::cleanPath(path));
    QList<Held> next;
    // The given paths are cleaned but not resolved. A held link /a/l to /b/f goes when either path
    // is named, but not when a third link to /b/f is. One path can let go of several items.
    for (const Held &held : std::as_const(m_items))
        if (!going.contains(held.path) && !going.contains(m_resolved.value(held.path, held.path)))
            next.append(held);
    if (next.size() == m_items.size())
        return;
    setItems(next);
    // Runs after setItems(), since contains() looks in the new list; earlier it would find every
    // id and erase nothing.
    for (auto it = m_bookmarks.begin(); it != m_bookmarks.end();) {
        if (!contains(it.key()))
            it = m_bookmarks.erase(it);
        else
            ++it;
    }
    save();
}

void HeldFiles::clear()
{
    setItems({});
    m_bookmarks.clear();
    // Saved without a condition: clearing an already empty list still writes an empty array, after
    // an unreadable stored value has been kept aside.
    save();
}

// ---- Checks

QList<HeldFiles::Check> HeldFiles::checks() const
{
    QList<Check> list;
    list.reserve(m_items.size());
    // Each entry is a full copy, so a worker can go through the list while the main thread changes
    // m_items.
    for (const Held &held : m_items)
        list.append({held.id, held.path, m_bookmarks.value(held.id)});
    return list;
}

HeldFiles::Found HeldFiles::check(const Check &check)
{
    std::optional<QString> candidate;
    bool stale = false;
    if (!check.bookmark.isEmpty()) {
        // The bookmark decides first, which is how a renamed file is followed to its new path.
        // Only when it leads nowhere is the old path looked at.
        if (const std::optional<FileBookmark::Resolved> resolved = FileBookmark::resolve(check.bookmark)) {
            candidate = QDir::cleanPath(resolved->path);
            stale = resolved->stale;
        } else if (heldSavedAnew(check.path, check.bookmark)) {
            candidate = check.path;
            // Marking it stale makes the code below build a bookmark for the new file; the old one
            // still describes the file that was replaced.
            stale = true;
        }
        // Else what is at the path now is another item (a link to a key, another file's
        // second name): not the file that was held.
    } else if (heldExists(check.path)) {
        candidate = check.path; // held before it had a bookmark: known by its path alone
    }
    Found found;
    found.id = check.id;
    // Returning with the id but no path tells apply() that the file is gone. The second test
    // matches a whole path part: "/home/u/.Trash/x" counts as trashed by it, "/home/u/.Trashed/x"
    // does not.
    if (!candidate || !heldExists(*candidate) || Trash::isInside(*candidate)
        || candidate->split(u'/').contains(QLatin1String(".Trash")))
        return found;
    found.path = candidate;
    found.folder = heldIsFolder(*candidate);
    found.resolved = resolvedPath(*candidate);
    found.remakesBookmark = stale || check.bookmark.isEmpty();
    if (found.remakesBookmark)
        found.bookmark = FileBookmark::make(*candidate).value_or(QByteArray());
    return found;
}

QList<HeldFiles::Found> HeldFiles::resolve(const QList<Check> &checks, std::chrono::milliseconds timeout)
{
    return resolveWith(checks, timeout, &HeldFiles::check);
}

QList<HeldFiles::Found> HeldFiles::resolveWith(const QList<Check> &checks, std::chrono::milliseconds timeout,
                                               const std::function<Found(const Check &)> &checkOne)
{
    QList<Found> results;
    for (const Check &one : checks) {
        // A check without an answer adds no entry, so the results can be fewer than the checks and
        // must be matched by id, not by position.
        const std::optional<Found> found = PathProbe::run<Found>(one.path, [one, checkOne] { return checkOne(one); }, timeout);
        if (found)
            results.append(*found);
    }
    return results;
}

void HeldFiles::apply(const QList<Found> &found)
{
    QHash<QUuid, Found> byId;
    // Should an id appear twice, its first result counts.
    for (const Found &one : found)
        if (!byId.contains(one.id))
            byId.insert(one.id, one);
    QList<Held> next;
    bool changed = false;
    QSet<QString> folders;
    for (const Held &held : std::as_const(m_items)) {
        const auto it = byId.constFind(held.id);
        // Reached when the check did not answer, or when the file was held after the checks were
        // listed. Results for items let go meanwhile are ignored, as the loop goes over the
        // present list.
        if (it == byId.cend()) {
            next.append(held);
            if (m_folders.contains(held.path))
                folders.insert(held.path);
            continue;
        }
        if (!it->path) {
            m_bookmarks.remove(held.id);
            changed = true;
            continue;
        }
        Held kept = held;
        if (QDir::cleanPath(*it->path) != held.path) {
            kept.path = QDir::cleanPath(*it->path);
            changed = true;
        }
        // An empty new bookmark removes the old one too, and the item is then known by its path
        // alone.
        if (it->remakesBookmark) {
            if (it->bookmark.isEmpty())
                m_bookmarks.remove(held.id);
            else
                m_bookmarks.insert(held.id, it->bookmark);
            changed = true;
        }
        // Filed under the new path: after a move from /a/d to /b/d, isFolder() is asked about
        // /b/d.
        if (it->folder)
            folders.insert(kept.path);
        if (!it->resolved.isEmpty())
            m_resolved.insert(kept.path, it->resolved);
        next.append(kept);
    }
    // Compared before m_folders is replaced, and m_folders is replaced before setItems(), which
    // filters it. Either branch below emits itemsChanged once, even if both the list and the kinds
    // changed.
    const bool kindsChanged = folders != m_folders;
    m_folders = folders;
    if (next != m_items)
        setItems(next);
    else if (kindsChanged)
        Q_EMIT itemsChanged(); // the same items, now known as folders or files
    // `changed` also covers bookmarks, which a comparison of m_items would miss. A change of kind
    // alone is not saved, because the stored records do not hold it.
    if (changed)
        save();
}

void HeldFiles::refresh()
{
    if (m_refreshing)
        return;
    // Set before the signal, so a listener that calls refresh() in answer returns at once and
    // starts no second check.
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    // The checks and the resolver are copied here, on the main thread, so the worker needs nothing
    // from the object.
    const QList<Check> list = checks();
    const Resolver resolver = m_resolver;
    QPointer<HeldFiles> self(this);
    ShelfWork::pool()->start([self, list, resolver] {
        const QList<Found> found = resolver ? resolver(list) : resolve(list);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, found] {
                if (!self)
                    return;
                // Applied while m_refreshing is still set: listeners to itemsChanged see a check
                // under way, and a refresh() from them does nothing.
                self->apply(found);
                self->m_refreshing = false;
                Q_EMIT self->refreshingChanged();
            },
            Qt::QueuedConnection);
    });
}

// ---- Texts

QString HeldFiles::holdingLine(bool dragging, bool over, int count)
{
    // `over` counts only during a drag, and a drag hides the count: with 2 files held, a drag
    // elsewhere shows the "Keeps it" line, not the number.
    if (dragging && over)
        return heldTr("Let go to keep it here", "The Drop Shelf: Holding's line while a dragged file is over it.");
    if (dragging)
        return heldTr("Keeps it for another app", "The Drop Shelf: Holding's line while a file is being dragged elsewhere.");
    if (count > 0)
        return Counts::text(count, heldTr("%1 file", "The Drop Shelf: Holding's line: the one file it holds."),
                            heldTr("%1 files", "The Drop Shelf: Holding's line: how many files it holds; the value is "
                                           "the count."));
    return heldTr("Nothing held yet", "The Drop Shelf: Holding's line when it holds no files.");
}

QString HeldFiles::foldersHeading(bool dragging)
{
    return dragging ? heldTr("Move into a folder", "The Drop Shelf: the folders' heading while a file is being dragged.")
                    : heldTr("Pinned folders", "The Drop Shelf: the folders' heading.");
}

QString HeldFiles::foldersHint(bool dragging)
{
    return dragging ? heldTr("Ctrl copies",
                         "The Drop Shelf: beside the folders' heading while a file is being dragged: holding the "
                         "Ctrl key copies instead of moving.")
                    : heldTr("Click or press its number to open",
                         "The Drop Shelf: beside the folders' heading: each pinned folder has a number key.");
}

QString HeldFiles::dragFooter()
{
    // Translated at the first call and kept for the rest of the run, so the translator must be
    // installed before then.
    static const QString text =
        heldTr("Holding keeps it · a folder moves it there (Ctrl copies) · let go anywhere else and nothing happens",
           "The Drop Shelf: the footer while a file is being dragged: what a drop does where.");
    return text;
}

QString HeldFiles::restFooter()
{
    // Kept from its first call on, with the same need for an installed translator as dragFooter().
    static const QString text = heldTr("Drag a held file into any app, or Holding for all of them",
                                   "The Drop Shelf: the footer's hint: drag one file from Holding, or Holding itself "
                                   "to take every file.");
    return text;
}
