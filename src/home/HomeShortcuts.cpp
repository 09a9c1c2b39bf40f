/*
 * Keeps the Home page's list of shortcuts to folders, workspaces, actions and searches, stored as
 * one JSON array in the defaults. The constructor loads that array or falls back to a starting
 * list held in memory. Edits work on a copy of the list and go through save, which signals, trims
 * the missing marks and writes. File system checks run on a worker pool with copied values and
 * come back to the main thread, where the list is changed.
 */
#include "home/HomeShortcuts.h"

#include "browser/model/ViewChoices.h"
#include "platform/AssignChanged.h"
#include "platform/ComputerSearch.h"
#include "platform/Defaults.h"
#include "platform/FileBookmark.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"
#include "workspaces/Workspaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtConcurrent>

namespace HomeActions {

// These texts are written into stored shortcuts, so changing one makes saved records unreadable.
// They are separate from the titles, which are translated.
QString rawValue(HomeAction action)
{
    switch (action) {
    case HomeAction::freeUpSpace: return QStringLiteral("freeUpSpace");
    case HomeAction::tidyDownloads: return QStringLiteral("tidyDownloads");
    case HomeAction::bookmarks: return QStringLiteral("bookmarks");
    case HomeAction::installed: return QStringLiteral("installed");
    case HomeAction::agents: return QStringLiteral("agents");
    // The stored text differs from the enumerator's name; fromRawValue needs exactly this one.
    case HomeAction::aboutComputer: return QStringLiteral("aboutMac");
    }
    return {};
}

// Searches through rawValue instead of a second table, so the two directions agree. An action left
// out of kAll could be saved but not read back.
std::optional<HomeAction> fromRawValue(const QString &raw)
{
    for (HomeAction action : kAll) {
        if (rawValue(action) == raw)
            return action;
    }
    return std::nullopt;
}

QString title(HomeAction action)
{
    switch (action) {
    case HomeAction::freeUpSpace: return QCoreApplication::translate("HomeAction", "Free Up Space");
    case HomeAction::tidyDownloads: return QCoreApplication::translate("HomeAction", "Tidy Downloads");
    case HomeAction::bookmarks: return QCoreApplication::translate("HomeAction", "Bookmarks");
    case HomeAction::installed: return QCoreApplication::translate("HomeAction", "Installed");
    case HomeAction::agents: return QCoreApplication::translate("HomeAction", "AI Agents");
    case HomeAction::aboutComputer: return QCoreApplication::translate("HomeAction", "About This Computer");
    }
    return {};
}

QString symbol(HomeAction action)
{
    switch (action) {
    case HomeAction::freeUpSpace: return QStringLiteral("gauge.with.dots.needle.67percent");
    case HomeAction::tidyDownloads: return QStringLiteral("tray.and.arrow.down.fill");
    case HomeAction::bookmarks: return QStringLiteral("bookmark.fill");
    case HomeAction::installed: return QStringLiteral("shippingbox.fill");
    case HomeAction::agents: return QStringLiteral("brain.head.profile");
    case HomeAction::aboutComputer: return QStringLiteral("laptopcomputer");
    }
    return {};
}

}

namespace {

// Works on the text alone: "/data/a/../b/" becomes "/data/b". Symbolic links are not looked up.
QString cleanedPath(const QString &path)
{
    return QDir::cleanPath(path);
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QThreadPool *shortcutPool()
{
    return WorkerPools::pool(WorkerPools::Pool::HomeShortcuts);
}

// May block on a slow or absent mount, which is why it is called from the worker pool. An empty
// path counts as not there.
bool exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// The keys that name a shortcut's type in its stored "kind" object; decode expects exactly one of
// them.
const char *const kKindKeys[] = {"folder", "workspace", "action", "search"};

}

// The path is cleaned here, so shortcuts built this way can be compared by plain text.
HomeShortcut::Kind HomeShortcut::Kind::folder(const QString &path, std::optional<QByteArray> bookmark)
{
    Kind kind;
    kind.type = Type::folder;
    kind.path = cleanedPath(path);
    kind.bookmark = std::move(bookmark);
    return kind;
}

HomeShortcut::Kind HomeShortcut::Kind::ofWorkspace(const QUuid &id)
{
    Kind kind;
    kind.type = Type::workspace;
    kind.workspace = id;
    return kind;
}

HomeShortcut::Kind HomeShortcut::Kind::ofAction(HomeAction action)
{
    Kind kind;
    kind.type = Type::action;
    kind.action = action;
    return kind;
}

HomeShortcut::Kind HomeShortcut::Kind::ofSearch(const QString &text)
{
    Kind kind;
    kind.type = Type::search;
    kind.search = text;
    return kind;
}

// Compares just the field that belongs to the type. A folder's bookmark counts too, unlike in
// sameTarget, so a renewed bookmark is seen as a change.
bool HomeShortcut::Kind::operator==(const Kind &other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case Type::folder: return path == other.path && bookmark == other.bookmark;
    case Type::workspace: return workspace == other.workspace;
    case Type::action: return action == other.action;
    case Type::search: return search == other.search;
    }
    return false;
}

