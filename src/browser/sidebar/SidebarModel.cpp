#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/SidebarPhones.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarInstalled.h"
#include "platform/ByteCountText.h"
#include "platform/Defaults.h"
#include "platform/PlatformWords.h"
#include "platform/UserDirs.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"
#include "settings/ShortcutAction.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QLocale>

namespace {

using Kind = SidebarSelection::Kind;

QString sidebarText(const char *source, const char *comment)
{
    return QCoreApplication::translate("Sidebar", source, comment);
}

// The folder rows of a workspace the highlight looks at: its first eight.
constexpr int kWorkspaceFolderRows = 8;

struct SidebarModelToolRow {
    SidebarTool tool;
    Kind selection;
    const char *symbol;
    const char *help;
};
const SidebarModelToolRow kSidebarModelToolRows[] = {
    {SidebarTool::freeUpSpace, Kind::brushUp, "gauge.with.dots.needle.67percent",
     QT_TRANSLATE_NOOP("Sidebar", "What you could clear to make room on your Mac")},
    {SidebarTool::installed, Kind::packages, "shippingbox",
     QT_TRANSLATE_NOOP("Sidebar", "What Homebrew, npm, pip and other tools have installed")},
    {SidebarTool::agents, Kind::agents, "brain.head.profile",
     QT_TRANSLATE_NOOP("Sidebar", "Your coding agents' setup in each project")},
    {SidebarTool::applications, Kind::apps, "square.grid.2x2",
     QT_TRANSLATE_NOOP("Sidebar", "Every app on this Mac: uninstall one with its documents and data")},
};

const QString kFreeUpSpaceKey = QStringLiteral("freeUpSpaceCouldFree");

// A workspace row's help: its description, else its folders' names, else that it has none.
QString workspaceHelp(const SidebarWorkspaces::Workspace &workspace)
{
    if (!workspace.description.isEmpty())
        return workspace.description;
    if (workspace.folders.isEmpty())
        return sidebarText("No folders yet", "Sidebar › Workspaces: help of a workspace without folders");
    QStringList names;
    for (const SidebarWorkspaces::Folder &folder : workspace.folders) {
        const QString name = QFileInfo(folder.path).fileName();
        names << (name.isEmpty() ? folder.path : name);
    }
    return names.join(QStringLiteral(", "));
}

}

const QString SidebarModel::kTagsFold = QStringLiteral("Bookmarks › Tags");
const QString SidebarModel::kOpenWorkspacesKey = QStringLiteral("sidebarOpenWorkspaces");

SidebarModel::SidebarModel(Panes &panes, AppSettings &settings, SavedFolders &saved, LocationsStore &locations,
                           SidebarWindow window, QObject *parent)
    : QObject(parent)
    , m_panes(panes)
    , m_settings(settings)
    , m_saved(saved)
    , m_locations(locations)
    , m_window(std::move(window))
{
    const auto changed = [this] { Q_EMIT this->changed(); };
    const auto watchPanes = [this, changed] {
        for (const QMetaObject::Connection &connection : std::as_const(m_paneConnections))
            disconnect(connection);
        m_paneConnections.clear();
        for (DirectoryModel *pane : m_panes.models())
            m_paneConnections << connect(pane, &DirectoryModel::currentFolderChanged, this, changed);
        Q_EMIT this->changed();
    };
    connect(&m_panes, &Panes::modelsChanged, this, watchPanes);
    connect(&m_panes, &Panes::activeIndexChanged, this, changed);
    connect(&m_panes, &Panes::pageChanged, this, changed);
    connect(&m_panes, &Panes::openWorkspaceChanged, this, changed);
    connect(&m_saved, &SavedFolders::favoritesChanged, this, changed);
    connect(&m_locations, &LocationsStore::rowsChanged, this, changed);
    connect(&m_settings, &AppSettings::foldedSidebarSectionsChanged, this, changed);
    connect(&m_settings, &AppSettings::hiddenToolsChanged, this, changed);
    connect(&m_settings, &AppSettings::hiddenLocationsChanged, this, changed);
    connect(&m_settings, &AppSettings::showsArchivedWorkspacesChanged, this, changed);
    connect(&m_settings, &AppSettings::sampleWorkspaceIDChanged, this, changed);
    // Another Downloads folder: whether it stands is known after a check.
    connect(&m_settings, &AppSettings::downloadsFolderChanged, &m_saved, &SavedFolders::refresh);
    if (SidebarWorkspaces::shared().watch)
        SidebarWorkspaces::shared().watch(this, changed);
    if (SidebarBookmarks::shared().watch)
        SidebarBookmarks::shared().watch(this, changed);
    if (SidebarPhones::shared().watch)
        SidebarPhones::shared().watch(this, changed);
    if (SidebarInstalled::shared().watch)
        SidebarInstalled::shared().watch(this, changed);
    if (SidebarInstalled::applications().watch)
        SidebarInstalled::applications().watch(this, changed);
    connect(&m_settings.defaults(), &Defaults::changed, this, [this](const QString &key) {
        if (key == kFreeUpSpaceKey || key == kOpenWorkspacesKey)
            Q_EMIT this->changed();
    });
    watchPanes();
}

