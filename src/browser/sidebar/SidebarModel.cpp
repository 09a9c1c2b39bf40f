/*
 * Joins the panes, saved folders, locations, settings and feature hooks into one sidebar state,
 * and reports every watched change through the single signal changed(). Nothing about the
 * highlight is stored except the last row picked: shownSelection() works it out from what the
 * window shows now. pick() goes the other way, turning a clicked row into a page, an open
 * workspace or a folder in a pane. Features outside the sidebar are reached through hooks that may
 * be unset, so each is tested before it is called.
 */
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/SidebarPhones.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/ViewChoices.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarInstalled.h"
#include "platform/ByteCountText.h"
#include "platform/Defaults.h"
#include "platform/UserDirs.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"
#include "settings/ShortcutAction.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include "browser/sidebar/SidebarModelParts.h"

using namespace SidebarModelParts;

const QString SidebarModel::kTagsFold = QStringLiteral("Bookmarks › Tags");
// The constructor watches this key in Defaults, so a write to it from anywhere emits changed().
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
        // Runs again whenever the set of panes changes. The old connections are dropped first,
        // since a pane that stays would otherwise be connected twice and answer each signal twice.
        for (const QMetaObject::Connection &connection : std::as_const(m_paneConnections))
            disconnect(connection);
        m_paneConnections.clear();
        for (DirectoryModel *pane : m_panes.models()) {
            m_paneConnections << connect(&pane->history(), &PaneHistory::currentFolderChanged, this, changed);
            // A pane opened a folder the sidebar holds as missing (made again from its page,
            // say): the row is checked again rather than staying greyed until the next check.
            // A user folder is the place the desktop names, whatever folder stands there.
            m_paneConnections << connect(pane, &DirectoryModel::stateChanged, this, [this, pane] {
                // Other state changes say nothing about whether the folder exists; a loaded
                // listing proves that it does.
                if (!pane->state().isLoaded())
                    return;
                const QString shown = QDir::cleanPath(pane->currentFolder());
                const QList<SavedFolders::Favorite> &favorites = m_saved.favorites();
                // This test keeps ordinary navigation cheap: the saved folders are checked again
                // only if one of them is held as missing at exactly this path. Both sides are
                // cleaned, so "/a/b/" and "/a/b" match.
                if (!std::any_of(favorites.cbegin(), favorites.cend(), [&shown](const SavedFolders::Favorite &favorite) {
                        return favorite.missing() && QDir::cleanPath(favorite.resolvedPath()) == shown;
                    }))
                    return;
                if (UserDirs::isKeptInPlace(shown) || shown == QDir::cleanPath(ViewChoices::downloadsInUse()))
                    m_saved.adoptFolderAt(shown);
                else
                    m_saved.refresh();
            });
        }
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
    // The hooks are looked up once, here, so a feature has to set its watch before this model is
    // built for its changes to be heard. Calling an unset std::function would throw, hence the
    // test before each call.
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
    // Defaults reports every key that changes; just these two affect the rows.
    connect(&m_settings.defaults(), &Defaults::changed, this, [this](const QString &key) {
        if (key == kFreeUpSpaceKey || key == kOpenWorkspacesKey)
            Q_EMIT this->changed();
    });
    // Connects the panes that exist already, as modelsChanged tells only of later changes. It
    // comes last, and the changed() it emits has no listeners yet.
    watchPanes();
}

// These keys are fixed identifiers that do not follow the language; sectionTitle() gives the words
// on screen. The "Favorites" key, for one, is shown as "Favourites".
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
        return sidebarText("Favourites", "Sidebar: section title of the user's favourite folders");
    if (key == QLatin1String("Tools"))
        return sidebarText("Tools", "Sidebar: section title");
    if (key == QLatin1String("Locations"))
        return sidebarText("Locations", "Sidebar: section title of drives, the home folder and the Trash");
    // An unknown key is shown as it is rather than as an empty title.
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
    // Keys the desktop does not set come back empty and are skipped. If DESKTOP and DOWNLOAD both
    // name /home/u/Desktop, the loop inserts the download arrow first and DESKTOP then replaces
    // it.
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

// Builds the symbol map on each call; to draw many rows, build it once with userFolderSymbols()
// and use the other overload.
QString SidebarModel::favoriteSymbol(const QString &path)
{
    return favoriteSymbol(path, userFolderSymbols());
}

QString SidebarModel::favoriteSymbol(const QString &path, const QHash<QString, QString> &userFolders)
{
    const QString p = QDir::cleanPath(path);
    // The order decides when a path fits several cases. User folders come before home, so if the
    // desktop folder is set to the home folder itself, the row gets the desktop symbol and not the
    // house.
    if (const auto found = userFolders.constFind(p); found != userFolders.cend())
        return *found;
    const QString home = QDir::cleanPath(QDir::homePath());
    if (p == home)
        return QStringLiteral("house");
    if (p == QLatin1String("/"))
        return QStringLiteral("internaldrive");
    const QString drive = Volumes::driveRootOf(p, Volumes::currentUser());
    // Only the root of a drive gets the drive symbol; a folder inside it is drawn as a plain
    // folder.
    if (!drive.isEmpty() && drive == p)
        return QStringLiteral("externaldrive");
    return QStringLiteral("folder");
}

QList<SidebarWorkspaces::Workspace> SidebarModel::allWorkspaces() const
{
    const SidebarWorkspaces &hooks = SidebarWorkspaces::shared();
    return hooks.all ? hooks.all() : QList<SidebarWorkspaces::Workspace>();
}

