/*
 * Carries out workspace commands on the shared store and reports the outcome in a toast over the
 * pane. Archiving, restoring, deleting and removing share one path: copy the workspace for its
 * name, make the change, stop silently if the store refuses, then let announce() record the undo
 * step and show the toast. The undo and redo closures hold ids and removal records by value and
 * fetch the store again when they run, long after the command has returned. Pinning, relinking and
 * adding items record no step here. The Later variants finish in a callback and watch the pane
 * through a QPointer.
 */
#include "workspaces/WorkspaceActions.h"

#include "app/ContentState.h"
#include "bookmarks/BookmarksUI.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneUndo.h"
#include "browser/panes/Panes.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"
#include "workspaces/SampleWorkspace.h"
#include "workspaces/WorkspaceTexts.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QString actionText(const char *source, const char *comment)
{
    return QCoreApplication::translate("WorkspaceActions", source, comment);
}

// Registers the change as a step of the pane's undo stack (when it has one) and shows the
// toast with Undo bound to it. `redo` makes the change again after an undo (none: the
// step cannot be redone).
void announce(DirectoryModel &pane, const QString &actionName, std::function<void()> undo, const QString &message,
              const std::optional<QString> &detail, std::function<void()> redo = {})
{
    // Recorded before the toast is built, because showToast needs the entry to bind the toast's
    // Undo to this very step.
    const std::shared_ptr<PaneUndoEntry> entry =
        PaneUndo::record(pane.actions().undoStack(), actionName, std::move(undo), std::move(redo));
    PaneToast toast = PaneToast::make(message, detail, true);
    // A change the settings cannot keep is not confirmed as if it were.
    if (const std::optional<QString> warning = AppSettings::shared().unsavedWarning()) {
        // The warning takes the place of the caller's detail. The message and the undo step stay,
        // since the change itself has been made.
        toast.isError = true;
        toast.detail = *warning;
    }
    pane.actions().showToast(toast, entry);
}

// Takes a folder or a file out of a workspace, with Undo; `toast` takes the item's name and
// the workspace's name.
void removeWithUndo(DirectoryModel &pane, const QUuid &workspace, const QUuid &id, const QString &path, bool folder,
                    const QString &toast, const QString &detail)
{
    Workspaces &store = Workspaces::shared();
    // A copy taken before the removal, so the workspace's name is still at hand for the toast; an
    // unknown workspace ends here.
    const std::optional<Workspace> w = store.workspace(workspace);
    if (!w)
        return;
    const std::optional<Workspaces::RemovedItem> removed =
        folder ? store.removeFolder(id, workspace) : store.removeFile(id, workspace);
    // A refusal leaves before announce(), so no undo step is recorded for a change that did not
    // happen.
    if (!removed)
        return;
    // The two-value arg() fills both places in one pass, so a folder that is itself named "%2"
    // keeps its name in the toast instead of having the workspace's name put into it.
    announce(pane,
             actionText("Remove from Workspace",
                        "Undo action name (Edit › Undo Remove from Workspace) after taking a folder or file out of a workspace"),
             [record = *removed, folder] {
                 // The record has to go back through the call that matches its removal, which is
                 // why the flag is captured beside it.
                 if (folder)
                     Workspaces::shared().restoreFolder(record);
                 else
                     Workspaces::shared().restoreFile(record);
             },
             toast.arg(WorkspaceTexts::displayName(path), w->name), detail,
             [id, workspace, folder] {
                 if (folder)
                     Workspaces::shared().removeFolder(id, workspace);
                 else
                     Workspaces::shared().removeFile(id, workspace);
             });
}

void closeIfShowing(Panes &panes, const QUuid &workspace)
{
    // A window showing another workspace, or none, is left as it is. Undoing the removal does not
    // reopen the page.
    if (panes.openWorkspace() == workspace)
        panes.setOpenWorkspace(std::nullopt);
}

}