const QStringList &SidebarModel::sectionKeys()
{
    static const QStringList keys{QStringLiteral("Workspaces"), QStringLiteral("Bookmarks"), QStringLiteral("Favorites"),
                                  QStringLiteral("Tools"), QStringLiteral("Locations")};
    return keys;
}

QString SidebarModel::sectionTitle(const QString &key)
{
    if (key == QLatin1String("Workspaces"))
        return sidebarText("Workspaces", "Sidebar: section title");
    if (key == QLatin1String("Bookmarks"))
        return sidebarText("Bookmarks", "Sidebar: section title");
    if (key == QLatin1String("Favorites"))
        return sidebarText("Favorites", "Sidebar: section title of the user's favourite folders");
    if (key == QLatin1String("Tools"))
        return sidebarText("Tools", "Sidebar: section title");
    if (key == QLatin1String("Locations"))
        return sidebarText("Locations", "Sidebar: section title of drives, the home folder and the Trash");
    return key;
}

QString SidebarModel::notConnectedText(const QString &name)
{
    return sidebarText("“%1” isn’t connected. Plug the drive in to open it.",
                "Sidebar: help tag and toast of a favourite whose drive is unplugged; the value is its name")
        .arg(name);
}

QHash<QString, QString> SidebarModel::userFolderSymbols()
{
    const std::pair<const char *, const char *> userFolders[] = {
        {"DESKTOP", "menubar.dock.rectangle"}, {"DOCUMENTS", "doc"},   {"DOWNLOAD", "arrow.down.circle"},
        {"VIDEOS", "film"},                    {"MUSIC", "music.note"}, {"PICTURES", "photo"},
    };
    const QHash<QString, QString> set = UserDirs::folders();
    QHash<QString, QString> symbols;
    // In reverse, so that a folder set for two keys keeps the first one's symbol.
    for (auto it = std::rbegin(userFolders); it != std::rend(userFolders); ++it) {
        const QString folder = set.value(QString::fromLatin1(it->first));
        if (!folder.isEmpty())
            symbols.insert(QDir::cleanPath(folder), QString::fromLatin1(it->second));
    }
    return symbols;
}

QString SidebarModel::favoriteSymbol(const QString &path)
{
    return favoriteSymbol(path, userFolderSymbols());
}

QString SidebarModel::favoriteSymbol(const QString &path, const QHash<QString, QString> &userFolders)
{
    const QString p = QDir::cleanPath(path);
    if (const auto found = userFolders.constFind(p); found != userFolders.cend())
        return *found;
    const QString home = QDir::cleanPath(QDir::homePath());
    if (p == home)
        return QStringLiteral("house");
    if (p == QLatin1String("/"))
        return QStringLiteral("internaldrive");
    const QString drive = Volumes::driveRootOf(p, Volumes::currentUser());
    if (!drive.isEmpty() && drive == p)
        return QStringLiteral("externaldrive");
    return QStringLiteral("folder");
}

QList<SidebarWorkspaces::Workspace> SidebarModel::allWorkspaces() const
{
    const SidebarWorkspaces &hooks = SidebarWorkspaces::shared();
    return hooks.all ? hooks.all() : QList<SidebarWorkspaces::Workspace>();
}

QList<SidebarWorkspaces::Workspace> SidebarModel::activeWorkspaces() const
{
    QList<SidebarWorkspaces::Workspace> active = allWorkspaces();
    active.removeIf([](const SidebarWorkspaces::Workspace &workspace) { return workspace.archived; });
    return active;
}

qint64 SidebarModel::couldFree() const
{
    return m_settings.defaults().integer(kFreeUpSpaceKey).value_or(0);
}

// ---- The rows

