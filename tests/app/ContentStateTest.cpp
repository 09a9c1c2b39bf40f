/*
 * Drives the state of a window without showing one: each test builds a ContentState over a
 * temporary home and a settings store inside it, then checks how requests, pages, search, preview,
 * drafts and sheets act on each other. Requests are left in shared objects such as WindowRequests
 * and ShelfModel, and a state that is key takes them, mostly in a later run of the event loop,
 * which settle() provides. What depends on a folder being read is polled with the EVENTUALLY
 * macros. Tests of delays put in a ManualClock before the window is made, and TearDown() removes
 * it.
 */
#include "support/TempHome.h"
#include "support/Eventually.h"

#include "app/ContentState.h"
#include "app/WindowCommands.h"
#include "app/WindowRequests.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/lookups/StoreLookups.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "shelf/QuickAccessPicker.h"
#include "shelf/RecentFolders.h"
#include "shelf/ShelfHandOffs.h"
#include "shelf/ShelfModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

namespace {

using K = PanesPage::Kind;

class ContentStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        start = home.folder(QStringLiteral("Downloads"));
        other = home.folder(QStringLiteral("Projects"));
        home.file(QStringLiteral("Projects/plan.txt"), "plan");
        settings = std::make_unique<AppSettings>(defaults);
        ShelfHandOffs::install();
    }
    // Runs after the locals of the test body are gone, so the next test never meets this one's
    // ManualClock in the shared slot.
    void TearDown() override { Clock::setShared(nullptr); }

    // The state is built on *settings as it is at this moment. A test that wants other settings
    // has to replace the object before it calls this. With key false, the window leaves waiting
    // requests alone.
    std::unique_ptr<ContentState> window(bool key = true)
    {
        auto state = std::make_unique<ContentState>(*settings, start);
        state->setKey(key);
        return state;
    }
    // Lets queued intake runs happen.
    static void settle()
    {
        // Handling one request may queue the run that takes the next, so a single round of events
        // would not be enough where several wait.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // A workspace the lookups know.
    QUuid knownWorkspace(const QString &name)
    {
        const QUuid id = QUuid::createUuid();
        workspaces.insert(id, name);
        // The hash is read at each call, so a workspace added later is found too. Any other id
        // gives nullopt, which is how the tests get a workspace that does not exist.
        StoreLookups::shared().workspace = [this](const QUuid &wanted) -> std::optional<StoreLookups::WorkspaceInfo> {
            if (!workspaces.contains(wanted))
                return std::nullopt;
            return StoreLookups::WorkspaceInfo{wanted, workspaces.value(wanted), 0x3366ff, {}, {}};
        };
        return id;
    }

    // The order of these members matters: defaults takes its path from home, so home is built
    // first and destroyed last. The settings go before the store they were built on.
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    std::unique_ptr<AppSettings> settings;
    QString start, other;
    QHash<QUuid, QString> workspaces;
};

TEST_F(ContentStateTest, OnlyTheKeyWindowTakesARequest)
{
    // Both windows exist before the request is made, so the one that is not key has had its chance
    // and must have passed it up.
    auto front = window(true);
    auto back = window(false);
    WindowRequests::shared().setPending(WindowRequest::showPage(PanesPage::of(K::home)));
    settle();
    EXPECT_EQ(front->panes().page(), PanesPage::of(K::home));
    EXPECT_FALSE(back->panes().page());
    EXPECT_FALSE(WindowRequests::shared().pending());
}

TEST_F(ContentStateTest, ARequestWaitsUntilAWindowBecomesKey)
{
    auto state = window(false);
    WindowRequests::shared().setPending(WindowRequest::of(WindowRequest::Kind::smartClean));
    settle();
    EXPECT_TRUE(WindowRequests::shared().pending());
    // Becoming key takes the waiting request within the call itself: the checks that follow do not
    // run the event loop first.
    state->setKey(true);
    EXPECT_TRUE(state->showsSmartClean());
    EXPECT_FALSE(WindowRequests::shared().pending());
}

TEST_F(ContentStateTest, RevealingAFileLeavesPagesAndSelectsItInItsFolder)
{
    auto state = window();
    state->setSmartClean(true);
    WindowRequests::shared().setPending(WindowRequest::reveal(QUrl::fromLocalFile(home.path(QStringLiteral("Projects/plan.txt")))));
    settle();
    // Leaving Smart Clean is part of taking the request and is done once the queue has run,
    // whereas the folder and the selection follow later.
    EXPECT_FALSE(state->showsSmartClean());
    // The pane looks at the file on a worker before it goes.
    ASSERT_EVENTUALLY_EQ(state->active()->currentFolder(), other);
    ASSERT_EVENTUALLY_EQ(state->active()->selection().paths(), QSet<QString>{home.path(QStringLiteral("Projects/plan.txt"))});
}

