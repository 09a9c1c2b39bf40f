/*
 * Decides whether a listed item can be ticked, holds the ticks, and puts them into the workspace
 * as one undo step with texts for the toast. toggle takes a new pick only when state allows it.
 * add copies the workspace as it was, hands file and folder urls to the store, and in a completion
 * callback sets the links, compares the workspace with that copy and records a PickerAdd. m_adding
 * blocks toggle and a second add until the callback has cleared the picks. The callback can
 * outlive the model, so it works on guarded pointers and captured values.
 */
#include "workspaces/picker/WorkspacePickerModel.h"

#include "bookmarks/Bookmarks.h"
#include "browser/model/PaneUndo.h"
#include "platform/ComputerSearch.h"
#include "platform/Counts.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/Workspaces.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUndoStack>

namespace {

QString addText(const char *source, const char *comment)
{
    return QCoreApplication::translate("WorkspacePickerModel", source, comment);
}

QString addActionName()
{
    return addText("Add to Workspace",
                   "Undo action name (Edit › Undo Add to Workspace) after adding from the Add to Workspace picker");
}

QSet<QUuid> linkIdsIn(const Bookmarks &bookmarks, const QUuid &workspace)
{
    QSet<QUuid> ids;
    for (const Bookmark &link : bookmarks.linksInWorkspace(workspace))
        ids.insert(link.id);
    return ids;
}

// One add from the picker as a step of the window's undo engine: undo takes out what it
// put in (the new folders and files, the links put into the workspace), redo puts them
// back at their places. It refers to the stores and ids only, so it works after the
// picker has closed.
struct PickerAdd {
    QPointer<Workspaces> workspaces;
    QPointer<Bookmarks> bookmarks;
    QUuid workspace;
    QList<QUuid> folders;
    QList<QUuid> files;
    QList<QUuid> links;
    // Written by takeOut in the order of removal and read backwards by putBack. Both lists are
    // empty until the first undo.
    QList<Workspaces::RemovedFolder> removedFolders;
    QList<Workspaces::RemovedFile> removedFiles;

    // Clears the records first, so a redo restores only what the latest undo removed. When the
    // store returns nothing for an id, nothing is recorded and putBack leaves that item out.
    void takeOut()
    {
        removedFolders.clear();
        removedFiles.clear();
        if (workspaces) {
            for (const QUuid &id : std::as_const(folders))
                if (auto removed = workspaces->removeFolder(id, workspace))
                    removedFolders.append(*removed);
            for (const QUuid &id : std::as_const(files))
                if (auto removed = workspaces->removeFile(id, workspace))
                    removedFiles.append(*removed);
        }
        // Links need no removal record: membership is a flag per link and workspace, so putBack
        // sets it again from the same ids.
        if (bookmarks)
            for (const QUuid &link : std::as_const(links))
                bookmarks->setWorkspace(link, workspace, false);
    }

    // Example: A and B sit at 3 and 4. takeOut removes A at 3, then B, which has moved to 3.
    // Restoring B at 3 and then A at 3 pushes B back to 4; the opposite order would swap them.
    void putBack()
    {
        if (workspaces) {
            // The last removed first, so each returns to its former index.
            for (auto it = removedFolders.crbegin(); it != removedFolders.crend(); ++it)
                workspaces->restoreFolder(*it);
            for (auto it = removedFiles.crbegin(); it != removedFiles.crend(); ++it)
                workspaces->restoreFile(*it);
        }
        if (bookmarks)
            for (const QUuid &link : std::as_const(links))
                bookmarks->setWorkspace(link, workspace, true);
    }
};

// Items whose id is not in the earlier set, in the order the workspace holds them. takeOut later
// removes them in this order.
QList<QUuid> newIds(const QList<WorkspaceItem> &items, const QSet<QUuid> &before)
{
    QList<QUuid> ids;
    for (const WorkspaceItem &item : items)
        if (!before.contains(item.id))
            ids.append(item.id);
    return ids;
}

QSet<QUuid> idsOf(const QList<WorkspaceItem> &items)
{
    QSet<QUuid> ids;
    for (const WorkspaceItem &item : items)
        ids.insert(item.id);
    return ids;
}

}