QList<SidebarEntry> SidebarModel::entries() const
{
    QList<SidebarEntry> list;
    const auto header = [&](const QString &key, bool hasAdd, const QString &addHelp, bool addEnabled) {
        SidebarEntry entry;
        entry.type = SidebarEntry::Type::header;
        entry.section = key;
        entry.title = sectionTitle(key);
        entry.folded = m_settings.isSidebarSectionFolded(key);
        entry.hasAdd = hasAdd;
        entry.addHelp = addHelp;
        entry.enabled = addEnabled;
        list.append(entry);
        return !entry.folded;
    };
    const auto row = [&](const QString &key, const SidebarSelection &selection, const QString &title,
                         const QString &symbol, const QString &help) -> SidebarEntry & {
        SidebarEntry entry;
        entry.section = key;
        entry.selection = selection;
        entry.title = title;
        entry.symbol = symbol;
        entry.help = help;
        list.append(entry);
        return list.last();
    };
    const auto button = [&](const QString &key, const QString &title, bool enabled, const QString &help) {
        SidebarEntry entry;
        entry.type = SidebarEntry::Type::button;
        entry.section = key;
        entry.title = title;
        entry.symbol = QStringLiteral("plus");
        entry.enabled = enabled;
        entry.help = help;
        list.append(entry);
    };

    // Workspaces
    const QString workspacesKey = QStringLiteral("Workspaces");
    // The shortcut is written in this system's own notation.
    if (header(workspacesKey, true,
               ShortcutActions::withShortcut(sidebarText("New Workspace…", "Sidebar: help of the + beside Workspaces"),
                                             ShortcutAction::newWorkspace),
               canStartWorkspace())) {
        QList<SidebarWorkspaces::Workspace> archived;
        int activeCount = 0;
        for (const SidebarWorkspaces::Workspace &workspace : allWorkspaces()) {
            if (workspace.archived) {
                archived.append(workspace);
                continue;
            }
            const bool open = isWorkspaceOpen(workspace.id);
            SidebarEntry &entry = row(workspacesKey, SidebarSelection::workspace(workspace.id), workspace.name,
                                      QStringLiteral("folder"), workspaceHelp(workspace));
            entry.colour = workspace.colour;
            entry.hasMore = true;
            entry.isSample = m_settings.sampleWorkspaceID() == std::optional<QUuid>(workspace.id);
            entry.workspaceIndex = activeCount++;
            entry.foldable = !workspace.folders.isEmpty();
            entry.folded = entry.foldable && !open;
            if (!entry.foldable || !open)
                continue;
            for (qsizetype i = 0; i < workspace.folders.size() && i < kWorkspaceFolderRows; ++i) {
                const SidebarWorkspaces::Folder &folder = workspace.folders.at(i);
                const QString name = QFileInfo(folder.path).fileName();
                SidebarEntry &child = row(workspacesKey, SidebarSelection::workspaceFolder(workspace.id, folder.id),
                                          name.isEmpty() ? folder.path : name, QStringLiteral("folder"), folder.path);
                child.colour = workspace.colour;
                child.indent = 1;
                child.path = folder.path;
                child.dimmed = !folder.found;
                child.inAnotherPane = shownInAnotherPane(folder.path);
            }
            if (workspace.folders.size() > kWorkspaceFolderRows) {
                SidebarEntry all;
                all.type = SidebarEntry::Type::button;
                all.section = workspacesKey;
                all.title = sidebarText("All %1 folders on the page…",
                                        "Sidebar › Workspaces: the row under a workspace's first folders; the value is "
                                        "how many it has")
                                .arg(workspace.folders.size());
                all.indent = 1;
                all.secondary = true;
                all.workspace = workspace.id;
                list.append(all);
            }
        }
        if (activeCount == 0)
            button(workspacesKey, sidebarText("New Workspace…", "Sidebar: the row shown while there is no workspace"),
                   canStartWorkspace(),
                   ShortcutActions::withShortcut(sidebarText("Folders from anywhere, together in one place",
                                                             "Sidebar › Workspaces: help of the New Workspace… row"),
                                                 ShortcutAction::newWorkspace));
        if (!archived.isEmpty()) {
            const bool shown = m_settings.showsArchivedWorkspaces();
            SidebarEntry toggle;
            toggle.type = SidebarEntry::Type::button;
            toggle.section = workspacesKey;
            toggle.title = sidebarText("Archived", "Sidebar › Workspaces: the row that shows or hides the archived ones");
            toggle.symbol = QStringLiteral("archivebox");
            toggle.count = QLocale().toString(archived.size());
            toggle.archivedToggle = true;
            toggle.folded = !shown;
            toggle.secondary = true;
            toggle.help = shown ? sidebarText("Hide the archived workspaces", "Sidebar › Workspaces: help of the Archived row")
                                : sidebarText("Show the archived workspaces", "Sidebar › Workspaces: help of the Archived row");
            toggle.spoken = sidebarText("Archived workspaces, %1",
                                        "Sidebar › Workspaces: spoken name of the Archived row; the value is how many")
                                .arg(archived.size());
            list.append(toggle);
            if (shown) {
                for (const SidebarWorkspaces::Workspace &workspace : std::as_const(archived)) {
                    const QString help = workspace.description.isEmpty()
                        ? sidebarText("Archived", "Archived (one workspace): help of an archived workspace's row")
                        : sidebarText("Archived · %1", "Sidebar › Workspaces: help of an archived workspace's row; "
                                                       "the value is its description")
                              .arg(workspace.description);
                    SidebarEntry &entry = row(workspacesKey, SidebarSelection::workspace(workspace.id), workspace.name,
                                              QStringLiteral("folder"), help);
                    entry.colour = workspace.colour;
                    entry.archived = true;
                    entry.secondary = true;
                }
            }
        }
    }

    // Bookmarks: read through the hooks the saved links install; without them the store
    // reads as empty.
    const QString bookmarksKey = QStringLiteral("Bookmarks");
    if (header(bookmarksKey, true, sidebarText("New Collection…", "Sidebar: help of the + beside Bookmarks"),
               canStartCollection())) {
        const SidebarBookmarks &hooks = SidebarBookmarks::shared();
        const SidebarBookmarks::Summary summary = hooks.summary ? hooks.summary() : SidebarBookmarks::Summary();
        const auto count = [](int n) { return n > 0 ? QLocale().toString(n) : QString(); };
        const auto scopeRow = [&](const BookmarkScope &scope, const QString &title, const char *symbol, int n) -> SidebarEntry & {
            SidebarEntry &entry = row(bookmarksKey, SidebarSelection::bookmarks(scope), title, QString::fromLatin1(symbol), {});
            entry.count = count(n);
            return entry;
        };
        scopeRow(BookmarkScope::all(), sidebarText("All Bookmarks", "Sidebar › Bookmarks: every saved link"), "bookmark",
                 summary.all)
            .takesLinks = bool(hooks.saveLink);
        if (!summary.collections.isEmpty())
            scopeRow(BookmarkScope::unsorted(), sidebarText("Unsorted", "Sidebar › Bookmarks: the links in no collection"),
                     "tray", summary.unsorted);
        scopeRow(BookmarkScope::favourites(), sidebarText("Favourites", "Sidebar › Bookmarks: the starred links"), "star",
                 summary.favourites);
        for (int i = 0; i < summary.collections.size(); ++i) {
            const SidebarBookmarks::Collection &collection = summary.collections.at(i);
            SidebarEntry &entry = row(bookmarksKey, SidebarSelection::bookmarks(BookmarkScope::ofCollection(collection.id)),
                                      collection.name, collection.symbol, {});
            entry.count = count(collection.count);
            entry.collectionIndex = i;
            entry.takesLinks = bool(hooks.saveLink);
        }
        if (!summary.tags.isEmpty()) {
            SidebarEntry entry;
            entry.section = bookmarksKey;
            entry.title = sidebarText("Tags", "Sidebar › Bookmarks: the fold that lists the links' tags");
            entry.symbol = QStringLiteral("tag");
            entry.count = count(int(summary.tags.size()));
            entry.foldKey = kTagsFold;
            entry.folded = m_settings.isSidebarSectionFolded(kTagsFold);
            list.append(entry);
            if (!entry.folded) {
                for (const SidebarBookmarks::Tag &tag : summary.tags)
                    scopeRow(BookmarkScope::ofTag(tag.name), tag.name, "number", tag.count).indent = 1;
            }
        }
        if (summary.collections.isEmpty())
            button(bookmarksKey, sidebarText("New Collection…", "Sidebar › Bookmarks: the row shown while there is no collection"),
                   canStartCollection(), sidebarText("A collection of links, like a folder in Bookmarks", "Sidebar › Bookmarks: help"));
    }

    // Favorites
    const QString favoritesKey = QStringLiteral("Favorites");
    if (header(favoritesKey, false, {}, true)) {
        const QList<SavedFolders::Favorite> &favorites = m_saved.favorites();
        const QHash<QString, QString> userFolders = favorites.isEmpty() ? QHash<QString, QString>() : userFolderSymbols();
        for (int i = 0; i < favorites.size(); ++i) {
            const SavedFolders::Favorite &favorite = favorites.at(i);
            const QString name = favorite.name();
            SidebarEntry &entry = row(favoritesKey, SidebarSelection::favorite(favorite.id), name, {}, {});
            entry.favoriteIndex = i;
            entry.path = favorite.path;
            if (favorite.isNotConnected) {
                entry.symbol = QStringLiteral("externaldrive.badge.xmark");
                entry.secondary = true;
                entry.notConnected = true;
                entry.help = notConnectedText(name);
            } else if (favorite.missing()) {
                entry.symbol = QStringLiteral("questionmark.folder");
                entry.secondary = true;
                entry.help = sidebarText("“%1” can’t be found. Click to locate it.",
                                  "Sidebar › Favorites: help of a missing folder; the value is its name")
                                 .arg(name);
            } else {
                entry.symbol = favoriteSymbol(favorite.path, userFolders);
                entry.help = favorite.resolvedPath();
            }
        }
    }

    // Tools: left out whole when every tool is hidden.
    const QString toolsKey = QStringLiteral("Tools");
    bool anyTool = false;
    for (const SidebarModelToolRow &tool : kSidebarModelToolRows)
        anyTool = anyTool || !m_settings.isToolHidden(tool.tool);
    if (anyTool && header(toolsKey, false, {}, true)) {
        for (const SidebarModelToolRow &tool : kSidebarModelToolRows) {
            if (m_settings.isToolHidden(tool.tool))
                continue;
            SidebarEntry &entry = row(toolsKey, SidebarSelection::of(tool.selection), SidebarTools::title(tool.tool),
                                      QString::fromLatin1(tool.symbol),
                                      PlatformWords::adapt(QCoreApplication::translate("Sidebar", tool.help)));
            entry.enabled = opensPage(tool.selection);
            if (tool.tool == SidebarTool::freeUpSpace && couldFree() > 0)
                entry.count = ByteCountText::text(couldFree());
            if (tool.tool == SidebarTool::installed && SidebarInstalled::shared().count)
                if (const std::optional<qint64> count = SidebarInstalled::shared().count())
                    entry.count = QLocale().toString(*count);
            if (tool.tool == SidebarTool::applications && SidebarInstalled::applications().count)
                if (const std::optional<qint64> count = SidebarInstalled::applications().count())
                    entry.count = QLocale().toString(*count);
        }
    }

    // Locations
    const QString locationsKey = QStringLiteral("Locations");
    if (header(locationsKey, false, {}, true)) {
        for (const SidebarLocation &location : visibleLocations()) {
            SidebarEntry &entry = row(locationsKey, SidebarSelection::location(location.id()), location.title,
                                      LocationsStore::symbol(location.kind), location.path);
            entry.path = location.path;
            entry.canEject = location.canEject;
            entry.isBin = location.kind == SidebarLocation::Kind::bin;
        }
        if (SidebarPhones::shared().phones)
            for (const SidebarPhones::Phone &phone : SidebarPhones::shared().phones())
                row(locationsKey, SidebarSelection::iPhone(phone.id), phone.name, QStringLiteral("iphone"), {});
    }
    return list;
}