void WorkspaceActions::archiveWorkspace(const QUuid &workspace, DirectoryModel &pane)
{
    Workspaces &store = Workspaces::shared();
    const std::optional<Workspace> w = store.workspace(workspace);
    // The order matters: archive() is not attempted for an unknown workspace, and its refusal ends
    // the command without a toast.
    if (!w || !store.archive(workspace, Clock::shared().now()))
        return;
    // Redo reads the clock again, so the workspace then carries the time of the redo, not of the
    // first archiving.
    announce(pane, actionText("Archive Workspace", "Undo action name (Edit › Undo Archive Workspace)"),
             [workspace] { Workspaces::shared().unarchive(workspace); },
             actionText("Archived “%1”", "Toast after archiving a workspace; the value is its name").arg(w->name),
             actionText("It’s under Archived in the sidebar; its folders are untouched",
                        "Toast detail after archiving a workspace; Archived is the sidebar's section"),
             [workspace] { Workspaces::shared().archive(workspace, Clock::shared().now()); });
}

void WorkspaceActions::restoreWorkspace(const QUuid &workspace, DirectoryModel &pane)
{
    Workspaces &store = Workspaces::shared();
    const std::optional<Workspace> w = store.workspace(workspace);
    if (!w || !store.unarchive(workspace))
        return;
    // The mirror image of archiving: undo archives and redo unarchives. Undo stamps the current
    // time, as the earlier archive date is not captured.
    announce(pane,
             actionText("Restore Workspace",
                        "Undo action name (Edit › Undo Restore Workspace) after taking a workspace out of Archived"),
             [workspace] { Workspaces::shared().archive(workspace, Clock::shared().now()); },
             actionText("“%1” is back in the sidebar", "Toast after restoring an archived workspace; the value is its name")
                 .arg(w->name),
             std::nullopt, [workspace] { Workspaces::shared().unarchive(workspace); });
}

void WorkspaceActions::deleteWorkspace(const QUuid &workspace, DirectoryModel &pane, Panes &panes)
{
    Workspaces &store = Workspaces::shared();
    const std::optional<Workspace> w = store.workspace(workspace);
    if (!w)
        return;
    const std::optional<Workspaces::Removed> removed = store.remove(workspace);
    if (!removed)
        return;
    // Done once the store has confirmed the removal, so a refused deletion leaves the page open.
    closeIfShowing(panes, workspace);
    // Undo needs the whole record because the workspace is gone from the store; redo needs just
    // its id.
    announce(pane, actionText("Delete Workspace", "Undo action name (Edit › Undo Delete Workspace)"),
             [record = *removed] { Workspaces::shared().restore(record); },
             actionText("Deleted the workspace “%1”", "Toast after deleting a workspace; the value is its name").arg(w->name),
             actionText("Its folders are untouched", "Toast detail after deleting a workspace"),
             [workspace] { Workspaces::shared().remove(workspace); });
}

void WorkspaceActions::removeSample(const QUuid &workspace, DirectoryModel &pane, Panes &panes)
{
    Workspaces &store = Workspaces::shared();
    const SampleWorkspace::Links &links = SampleWorkspace::Links::shared();
    QList<QUuid> ids;
    if (links.inWorkspace) {
        // Takes every link placed in the workspace, including those the user saved there, unlike
        // SampleWorkspace::remove(), which picks out the example links.
        for (const SampleWorkspace::Link &link : links.inWorkspace(workspace))
            ids.append(link.id);
    }
    // Comes before the links are removed, so that a refusal here leaves them in place.
    const std::optional<Workspaces::Removed> removed = store.remove(workspace);
    if (!removed)
        return;
    // The removal hands back the undo of exactly what it took: links saved since stay.
    std::function<void()> putLinksBack = links.remove ? links.remove(ids) : std::function<void()>();
    closeIfShowing(panes, workspace);
    // No command brings the sample back, so the toast promises none.
    announce(pane,
             actionText("Remove Sample", "Undo action name (Edit › Undo Remove Sample) after removing the sample workspace"),
             [record = *removed, putLinksBack] {
                 // The workspace goes back before the links that were placed in it.
                 Workspaces::shared().restore(record);
                 // Empty when the removal hook is unset, and calling an empty std::function would
                 // throw.
                 if (putLinksBack)
                     putLinksBack();
             },
             actionText("Removed the sample workspace", "Toast after removing the sample workspace"), std::nullopt);
}