// Selections are resolved against this list, so the folders of an archived workspace are neither
// highlighted nor opened.
QList<SidebarWorkspaces::Workspace> SidebarModel::activeWorkspaces() const
{
    QList<SidebarWorkspaces::Workspace> active = allWorkspaces();
    active.removeIf([](const SidebarWorkspaces::Workspace &workspace) { return workspace.archived; });
    return active;
}

qint64 SidebarModel::couldFree() const
{
    // A missing value counts as 0 bytes.
    return m_settings.defaults().integer(kFreeUpSpaceKey).value_or(0);
}

void SidebarModel::setSectionFolded(const QString &key, bool folded)
{
    // The setting takes the opposite sense, so the flag is negated.
    m_settings.setSidebarSection(key, !folded);
}

// ---- The highlight and a click

DirectoryModel *SidebarModel::activePane() const
{
    return m_panes.active();
}

// Gives the folder a row stands for right now, or nothing if the row is not a folder row, has
// gone, is missing, or sits in a folded workspace. shownSelection() relies on this to drop a
// remembered row that no longer applies.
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
        // The row's id serves as the path here and is compared with a cleaned path later, so a
        // location can match only if its id is already in clean form.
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

// Goes from what covers the window to what lies beneath: brushUp, then a page, then an open
// workspace, then the active pane's folder. The first that applies decides, so a folder row is not
// highlighted while a page such as home is up.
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
        case PanesPage::Kind::aboutComputer: return SidebarSelection::of(Kind::aboutComputer);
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
    // One folder can have several rows. If /home/u/Work is both a workspace folder and a
    // favourite, clicking the favourite keeps the highlight there, although the search below would
    // find the workspace row first. The pick is not cleared when the pane moves on; it just stops
    // matching, and matches again when the folder is shown once more. An empty optional equals no
    // path, so a vanished row cannot match.
    if (m_pickedRow && folderOf(*m_pickedRow) == shown)
        return m_pickedRow;
    // A folder past kWorkspaceFolderRows is not matched here, and the search goes on to the
    // favourites and locations. A folded workspace ends its inner loop at once.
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

// Works in two steps: first it closes whatever the new selection does not need, then it opens the
// selection. A null selection does just the first step, which uncovers the panes. The pane is left
// alone if the row turns out to be gone.
void SidebarModel::pick(const std::optional<SidebarSelection> &selection)
{
    // A page that is not part of the program is never shown as an empty page.
    if (selection && !opensPage(selection->kind))
        return;
    // Set before the panes are touched, because their signals are passed on as changed() and a
    // listener may ask for shownSelection() in the middle of this method. Rows that are not
    // folders clear it.
    m_pickedRow = selection && selection->isFolderLike() ? selection : std::nullopt;
    if ((!selection || selection->kind != Kind::brushUp) && m_window.setShowsBrushUp)
        m_window.setShowsBrushUp(false);
    if (!selection || !selection->isPage())
        m_panes.setPage(std::nullopt);
    // Every kind but a workspace closes the open one, since shownSelection() would otherwise
    // prefer it to the folder picked here.
    if (!selection || selection->kind != Kind::workspace)
        m_panes.setOpenWorkspace(std::nullopt);
    if (!selection) {
        Q_EMIT changed();
        return;
    }
    // May be null when no pane is active; the branches that navigate test for it.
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
                // A folder that was not found cannot be listed, so its workspace is opened
                // instead.
                if (!folder.found) {
                    m_panes.setOpenWorkspace(workspace.id);
                    break;
                }
                const QString path = QDir::cleanPath(folder.path);
                DirectoryModel *showing = nullptr;
                // A pane that already shows the folder is activated instead of navigating the
                // active one. With /home/u/Work open in the second pane, a click on that row moves
                // the focus there and leaves the first pane's folder as it was. If several panes
                // show it, the first in order is taken.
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
        // Tested before missing(), so a favourite on an unplugged drive gets the toast and not the
        // request to locate it: the folder will be back with the drive. Only a favourite that
        // passes both tests is opened.
        if (favorite->isNotConnected)
            toast(notConnectedText(favorite->name()), true); // the folder cannot be opened
        else if (favorite->missing())
            Q_EMIT locateRequested(favorite->id);
        else if (pane)
            pane->navigate(favorite->resolvedPath(), true);
        break;
    }
    case Kind::location:
        // The row is looked up by id and opened by its path; if it has gone since the click,
        // nothing opens.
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
    // Both rows lead to the same page, and shownSelection() then highlights the agents row for
    // either.
    case Kind::agentsRunning:
        m_panes.setPage(PanesPage::of(PanesPage::Kind::agents));
        break;
    case Kind::apps:
        m_panes.setPage(PanesPage::of(PanesPage::Kind::apps));
        break;
    case Kind::aboutComputer:
        m_panes.setPage(PanesPage::of(PanesPage::Kind::aboutComputer));
        break;
    }
    // Needed even if no pane reported anything: a click on another row of the folder already shown
    // changes m_pickedRow alone, and the highlight has to follow.
    Q_EMIT changed();
}

// The message is shown in the active pane; without one it is dropped.
void SidebarModel::toast(const QString &message, bool failure) const
{
    if (DirectoryModel *pane = activePane())
        pane->actions().showToast(failure ? PaneToast::failure(message) : PaneToast::make(message));
}

// ---- Tools