TEST_F(ContentStateTest, ASearchRequestShowsTheHomesSearchForItsWords)
{
    auto state = window();
    state->setSmartClean(true);
    WindowRequests::shared().setPending(WindowRequest::search(QStringLiteral("tax season")));
    settle();
    EXPECT_FALSE(state->showsSmartClean());
    EXPECT_FALSE(WindowRequests::shared().pending());
    // The search becomes a place opened in the active pane, not text in its filter.
    const std::optional<OpenedPlace> opened = state->active()->opened();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->kind, OpenedPlace::Kind::search);
    EXPECT_EQ(opened->text, QStringLiteral("tax season"));
}

TEST_F(ContentStateTest, AWindowRequestGoesBeforeAWaitingFolderAndBothAreTaken)
{
    auto state = window();
    const QUuid workspace = knownWorkspace(QStringLiteral("Thesis"));
    // Three requests wait at once: a folder, a workspace and a window request.
    ShelfModel::shared().setPendingOpen(QUrl::fromLocalFile(other));
    ShelfModel::shared().setPendingWorkspace(workspace);
    WindowRequests::shared().setPending(WindowRequest::of(WindowRequest::Kind::smartClean));
    // A direct call handles the window request alone and leaves the workspace pending. The others
    // are taken in the runs that settle() lets happen.
    state->takeRequests();
    EXPECT_TRUE(state->showsSmartClean());
    EXPECT_TRUE(ShelfModel::shared().pendingWorkspace());
    settle();
    // The workspace first; then the folder, whose change of folder closes the workspace page.
    EXPECT_FALSE(ShelfModel::shared().pendingWorkspace());
    EXPECT_FALSE(ShelfModel::shared().pendingOpen());
    EXPECT_FALSE(state->showsSmartClean());
    EXPECT_EQ(state->active()->currentFolder(), other);
    EXPECT_FALSE(state->panes().openWorkspace());
}

TEST_F(ContentStateTest, EveryNewWorkspaceRequestMakesAFreshDraft)
{
    auto state = window();
    WindowRequests::shared().setPending(WindowRequest::of(WindowRequest::Kind::newWorkspace));
    settle();
    // This is a copy, so it keeps the first draft's id when the second request replaces the draft.
    const auto first = state->panes().sidebarDraft();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->name.isEmpty());
    EXPECT_EQ(first->symbol, QStringLiteral("rectangle.stack"));
    WindowRequests::shared().setPending(WindowRequest::of(WindowRequest::Kind::newWorkspace));
    settle();
    EXPECT_NE(state->panes().sidebarDraft()->id, first->id);
}

TEST_F(ContentStateTest, AQuickAccessPickBringsTheFolderViewBack)
{
    auto state = window();
    state->panes().setPage(PanesPage::of(K::home));
    QuickAccessPicker::shared().start();
    settle();
    EXPECT_FALSE(state->panes().page());
    // The picker's wish is used up by the window that answers it, or the next pass would answer it
    // again.
    EXPECT_FALSE(QuickAccessPicker::shared().wantsFolders());
}

TEST_F(ContentStateTest, PagesWorkspacePagesAndSmartCleanExcludeEachOther)
{
    auto state = window();
    const QUuid workspace = knownWorkspace(QStringLiteral("Thesis"));
    // The id has to be known to the lookups, because workspacePage(), the title and the search
    // prompt rest on what they return for it.
    state->panes().setOpenWorkspace(workspace);
    EXPECT_EQ(state->workspacePage(), workspace);
    EXPECT_EQ(state->windowTitle(), QStringLiteral("Thesis"));
    EXPECT_EQ(state->searchPrompt(), QStringLiteral("Search in Thesis"));

    // Each step here opens one thing and expects the one before it to be gone: Smart Clean closes
    // the workspace, then the page closes Smart Clean.
    state->setSmartClean(true);
    EXPECT_FALSE(state->panes().openWorkspace());
    EXPECT_FALSE(state->workspacePage());
    state->panes().setPage(PanesPage::of(K::home));
    EXPECT_FALSE(state->showsSmartClean());

    // An id that the lookups do not know yields no workspace page, and the page already shown
    // stays.
    state->panes().setOpenWorkspace(QUuid::createUuid()); // not in the store
    EXPECT_FALSE(state->workspacePage());
    EXPECT_EQ(state->panes().page(), PanesPage::of(K::home));
}