void WorkspaceActions::removeFolder(const WorkspaceFolder &folder, const QUuid &workspace, DirectoryModel &pane)
{
    // The id selects the entry in the store; the path serves just for the name shown in the toast.
    removeWithUndo(pane, workspace, folder.id, folder.path(), true,
                   actionText("Removed “%1” from %2", "Toast after taking a folder out of a workspace; the values are "
                                                       "the folder's name and the workspace's name"),
                   actionText("The folder itself is untouched", "Toast detail after taking a folder out of a workspace"));
}

void WorkspaceActions::removeFile(const WorkspaceFile &file, const QUuid &workspace, DirectoryModel &pane)
{
    removeWithUndo(pane, workspace, file.id, file.path(), false,
                   actionText("Removed “%1” from %2", "Toast after taking a file out of a workspace; the values are the "
                                                       "file's name and the workspace's name"),
                   actionText("The file itself is untouched", "Toast detail after taking a file out of a workspace"));
}

namespace {

void announcePin(DirectoryModel &pane, Workspaces::PinResult result)
{
    // Has no default, so a compiler that checks switches over enums can point here when a result
    // is added.
    switch (result) {
    case Workspaces::PinResult::full:
        // The limit comes from the constant, so with kMaxPins at 6 the toast reads "Up to 6 pinned
        // files".
        pane.actions().showToast(PaneToast::failure(
            actionText("Up to %1 pinned files", "Toast when pinning to a workspace that has the most pins; the value is that most")
                .arg(Workspace::kMaxPins),
            actionText("Unpin one first", "Toast detail when a workspace has the most pinned files")));
        break;
    case Workspaces::PinResult::notAFile:
        pane.actions().showToast(PaneToast::failure(
            actionText("Only files can be pinned", "Toast when trying to pin a folder to the top of a workspace"),
            actionText("Folders are the workspace’s cards", "Toast detail when trying to pin a folder to a workspace")));
        break;
    case Workspaces::PinResult::notAnswering:
        pane.actions().showToast(PaneToast::failure(
            actionText("The drive didn’t answer in time", "Toast when pinning a file on a drive that hung"),
            actionText("Try again once it’s back", "Toast detail when pinning a file on a drive that hung")));
        break;
    // Silent results: a successful or repeated pin needs no message, and a missing workspace is
    // passed over as in the other commands.
    case Workspaces::PinResult::pinned:
    case Workspaces::PinResult::alreadyPinned:
    case Workspaces::PinResult::noWorkspace: break;
    }
}

}

void WorkspaceActions::togglePin(const QUrl &url, const QUuid &workspace, DirectoryModel &pane)
{
    Workspaces &store = Workspaces::shared();
    // The current state decides the direction. Unpinning returns without a toast; pinning can be
    // refused, so its result goes on to announcePin().
    if (store.isPinned(url, workspace)) {
        store.unpin(url, workspace);
        return;
    }
    announcePin(pane, store.pin(url, workspace));
}

void WorkspaceActions::togglePinLater(const QUrl &url, const QUuid &workspace, DirectoryModel &pane)
{
    // Turns null when the pane is destroyed, which can happen before the result arrives; a plain
    // reference would then dangle.
    QPointer<DirectoryModel> guard(&pane);
    // An empty result carries nothing to announce, so the callback shows a toast just for a result
    // that is present while the pane still exists.
    Workspaces::shared().togglePinLater(url, workspace, &pane, [guard](std::optional<Workspaces::PinResult> result) {
        if (guard && result)
            announcePin(*guard, *result);
    });
}