QString WorkspacePickerModel::resolvedPath(const QUrl &url) const
{
    // The standardized path is the key, the same one the loads use, so a path resolved on a worker
    // is found here under its own key.
    const QString key = ComputerSearch::standardized(url.toLocalFile());
    const auto it = m_resolved.constFind(key);
    if (it != m_resolved.cend())
        return *it;
    // Resolved on the calling thread and then kept as long as the model lives, because state asks
    // for the same paths again for every row.
    const QString resolved = Workspaces::resolvedPath(key);
    m_resolved.insert(key, resolved);
    return resolved;
}

// Compares ids only, so a fresh copy of an item from a later listing still counts as picked.
bool WorkspacePickerModel::isPicked(const PickerItem &item) const
{
    const QString id = item.id();
    return std::any_of(m_picked.cbegin(), m_picked.cend(), [&id](const PickerItem &p) { return p.id() == id; });
}

PickerState WorkspacePickerModel::state(const PickerItem &item) const
{
    const Workspace *workspace = m_workspaces.find(m_workspace);
    // With the workspace gone there is nothing to add to; this answer makes toggle refuse new
    // picks.
    if (!workspace)
        return PickerState::alreadyIn;
    // Compares resolved paths, so an item reached through a symbolic link matches the entry for
    // its target. The item's own path is resolved at most once per call, and not at all when no
    // entry is found on disk.
    const auto holds = [this, &item](const QList<WorkspaceItem> &entries) {
        bool resolvedItem = false;
        QString path;
        for (const WorkspaceItem &entry : entries) {
            if (!entry.state.isFound())
                continue;
            if (!resolvedItem) {
                path = resolvedPath(item.url);
                resolvedItem = true;
            }
            if (resolvedPath(entry.url) == path)
                return true;
        }
        return false;
    };
    switch (item.kind) {
    case Kind::folder: return holds(workspace->folders) ? PickerState::alreadyIn : PickerState::canTick;
    case Kind::link:
        if (!item.link)
            return PickerState::canTick;
        return linkIdsIn(m_bookmarks, m_workspace).contains(*item.link) ? PickerState::alreadyIn : PickerState::canTick;
    // Files and images share the download, duplicate and limit checks below. Folders have returned
    // by now, so the file limit does not apply to them.
    case Kind::file:
    case Kind::image: break;
    }
    if (item.isDownloading)
        return PickerState::downloading;
    if (holds(workspace->files))
        return PickerState::alreadyIn;
    // Must come before the limit check, since the item's own tick is part of pickedFiles. With
    // three places left and three files ticked, a fourth file is full, but the three ticked ones
    // still show as tickable.
    if (isPicked(item))
        return PickerState::canTick;
    const auto pickedFiles = std::count_if(m_picked.cbegin(), m_picked.cend(), [](const PickerItem &p) {
        return p.kind == Kind::file || p.kind == Kind::image;
    });
    // Ticked files use up places before they are added, so the picks and the stored files together
    // stay within the limit.
    if (pickedFiles + workspace->files.size() >= Workspace::kMaxFiles)
        return PickerState::full;
    return PickerState::canTick;
}

void WorkspacePickerModel::toggle(const PickerItem &item)
{
    // The picks are frozen during an add, because its callback clears the whole list at the end.
    if (m_adding)
        return;
    const QString id = item.id();
    const auto it = std::find_if(m_picked.begin(), m_picked.end(), [&id](const PickerItem &p) { return p.id() == id; });
    // Unticking comes first and does not ask state, so a pick can still be removed after it has
    // become full or already in.
    if (it != m_picked.end())
        m_picked.erase(it);
    else if (state(item) == PickerState::canTick)
        m_picked.append(item);
    else
        return;
    Q_EMIT pickedChanged();
}