// Gives a new id at each call; two shortcuts to one target therefore differ by id and must be
// matched with sameTarget.
HomeShortcut HomeShortcut::make(const Kind &kind, const QString &title)
{
    return HomeShortcut{QUuid::createUuid(), kind, title};
}

HomeShortcut HomeShortcut::makeFolder(const QString &path)
{
    // Cleaned before the name is taken: "/data/Docs/" has an empty file name, "/data/Docs" gives
    // "Docs".
    const QString clean = cleanedPath(path);
    QString title = QFileInfo(clean).fileName();
    // The root folder has no last part, so its title is the path "/" itself.
    if (title.isEmpty())
        title = clean;
    return make(Kind::folder(clean, FileBookmark::make(clean)), title);
}

// Decides what counts as a duplicate: id, title and bookmark are ignored, and searches are
// compared folded. Used when loading as well as when adding.
bool HomeShortcut::sameTarget(const HomeShortcut &a, const HomeShortcut &b)
{
    if (a.kind.type != b.kind.type)
        return false;
    switch (a.kind.type) {
    case Type::folder: return cleanedPath(a.kind.path) == cleanedPath(b.kind.path);
    case Type::workspace: return a.kind.workspace == b.kind.workspace;
    case Type::action: return a.kind.action == b.kind.action;
    case Type::search: return ComputerSearch::folded(a.kind.search) == ComputerSearch::folded(b.kind.search);
    }
    return false;
}

// Created at the first call, over the shared defaults.
HomeShortcuts &HomeShortcuts::shared()
{
    static HomeShortcuts *instance = nullptr;
    return SharedInstances::held(instance, [] { return new HomeShortcuts(Defaults::shared()); });
}

HomeShortcuts::HomeShortcuts(Defaults &defaults, StartingList startingList, QObject *parent)
    : QObject(parent)
    , m_records(defaults, kKey)
{
    // An empty stored list also counts as loaded, so a user who removed everything does not get
    // the starting set back.
    if (load())
        return;
    // Not written: made afresh at each start until the first save.
    m_all = startingList ? startingList() : defaultStartingList();
}

// Offers the first active workspace if there is one.
QList<HomeShortcut> HomeShortcuts::defaultStartingList() const
{
    std::optional<QPair<QUuid, QString>> workspace;
    const QList<Workspace> active = Workspaces::shared().active();
    if (!active.isEmpty())
        workspace = qMakePair(active.first().id, active.first().name);
    return startingSet(ViewChoices::downloadsInUse(), ViewChoices::systemDocumentsPath(),
                       QDir::homePath() + QStringLiteral("/Desktop"), workspace);
}

// Always three folders first, then the workspace if given, then two actions: five or six entries.
// The folders are not checked for existence here; lookForMissing marks those that are gone.
QList<HomeShortcut> HomeShortcuts::startingSet(const QString &downloads, const QString &documents,
                                               const QString &desktop,
                                               const std::optional<QPair<QUuid, QString>> &workspace)
{
    QList<HomeShortcut> list{HomeShortcut::makeFolder(downloads), HomeShortcut::makeFolder(documents),
                             HomeShortcut::makeFolder(desktop)};
    if (workspace)
        list << HomeShortcut::make(HomeShortcut::Kind::ofWorkspace(workspace->first), workspace->second);
    // The title is translated now and becomes ordinary text of the shortcut; once saved, it no
    // longer follows the language.
    for (HomeAction action : {HomeAction::freeUpSpace, HomeAction::tidyDownloads})
        list << HomeShortcut::make(HomeShortcut::Kind::ofAction(action), HomeActions::title(action));
    return list;
}

