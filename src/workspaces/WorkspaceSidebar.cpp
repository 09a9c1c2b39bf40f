/*
 * Translates between the workspace store and the sidebar: all turns the stored workspaces into
 * rows, and hooks bundles that reader with the commands the sidebar can give. Rows are rebuilt
 * from the shared store on each read, and the watch hook tells the sidebar when to read again.
 * Colour and order changes go straight to the store, the other commands through WorkspaceActions.
 */
#include "workspaces/WorkspaceSidebar.h"

#include "workspaces/WorkspaceActions.h"
#include "workspaces/Workspaces.h"

#include <QObject>

QList<SidebarWorkspaces::Workspace> WorkspaceSidebar::all(const Workspaces &store)
{
    QList<SidebarWorkspaces::Workspace> list;
    // Archived workspaces are included with their flag set, and the store's order is kept.
    for (const Workspace &w : store.all()) {
        SidebarWorkspaces::Workspace row{w.id, w.name, w.description, w.colour, {}, w.isArchived()};
        for (const WorkspaceFolder &folder : w.folders)
            row.folders.append({folder.id, folder.path(), folder.state.isFound()});
        list.append(row);
    }
    return list;
}

SidebarWorkspaces WorkspaceSidebar::hooks()
{
    SidebarWorkspaces hooks;
    hooks.all = [] { return all(Workspaces::shared()); };
    hooks.watch = [](QObject *context, std::function<void()> changed) {
        // Tied to the context object, so the callback stops when that object is destroyed.
        QObject::connect(&Workspaces::shared(), &Workspaces::changed, context, std::move(changed));
    };
    // Colour and name are paired by the same index, so the swatches keep the order of kColours.
    // They are filled in once, when the hooks are made.
    for (int i = 0; i < int(WorkspaceSwatches::kColours.size()); ++i)
        hooks.swatches.append({WorkspaceSwatches::kColours.at(i), WorkspaceSwatches::name(i)});
    hooks.setColour = [](const QUuid &id, quint32 colour) { Workspaces::shared().setColour(id, colour); };
    hooks.archive = &WorkspaceActions::archiveWorkspace;
    hooks.restore = &WorkspaceActions::restoreWorkspace;
    hooks.remove = &WorkspaceActions::deleteWorkspace;
    hooks.add = [](const QList<QUrl> &urls, const QUuid &id, DirectoryModel &pane) {
        WorkspaceActions::addItemsLater(urls, id, pane);
    };
    hooks.move = [](const QList<int> &positions, int destination) { Workspaces::shared().move(positions, destination); };
    return hooks;
}