void WorkspacePickerModel::add(QUndoStack *undo, std::function<void(const std::optional<Outcome> &)> done)
{
    // A copy, not a pointer into the store: the callback needs the old contents after the store
    // has changed. A second add while one runs also ends below, with done called at once.
    const std::optional<Workspace> before = m_workspaces.workspace(m_workspace);
    if (!before || m_picked.isEmpty() || m_adding) {
        if (done)
            done(std::nullopt);
        return;
    }
    QList<QUrl> urls;
    QList<QUuid> links;
    // Links already in the workspace are left out of the step, so undo does not take out a link
    // that was there before.
    const QSet<QUuid> linksBefore = linkIdsIn(m_bookmarks, m_workspace);
    for (const PickerItem &item : std::as_const(m_picked)) {
        if (item.kind != Kind::link)
            urls.append(item.url);
        else if (item.link && !linksBefore.contains(*item.link) && !links.contains(*item.link))
            links.append(*item.link);
    }
    // The texts name an item only when it was the single pick; with several they give counts. It
    // is copied now because the picks are cleared before done runs.
    const std::optional<QString> name = m_picked.size() == 1 ? std::optional<QString>(m_picked.first().name) : std::nullopt;
    m_adding = true;
    Q_EMIT addingChanged();

    QPointer<WorkspacePickerModel> self(this);
    QPointer<QUndoStack> stack(undo);
    QPointer<Workspaces> workspaces(&m_workspaces);
    QPointer<Bookmarks> bookmarks(&m_bookmarks);
    const QUuid id = m_workspace;
    // Folders and files only. Compared with the store's counts later, it shows how many picks went
    // missing.
    const int offered = int(urls.size());
    auto finish = [self, stack, workspaces, bookmarks, id, before = *before, links, name, offered,
                   done = std::move(done)](const Workspaces::AddCounts &counts) {
        if (!workspaces || !bookmarks)
            return;
        for (const QUuid &link : links)
            bookmarks->setWorkspace(link, id, true);
        // If the workspace went away in the meantime, the old copy stands in, so the comparison
        // below finds no new folders or files.
        const Workspace after = workspaces->workspace(id).value_or(before);
        const QList<QUuid> folders = newIds(after.folders, idsOf(before.folders));
        const QList<QUuid> files = newIds(after.files, idsOf(before.files));
        Outcome outcome;
        outcome.message = PickerTexts::addedToast(counts.foldersAdded, counts.filesAdded, int(links.size()), name, before.name);
        // Picks the store answered for but did not take in. They are kept apart from the missing
        // ones, which have their own text.
        const int refused = counts.alreadyThere + counts.overLimit + counts.stillDownloading;
        if (counts.added() > 0 || refused >= 1)
            outcome.detail = WorkspaceTexts::addedDetail(counts);
        outcome.canUndo = counts.added() + links.size() > 0;
        // A pick that is no longer there is said, never passed off as already in.
        const int gone = offered - counts.added() - refused;
        // Example: 5 offered, 2 added and 1 already there leaves 2 gone. Something was added, so
        // the message stays and the detail joins the store's text and "2 are gone or can’t be
        // read". With 4 offered, 3 added and none refused, the detail is only "1 is gone or can’t
        // be read".
        if (gone > 0) {
            const bool nothingElse = !outcome.canUndo && refused == 0;
            if (nothingElse)
                outcome.message = PickerTexts::notAddedToast(gone, name, before.name);
            const QString part = PickerTexts::goneDetail(gone, nothingElse);
            outcome.detail = nothingElse || refused == 0 || !outcome.detail ? part
                                                                            : *outcome.detail + QStringLiteral(" · ") + part;
        }
        // An add that changed nothing leaves no step on the stack.
        if (stack && (!folders.isEmpty() || !files.isEmpty() || !links.isEmpty())) {
            // Shared by both lambdas on purpose: takeOut fills the removal records that putBack
            // reads. With a copy in each, redo would find the lists empty and restore no folder or
            // file.
            auto add = std::make_shared<PickerAdd>(PickerAdd{workspaces, bookmarks, id, folders, files, links, {}, {}});
            outcome.undoEntry = PaneUndo::record(
                stack, addActionName(), [add] { add->takeOut(); }, [add] { add->putBack(); });
        }
        if (self) {
            // Reset before the signals, so a listener that calls toggle or isAdding already sees
            // the add as finished. done comes after this and runs even when the model has gone.
            self->m_adding = false;
            self->m_picked.clear();
            Q_EMIT self->pickedChanged();
            Q_EMIT self->addingChanged();
        }
        if (done)
            done(outcome);
    };
    // With links only there is no file work, so finish runs inside this call and done is called
    // before add returns.
    if (urls.isEmpty())
        finish({});
    else
        m_workspaces.addLater(urls, m_workspace, &m_workspaces, std::move(finish));
}

