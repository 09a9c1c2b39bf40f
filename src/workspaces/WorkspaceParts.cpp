/*
 * Connects the workspace store to the rest of the window at start-up: it prunes the remembered
 * tabs, then fills the lookup, sidebar, menu and draft hooks with functions over the store. Those
 * functions capture nothing and ask Workspaces::shared() again on each call, so they answer from
 * the store as it is at that moment. Readers get freshly built info values rather than pointers
 * into the store, while adding and creating go through calls that finish later.
 */
#include "workspaces/WorkspaceParts.h"

#include "browser/menus/MenuFeatures.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/Defaults.h"
#include "workspaces/WorkspaceActions.h"
#include "workspaces/WorkspaceSidebar.h"
#include "workspaces/WorkspaceTab.h"
#include "workspaces/Workspaces.h"

namespace {

// Builds a detached description of one workspace. For each pin and folder it passes on the URL and
// whether it is currently found, so a reader can tell a missing item without seeing its state
// object.
StoreLookups::WorkspaceInfo infoOf(const Workspace &w)
{
    StoreLookups::WorkspaceInfo info;
    info.id = w.id;
    info.name = w.name;
    info.colour = w.colour;
    for (const WorkspaceFile &pin : w.pins)
        info.pins.append({pin.url, pin.state.isFound()});
    for (const WorkspaceFolder &folder : w.folders)
        info.folders.append({folder.url, folder.state.isFound()});
    return info;
}

}

void registerWorkspaceParts()
{
    Workspaces &store = Workspaces::shared();

    // The page of a deleted workspace has no tab to remember.
    QList<QUuid> ids;
    // Archived workspaces are in this list too, so their remembered tab survives until they are
    // deleted.
    for (const Workspace &w : store.all())
        ids.append(w.id);
    WorkspaceTabs::forgetOthers(ids, Defaults::shared());

    StoreLookups &lookups = StoreLookups::shared();
    lookups.workspace = [](const QUuid &id) -> std::optional<StoreLookups::WorkspaceInfo> {
        const Workspace *w = Workspaces::shared().find(id);
        // An unknown id gives a null pointer here, which becomes nullopt instead of an empty
        // description.
        return w ? std::optional(infoOf(*w)) : std::nullopt;
    };
    lookups.activeWorkspaces = [] {
        QList<StoreLookups::WorkspaceInfo> list;
        for (const Workspace &w : Workspaces::shared().all()) {
            if (!w.isArchived())
                list.append(infoOf(w));
        }
        return list;
    };
    // An unknown id and a workspace without folders both give an empty list, so callers can't tell
    // them apart here.
    lookups.workspaceFolders = [](const QUuid &id) {
        QList<StoreLookups::WorkspaceFolder> folders;
        if (const Workspace *w = Workspaces::shared().find(id)) {
            for (const WorkspaceFolder &folder : w->folders)
                folders.append({folder.id, folder.path(), folder.state.isFound()});
        }
        return folders;
    };
    lookups.nextWorkspaceColour = [] { return Workspaces::shared().nextColour(); };
    lookups.watchWorkspaces = [](QObject *context, std::function<void()> changed) {
        // The context object ends the connection: once it is destroyed, Qt no longer calls the
        // callback, which may refer to it.
        QObject::connect(&Workspaces::shared(), &Workspaces::changed, context, std::move(changed));
    };

    SidebarWorkspaces::shared() = WorkspaceSidebar::hooks();

    // Add to Workspace of the menus and the quick bar: the items are read off the main
    // thread, then the toast with Undo shows over the pane.
    MenuFeatures::Services menus;
    menus.addToWorkspace = [](const QUuid &workspace, DirectoryModel &pane, const QStringList &paths) {
        QList<QUrl> urls;
        urls.reserve(paths.size());
        // fromLocalFile keeps characters such as # and % as part of the name, where parsing the
        // path as a URL would give them a meaning.
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        WorkspaceActions::addItemsLater(urls, workspace, pane);
    };
    MenuFeatures::merge(menus);

    DraftStores &drafts = DraftStores::shared();
    drafts.workspaceNameProblem = [](const QString &name) { return Workspaces::shared().nameProblem(name); };
    drafts.descriptionProblem = [](const QString &description) { return Workspaces::descriptionProblem(description); };
    drafts.insertWorkspace = [](const QString &name, const QString &description, quint32 colour,
                                const QList<QUrl> &items) -> std::optional<QUuid> {
        // What it starts with is read off the main thread and arrives a moment later; the
        // workspace is stored only with it.
        return Workspaces::shared().createLater(name, description, colour, items);
    };
}
