/*
 * Takes the card for a new workspace or collection from draft to commit, and keeps the sheet
 * requests of the panes. The draft itself lives in m_panes; here only the id last seen is
 * remembered. A request that is not a renaming becomes a draft instead of a sheet. After a
 * successful commit the card closes first, then the workspace opens, and the follow-up for links
 * or folders runs after a delay.
 */
#include "app/ContentState.h"

#include "app/WindowHandOffs.h"
#include "app/WindowCommands.h"
#include "app/WindowRequests.h"
#include "app/WindowTitles.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneUndo.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/search/PaneFind.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

// The sheets and in-window cards: new workspaces and collections, links being added and
// the workspace sheet.


SidebarDraft ContentState::draftValue(const SidebarDraft &captured) const
{
    // The captured draft stands in once the window holds none, so a caller that still reads its
    // card gets a value.
    return m_panes->sidebarDraft().value_or(captured);
}

void ContentState::setDraftValue(const SidebarDraft &captured, const SidebarDraft &next)
{
    const auto current = m_panes->sidebarDraft();
    // An edit lands only on the draft it was made for. One that comes late neither brings back a
    // closed card nor overwrites a newer one.
    if (current && current->id == captured.id)
        m_panes->setSidebarDraft(next);
}

void ContentState::draftShown()
{
    const auto draft = m_panes->sidebarDraft();
    const std::optional<QUuid> id = draft ? std::optional<QUuid>(draft->id) : std::nullopt;
    // Typing changes the draft but not its id, so the sidebar is revealed once per draft and a
    // user who hides it meanwhile is not overruled.
    if (id == m_shownDraft)
        return;
    m_shownDraft = id;
    // A new collection's card is filled in beside the Bookmarks section: show it.
    if (draft && draft->kind == SidebarDraft::Kind::collection) {
        setSidebarShown(true);
        m_settings.setSidebarSection(QStringLiteral("Bookmarks"), true);
    }
}

void ContentState::cancelDraft()
{
    m_panes->setSidebarDraft(std::nullopt);
}

namespace {

ContentState::LinkStart &linkStart()
{
    // Shared by all windows and empty until setLinkStart fills it, which is why callers test it
    // before the call.
    static ContentState::LinkStart start;
    return start;
}

}

void ContentState::setLinkStart(LinkStart start)
{
    linkStart() = std::move(start);
}

bool ContentState::hasLinkStart()
{
    return bool(linkStart());
}

void ContentState::createFromDraft()
{
    const auto draft = m_panes->sidebarDraft();
    if (!draft || !m_services.commitDraft)
        return;
    const auto id = m_services.commitDraft(*draft);
    if (!id)
        return; // the card stays open with what the user typed
    // The local draft is a copy, so its kind and start can still be read after the window's draft
    // is cleared.
    m_panes->setSidebarDraft(std::nullopt);
    if (draft->kind == SidebarDraft::Kind::collection)
        return;
    m_panes->setOpenWorkspace(id);
    if (draft->start == SidebarDraft::Start::link && linkStart()) {
        // The pointer turns null if the window's state is destroyed during the delay. The handler
        // is tested again as well, since it can be replaced in that time.
        QPointer<ContentState> self(this);
        const QUuid workspace = *id;
        Clock::shared().after(SidebarDrafts::kAfterDraftCloses, this, [self, workspace] {
            if (self && linkStart())
                linkStart()(*self, workspace);
        });
    }
    if (draft->start == SidebarDraft::Start::folders) {
        // Once the card has gone and the workspace page is in place.
        QPointer<ContentState> self(this);
        const QUuid workspace = *id;
        Clock::shared().after(SidebarDrafts::kAfterDraftCloses, this, [self, workspace] {
            if (self)
                self->m_panes->setWorkspacePicker(WorkspacePickerRequest{workspace, std::nullopt});
        });
    }
}

std::optional<WorkspaceSheetRequest> ContentState::workspaceSheet(DirectoryModel *pane) const
{
    const auto it = m_sheets.constFind(pane);
    if (it == m_sheets.cend())
        return std::nullopt;
    return *it;
}

void ContentState::setWorkspaceSheet(DirectoryModel *pane, const std::optional<WorkspaceSheetRequest> &request)
{
    // No request at all passes this test too and goes on to the removal below.
    if (request && !request->renaming) {
        // A new workspace is made in place: the request becomes the window's card, and
        // no sheet opens.
        QList<QUrl> folders;
        for (const QString &folder : request->folders)
            folders << QUrl::fromLocalFile(folder);
        m_panes->setSidebarDraft(SidebarDrafts::newWorkspace(folders, StoreLookups::shared().newWorkspaceColour()));
        return;
    }
    // Setting an equal request, or closing a pane that has no sheet, emits no signal.
    if (workspaceSheet(pane) == request)
        return;
    if (request)
        m_sheets.insert(pane, *request);
    else
        m_sheets.remove(pane);
    Q_EMIT workspaceSheetsChanged();
}

std::optional<std::pair<DirectoryModel *, WorkspaceSheetRequest>> ContentState::editSheet() const
{
    // Goes by the order of the panes, not of the table, so with several renamings the first pane's
    // is returned.
    for (DirectoryModel *pane : m_panes->models()) {
        const auto request = workspaceSheet(pane);
        if (request && request->renaming)
            return std::make_pair(pane, *request);
    }
    return std::nullopt;
}

void ContentState::closeWorkspaceSheet(DirectoryModel *pane)
{
    setWorkspaceSheet(pane, std::nullopt);
}