QString PickerTexts::addedToast(int folders, int files, int links, const std::optional<QString> &name,
                                const QString &workspace)
{
    const int added = folders + files + links;
    // The two-value form of arg fills both places in one pass, so a name that itself contains "%2"
    // is not filled in again.
    if (added == 1 && name)
        return addText("Added “%1” to %2", "Toast after adding one folder, file or link to a workspace; the values are "
                                           "its name and the workspace's name")
            .arg(*name, workspace);
    // add replaces this text with notAddedToast when every offered pick was gone.
    if (added == 0)
        return addText("Already in %1", "Toast when everything added to a workspace was already in it; the value is "
                                        "the workspace's name")
            .arg(workspace);
    // Kinds with a count of zero are left out. As the total is above zero here, there are one to
    // three pieces: 2 folders, no files and 1 link give two, for "Added 2 folders and 1 link to
    // …".
    QStringList pieces;
    if (folders >= 1)
        pieces.append(WorkspaceTexts::folderCount(folders));
    if (files >= 1)
        pieces.append(WorkspaceTexts::fileCount(files));
    if (links >= 1)
        pieces.append(Counts::text(links, addText("%1 link", "A count of links added to a workspace: one"),
                                   addText("%1 links", "A count of links added to a workspace")));
    switch (pieces.size()) {
    case 1:
        return addText("Added %1 to %2", "Toast after adding to a workspace; the values are what was added (“3 files”) "
                                         "and the workspace's name")
            .arg(pieces.at(0), workspace);
    case 2:
        return addText("Added %1 and %2 to %3", "Toast after adding to a workspace; the values are two of “2 folders”, "
                                                "“3 files”, “1 link”, and the workspace's name")
            .arg(pieces.at(0), pieces.at(1), workspace);
    default:
        return addText("Added %1, %2 and %3 to %4", "Toast after adding to a workspace; the values are “2 folders”, "
                                                    "“3 files”, “1 link”, and the workspace's name")
            .arg(pieces.at(0), pieces.at(1), pieces.at(2), workspace);
    }
}

// The single form needs the name, which add passes only for a single pick; otherwise the plural
// text is used.
QString PickerTexts::notAddedToast(int gone, const std::optional<QString> &name, const QString &workspace)
{
    if (gone == 1 && name)
        return addText("Couldn’t add “%1” to %2", "Toast when the one item picked could not be added to a workspace; the "
                                                  "values are its name and the workspace's name")
            .arg(*name, workspace);
    return addText("Couldn’t add them to %1", "Toast when none of the items picked could be added to a workspace; the "
                                              "value is the workspace's name")
        .arg(workspace);
}

// As the whole explanation under a failed add, the text is a full sentence. Beside other results
// it is a short count that can follow the store's own detail.
QString PickerTexts::goneDetail(int gone, bool nothingElse)
{
    if (nothingElse)
        return gone == 1 ? addText("It was moved or deleted, or can’t be read", "Toast detail when a picked item could not be added")
                         : addText("They were moved or deleted, or can’t be read",
                                   "Toast detail when the picked items could not be added");
    return gone == 1 ? addText("1 is gone or can’t be read", "Toast detail after adding to a workspace: one pick was not added")
                     : addText("%1 are gone or can’t be read",
                               "Toast detail after adding to a workspace; the value is how many picks were not added")
                           .arg(gone);
}
