/*
 * Holds the list of workspaces in memory, reads it from a JSON array in the settings and writes it
 * back whole. An edit changes a copy of `m_all`, hands it to commit(), which replaces the list and
 * emits changed() if it differs, and then calls save(). Bookmarks live apart from the items, in
 * `m_bookmarks` keyed by item id, so removing and restoring must carry them along. Archived
 * workspaces belong behind the active ones, and create() relies on that order to find its
 * insertion point.
 */
#include "workspaces/Workspaces.h"

#include "platform/Defaults.h"
#include "platform/DefaultsRecords.h"
#include "platform/ListMoves.h"
#include "platform/LogText.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTimeZone>

namespace {

// The source text and the comment together identify a translation in this context, so rewording
// either at a call site can detach it from existing translations; the source text is then shown as
// it is.
QString storeText(const char *source, const char *comment)
{
    return QCoreApplication::translate("Workspaces", source, comment);
}

// Counts characters as a reader sees them, not UTF-16 units: "e" followed by a combining accent
// counts as 1, though size() gives 2. Empty text gives 0, because the finder has no boundary to
// move to.
int graphemes(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// A key for comparing names, not for storing: composing first makes an accented letter equal to
// its letter-plus-accent spelling, and folding makes "Work" equal "WORK".
QString foldedName(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// The spelling used in the stored JSON: upper case, no braces. uuidOf() reads it back whatever the
// case.
QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Works on the text alone, without touching the disk: "/a//b/../c/" becomes "/a/c", and symbolic
// links stay unresolved.
QString cleanPath(const QString &path)
{
    return QDir::cleanPath(path);
}

QUrl urlOf(const QString &path)
{
    return QUrl::fromLocalFile(cleanPath(path));
}

// ---- Reading the stored value, record by record ----

std::optional<QUuid> uuidOf(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // Malformed text parses to a null id, so the one test below refuses both bad text and a null
    // id spelled out in full.
    const QUuid id = QUuid::fromString(value.toString());
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

// An item with its bookmark still beside it. An empty `bookmark` means that none was stored or
// that it did not decode; load() needs to see that absence.
struct ReadItem {
    WorkspaceItem item;
    std::optional<QByteArray> bookmark;
};

// An item needs a valid id and an absolute path no longer than the limit, otherwise it is refused.
// The bookmark is optional, and a missing or null one is accepted.
std::optional<ReadItem> readItem(const QJsonValue &value, UnknownMembers &unknown)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QUuid> id = uuidOf(object.value(QLatin1String("id")));
    const QJsonValue path = object.value(QLatin1String("path"));
    if (!id || !path.isString() || !path.toString().startsWith(QLatin1Char('/'))
        || path.toString().size() > DefaultsRecords::kLongestPath)
        return std::nullopt;
    ReadItem read;
    read.item = {*id, urlOf(path.toString()), WorkspaceItemState::found()};
    const QJsonValue bookmark = object.value(QLatin1String("bookmark"));
    if (bookmark.isString()) {
        // Strict decoding: one invalid character yields no bookmark at all instead of a garbled
        // one. The item itself is still accepted, with its path.
        const auto decoded = QByteArray::fromBase64Encoding(bookmark.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            read.bookmark = *decoded;
    } else if (!bookmark.isUndefined() && !bookmark.isNull()) {
        // Undecodable text costs just the bookmark, but a number, list or object in its place
        // marks the whole item as malformed.
        return std::nullopt;
    }
    // The list names the members read above, and storedItem() passes the same id to addTo() when
    // writing. A member newly read here belongs in this list too.
    unknown.keep(*id, object, {"id", "path", "bookmark"});
    return read;
}

// Reads one list of items; false when the list is malformed. Malformed items are skipped
// and counted in `dropped`.
bool readItems(const QJsonObject &object, const char *key, bool required, QList<ReadItem> &out, int &dropped,
               UnknownMembers &unknown)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // An absent optional list counts as empty. An explicit null is not undefined, so it falls
    // through to the array test and fails.
    if (value.isUndefined())
        return !required;
    if (!value.isArray())
        return false;
    for (const QJsonValue &element : value.toArray()) {
        if (const std::optional<ReadItem> item = readItem(element, unknown))
            out.append(*item);
        else
            ++dropped;
    }
    return true;
}

// `bookmarks` has an entry for each item read, even one without a bookmark, so that load() can
// tell "has none" from "not mentioned".
struct ReadWorkspace {
    Workspace workspace;
    QHash<QUuid, std::optional<QByteArray>> bookmarks;
};

// Returns nothing when a required member is missing or a member has the wrong type, which drops
// the whole workspace; a bad item inside a proper list costs only that item.
std::optional<ReadWorkspace> readWorkspace(const QJsonValue &value, int &droppedItems, int &cutTexts,
                                          UnknownMembers &unknown)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QUuid> id = uuidOf(object.value(QLatin1String("id")));
    const QJsonValue name = object.value(QLatin1String("name"));
    // The accepted range is exactly that of quint32, so the cast further down cannot lose bits.
    const std::optional<qint64> colour = DefaultsRecords::wholeNumber(object.value(QLatin1String("colour")), 0, 0xFFFFFFFF);
    const QJsonValue description = object.value(QLatin1String("description"));
    const QJsonValue archived = object.value(QLatin1String("archived"));
    if (!id || !name.isString() || !colour)
        return std::nullopt;
    if (!description.isUndefined() && !description.isString())
        return std::nullopt;
    std::optional<QDateTime> archivedAt;
    // Absent means active. A value that is present but unreadable refuses the record, so an
    // archived workspace does not reappear as an active one.
    if (!archived.isUndefined()) {
        archivedAt = DefaultsRecords::referenceDate(archived);
        if (!archivedAt)
            return std::nullopt;
    }
    QList<ReadItem> folders;
    QList<ReadItem> files;
    QList<ReadItem> pins;
    // Counted locally first, so items of a refused workspace stay out of the total. With two bad
    // folders and a "files" that is text, the loss is one workspace and no items.
    int dropped = 0;
    if (!readItems(object, "folders", true, folders, dropped, unknown)
        || !readItems(object, "files", false, files, dropped, unknown)
        || !readItems(object, "pins", false, pins, dropped, unknown))
        return std::nullopt;
    droppedItems += dropped;

    ReadWorkspace read;
    Workspace &w = read.workspace;
    w.id = *id;
    bool cut = false;
    w.name = DefaultsRecords::shortened(name.toString(), cut);
    w.description = DefaultsRecords::shortened(description.toString(), cut);
    // Adds at most 1 per workspace, even when both name and description were shortened.
    cutTexts += cut ? 1 : 0;
    w.colour = quint32(*colour);
    w.archived = archivedAt;
    // Splits each ReadItem: the plain item goes to its list, the bookmark to the table. If an id
    // occurs twice, the later entry replaces the earlier one, with folders taken first and pins
    // last.
    const auto take = [&read](const QList<ReadItem> &items, QList<WorkspaceItem> &list) {
        for (const ReadItem &item : items) {
            list.append(item.item);
            read.bookmarks.insert(item.item.id, item.bookmark);
        }
    };
    take(folders, w.folders);
    take(files, w.files);
    take(pins, w.pins);
    unknown.keep(*id, object, {"id", "name", "description", "colour", "archived", "folders", "files", "pins"});
    return read;
}

// The counterpart of readItem(): what is written here must pass the checks there.
QJsonObject storedItem(const WorkspaceItem &item, const QHash<QUuid, QByteArray> &bookmarks,
                       const UnknownMembers &unknown)
{
    QJsonObject object;
    object.insert(QLatin1String("id"), uuidText(item.id));
    const auto bookmark = bookmarks.constFind(item.id);
    if (bookmark != bookmarks.cend())
        object.insert(QLatin1String("bookmark"), QString::fromLatin1(bookmark->toBase64()));
    QString path = item.path();
    // "/home/a/" is stored as "/home/a". The size test keeps the root "/" from becoming an empty
    // path, which readItem() would refuse.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    object.insert(QLatin1String("path"), path);
    unknown.addTo(item.id, object);
    return object;
}

QJsonArray storedItems(const QList<WorkspaceItem> &items, const QHash<QUuid, QByteArray> &bookmarks,
                       const UnknownMembers &unknown)
{
    QJsonArray array;
    for (const WorkspaceItem &item : items)
        array.append(storedItem(item, bookmarks, unknown));
    return array;
}

// Adds the items' bookmark entries to `out` and takes them out of `table`.
void moveBookmarks(const QList<WorkspaceItem> &items, QHash<QUuid, QByteArray> &table, QHash<QUuid, QByteArray> &out)
{
    for (const WorkspaceItem &item : items) {
        const auto found = table.find(item.id);
        if (found != table.end()) {
            // The copy has to come before the erase, which invalidates `found`.
            out.insert(item.id, *found);
            table.erase(found);
        }
    }
}

}

// Keeps a reference to `defaults`, which must therefore outlive the store.
Workspaces::Workspaces(Defaults &defaults, Environment environment, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_records(defaults, QString::fromLatin1(kKey))
    , m_env(std::move(environment))
{
    // Runs before anyone can connect to this object, so a changed() emitted while loading reaches
    // no listener.
    load();
}

Workspaces::~Workspaces() = default;

// ---- Persistence ----

void Workspaces::load()
{
    const std::optional<QJsonDocument> document = m_records.read(DefaultsRecords::Accept::dataOrText);
    if (!document)
        return;
    if (!document->isArray()) {
        m_records.noteLoss(QStringLiteral("the stored workspaces are not a list"));
        return;
    }
    QList<Workspace> all;
    QSet<QUuid> ids;
    int droppedWorkspaces = 0;
    int droppedItems = 0;
    int cutTexts = 0;
    for (const QJsonValue &value : document->array()) {
        std::optional<ReadWorkspace> read = readWorkspace(value, droppedItems, cutTexts, m_records.unknown());
        // The first workspace with an id wins and later ones count as dropped. find() and index()
        // stop at the first match, so a second one could not be reached by its id.
        if (!read || ids.contains(read->workspace.id)) {
            ++droppedWorkspaces;
            continue;
        }
        ids.insert(read->workspace.id);
        for (auto it = read->bookmarks.cbegin(); it != read->bookmarks.cend(); ++it) {
            // The item read last decides: its bookmark replaces an earlier one under the same id,
            // and its lack of one removes it. This comes after the duplicate check, so a repeated
            // workspace cannot alter the table.
            if (it.value())
                m_bookmarks.insert(it.key(), *it.value());
            else
                m_bookmarks.remove(it.key());
        }
        all.append(read->workspace);
    }
    if (droppedWorkspaces > 0 || droppedItems > 0 || cutTexts > 0)
        m_records.noteLoss(QStringLiteral("skipped %1 unreadable workspaces and %2 unreadable items, cut %3 long texts")
                               .arg(droppedWorkspaces)
                               .arg(droppedItems)
                               .arg(cutTexts));
    // Assigned directly, without commit(); changed() is emitted only if the next call has to
    // reorder the list. Nothing is written back here, so a corrected order reaches the settings
    // with the next save().
    m_all = all;
    keepArchivedLast();
}

// Writes the full list each time. The members must match what readWorkspace() expects, "folders"
// included even when empty, because that list is required there.
void Workspaces::save()
{
    const UnknownMembers &unknown = m_records.unknown();
    QJsonArray array;
    for (const Workspace &w : std::as_const(m_all)) {
        // Still being filled, so it is left out even when an edit to another workspace causes this
        // save. It stays in `m_all` and is visible meanwhile.
        if (m_filling.contains(w.id))
            continue;
        QJsonObject object;
        object.insert(QLatin1String("id"), uuidText(w.id));
        object.insert(QLatin1String("name"), w.name);
        object.insert(QLatin1String("description"), w.description);
        // JSON numbers are doubles, which hold any 32-bit value exactly.
        object.insert(QLatin1String("colour"), double(w.colour));
        object.insert(QLatin1String("folders"), storedItems(w.folders, m_bookmarks, unknown));
        object.insert(QLatin1String("files"), storedItems(w.files, m_bookmarks, unknown));
        // Written for archived workspaces only, since the reader takes a missing member to mean
        // active.
        if (w.archived)
            object.insert(QLatin1String("archived"), DefaultsRecords::referenceSeconds(*w.archived));
        object.insert(QLatin1String("pins"), storedItems(w.pins, m_bookmarks, unknown));
        unknown.addTo(w.id, object);
        array.append(object);
    }
    // Replacing over the finished text works because "/" occurs in JSON only inside strings:
    // "/a/b" becomes "\/a\/b", which parses to the same path.
    QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // Slashes are written escaped, as the stored format has them; readers take both.
    json.replace("/", "\\/");
    m_records.write(json);
    Q_EMIT saved();
}

// ---- Lookups ----

void Workspaces::setAll(const QList<Workspace> &all)
{
    // Does not save; a caller that wants the new list stored calls save() itself.
    commit(all);
}

// Compares with the current list, so callers must edit a copy: a change made in `m_all` itself
// would look like no change and emit nothing. Replacing the list invalidates pointers obtained
// from find().
void Workspaces::commit(QList<Workspace> all)
{
    if (all == m_all)
        return;
    m_all = std::move(all);
    Q_EMIT changed();
}

// The pointer leads into `m_all` and holds only until the list next changes. Use workspace() for a
// copy to keep.
const Workspace *Workspaces::find(const QUuid &id) const
{
    for (const Workspace &w : m_all) {
        if (w.id == id)
            return &w;
    }
    return nullptr;
}

std::optional<Workspace> Workspaces::workspace(const QUuid &id) const
{
    const Workspace *w = find(id);
    return w ? std::optional<Workspace>(*w) : std::nullopt;
}

std::optional<int> Workspaces::index(const QUuid &id) const
{
    for (int i = 0; i < m_all.size(); ++i) {
        if (m_all.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

QList<Workspace> Workspaces::active() const
{
    QList<Workspace> list;
    for (const Workspace &w : m_all) {
        if (!w.isArchived())
            list.append(w);
    }
    return list;
}

QList<Workspace> Workspaces::archived() const
{
    QList<Workspace> list;
    for (const Workspace &w : m_all) {
        if (w.isArchived())
            list.append(w);
    }
    return list;
}

// ---- Names, descriptions, colours ----

std::optional<QString> Workspaces::nameProblem(const QString &name, const std::optional<QUuid> &except) const
{
    // Gives the message to show, or none when the name is allowed. The checks use the trimmed
    // name, which is also the form that checkedNew() and rename() store.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return storeText("Give the workspace a name.",
                         "Under the name field of the New or rename Workspace form when it is empty");
    if (graphemes(trimmed) > Workspace::kMaxNameLength)
        return storeText("Keep it to %1 characters.",
                         "Under the name field when the name is too long; the value is the longest a name can be")
            .arg(Workspace::kMaxNameLength);
    const QString folded = foldedName(trimmed);
    // Archived workspaces are compared too, so their names stay taken.
    for (const Workspace &w : m_all) {
        // Leaves out the workspace being renamed, so "work" can become "Work" without clashing
        // with itself.
        if (except && w.id == *except)
            continue;
        if (foldedName(w.name) == folded)
            return storeText("There’s already a workspace called “%1”.",
                             "Under the name field: another workspace has that name; the value is the name")
                .arg(trimmed);
    }
    return std::nullopt;
}

QString Workspaces::cleanDescription(const QString &text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    QStringList lines;
    // A CR LF pair splits into two breaks with an empty piece between, which the test below drops
    // along with blank lines. " a \r\n\n b " becomes "a b"; spaces inside a line are kept.
    for (const QString &line : text.split(lineBreaks)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines.join(QLatin1Char(' ')).trimmed();
}

std::optional<QString> Workspaces::descriptionProblem(const QString &text)
{
    // Measures the cleaned text, the form that gets stored, so blank lines and outer spaces do not
    // count towards the limit. An empty description is allowed.
    if (graphemes(cleanDescription(text)) <= Workspace::kMaxDescriptionLength)
        return std::nullopt;
    return storeText("Keep the description to %1 characters.",
                     "Under the description field of the New and Edit Workspace forms; the value is the longest a "
                     "description can be")
        .arg(Workspace::kMaxDescriptionLength);
}

// Offers the first swatch that no workspace uses, archived ones included.
quint32 Workspaces::nextColour() const
{
    for (const quint32 colour : WorkspaceSwatches::kColours) {
        const bool used = std::any_of(m_all.cbegin(), m_all.cend(), [colour](const Workspace &w) { return w.colour == colour; });
        if (!used)
            return colour;
    }
    // With every swatch taken, the choice goes round by the number of workspaces: with 8 swatches
    // and 10 workspaces it is the one at index 2.
    return WorkspaceSwatches::kColours[size_t(m_all.size()) % WorkspaceSwatches::kColours.size()];
}

// ---- Creating and editing ----

std::optional<Workspace> Workspaces::checkedNew(const QString &name, const QString &description, quint32 colour) const
{
    if (nameProblem(name) || descriptionProblem(description))
        return std::nullopt;
    Workspace w;
    w.id = QUuid::createUuid();
    w.name = name.trimmed();
    w.description = cleanDescription(description);
    // Keeps the low 24 bits, so 0xFF336699 becomes 0x336699.
    w.colour = colour & 0xFFFFFF;
    return w;
}

std::optional<QUuid> Workspaces::create(const QString &name, const QString &description, quint32 colour,
                                        const QList<QUrl> &items)
{
    const std::optional<Workspace> made = checkedNew(name, description, colour);
    if (!made)
        return std::nullopt;
    const Workspace &w = *made;
    QList<Workspace> all = m_all;
    // The number of active workspaces is the index just behind them, as archived ones come last:
    // with 3 active and 2 archived, the new one goes to index 3.
    all.insert(active().size(), w);
    // The workspace has to be in the list before add(), which is given just its id. Passing false
    // there leaves the writing to the single save() below.
    commit(all);
    if (!items.isEmpty())
        add(items, w.id, false);
    save();
    return w.id;
}

// Changes made through this pointer bypass commit(), so the caller has to emit changed() itself.
// The pointer holds until the list next changes.
Workspace *Workspaces::findMutable(const QUuid &id)
{
    for (Workspace &w : m_all) {
        if (w.id == id)
            return &w;
    }
    return nullptr;
}

bool Workspaces::rename(const QUuid &id, const QString &name)
{
    if (!find(id) || nameProblem(name, id))
        return false;
    QList<Workspace> all = m_all;
    // index() cannot be empty here, because find() has just found the same id.
    all[*index(id)].name = name.trimmed();
    commit(all);
    save();
    return true;
}

bool Workspaces::setDescription(const QUuid &id, const QString &text)
{
    const Workspace *w = find(id);
    if (!w || descriptionProblem(text))
        return false;
    const QString cleaned = cleanDescription(text);
    // Text that cleans to what is already there counts as success, without a signal or a write.
    if (cleaned == w->description)
        return true;
    QList<Workspace> all = m_all;
    all[*index(id)].description = cleaned;
    commit(all);
    save();
    return true;
}

void Workspaces::setColour(const QUuid &id, quint32 colour)
{
    const Workspace *w = find(id);
    if (!w || w->colour == colour)
        return;
    QList<Workspace> all = m_all;
    all[*index(id)].colour = colour;
    commit(all);
    save();
}

// ---- Order and archive ----

bool Workspaces::archive(const QUuid &id, const QDateTime &when)
{
    const std::optional<int> at = index(id);
    // Refusing a workspace that is already archived keeps its first archive date.
    if (!at || m_all.at(*at).isArchived())
        return false;
    QList<Workspace> all = m_all;
    Workspace w = all.takeAt(*at);
    w.archived = when;
    // Goes to the very end, behind those archived earlier: archiving A in [A, B, C archived] gives
    // [B, C, A].
    all.append(w);
    commit(all);
    save();
    return true;
}

bool Workspaces::unarchive(const QUuid &id)
{
    const std::optional<int> at = index(id);
    if (!at || !m_all.at(*at).isArchived())
        return false;
    QList<Workspace> all = m_all;
    Workspace w = all.takeAt(*at);
    w.archived.reset();
    // Counted after the workspace was taken out, so it gives the index behind the last active one.
    // Unarchiving C in [A, B archived, C archived] counts 1 and gives [A, C, B]; the place it had
    // before archiving is not restored.
    const auto activeCount = std::count_if(all.cbegin(), all.cend(), [](const Workspace &x) { return !x.isArchived(); });
    all.insert(activeCount, w);
    commit(all);
    save();
    return true;
}

// Moves archived workspaces behind the active ones and keeps the order within both groups. A list
// already in order passes through commit() without a signal. Saving is left to the caller.
void Workspaces::keepArchivedLast()
{
    QList<Workspace> ordered;
    QList<Workspace> archivedOnes;
    for (const Workspace &w : std::as_const(m_all))
        (w.isArchived() ? archivedOnes : ordered).append(w);
    if (archivedOnes.isEmpty())
        return;
    ordered.append(archivedOnes);
    commit(ordered);
}

// Positions refer to the whole list, archived workspaces included. When no moved list comes back,
// nothing is changed or saved.
void Workspaces::move(const QList<int> &positions, int destination)
{
    const std::optional<QList<Workspace>> moved = ListMoves::moved(m_all, positions, destination);
    if (!moved)
        return;
    commit(*moved);
    save();
}

void Workspaces::moveFolder(const QUuid &folder, const QUuid &workspace, int offset)
{
    const std::optional<int> at = index(workspace);
    if (!at)
        return;
    QList<Workspace> all = m_all;
    QList<WorkspaceFolder> &folders = all[*at].folders;
    for (int i = 0; i < folders.size(); ++i) {
        if (folders.at(i).id != folder)
            continue;
        const int target = i + offset;
        if (target < 0 || target >= folders.size())
            return;
        // Swaps two folders instead of shifting those between: offset 2 for A in [A, B, C] gives
        // [C, B, A]. A target outside the list was turned away above.
        folders.swapItemsAt(i, target);
        commit(all);
        save();
        return;
    }
}

// ---- Deleting and undo ----

std::optional<Workspaces::Removed> Workspaces::remove(const QUuid &id)
{
    const std::optional<int> at = index(id);
    if (!at)
        return std::nullopt;
    QList<Workspace> all = m_all;
    Removed record;
    record.workspace = all.takeAt(*at);
    record.index = *at;
    // Moves the bookmarks into the record before commit(), so listeners to changed() no longer
    // find them in the store, and restore() can put them back.
    moveBookmarks(record.workspace.folders, m_bookmarks, record.bookmarks);
    moveBookmarks(record.workspace.files, m_bookmarks, record.bookmarks);
    moveBookmarks(record.workspace.pins, m_bookmarks, record.bookmarks);
    commit(all);
    save();
    return record;
}

void Workspaces::restore(const Removed &record)
{
    // Restoring the same record twice has no further effect.
    if (find(record.workspace.id))
        return;
    QList<Workspace> all = m_all;
    // The list may have become shorter since: a recorded index of 5 in a list of 3 inserts at the
    // end.
    all.insert(std::min<qsizetype>(record.index, all.size()), record.workspace);
    for (auto it = record.bookmarks.cbegin(); it != record.bookmarks.cend(); ++it) {
        // A bookmark the store already holds under this id is kept in preference to the recorded
        // one.
        if (!m_bookmarks.contains(it.key()))
            m_bookmarks.insert(it.key(), it.value());
    }
    commit(all);
    // The recorded index may now fall among archived workspaces, or the restored one may itself be
    // archived, so the order is put right before saving. This can emit changed() a second time.
    keepArchivedLast();
    save();
}

namespace {

enum class ItemList : quint8 { folders, files };

// Returns a reference into `w`, so callers pass the workspace inside their copy of the list and
// edit it in place.
QList<WorkspaceItem> &listOf(Workspace &w, ItemList list)
{
    return list == ItemList::folders ? w.folders : w.files;
}

}

std::optional<Workspaces::RemovedItem> Workspaces::removeItem(const QUuid &item, const QUuid &workspace, bool folder)
{
    const std::optional<int> at = index(workspace);
    if (!at)
        return std::nullopt;
    QList<Workspace> all = m_all;
    QList<WorkspaceItem> &items = listOf(all[*at], folder ? ItemList::folders : ItemList::files);
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).id != item)
            continue;
        // `i` is the position before removal, which is where restoreItem() puts the item back.
        RemovedItem record{workspace, items.takeAt(i), i, std::nullopt};
        // take() would give an empty array for a missing entry; checking first keeps "no bookmark"
        // distinct from an empty one.
        if (m_bookmarks.contains(item))
            record.bookmark = m_bookmarks.take(item);
        commit(all);
        save();
        return record;
    }
    return std::nullopt;
}

std::optional<Workspaces::RemovedItem> Workspaces::removeFolder(const QUuid &folder, const QUuid &workspace)
{
    return removeItem(folder, workspace, true);
}

std::optional<Workspaces::RemovedItem> Workspaces::removeFile(const QUuid &file, const QUuid &workspace)
{
    return removeItem(file, workspace, false);
}

void Workspaces::restoreItem(const RemovedItem &record, bool folder)
{
    const std::optional<int> at = index(record.workspaceID);
    if (!at)
        return;
    QList<Workspace> all = m_all;
    QList<WorkspaceItem> &items = listOf(all[*at], folder ? ItemList::folders : ItemList::files);
    // An item with this id is already in the list, so a repeated undo adds no duplicate.
    if (std::any_of(items.cbegin(), items.cend(), [&](const WorkspaceItem &i) { return i.id == record.item.id; }))
        return;
    items.insert(std::min<qsizetype>(record.index, items.size()), record.item);
    // The record decides here, unlike in restore(): its bookmark overwrites a present one, and a
    // record without one clears the entry.
    if (record.bookmark)
        m_bookmarks.insert(record.item.id, *record.bookmark);
    else
        m_bookmarks.remove(record.item.id);
    commit(all);
    save();
}

// The record does not say which list it came from, so one from removeFolder() belongs here and one
// from removeFile() in restoreFile(); mixed up, a file would land among the folders.
void Workspaces::restoreFolder(const RemovedItem &record)
{
    restoreItem(record, true);
}

void Workspaces::restoreFile(const RemovedItem &record)
{
    restoreItem(record, false);
}