// Gives none for a record that is malformed or of an unknown kind, and load skips it. Overlong
// titles and search texts are shortened instead, since a shorter text is still usable.
std::optional<HomeShortcut> HomeShortcuts::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue idValue = object.value(QLatin1String("id"));
    const QJsonValue titleValue = object.value(QLatin1String("title"));
    const QJsonValue kindValue = object.value(QLatin1String("kind"));
    if (!idValue.isString() || !titleValue.isString() || !kindValue.isObject())
        return std::nullopt;
    HomeShortcut shortcut;
    shortcut.id = QUuid(idValue.toString());
    // QUuid turns text it cannot parse into the null id, which would make records
    // indistinguishable.
    if (shortcut.id.isNull())
        return std::nullopt;
    bool cut = false;
    shortcut.title = DefaultsRecords::shortened(titleValue.toString(), cut);

    const QJsonObject kind = kindValue.toObject();
    int present = 0;
    for (const char *key : kKindKeys)
        present += kind.contains(QLatin1String(key)) ? 1 : 0;
    if (present != 1)
        return std::nullopt; // none we know (a newer kind), or two at once
    // toObject gives an empty object for a value of another type, so a lookup inside it comes out
    // undefined and fails the type checks that follow.
    auto inner = [&](const char *key) { return kind.value(QLatin1String(key)).toObject(); };
    if (kind.contains(QLatin1String("folder"))) {
        const QJsonValue folderValue = kind.value(QLatin1String("folder"));
        const QJsonValue path = folderValue.toObject().value(QLatin1String("path"));
        // A relative path would depend on the working directory. The length is measured in UTF-8
        // bytes, not characters: "é" counts as two.
        if (!folderValue.isObject() || !path.isString() || !QDir::isAbsolutePath(path.toString())
            || path.toString().toUtf8().size() > DefaultsRecords::kLongestPath)
            return std::nullopt;
        std::optional<QByteArray> bookmark;
        const QJsonValue bookmarkValue = inner("folder").value(QLatin1String("bookmark"));
        // Absent or null means a folder without a bookmark. Any other type, or text that is not
        // valid Base64, rejects the whole record, not just the bookmark.
        if (bookmarkValue.isString()) {
            const auto decoded = QByteArray::fromBase64Encoding(bookmarkValue.toString().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return std::nullopt;
            bookmark = *decoded;
        } else if (!bookmarkValue.isUndefined() && !bookmarkValue.isNull()) {
            return std::nullopt;
        }
        shortcut.kind = HomeShortcut::Kind::folder(path.toString(), bookmark);
    } else {
        // Falling through to "search" is sound because exactly one known key was found above.
        const char *key = kind.contains(QLatin1String("workspace")) ? "workspace"
                        : kind.contains(QLatin1String("action"))    ? "action"
                                                                     : "search";
        // The three simple kinds hold their value under "_0", as in
        // {"action":{"_0":"freeUpSpace"}}.
        const QJsonValue payload = inner(key).value(QLatin1String("_0"));
        if (!payload.isString())
            return std::nullopt;
        const QString text = payload.toString();
        if (qstrcmp(key, "workspace") == 0) {
            const QUuid id(text);
            if (id.isNull())
                return std::nullopt;
            shortcut.kind = HomeShortcut::Kind::ofWorkspace(id);
        } else if (qstrcmp(key, "action") == 0) {
            const std::optional<HomeAction> action = HomeActions::fromRawValue(text);
            if (!action)
                return std::nullopt; // an action of a newer version
            shortcut.kind = HomeShortcut::Kind::ofAction(*action);
        } else {
            shortcut.kind = HomeShortcut::Kind::ofSearch(DefaultsRecords::shortened(text, cut));
        }
    }
    return shortcut;
}