TEST_F(ContentStateTest, AnyPaneFolderChangeReturnsToTheFolderView)
{
    auto state = window();
    state->panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
    state->active()->navigate(other);
    EXPECT_FALSE(state->panes().page());
    // The pane's new folder has also reached the settings by now, under the index of the pane,
    // which is 0 in a window with one.
    EXPECT_EQ(settings->paneFolders().value(0), other);
    state->setSmartClean(true);
    // Going back from Projects to Downloads counts as a change of folder like any other, so it
    // closes Smart Clean as well.
    state->active()->goBack();
    EXPECT_FALSE(state->showsSmartClean());
}

TEST_F(ContentStateTest, TheSearchFieldEditsWhatTheWindowShows)
{
    auto state = window();
    state->setSearchFieldText(QStringLiteral("pla"));
    EXPECT_EQ(state->active()->searchText(), QStringLiteral("pla"));
    state->panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
    EXPECT_EQ(state->searchFieldText(), QString());
    // The bookmarks page keeps a text of its own: "news" goes there, and the pane still holds
    // "pla".
    state->setSearchFieldText(QStringLiteral("news"));
    EXPECT_EQ(state->active()->searchText(), QStringLiteral("pla"));
    state->panes().setPage(PanesPage::of(K::agents));
    EXPECT_EQ(state->searchFieldText(), QStringLiteral("pla")) << "agents edit the pane's text";
    state->panes().setPage(std::nullopt);
    EXPECT_EQ(state->searchFieldText(), QStringLiteral("pla"));

    // Setting the text that is already there must not signal a change, or listeners would react to
    // nothing new.
    QSignalSpy changes(state->active(), &DirectoryModel::searchTextChanged);
    state->setSearchFieldText(QStringLiteral("pla"));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(ContentStateTest, AWholeComputerSearchPageIsItsWordsInTheSearchField)
{
    auto state = window();
    DirectoryModel *pane = state->active();
    // The second argument makes the search one of the whole computer, which is read back as
    // everywhere below.
    pane->setOpened(OpenedPlace::search(QStringLiteral("plan"), true));
    EXPECT_EQ(state->searchFieldText(), QStringLiteral("plan"));

    // Typing searches the whole computer again; the folder behind is not filtered.
    state->setSearchFieldText(QStringLiteral("plans"));
    ASSERT_TRUE(pane->opened());
    EXPECT_EQ(pane->opened()->text, QStringLiteral("plans"));
    EXPECT_TRUE(pane->opened()->everywhere);
    EXPECT_TRUE(pane->searchText().isEmpty());
    EXPECT_EQ(state->searchFieldText(), QStringLiteral("plans"));

    // Clearing the field leaves the page.
    state->setSearchFieldText(QString());
    EXPECT_FALSE(pane->opened());

    // A search of the folder alone keeps the field as the pane's own text.
    pane->setOpened(OpenedPlace::search(QStringLiteral("tax"), false));
    // With everywhere false the field does not show "tax", since typing there has to go on
    // filtering the folder.
    EXPECT_EQ(state->searchFieldText(), QString());
    pane->closeOpened();
}

TEST_F(ContentStateTest, ThePreviewWaitsPastADoubleClickAfterAPick)
{
    ManualClock clock;
    Clock::setShared(&clock);
    settings->setShowsInsightsInMemory(false);
    auto state = window();
    DirectoryModel *pane = state->active();
    pane->setShowPreview(true);
    const QString file = home.file(QStringLiteral("Downloads/a.txt"), "a");
    pane->selection().set({file});
    EXPECT_FALSE(state->isPreviewShown());
    // The double-click interval comes from the platform in milliseconds and the clock counts
    // seconds. An interval of 400 gives 0.4 plus the extra delay.
    const double wait = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0
        + ContentState::kPreviewExtraDelay;
    // Stops 0.01 s short of the wait. The 0.02 s added next ends 0.01 s past it, which pins the
    // delay from both sides.
    clock.advance(wait - 0.01);
    EXPECT_FALSE(state->isPreviewShown());
    clock.advance(0.02);
    EXPECT_TRUE(state->isPreviewShown());

    // Clearing the selection hides the preview without a wait, and the pick that follows starts a
    // new one.
    pane->selection().set({});
    EXPECT_FALSE(state->isPreviewShown());
    pane->selection().set({file});
    pane->setShowPreview(false);
    // Twice the wait is more than enough for a timer that had been left running to show the
    // preview.
    clock.advance(wait * 2);
    EXPECT_FALSE(state->isPreviewShown()) << "switching the preview off cancels the wait";
    pane->setShowPreview(true);
    EXPECT_TRUE(state->isPreviewShown()) << "switching it on with a selection shows it at once";
}

TEST_F(ContentStateTest, MarkdownFullScreenHidesTheSidebarAndGivesItBack)
{
    auto state = window();
    // The spy has to be there before the first toggle, since both signals, the one on entering and
    // the one on leaving, are counted below.
    QSignalSpy wanted(state.get(), &ContentState::fullScreenWanted);
    state->panes().openMarkdown(QUrl::fromLocalFile(home.file(QStringLiteral("n.md"), "# n")));
    state->toggleMarkdownFullScreen();
    EXPECT_FALSE(state->sidebarShown());
    EXPECT_FALSE(state->commands().sidebarShown());
    // Any step to another page ends the full screen: the signal is sent a second time, now with
    // false, and the sidebar returns.
    state->panes().setPage(PanesPage::of(K::apps));
    EXPECT_FALSE(state->markdownFullScreen());
    EXPECT_TRUE(state->sidebarShown());
    ASSERT_EQ(wanted.count(), 2);
    EXPECT_FALSE(wanted.last().first().toBool());

    // Hides the sidebar by hand first. Ending the full screen must then restore that hidden state
    // and not simply show the sidebar.
    state->toggleSidebar();
    state->panes().openMarkdown(QUrl::fromLocalFile(home.path(QStringLiteral("n.md"))));
    state->toggleMarkdownFullScreen();
    state->fullScreenEnded();
    EXPECT_FALSE(state->sidebarShown()) << "the sidebar comes back as it was before";
}

TEST_F(ContentStateTest, QuickSwitchOnHomeFocusesItsSearchElseFlipsTheSwitcher)
{
    auto state = window();
    state->commands().quickSwitch();
    EXPECT_TRUE(state->showsSwitcher());
    state->commands().quickSwitch();
    EXPECT_FALSE(state->showsSwitcher());
    state->panes().setPage(PanesPage::of(K::home));
    // Search requests are counted and not flagged, so asking twice in a row is seen as two
    // requests: before + 1, then before + 2.
    const int before = state->searchRequests();
    state->commands().quickSwitch();
    EXPECT_EQ(state->searchRequests(), before + 1);
    EXPECT_FALSE(state->showsSwitcher());
    state->openSearch();
    EXPECT_EQ(state->searchRequests(), before + 2);
}

TEST_F(ContentStateTest, ACardEditsOnlyItsOwnDraft)
{
    auto state = window();
    SidebarDraft draft{QUuid::createUuid(), SidebarDraft::Kind::workspace, {}, {}, 0, {}, {}, {}, {}};
    state->panes().setSidebarDraft(draft);
    SidebarDraft edited = draft;
    edited.name = QStringLiteral("Trip");
    // The first argument says which card the edit comes from, and its id is compared with the
    // draft now open. The edit lands only if they match.
    state->setDraftValue(draft, edited);
    EXPECT_EQ(state->panes().sidebarDraft()->name, QStringLiteral("Trip"));

    SidebarDraft replacement{QUuid::createUuid(), SidebarDraft::Kind::collection, {}, {}, 0, {}, {}, {}, {}};
    state->panes().setSidebarDraft(replacement);
    // A late edit from the first card must not overwrite the one that has taken its place.
    state->setDraftValue(draft, edited);
    EXPECT_EQ(state->panes().sidebarDraft()->id, replacement.id);
    state->cancelDraft();
    state->setDraftValue(draft, edited);
    EXPECT_FALSE(state->panes().sidebarDraft()) << "an edit after closing does not reopen the card";
    // With no draft open, draftValue() falls back to the draft passed in, so a card on its way out
    // still has something to show.
    EXPECT_EQ(state->draftValue(draft).id, draft.id);
}

TEST_F(ContentStateTest, DismissingOnePanesSheetClearsOnlyThatPanesRequest)
{
    defaults.setText(QStringLiteral("paneArrangement"), QStringLiteral("sideBySide"));
    defaults.setArray(QStringLiteral("paneFolders"), {start, other});
    // The settings are built anew over the changed store, and before window() refers to them, so
    // that the window starts with two panes.
    settings = std::make_unique<AppSettings>(defaults);
    auto state = window();
    ASSERT_EQ(state->panes().models().size(), 2);
    DirectoryModel *left = state->panes().models().at(0);
    DirectoryModel *right = state->panes().models().at(1);
    // Both requests carry a second id, that of an existing workspace, which makes them edits and
    // so sheets.
    state->setWorkspaceSheet(left, WorkspaceSheetRequest{QUuid::createUuid(), QUuid::createUuid(), {}});
    state->setWorkspaceSheet(right, WorkspaceSheetRequest{QUuid::createUuid(), QUuid::createUuid(), {}});
    const auto sheet = state->editSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->first, left);
    // With both panes asking, editSheet() gave the left one. Closing that must uncover the right
    // one's request and not drop both.
    state->closeWorkspaceSheet(left);
    ASSERT_TRUE(state->editSheet());
    EXPECT_EQ(state->editSheet()->first, right) << "the other pane's request stays";
    EXPECT_FALSE(state->workspaceSheet(left));
}

