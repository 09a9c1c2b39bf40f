/*
 * Carries out the commands behind the sidebar's rows and menus, mostly by passing each one to
 * whoever owns the data: AppSettings for what is hidden, SavedFolders for favourites, Panes for
 * what the window shows, and the shared hook structs for workspaces and bookmarks. Hooks are
 * std::function members that may be unset, and calling an empty one throws, so each is tested
 * before its call. Menus can act on an id that has since gone, so several workspace commands look
 * it up again first. Commands that report back or offer Undo go through the active pane, which may
 * be null.
 */
#include "browser/sidebar/SidebarModel.h"

#include "browser/sidebar/SidebarModelParts.h"
#include "browser/sidebar/SidebarPhones.h"

#include "browser/model/DirectoryModel.h"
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

// What the sidebar's rows and menus do: tools, locations, favourites, workspaces and
// bookmark collections.

using namespace SidebarModelParts;

void SidebarModel::hideTool(SidebarTool tool)
{
    // Hidden first, so that the check below counts this tool too: with two tools and one already
    // hidden, hiding the second makes allHidden true and the toast points to Settings instead of
    // the Tools menu.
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
    // No tool given stands for all of them, as it does for locations in showAllLocations().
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

// Looks at the stored ids, not at the rows. An id hidden earlier whose location is not among
// rows() now still makes this true, while hiddenLocations() returns an empty list.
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
    // The callback can run after this model is destroyed, so it holds a QPointer and gives up when
    // that is null. The title is copied into the lambda because `location` is only a reference and
    // may not live that long.
    QPointer<SidebarModel> self(this);
    m_saved.addLater({location.path}, std::nullopt, [self, title = location.title](int added) {
        if (!self)
            return;
        self->toast(added > 0 ? sidebarText("Added “%1” to Favourites", "Toast after adding a sidebar location to Favorites").arg(title)
                              : sidebarText("“%1” is already in Favourites", "Toast when a sidebar location is already a favourite")
                                    .arg(title));
    });
}

// Without an eject hook `done` is dropped and never runs, so a caller that waits for it has to
// check canEject() first.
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
    // The pane goes to the path the user chose without waiting for any result of the relink, so
    // the folder opens whatever becomes of the favourite.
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
    // The setting is one text of workspace ids joined by commas. A key that was never written
    // reads as empty text, and skipping empty parts turns that into an empty set instead of a set
    // holding one empty id.
    const QStringList ids = m_settings.defaults().text(kOpenWorkspacesKey).value_or(QString()).split(u',', Qt::SkipEmptyParts);
    return QSet<QString>(ids.cbegin(), ids.cend());
}

bool SidebarModel::isWorkspaceOpen(const QUuid &id) const
{
    // The set compares text exactly, so the id must be spelled as setWorkspaceOpen() writes it:
    // upper case, without braces.
    return openWorkspaceIds().contains(id.toString(QUuid::WithoutBraces).toUpper());
}

void SidebarModel::setWorkspaceOpen(const QUuid &id, bool open)
{
    // Starts from the stored set so that the other workspaces' open states survive the write.
    QSet<QString> ids = openWorkspaceIds();
    const QString key = id.toString(QUuid::WithoutBraces).toUpper();
    if (open)
        ids.insert(key);
    else
        ids.remove(key);
    QStringList sorted(ids.cbegin(), ids.cend());
    // A QSet has no fixed order; sorting makes the same set of workspaces always give the same
    // text. Closing the last open one stores empty text, which reads back as no ids.
    sorted.sort();
    m_settings.defaults().setText(kOpenWorkspacesKey, sorted.join(u','));
}

bool SidebarModel::shownInAnotherPane(const QString &path) const
{
    const QList<DirectoryModel *> &models = m_panes.models();
    const DirectoryModel *active = activePane();
    if (models.size() < 2)
        return false;
    // Both sides are cleaned so that a trailing slash or a “.” part makes no difference: “/a/b/”
    // matches “/a/./b”. This works on the text alone, so a symbolic link and its target count as
    // different folders.
    const QString wanted = QDir::cleanPath(path);
    // The active pane is skipped because only the others are asked about. Should there be no
    // active pane, every pane counts as another one.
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

// Clears both things that can cover the folder view, the Free Up Space view kept by the window and
// the page kept by Panes. The open workspace is left as it is.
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
    // Checked before anything is opened, so an id that has gone leaves the window's current page
    // in place.
    if (!workspace(id))
        return;
    openWorkspacePage(id);
    // Set after the workspace's page is open, since the picker lies over that page.
    m_panes.setWorkspacePicker(WorkspacePickerRequest{id, std::nullopt});
}

void SidebarModel::setWorkspaceColour(const QUuid &id, quint32 colour)
{
    const std::optional<SidebarWorkspaces::Workspace> current = workspace(id);
    // Picking the colour the workspace already has ends here, without a call to the store.
    if (!current || current->colour == colour || !SidebarWorkspaces::shared().setColour)
        return;
    SidebarWorkspaces::shared().setColour(id, colour);
}

// The hook takes the pane by reference, so without an active pane nothing is archived. Restoring,
// deleting and dropping follow the same rule.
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

// Row positions go to the store unchanged. That holds because active workspaces are stored ahead
// of archived ones: with three active and two archived, rows 0 to 2 are stored positions 0 to 2.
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
    // A dropped file, an https page and an http URL without a host give one link, the page.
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
    // Cleared so that no workspace is left open beneath the bookmarks page, to reappear when that
    // page closes.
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
    // True means nothing has been deleted yet: the caller asks, then calls removeCollection().
    // With three links it returns true; with none, or with no contents hook to count them, the
    // collection goes at once.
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
    // Unlike the workspace commands, this goes ahead without an active pane; the hook then gets a
    // null undo stack.
    DirectoryModel *pane = activePane();
    hooks.deleteCollection(id, pane ? pane->actions().undoStack() : nullptr);
}

QString SidebarModel::deleteCollectionMessage(const QUuid &id) const
{
    const SidebarBookmarks &hooks = SidebarBookmarks::shared();
    const SidebarBookmarks::Contents contents = hooks.contents ? hooks.contents(id) : SidebarBookmarks::Contents();
    // One link has its own wording without a number; any other count is filled into the plural
    // text, so five links held nowhere else give “Its 5 links are deleted too.”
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
    // Tested before any save, so false means that nothing was stored.
    if (links.isEmpty() || !hooks.saveLink)
        return false;
    DirectoryModel *pane = activePane();
    // Links are saved one call at a time in dropped order, all with the same undo stack, or null
    // when no pane is active.
    for (const QUrl &link : links)
        hooks.saveLink(link, collection, pane ? pane->actions().undoStack() : nullptr);
    return true;
}
