#pragma once

#include "workspaces/Workspaces.h"

#include <QList>
#include <QUrl>
#include <QUuid>

class ContentState;
class DirectoryModel;
class Panes;

// The actions of a workspace page (and of the sidebar's workspace rows) that change the
// store: each makes its change, registers it as a step of the pane's undo stack under a
// fixed name (with Redo, but for the sample's removal) and shows its toast over the pane,
// the toast's Undo bound to that step. A refusal of the store does nothing and says
// nothing. Main thread only.
namespace WorkspaceActions {

void archiveWorkspace(const QUuid &workspace, DirectoryModel &pane);
void restoreWorkspace(const QUuid &workspace, DirectoryModel &pane);
// Closes the window's page of the workspace when it shows it.
void deleteWorkspace(const QUuid &workspace, DirectoryModel &pane, Panes &panes);
// Takes the sample away with the saved links placed in it (SampleWorkspace::Links);
// Undo puts back only what it took.
void removeSample(const QUuid &workspace, DirectoryModel &pane, Panes &panes);
void removeFolder(const WorkspaceFolder &folder, const QUuid &workspace, DirectoryModel &pane);
void removeFile(const WorkspaceFile &file, const QUuid &workspace, DirectoryModel &pane);
// Unpins a pinned file, else pins it; a full row or a folder is said in a toast.
void togglePin(const QUrl &url, const QUuid &workspace, DirectoryModel &pane);
// The same with the disk read off the main thread; the toast shows once the change is in.
void togglePinLater(const QUrl &url, const QUuid &workspace, DirectoryModel &pane);
// Points a missing item at `chosen` (from the views' Open dialog); on success checks the
// workspace again and runs `done` once the check is in. False when the store refuses.
bool locate(const WorkspaceItem &item, bool isFolder, const QUuid &workspace, const QUrl &chosen,
            std::function<void()> done = {});
// Adds dropped or chosen items and shows the added toast. A drop is always a copy or a
// link: nothing is moved. Returns the counts (nothing added when all were refused).
Workspaces::AddCounts addItems(const QList<QUrl> &urls, const QUuid &workspace, DirectoryModel &pane);
// The same with the items read off the main thread (drops and Open panels use it); the
// toast shows, and `done` runs, once they are in.
void addItemsLater(const QList<QUrl> &urls, const QUuid &workspace, DirectoryModel &pane,
                   std::function<void(const Workspaces::AddCounts &)> done = {});
// Pastes a copied web link straight into the workspace (Undo on the active pane); with no
// link on the clipboard, opens the add-link bar saving into it. Nothing for an unknown
// workspace.
void addLinkToWorkspace(const QUuid &workspace, ContentState &window);

}