TEST_F(ContentStateTest, ANewWorkspaceRequestBecomesTheWindowsCardAndAnEditStaysASheet)
{
    auto state = window();
    DirectoryModel *pane = state->active();
    const QString a = home.folder(QStringLiteral("A"));
    const QString b = home.folder(QStringLiteral("B"));
    // Without a second id the request is for a new workspace, so it turns into the sidebar's draft
    // and is not kept as a sheet. Its folders go along in the same order.
    state->setWorkspaceSheet(pane, WorkspaceSheetRequest{QUuid::createUuid(), std::nullopt, {a, b}});
    EXPECT_FALSE(state->workspaceSheet(pane)) << "no New Workspace sheet opens";
    const auto draft = state->panes().sidebarDraft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->kind, SidebarDraft::Kind::workspace);
    EXPECT_EQ(draft->folders, QList<QUrl>({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}));
    EXPECT_TRUE(draft->name.isEmpty());

    const WorkspaceSheetRequest edit{QUuid::createUuid(), QUuid::createUuid(), {}};
    state->setWorkspaceSheet(pane, edit);
    EXPECT_EQ(state->workspaceSheet(pane), edit);
    EXPECT_EQ(state->panes().sidebarDraft()->id, draft->id) << "an edit leaves the card alone";
}