bool WorkspaceActions::locate(const WorkspaceItem &item, bool isFolder, const QUuid &workspace, const QUrl &chosen,
                              std::function<void()> done)
{
    Workspaces &store = Workspaces::shared();
    // The item keeps its id and the store is asked to point it at the chosen place, through the
    // call for its kind.
    const bool relinked = isFolder ? store.relinkFolder(item.id, workspace, chosen)
                                   : store.relinkFile(item.id, workspace, chosen);
    // The callback is handed on just after a successful relink; on a refusal it does not run, and
    // the caller has the false result to go by. True reports the relink, not what the check finds.
    if (relinked)
        store.check(workspace, std::move(done));
    return relinked;
}

namespace {

void showAdded(DirectoryModel &pane, const Workspaces::AddCounts &counts, const QList<QUrl> &urls, const QString &name)
{
    const QString message = WorkspaceTexts::addedToast(counts, urls, name);
    const std::optional<QString> detail = WorkspaceTexts::addedDetail(counts);
    // Nothing added is a refusal, shown as one.
    PaneToast toast = counts.added() > 0 ? PaneToast::make(message, detail) : PaneToast::failure(message, detail);
    // Looked at when something was added, because a refusal changed nothing that could go unsaved.
    // With three items all refused, added() is 0 and the failure toast keeps its own detail.
    if (const std::optional<QString> warning = AppSettings::shared().unsavedWarning(); warning && counts.added() > 0) {
        toast.isError = true;
        toast.detail = *warning;
    }
    pane.actions().showToast(toast);
}

}

Workspaces::AddCounts WorkspaceActions::addItems(const QList<QUrl> &urls, const QUuid &workspace, DirectoryModel &pane)
{
    Workspaces &store = Workspaces::shared();
    const std::optional<Workspace> w = store.workspace(workspace);
    if (!w)
        return {};
    // The counts go to the toast even when nothing was added, so the user learns of a refusal; an
    // unknown workspace has already returned empty counts without one.
    const Workspaces::AddCounts counts = store.add(urls, workspace);
    showAdded(pane, counts, urls, w->name);
    return counts;
}

void WorkspaceActions::addItemsLater(const QList<QUrl> &urls, const QUuid &workspace, DirectoryModel &pane,
                                     std::function<void(const Workspaces::AddCounts &)> done)
{
    Workspaces &store = Workspaces::shared();
    // Checked before any work is queued. For an unknown workspace the function ends here, so
    // neither the toast nor the done callback follows.
    const std::optional<Workspace> w = store.workspace(workspace);
    if (!w)
        return;
    QPointer<DirectoryModel> guard(&pane);
    // The name is captured now, so the toast uses the one the workspace had when the items were
    // handed over, even if it is renamed meanwhile.
    store.addLater(urls, workspace, &pane, [guard, urls, name = w->name, done](const Workspaces::AddCounts &counts) {
        if (guard)
            showAdded(*guard, counts, urls, name);
        // Not tied to the pane: when this callback runs, done is called even if the pane has gone
        // and the toast was skipped.
        if (done)
            done(counts);
    });
}

void WorkspaceActions::addLinkToWorkspace(const QUuid &workspace, ContentState &window)
{
    if (!Workspaces::shared().find(workspace))
        return;
    // A window may have no active pane; the link is then pasted with a null undo stack.
    DirectoryModel *pane = window.panes().active();
    if (BookmarksUI::shared().pasteLink(std::nullopt, workspace, pane ? pane->actions().undoStack() : nullptr))
        return;
    // No link copied: the key window's add-link bar opens over the page, saving into the workspace.
    BookmarksUI::shared().setAdding(AddLinkRequest{QUuid::createUuid(), std::nullopt, workspace});
}