// The counterpart of decode: what is written here must pass its checks. Yields one array element
// per shortcut in list order, which save relies on.
QByteArray HomeShortcuts::encode(const QList<HomeShortcut> &list)
{
    QJsonArray array;
    for (const HomeShortcut &shortcut : list) {
        QJsonObject kind;
        switch (shortcut.kind.type) {
        case HomeShortcut::Type::folder: {
            QJsonObject folder{{QStringLiteral("path"), shortcut.kind.path}};
            // Without a bookmark the key is left out, which decode reads back as none.
            if (shortcut.kind.bookmark)
                folder.insert(QStringLiteral("bookmark"), QString::fromLatin1(shortcut.kind.bookmark->toBase64()));
            kind.insert(QStringLiteral("folder"), folder);
            break;
        }
        case HomeShortcut::Type::workspace:
            kind.insert(QStringLiteral("workspace"), QJsonObject{{QStringLiteral("_0"), uuidText(shortcut.kind.workspace)}});
            break;
        case HomeShortcut::Type::action:
            kind.insert(QStringLiteral("action"),
                        QJsonObject{{QStringLiteral("_0"), HomeActions::rawValue(shortcut.kind.action)}});
            break;
        case HomeShortcut::Type::search:
            kind.insert(QStringLiteral("search"), QJsonObject{{QStringLiteral("_0"), shortcut.kind.search}});
            break;
        }
        array.append(QJsonObject{{QStringLiteral("id"), uuidText(shortcut.id)},
                                 {QStringLiteral("kind"), kind},
                                 {QStringLiteral("title"), shortcut.title}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Returns false when the starting list should be used: no stored value, a value that is not a
// list, or a list with no usable record. Sets m_all without a signal, as it runs in the
// constructor.
bool HomeShortcuts::load()
{
    const std::optional<QJsonDocument> document = m_records.read();
    if (!document)
        return false;
    if (!document->isArray()) {
        m_records.noteLoss(QStringLiteral("the stored value is not a list"));
        return false;
    }
    const QJsonArray array = document->array();
    QList<HomeShortcut> list;
    int skipped = 0;
    for (const QJsonValue &value : array) {
        std::optional<HomeShortcut> shortcut = decode(value);
        // The first record wins. With five records of which the fourth points to the first one's
        // folder, four are kept and one is skipped; records beyond kLimit are skipped too.
        const bool fits = shortcut && list.size() < kLimit
                       && std::none_of(list.cbegin(), list.cend(), [&](const HomeShortcut &other) {
                              return other.id == shortcut->id || HomeShortcut::sameTarget(other, *shortcut);
                          });
        if (!fits) {
            ++skipped;
            continue;
        }
        // Sets aside the fields other than these three under the shortcut's id, so that save can
        // put them back.
        m_records.unknown().keep(shortcut->id, value.toObject(), {"id", "kind", "title"});
        list << *shortcut;
    }
    // Noted even when the rest loads, as the next save writes the list without the skipped
    // records.
    if (skipped > 0)
        m_records.noteLoss(QStringLiteral("%1 of %2 Home shortcuts could not be read").arg(skipped).arg(array.size()));
    if (list.isEmpty() && !array.isEmpty())
        return false; // nothing readable: the starting set, as for no value
    m_all = list;
    return true;
}

void HomeShortcuts::setAll(const QList<HomeShortcut> &all)
{
    assignChanged(this, m_all, all, &HomeShortcuts::allChanged);
}

void HomeShortcuts::setMissing(const QSet<QUuid> &missing)
{
    assignChanged(this, m_missing, missing, &HomeShortcuts::missingChanged);
}

// The one way to the defaults for edits; the first call also stores a starting list that was in
// memory until then. Listeners hear of the new list before it is written.
void HomeShortcuts::save(const QList<HomeShortcut> &list)
{
    setAll(list);
    // Missing marks survive just for shortcuts still in the list; a removed one takes its mark
    // with it. No folder is checked again here.
    QSet<QUuid> kept;
    for (const HomeShortcut &shortcut : list) {
        if (m_missing.contains(shortcut.id))
            kept.insert(shortcut.id);
    }
    setMissing(kept);
    // Fields a newer version added to a record go back with it.
    QJsonDocument document = QJsonDocument::fromJson(encode(list));
    QJsonArray array = document.array();
    // Element i belongs to list entry i because encode keeps the order and skips nothing.
    for (int i = 0; i < array.size(); ++i) {
        QJsonObject object = array.at(i).toObject();
        m_records.unknown().addTo(list.at(i).id, object);
        array.replace(i, object);
    }
    m_records.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// An unknown id changes nothing in the list, though it is still written.
void HomeShortcuts::remove(const QUuid &id)
{
    QList<HomeShortcut> list = m_all;
    list.removeIf([&](const HomeShortcut &shortcut) { return shortcut.id == id; });
    save(list);
}

void HomeShortcuts::rename(const QUuid &id, const QString &name)
{
    bool cut = false;
    const QString trimmed = DefaultsRecords::shortened(name.trimmed(), cut);
    // A blank name is ignored and the old title stays.
    if (trimmed.isEmpty())
        return;
    QList<HomeShortcut> list = m_all;
    for (HomeShortcut &shortcut : list) {
        if (shortcut.id == id)
            shortcut.title = trimmed;
    }
    save(list);
}

// Lets a caller learn that a target is already listed before it tries to add it.
bool HomeShortcuts::hasSameTarget(const HomeShortcut &shortcut) const
{
    return std::any_of(m_all.cbegin(), m_all.cend(),
                       [&](const HomeShortcut &other) { return HomeShortcut::sameTarget(other, shortcut); });
}

// Returns a copy; changing it does not change the list.
std::optional<HomeShortcut> HomeShortcuts::find(const QUuid &id) const
{
    for (const HomeShortcut &shortcut : m_all) {
        if (shortcut.id == id)
            return shortcut;
    }
    return std::nullopt;
}

// Works on the given list and stores nothing: the caller passes the result to save. None means the
// list is full or already holds the target.
std::optional<QList<HomeShortcut>> HomeShortcuts::adding(const HomeShortcut &shortcut, const QList<HomeShortcut> &list)
{
    if (list.size() >= kLimit)
        return std::nullopt;
    if (std::any_of(list.cbegin(), list.cend(),
                    [&](const HomeShortcut &other) { return HomeShortcut::sameTarget(other, shortcut); }))
        return std::nullopt;
    QList<HomeShortcut> result = list;
    result << shortcut;
    return result;
}

// Also just computes. An unknown id, or a shortcut dropped on itself, gives the list back
// unchanged.
QList<HomeShortcut> HomeShortcuts::moving(const QUuid &moved, const QUuid &target, const QList<HomeShortcut> &list)
{
    auto indexOf = [&](const QUuid &id) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).id == id)
                return i;
        }
        return qsizetype(-1);
    };
    const qsizetype from = indexOf(moved);
    const qsizetype to = indexOf(target);
    if (moved == target || from < 0 || to < 0)
        return list;
    QList<HomeShortcut> result = list;
    const HomeShortcut shortcut = result.takeAt(from);
    // The moved shortcut takes the index the target had before. In A B C D, moving A onto C gives
    // B C A D, and moving D onto B gives A D B C.
    result.insert(to, shortcut);
    return result;
}

// Finds where a folder shortcut points now and passes the path to `done`, or none if it is gone.
// Other types are answered at once, before this returns; folders are answered later, on the main
// thread.
void HomeShortcuts::resolve(const HomeShortcut &shortcut, std::function<void(std::optional<QString>)> done)
{
    if (shortcut.kind.type != HomeShortcut::Type::folder) {
        done(std::nullopt);
        return;
    }
    // Copied out because the worker must not touch the list, which belongs to the main thread and
    // can change meanwhile.
    const QUuid id = shortcut.id;
    const QString stored = shortcut.kind.path;
    const std::optional<QByteArray> bookmark = shortcut.kind.bookmark;
    QPointer<HomeShortcuts> self(this);
    (void)QtConcurrent::run(shortcutPool(), [self, id, stored, bookmark, done] {
        std::optional<QString> found;
        // The bookmark is tried first, as it can lead to a folder that was moved or renamed. The
        // stored path is the fallback when there is no bookmark or it leads nowhere.
        if (bookmark) {
            if (const auto resolved = FileBookmark::resolve(*bookmark); resolved && exists(resolved->path))
                found = cleanedPath(resolved->path);
        }
        if (!found && exists(stored))
            found = stored;
        std::optional<QByteArray> fresh;
        // A new bookmark is made just for a changed path, and here on the worker, since it touches
        // the file system.
        if (found && *found != stored)
            fresh = FileBookmark::make(*found);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, id, stored, found, fresh, done] {
            if (self && found && *found != stored) {
                // Starts from the list as it is now, not as it was when the worker began, so edits
                // made in between are kept. The entry is matched by id, and its title stays.
                QList<HomeShortcut> list = self->m_all;
                for (HomeShortcut &each : list) {
                    if (each.id == id)
                        each.kind = HomeShortcut::Kind::folder(*found, fresh);
                }
                self->save(list);
            }
            // Called even when this object is gone, so the caller gets its answer either way.
            done(found);
        }, Qt::QueuedConnection);
    });
}

// Checks the stored paths alone, without the bookmarks: a moved folder is marked missing until
// resolve finds it and saves the new path.
void HomeShortcuts::lookForMissing()
{
    // One look at a time: a call during a running look is dropped, not queued. The flag is read
    // and written on the main thread, so it needs no lock.
    if (m_isLooking)
        return;
    m_isLooking = true;
    // Ids and paths are copied so that the worker reads no shared state.
    QList<QPair<QUuid, QString>> folders;
    for (const HomeShortcut &shortcut : std::as_const(m_all)) {
        if (shortcut.kind.type == HomeShortcut::Type::folder)
            folders << qMakePair(shortcut.id, shortcut.kind.path);
    }
    QPointer<HomeShortcuts> self(this);
    (void)QtConcurrent::run(shortcutPool(), [self, folders] {
        QSet<QUuid> gone;
        for (const auto &[id, path] : folders) {
            if (!exists(path))
                gone.insert(id);
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, gone] {
            if (!self)
                return;
            // The marks are set and the flag cleared before lookFinished, so a listener can read
            // the result and start another look right away.
            self->setMissing(gone);
            self->m_isLooking = false;
            Q_EMIT self->lookFinished();
        }, Qt::QueuedConnection);
    });
}