TEST_F(ContentStateTest, ANewCollectionsCardShowsTheSidebarWithBookmarksUnfolded)
{
    const QString bookmarks = QStringLiteral("Bookmarks");
    struct Case {
        SidebarDraft::Kind kind;
        bool shows;
    };
    for (const Case c : {Case{SidebarDraft::Kind::workspace, false}, Case{SidebarDraft::Kind::collection, true}}) {
        auto state = window();
        // Each pass starts with the sidebar hidden and Bookmarks folded, so whatever a new draft
        // changes can be seen. The collection must change both, the workspace neither.
        state->setSidebarShown(false);
        settings->setSidebarSection(bookmarks, false);
        SidebarDraft draft{QUuid::createUuid(), c.kind, {}, {}, 0, {}, {}, {}, {}};
        state->panes().setSidebarDraft(draft);
        EXPECT_EQ(state->sidebarShown(), c.shows);
        EXPECT_EQ(!settings->isSidebarSectionFolded(bookmarks), c.shows);
        // Editing the same card does not show what the user hid again.
        state->setSidebarShown(false);
        draft.name = QStringLiteral("Reading");
        // The id is the same and only the name differs, so this counts as an edit of the open card
        // and not as a new one.
        state->panes().setSidebarDraft(draft);
        EXPECT_FALSE(state->sidebarShown());
    }
}