void SidebarModel::setSectionFolded(const QString &key, bool folded)
{
    m_settings.setSidebarSection(key, !folded);
}

// ---- The highlight and a click

DirectoryModel *SidebarModel::activePane() const
{
    return m_panes.active();
}

std::optional<QString> SidebarModel::folderOf(const SidebarSelection &selection) const
{
    switch (selection.kind) {
    case Kind::workspaceFolder:
        for (const SidebarWorkspaces::Workspace &workspace : activeWorkspaces())
            if (workspace.id == selection.id && isWorkspaceOpen(workspace.id))
                for (const SidebarWorkspaces::Folder &folder : workspace.folders)
                    if (folder.id == selection.folder)
                        return QDir::cleanPath(folder.path);
        return std::nullopt;
    case Kind::location:
        if (m_locations.row(selection.text))
            return selection.text;
        return std::nullopt;
    case Kind::favorite:
        for (const SavedFolders::Favorite &favorite : m_saved.favorites())
            if (favorite.id == selection.id && !favorite.isMissing)
                return QDir::cleanPath(favorite.path);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<SidebarSelection> SidebarModel::shownSelection() const
{
    if (m_window.showsBrushUp && m_window.showsBrushUp())
        return SidebarSelection::of(Kind::brushUp);
    if (const std::optional<PanesPage> page = m_panes.page()) {
        switch (page->kind) {
        case PanesPage::Kind::bookmarks: return SidebarSelection::bookmarks(page->scope);
        case PanesPage::Kind::packages: return SidebarSelection::of(Kind::packages);
        case PanesPage::Kind::agents: return SidebarSelection::of(Kind::agents);
        case PanesPage::Kind::apps: return SidebarSelection::of(Kind::apps);
        case PanesPage::Kind::aboutMac: return SidebarSelection::of(Kind::aboutMac);
        case PanesPage::Kind::home: return SidebarSelection::of(Kind::home);
        case PanesPage::Kind::iPhone: return SidebarSelection::iPhone(page->phone);
        case PanesPage::Kind::markdown: break; // the folder behind it
        }
    }
    if (const std::optional<QUuid> workspace = m_panes.openWorkspace())
        return SidebarSelection::workspace(*workspace);
    const DirectoryModel *pane = activePane();
    if (!pane)
        return std::nullopt;
    const QString shown = QDir::cleanPath(pane->currentFolder());
    if (m_pickedRow && folderOf(*m_pickedRow) == shown)
        return m_pickedRow;
    for (const SidebarWorkspaces::Workspace &workspace : activeWorkspaces())
        for (qsizetype i = 0; isWorkspaceOpen(workspace.id) && i < workspace.folders.size() && i < kWorkspaceFolderRows; ++i)
            if (QDir::cleanPath(workspace.folders.at(i).path) == shown)
                return SidebarSelection::workspaceFolder(workspace.id, workspace.folders.at(i).id);
    for (const SavedFolders::Favorite &favorite : m_saved.favorites())
        if (!favorite.isMissing && QDir::cleanPath(favorite.path) == shown)
            return SidebarSelection::favorite(favorite.id);
    for (const SidebarLocation &location : m_locations.rows())
        if (location.id() == shown)
            return SidebarSelection::location(location.id());
    return std::nullopt;
}

void SidebarModel::pick(const std::optional<SidebarSelection> &selection)
{
    // A page that is not part of the program is never shown as an empty page.
    if (selection && !opensPage(selection->kind))
        return;
    m_pickedRow = selection && selection->isFolderLike() ? selection : std::nullopt;
    if ((!selection || selection->kind != Kind::brushUp) && m_window.setShowsBrushUp)
        m_window.setShowsBrushUp(false);
    if (!selection || !selection->isPage())
        m_panes.setPage(std::nullopt);
    if (!selection || selection->kind != Kind::workspace)
        m_panes.setOpenWorkspace(std::nullopt);
    if (!selection) {
        Q_EMIT changed();
        return;
    }
    DirectoryModel *pane = activePane();
    switch (selection->kind) {
    case Kind::workspace:
        m_panes.setOpenWorkspace(selection->id);
        break;
    case Kind::workspaceFolder:
        for (const SidebarWorkspaces::Workspace &workspace : activeWorkspaces()) {
            if (workspace.id != selection->id)
                continue;
            for (const SidebarWorkspaces::Folder &folder : workspace.folders) {
                if (folder.id != selection->folder)
                    continue;
                if (!folder.found) {
                    m_panes.setOpenWorkspace(workspace.id);
                    break;
                }
                const QString path = QDir::cleanPath(folder.path);
                DirectoryModel *showing = nullptr;
                for (DirectoryModel *model : m_panes.models())
                    if (!showing && QDir::cleanPath(model->currentFolder()) == path)
                        showing = model;
                if (showing)
                    m_panes.activate(showing);
                else if (pane)
                    pane->navigate(path, true);
                break;
            }
        }
        break;
    case Kind::bookmarks:
        m_panes.setPage(PanesPage::bookmarks(selection->scope));
        break;
    case Kind::favorite: {
        const std::optional<SavedFolders::Favorite> favorite = m_saved.favorite(selection->id);
        if (!favorite)
            break;
        if (favorite->isNotConnected)
            toast(notConnectedText(favorite->name()), true); // the folder cannot be opened
        else if (favorite->missing())
            Q_EMIT locateRequested(favorite->id);
        else if (pane)
            pane->navigate(favorite->resolvedPath(), true);
        break;
    }
    case Kind::location:
        if (const std::optional<SidebarLocation> location = m_locations.row(selection->text); location && pane)
            pane->navigate(location->path, true);
        break;
    case Kind::iPhone:
        m_panes.setPage(PanesPage::iPhone(selection->text));
        break;
    case Kind::home:
        m_panes.setPage(PanesPage::of(PanesPage::Kind::home));
        break;
    case Kind::brushUp:
        if (m_window.setShowsBrushUp)
            m_window.setShowsBrushUp(true);
        break;
    case Kind::packages:
        m_panes.setPage(PanesPage::of(PanesPage::Kind::packages));
        break;
    case Kind::agents:
    case Kind::agentsRunning:
        m_panes.setPage(PanesPage::of(PanesPage::Kind::agents));
        break;
    case Kind::apps:
        m_panes.setPage(PanesPage::of(PanesPage::Kind::apps));
        break;
    case Kind::aboutMac:
        m_panes.setPage(PanesPage::of(PanesPage::Kind::aboutMac));
        break;
    }
    Q_EMIT changed();
}

void SidebarModel::toast(const QString &message, bool failure) const
{
    if (DirectoryModel *pane = activePane())
        pane->showToast(failure ? PaneToast::failure(message) : PaneToast::make(message));
}

// ---- Tools

void SidebarModel::hideTool(SidebarTool tool)
{
    m_settings.setToolHidden(tool, true);
    bool allHidden = true;
    for (SidebarTool each : SidebarTools::all())
        allHidden = allHidden && m_settings.isToolHidden(each);
    const QString message = allHidden
        ? sidebarText("“%1” is hidden. Settings › Window › Sidebar Tools shows it again.",
               "Toast after hiding the last sidebar tool; the value is the tool's name")
        : sidebarText("“%1” is hidden. Right-click Tools to show it again.",
               "Toast after hiding a sidebar tool; the value is the tool's name");
    toast(message.arg(SidebarTools::title(tool)));
}

void SidebarModel::setToolShown(SidebarTool tool, bool shown)
{
    m_settings.setToolHidden(tool, !shown);
}

void SidebarModel::showAllTools()
{
    m_settings.setToolHidden(std::nullopt, false);
}

bool SidebarModel::anyToolHidden() const
{
    for (SidebarTool tool : SidebarTools::all())
        if (m_settings.isToolHidden(tool))
            return true;
    return false;
}

void SidebarModel::openSettings(const QString &heading) const
{
    if (m_window.openSettings)
        m_window.openSettings(heading);
}

// ---- Locations

QList<SidebarLocation> SidebarModel::visibleLocations() const
{
    const QSet<QString> hidden = m_settings.hiddenLocations();
    QList<SidebarLocation> visible;
    for (const SidebarLocation &location : m_locations.rows())
        if (!hidden.contains(location.id()))
            visible.append(location);
    return visible;
}

QList<SidebarLocation> SidebarModel::hiddenLocations() const
{
    const QSet<QString> hidden = m_settings.hiddenLocations();
    QList<SidebarLocation> list;
    for (const SidebarLocation &location : m_locations.rows())
        if (hidden.contains(location.id()))
            list.append(location);
    return list;
}

bool SidebarModel::anyLocationHidden() const
{
    return !m_settings.hiddenLocations().isEmpty();
}

void SidebarModel::hideLocation(const SidebarLocation &location)
{
    m_settings.setLocationHidden(location.id(), true);
    toast(sidebarText("“%1” is hidden. Right-click Locations to show it again.",
               "Toast after hiding a sidebar location; the value is its title")
              .arg(location.title));
}

void SidebarModel::showLocation(const QString &id)
{
    m_settings.setLocationHidden(id, false);
}

void SidebarModel::showAllLocations()
{
    m_settings.setLocationHidden(std::nullopt, false);
}

void SidebarModel::addLocationToFavorites(const SidebarLocation &location)
{
    QPointer<SidebarModel> self(this);
    m_saved.addLater({location.path}, std::nullopt, [self, title = location.title](int added) {
        if (!self)
            return;
        self->toast(added > 0 ? sidebarText("Added “%1” to Favorites", "Toast after adding a sidebar location to Favorites").arg(title)
                              : sidebarText("“%1” is already in Favorites", "Toast when a sidebar location is already a favourite")
                                    .arg(title));
    });
}

void SidebarModel::eject(const SidebarLocation &location, std::function<void()> done)
{
    if (m_window.eject)
        m_window.eject(location.path, std::move(done));
}

void SidebarModel::reveal(const QString &path) const
{
    if (m_window.reveal)
        m_window.reveal({path});
}

// ---- Favourites

void SidebarModel::removeFavorite(const QUuid &id)
{
    m_saved.remove(id);
}

void SidebarModel::relinkFavorite(const QUuid &id, const QString &path)
{
    m_saved.relinkLater(id, path);
    if (DirectoryModel *pane = activePane())
        pane->navigate(path);
}

void SidebarModel::moveFavorites(const QList<int> &from, int to)
{
    m_saved.move(from, to);
}

void SidebarModel::insertFolders(const QStringList &paths, int index)
{
    m_saved.addLater(paths, index);
}

void SidebarModel::openSearch() const
{
    if (m_window.openSearch)
        m_window.openSearch();
}

void SidebarModel::startNewWorkspace() const
{
    if (m_window.startNewWorkspace)
        m_window.startNewWorkspace();
}

void SidebarModel::startNewCollection() const
{
    if (m_window.startNewCollection)
        m_window.startNewCollection();
}

// ---- Workspaces

QSet<QString> SidebarModel::openWorkspaceIds() const
{
    const QStringList ids = m_settings.defaults().text(kOpenWorkspacesKey).value_or(QString()).split(u',', Qt::SkipEmptyParts);
    return QSet<QString>(ids.cbegin(), ids.cend());
}

bool SidebarModel::isWorkspaceOpen(const QUuid &id) const
{
    return openWorkspaceIds().contains(id.toString(QUuid::WithoutBraces).toUpper());
}

void SidebarModel::setWorkspaceOpen(const QUuid &id, bool open)
{
    QSet<QString> ids = openWorkspaceIds();
    const QString key = id.toString(QUuid::WithoutBraces).toUpper();
    if (open)
        ids.insert(key);
    else
        ids.remove(key);
    QStringList sorted(ids.cbegin(), ids.cend());
    sorted.sort();
    m_settings.defaults().setText(kOpenWorkspacesKey, sorted.join(u','));
}

bool SidebarModel::shownInAnotherPane(const QString &path) const
{
    const QList<DirectoryModel *> &models = m_panes.models();
    const DirectoryModel *active = activePane();
    if (models.size() < 2)
        return false;
    const QString wanted = QDir::cleanPath(path);
    for (const DirectoryModel *pane : models)
        if (pane != active && QDir::cleanPath(pane->currentFolder()) == wanted)
            return true;
    return false;
}

void SidebarModel::showAllFolders(const QUuid &id)
{
    openWorkspacePage(id);
}

std::optional<SidebarWorkspaces::Workspace> SidebarModel::workspace(const QUuid &id) const
{
    for (const SidebarWorkspaces::Workspace &each : allWorkspaces())
        if (each.id == id)
            return each;
    return std::nullopt;
}

void SidebarModel::closePage()
{
    if (m_window.setShowsBrushUp)
        m_window.setShowsBrushUp(false);
    m_panes.setPage(std::nullopt);
}

void SidebarModel::openWorkspacePage(const QUuid &id)
{
    // The window shows a page ahead of the open workspace: the page would hide it.
    closePage();
    m_pickedRow.reset();
    m_panes.setOpenWorkspace(id);
}

void SidebarModel::editWorkspace(const QUuid &id) const
{
    if (m_window.editWorkspace && workspace(id))
        m_window.editWorkspace(id);
}

void SidebarModel::addFilesAndFolders(const QUuid &id)
{
    if (!workspace(id))
        return;
    openWorkspacePage(id);
    m_panes.setWorkspacePicker(WorkspacePickerRequest{id, std::nullopt});
}

void SidebarModel::setWorkspaceColour(const QUuid &id, quint32 colour)
{
    const std::optional<SidebarWorkspaces::Workspace> current = workspace(id);
    if (!current || current->colour == colour || !SidebarWorkspaces::shared().setColour)
        return;
    SidebarWorkspaces::shared().setColour(id, colour);
}

void SidebarModel::archiveWorkspace(const QUuid &id)
{
    DirectoryModel *pane = activePane();
    if (pane && SidebarWorkspaces::shared().archive)
        SidebarWorkspaces::shared().archive(id, *pane);
}

void SidebarModel::restoreWorkspace(const QUuid &id)
{
    DirectoryModel *pane = activePane();
    if (pane && SidebarWorkspaces::shared().restore)
        SidebarWorkspaces::shared().restore(id, *pane);
}

void SidebarModel::deleteWorkspace(const QUuid &id)
{
    DirectoryModel *pane = activePane();
    if (pane && SidebarWorkspaces::shared().remove)
        SidebarWorkspaces::shared().remove(id, *pane, m_panes);
}

void SidebarModel::setShowsArchivedWorkspaces(bool shown)
{
    m_settings.setShowsArchivedWorkspaces(shown);
}

bool SidebarModel::dropOnWorkspace(const QList<QUrl> &urls, const QUuid &id)
{
    const std::optional<SidebarWorkspaces::Workspace> target = workspace(id);
    DirectoryModel *pane = activePane();
    if (target && !target->archived && pane && SidebarWorkspaces::shared().add)
        SidebarWorkspaces::shared().add(urls, id, *pane);
    return true;
}

void SidebarModel::moveWorkspaces(const QList<int> &from, int to)
{
    if (SidebarWorkspaces::shared().move)
        SidebarWorkspaces::shared().move(from, to);
}

QString SidebarModel::deleteWorkspaceTitle(const QString &name)
{
    return sidebarText("Delete the workspace “%1”?", "Title of the dialog before deleting a workspace; the value is its name")
        .arg(name);
}

QString SidebarModel::deleteWorkspaceMessage()
{
    return sidebarText("Its folders and files stay where they are. You can undo this.",
                       "Message of the dialog before deleting a workspace");
}

// ---- Bookmarks

QList<QUrl> SidebarModel::webLinks(const QList<QUrl> &urls)
{
    QList<QUrl> links;
    for (const QUrl &url : urls) {
        const QString scheme = url.scheme().toLower();
        if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
            links.append(url);
    }
    return links;
}

std::optional<SidebarBookmarks::Collection> SidebarModel::collection(const QUuid &id) const
{
    const SidebarBookmarks &hooks = SidebarBookmarks::shared();
    if (!hooks.summary)
        return std::nullopt;
    for (const SidebarBookmarks::Collection &each : hooks.summary().collections)
        if (each.id == id)
            return each;
    return std::nullopt;
}

void SidebarModel::openCollection(const QUuid &id)
{
    m_panes.setOpenWorkspace(std::nullopt);
    m_panes.setPage(PanesPage::bookmarks(BookmarkScope::ofCollection(id)));
}

void SidebarModel::renameCollection(const QUuid &id) const
{
    if (SidebarBookmarks::shared().nameCollection)
        SidebarBookmarks::shared().nameCollection(id);
}

bool SidebarModel::askToDeleteCollection(const QUuid &id)
{
    const SidebarBookmarks &hooks = SidebarBookmarks::shared();
    if (hooks.contents && hooks.contents(id).links > 0)
        return true;
    removeCollection(id);
    return false;
}

void SidebarModel::removeCollection(const QUuid &id)
{
    const SidebarBookmarks &hooks = SidebarBookmarks::shared();
    if (!hooks.deleteCollection)
        return;
    // The page of the collection would be left showing nothing.
    if (const std::optional<PanesPage> page = m_panes.page();
        page && page->kind == PanesPage::Kind::bookmarks && page->scope == BookmarkScope::ofCollection(id))
        m_panes.setPage(PanesPage::bookmarks(BookmarkScope::all()));
    DirectoryModel *pane = activePane();
    hooks.deleteCollection(id, pane ? pane->undoStack() : nullptr);
}

QString SidebarModel::deleteCollectionMessage(const QUuid &id) const
{
    const SidebarBookmarks &hooks = SidebarBookmarks::shared();
    const SidebarBookmarks::Contents contents = hooks.contents ? hooks.contents(id) : SidebarBookmarks::Contents();
    if (contents.links == 1)
        return contents.alsoElsewhere
            ? sidebarText("Its link is deleted too, from every workspace and collection it's in. You can undo this.",
                          "Delete-collection dialog: its one link is also in a workspace or another collection")
            : sidebarText("Its link is deleted too. You can undo this.", "Delete-collection dialog: its one link");
    return (contents.alsoElsewhere
                ? sidebarText("Its %1 links are deleted too, from every workspace and collection they're in. You can undo this.",
                              "Delete-collection dialog: some of its links are also in workspaces or other collections; "
                              "the value is how many links it holds")
                : sidebarText("Its %1 links are deleted too. You can undo this.",
                              "Delete-collection dialog; the value is how many links it holds"))
        .arg(contents.links);
}

void SidebarModel::moveCollections(const QList<int> &from, int to)
{
    if (SidebarBookmarks::shared().moveCollections)
        SidebarBookmarks::shared().moveCollections(from, to);
}

bool SidebarModel::saveDroppedLinks(const QList<QUrl> &urls, const std::optional<QUuid> &collection)
{
    const SidebarBookmarks &hooks = SidebarBookmarks::shared();
    const QList<QUrl> links = webLinks(urls);
    if (links.isEmpty() || !hooks.saveLink)
        return false;
    DirectoryModel *pane = activePane();
    for (const QUrl &link : links)
        hooks.saveLink(link, collection, pane ? pane->undoStack() : nullptr);
    return true;
}