TEST_F(ContentStateTest, ThePickerFollowsANewWorkspaceOnceItsCardHasClosed)
{
    ManualClock clock;
    Clock::setShared(&clock);
    auto state = window();
    const QUuid made = QUuid::createUuid();
    ContentState::Services services;
    // Stands in for the real commit and returns an id chosen beforehand, so the test knows which
    // workspace to expect.
    services.commitDraft = [made](const SidebarDraft &) { return std::optional<QUuid>(made); };
    state->setServices(services);
    SidebarDraft draft{QUuid::createUuid(), SidebarDraft::Kind::workspace, QStringLiteral("Trip"), {}, 0, {}, {}, {}, {}};
    draft.start = SidebarDraft::Start::folders;
    state->panes().setSidebarDraft(draft);
    // The draft closes and the workspace opens within this call. The picker alone waits for
    // kAfterDraftCloses.
    state->createFromDraft();
    EXPECT_FALSE(state->panes().sidebarDraft());
    // The made id is unknown to the lookups, yet it is reported here, as openWorkspace() gives the
    // id that was set.
    EXPECT_EQ(state->panes().openWorkspace(), made);
    clock.advance(SidebarDrafts::kAfterDraftCloses - 0.01);
    EXPECT_FALSE(state->panes().workspacePicker());
    clock.advance(0.02);
    ASSERT_TRUE(state->panes().workspacePicker());
    EXPECT_EQ(state->panes().workspacePicker()->workspace, made);
}

TEST_F(ContentStateTest, TheToastShownIsTheActivePanesElseTheNextOnes)
{
    defaults.setText(QStringLiteral("paneArrangement"), QStringLiteral("sideBySide"));
    defaults.setArray(QStringLiteral("paneFolders"), {start, other});
    settings = std::make_unique<AppSettings>(defaults);
    auto state = window();
    DirectoryModel *left = state->panes().models().at(0);
    DirectoryModel *right = state->panes().models().at(1);
    EXPECT_EQ(state->toastModel(), nullptr);
    // The left pane is the active one. As long as it has no toast the right pane's is shown, and
    // it gives way once the left pane has its own.
    right->actions().showToast(PaneToast::make(QStringLiteral("right")));
    EXPECT_EQ(state->toastModel(), right);
    left->actions().showToast(PaneToast::make(QStringLiteral("left")));
    EXPECT_EQ(state->toastModel(), left);
}

TEST_F(ContentStateTest, TheSidePanelFollowsPreviewInsightsAndTheViewMode)
{
    auto state = window();
    DirectoryModel *pane = state->active();
    home.file(QStringLiteral("Downloads/a.txt"), "a");
    pane->reload();
    // The insights are checked against a loaded folder that has at least one item, hence the file
    // made above and the same wait after the arrangement changes back.
    ASSERT_EVENTUALLY(pane->state().isLoaded() && !pane->items().isEmpty());
    // Takes the preview out of the way, so each check below tells the insights panel from no
    // panel.
    pane->setShowPreview(false);
    EXPECT_EQ(state->sidePanel(), ContentState::SidePanel::insights);
    // Search results stand in for the folder: no folder totals beside them.
    pane->setOpened(OpenedPlace::search(QStringLiteral("plan")));
    EXPECT_EQ(state->sidePanel(), ContentState::SidePanel::none);
    pane->closeOpened();
    EXPECT_EQ(state->sidePanel(), ContentState::SidePanel::insights);
    pane->setViewMode(ViewMode::columns);
    EXPECT_EQ(state->sidePanel(), ContentState::SidePanel::none);
    // Back to a view mode that allows the panel. Otherwise the next none could come from the
    // columns and prove nothing about the arrangement.
    pane->setViewMode(ViewMode::list);
    // No side panel sits in a pane of a window of several, whose toolbar greys its button.
    ASSERT_TRUE(state->panes().setArrangement(PaneArrangement::sideBySide));
    EXPECT_EQ(state->sidePanel(), ContentState::SidePanel::none);
    ASSERT_TRUE(state->panes().setArrangement(PaneArrangement::one));
    ASSERT_EVENTUALLY(state->active()->state().isLoaded() && !state->active()->items().isEmpty());
    EXPECT_EQ(state->sidePanel(), ContentState::SidePanel::insights);
    // The setting comes last: all the other conditions hold at this point, so it alone removes the
    // panel.
    settings->setShowsInsights(false);
    EXPECT_EQ(state->sidePanel(), ContentState::SidePanel::none);
    // A page's toolbar never holds the folder's controls: they would change the hidden folder.
    EXPECT_TRUE(ContentState::showsFolderTools(std::nullopt, false));
    EXPECT_FALSE(ContentState::showsFolderTools(PanesPage::bookmarks(BookmarkScope::all()), false));
    EXPECT_FALSE(ContentState::showsFolderTools(std::nullopt, true));
    EXPECT_FALSE(ContentState::showsFolderTools(PanesPage::of(K::home), false));
}

}
