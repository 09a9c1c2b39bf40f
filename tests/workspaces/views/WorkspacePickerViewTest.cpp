#include "workspaces/picker/views/WorkspacePickerView.h"

#include "../PickerRuns.h"
#include "TempHome.h"
#include "UnnamedParts.h"
#include "app/ContentState.h"
#include "bookmarks/Bookmarks.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/lookups/StoreLookups.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "settings/MotionStyle.h"
#include "support/Eventually.h"
#include "workspaces/Workspaces.h"
#include "workspaces/picker/PickerPlaces.h"
#include "workspaces/picker/WorkspacePickerModel.h"
#include "workspaces/picker/views/PickerCard.h"
#include "workspaces/picker/views/WorkspacePickerSheet.h"
#include "workspaces/views/WorkspaceView.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

namespace {

using Kind = PickerItem::Kind;

// Works from the path text alone and never looks at the disk, so a folder has to be passed with
// Kind::folder.
PickerItem pickerFile(const QString &path, Kind kind = Kind::file)
{
    PickerItem item;
    item.kind = kind;
    item.url = QUrl::fromLocalFile(path);
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole string; "/x/a.txt" gives
    // "a.txt".
    item.name = path.mid(path.lastIndexOf(u'/') + 1);
    return item;
}

class WorkspacePickerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before anything else, so that whatever the test builds later finds the manual
        // clock.
        Clock::setShared(&clock);
        workspace = *Workspaces::shared().create(QStringLiteral("Taxes"), {}, 0x2F6FDB);
    }
    void TearDown() override
    {
        // The view was built on a reference to the model, so it goes first. The shared clock
        // pointer is cleared last, while the clock member it points to is still alive.
        view.reset();
        model.reset();
        Clock::setShared(nullptr);
    }
    // Has to return void, because ASSERT_TRUE leaves the function with a bare return.
    void makeView(QList<PickerItem> recent)
    {
        PickerSource source;
        // The list is copied into the lambda, since the source may be asked after this function's
        // parameter is gone. Both this source and the search ignore the limit and answer before
        // they return.
        source.recent = [recent](int, PickerSource::Items done) { done(recent); };
        source.search = [this](const QString &, int, PickerSource::Items done) { done(found); };
        // Lists the real folder with the picker's own code, so limits, batches and unreadable
        // folders behave as they do outside the tests.
        source.contents = [](const QString &folder, int limit, const std::atomic_bool *cancelled,
                             const PickerBatches &batches) {
            return PickerPlaces::listing(folder, limit, cancelled, batches);
        };
        // Read only here, so a test must set heldListing before it calls makeView.
        if (heldListing)
            source.contents = runs.contents();
        model = std::make_unique<WorkspacePickerModel>(workspace, std::nullopt, Workspaces::shared(), Bookmarks::shared(),
                                                       source, QList<PickerPlaceRow>{});
        WorkspacePickerView::Actions actions;
        // The actions only count. Pressing Add in these tests therefore writes nothing to the
        // store, and Escape does not close the view.
        actions.add = [this] { ++adds; };
        actions.cancel = [this] { ++cancels; };
        view = std::make_unique<WorkspacePickerView>(*model, 0x2F6FDB, actions);
        view->resize(1000, 700);
        view->show();
        // Loading may go on after the view is shown. Waiting and then redrawing by hand means the
        // cards are there when the helper returns.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model->isLoading(); }));
        view->redrawNow();
    }
    // Gives the first card with this name, or null when there is none; callers check it where a
    // missing card is a likely failure.
    PickerCard *card(const QString &name) const
    {
        for (PickerCard *c : view->cards())
            if (c->input().item.name == name)
                return c;
        return nullptr;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TempHome home;
    ManualClock clock;
    PickerRuns runs; // folders list through it when heldListing is set
    bool heldListing = false;
    QUuid workspace;
    // The search's answer, read at the moment of each search, so a test could fill it after
    // makeView. Left empty, a search finds nothing.
    QList<PickerItem> found;
    std::unique_ptr<WorkspacePickerModel> model;
    std::unique_ptr<WorkspacePickerView> view;
    int adds = 0;
    int cancels = 0;
};

TEST_F(WorkspacePickerViewTest, ThePanelKeepsItsBoundsInAnyArea)
{
    // An area of 900x700 loses 48 each way and gives 852x652. At 600x450 that would leave 552x402,
    // so the floor of 560x420 holds, and it holds at 580x400 too, where the panel is then taller
    // than the area. At 1400x900 the panel stops at 1100x728.
    const QList<std::pair<QSize, QSize>> cases{
        {{600, 450}, {560, 420}}, {{1400, 900}, {1100, 728}}, {{900, 700}, {852, 652}}, {{580, 400}, {560, 420}}};
    for (const auto &[area, panel] : cases)
        EXPECT_EQ(WorkspacePickerView::panelSize(area), panel) << area.width() << "x" << area.height();
}

TEST_F(WorkspacePickerViewTest, CardsTickThroughTheModelAndTheFooterFollows)
{
    const QString kept = home.file(QStringLiteral("kept.txt"));
    // Stored before the picker is built, so one of the four cards stands for a file the workspace
    // already has.
    Workspaces::shared().add({QUrl::fromLocalFile(kept)}, workspace);
    makeView({pickerFile(kept), pickerFile(home.file(QStringLiteral("a.txt"))), pickerFile(home.file(QStringLiteral("b.png")), Kind::image),
              pickerFile(home.folder(QStringLiteral("Folder")), Kind::folder)});
    ASSERT_EQ(view->cards().size(), 4);
    EXPECT_EQ(view->cards().last()->input().item.kind, Kind::folder); // Recent keeps its own order
    EXPECT_EQ(view->addButton()->text(), QStringLiteral("Add"));
    // With nothing picked the button has no number and is off, while the count still includes the
    // card that cannot be picked.
    EXPECT_FALSE(view->addButton()->isEnabled());
    EXPECT_EQ(view->countText(), QStringLiteral("4 items"));

    PickerCard *in = card(QStringLiteral("kept.txt"));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->badgeText(), QStringLiteral("In Taxes"));
    EXPECT_TRUE(in->isDimmed());
    EXPECT_EQ(in->accessibleName(), QStringLiteral("kept.txt, file"));
    EXPECT_EQ(in->accessibleDescription(), QStringLiteral("already in Taxes"));
    // A card already in the workspace ignores the click; a pick here would offer to add the same
    // file twice.
    QTest::mouseClick(in, Qt::LeftButton);
    EXPECT_TRUE(model->picked().isEmpty());

    // The point is in the card's own coordinates. On the folder card a click there must tick and
    // not open, as the open button is a separate target; the three picks below include the folder.
    for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.png"), QStringLiteral("Folder")})
        QTest::mouseClick(card(name), Qt::LeftButton, {}, QPoint(100, 140));
    // The model has the picks at once, but the chips and button text are read from the view, which
    // must redraw first.
    view->redrawNow();
    EXPECT_EQ(model->picked().size(), 3);
    EXPECT_EQ(card(QStringLiteral("a.txt"))->accessibleDescription(), QStringLiteral("ticked"));
    EXPECT_TRUE(card(QStringLiteral("a.txt"))->isChecked());
    EXPECT_EQ(view->addButton()->text(), QStringLiteral("Add 3 to Taxes"));
    EXPECT_TRUE(view->addButton()->isEnabled());
    EXPECT_EQ(view->statusText(), QStringLiteral("3 picked"));
    // Runs while ticks and chips are on show, so the chips' buttons are searched for missing names
    // as well.
    const QString unnamed = UnnamedParts::unnamedIn(view.get());
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();

    // The chip's untick button takes the pick away.
    const QList<PickedChip *> chips = view->findChildren<PickedChip *>();
    ASSERT_EQ(chips.size(), 3);
    chips.first()->untickButton()->click();
    EXPECT_EQ(model->picked().size(), 2);

    view->addButton()->click();
    EXPECT_EQ(adds, 1);
    // The key goes to the search field, which has to let Escape through to the picker's cancel
    // action.
    QTest::keyClick(view->searchField(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
}

TEST_F(WorkspacePickerViewTest, AFolderCardOpensItsFolderAndEmptyPlacesSayWhy)
{
    // One view passes through three empty states, each with its own message: a folder with no
    // files, a search with no hits and a folder that cannot be read.
    const QString folder = home.folder(QStringLiteral("Trip"));
    makeView({pickerFile(folder, Kind::folder)});
    PickerCard *trip = card(QStringLiteral("Trip"));
    ASSERT_TRUE(trip && trip->openButton());
    EXPECT_EQ(trip->openButton()->accessibleName(), QStringLiteral("Open Trip"));
    trip->openButton()->click();
    // The place changes within the click; only the listing comes later, hence the wait that
    // follows.
    EXPECT_EQ(model->place(), PickerPlace::folderAt(folder));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model->isLoading(); }));
    view->redrawNow();
    EXPECT_EQ(view->message().first, QStringLiteral("This folder is empty"));

    model->setQuery(QStringLiteral("zebra"));
    // Setting the query does not search yet. The pause runs on the manual clock, so without this
    // step the search would never start; the source then answers at once and no wait is needed.
    clock.advance(WorkspacePickerModel::kSearchPause);
    view->redrawNow();
    EXPECT_EQ(view->message().first, QStringLiteral("Nothing on your computer called “zebra”"));
    EXPECT_EQ(view->countText(), QStringLiteral("0 found"));

    // Nothing ever makes "Gone" on disk, so the listing fails rather than coming back empty.
    model->open(PickerPlace::folderAt(home.path(QStringLiteral("Gone"))));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model->isLoading(); }));
    view->redrawNow();
    EXPECT_EQ(view->message().first, QStringLiteral("Quendo can't open this folder"));
}

TEST_F(WorkspacePickerViewTest, ACutListingSaysHowManyMoreUnlessAKindIsChosen)
{
    // 520 files are 20 over the 500 cards a listing shows, which gives the "20 more" in the note
    // while the count still tells the full 520.
    for (int i = 0; i < 520; ++i)
        home.file(QStringLiteral("Many/f%1.txt").arg(i));
    makeView({});
    model->open(PickerPlace::folderAt(home.path(QStringLiteral("Many"))));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model->isLoading(); }));
    view->redrawNow();
    EXPECT_EQ(view->cards().size(), 500);
    EXPECT_EQ(view->moreNote(), QStringLiteral("and 20 more: search to find them"));
    EXPECT_EQ(view->countText(), QStringLiteral("520 items"));
    // With a kind chosen, the count covers only the listed rows: it drops to 500 and the note
    // goes, even though all 520 files are of that kind.
    model->setKind(Kind::file);
    view->redrawNow();
    EXPECT_TRUE(view->moreNote().isEmpty());
    EXPECT_EQ(view->countText(), QStringLiteral("500 items"));
}

TEST_F(WorkspacePickerViewTest, MoreRowsOfTheSameFolderJoinItsCardsWithoutScrollingBack)
{
    QList<PickerItem> items;
    // Numbers are padded to two digits, f00 to f89, so that sorting by name keeps the order in
    // which the items were made.
    for (int i = 0; i < 90; ++i)
        items.append(pickerFile(home.file(QStringLiteral("Many/f%1.txt").arg(i, 2, 10, QLatin1Char('0')))));
    // The listing comes in two runs, 40 items and then the other 50, each already giving the total
    // of 90. The whole folder follows as the final result, and runs.next() lets the listing go on
    // by one step.
    runs.runs = {{items.mid(0, 40), 90, {}}, {items.mid(40), 90, {}}};
    runs.whole = PickerFolder{items, 90, {}};
    heldListing = true;
    makeView({});
    model->open(PickerPlace::folderAt(home.path(QStringLiteral("Many"))));
    ASSERT_TRUE(QTest::qWaitFor([this] { return model->listed().size() == 40; }));
    view->redrawNow();
    ASSERT_EQ(view->cards().size(), 40);
    // Kept to compare addresses later: the same pointer shows that the card was reused and not
    // built again.
    PickerCard *first = view->cards().first();
    auto *scroll = view->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // A scroll bar clamps its value to the maximum, so with a shorter range the position of 100
    // checked below could not be reached.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 100);
    scroll->verticalScrollBar()->setValue(100);
    // The full total shows although only 40 cards exist so far.
    EXPECT_EQ(view->countText(), QStringLiteral("90 items"));

    runs.next();
    ASSERT_TRUE(QTest::qWaitFor([this] { return model->listed().size() == 90; }));
    view->redrawNow();
    ASSERT_EQ(view->cards().size(), 90);
    EXPECT_EQ(view->cards().first(), first);
    EXPECT_EQ(view->cards().last()->input().item, items.last());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 100);

    // The final result repeats the same 90 items, and taking it in must neither rebuild the cards
    // nor move the scroll position.
    runs.next();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model->isLoading(); }));
    view->redrawNow();
    EXPECT_EQ(view->cards().first(), first);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 100);

    // Another place starts from the top with its own cards.
    model->open(PickerPlace::links());
    view->redrawNow();
    EXPECT_TRUE(view->cards().isEmpty());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

// The window's road: a request lays the picker over the content, every way out clears it,
// and opening a workspace with the picker while a page shows brings the workspace page.
TEST_F(WorkspacePickerViewTest, TheSheetComesWithTheRequestAndGoesWithEveryWayOut)
{
    // Answers from the real store, with nullopt for an id it does not know. The hook is shared by
    // the whole process, so the test empties it again at its end.
    StoreLookups::shared().workspace = [](const QUuid &wanted) -> std::optional<StoreLookups::WorkspaceInfo> {
        const auto w = Workspaces::shared().workspace(wanted);
        if (!w)
            return std::nullopt;
        return StoreLookups::WorkspaceInfo{w->id, w->name, w->colour, {}, {}};
    };
    AppSettings settings(Defaults::shared());
    ContentState window(settings, home.folder(QStringLiteral("Downloads")));
    QUndoStack undo;
    window.windowAppeared(&undo);
    QWidget content;
    content.resize(1000, 700);
    // The content widget is handed to the sheet and must outlive it, so it is declared first.
    WorkspacePickerSheet sheet(window, &content);
    content.show();
    // Checked after the content is shown, because a child of a hidden widget reports itself
    // invisible whatever its own state.
    EXPECT_FALSE(sheet.isVisible());

    // Sets up the awkward case: a bookmarks page is showing and a workspace is open when the
    // request comes. The request must clear the page so that the workspace lies under the picker.
    window.panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
    window.panes().setOpenWorkspace(workspace);
    window.panes().setWorkspacePicker(WorkspacePickerRequest{workspace, Kind::image});
    EXPECT_FALSE(window.panes().page());
    EXPECT_EQ(window.workspacePage(), workspace);
    ASSERT_TRUE(sheet.isVisible() && sheet.view());
    EXPECT_EQ(sheet.geometry(), content.rect());
    EXPECT_EQ(sheet.model()->kind(), Kind::image);

    QTest::keyClick(sheet.view()->searchField(), Qt::Key_Escape);
    // The request is cleared at once, but the sheet may still be fading, so its hiding is awaited
    // and the view is checked only after that.
    EXPECT_FALSE(window.panes().workspacePicker());
    ASSERT_EVENTUALLY(!sheet.isVisible());
    EXPECT_FALSE(sheet.view());

    // Add: the picks go in, one toast on the active pane, the picker closes.
    window.panes().setWorkspacePicker(WorkspacePickerRequest{workspace, std::nullopt});
    ASSERT_TRUE(sheet.model());
    EXPECT_TRUE(sheet.model()->picked().isEmpty());
    sheet.model()->toggle(pickerFile(home.file(QStringLiteral("Budget.xlsx"))));
    sheet.add();
    // Adding can finish later. The cleared request marks the end, and the store, toast and undo
    // text are read only then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.panes().workspacePicker(); }));
    EXPECT_EQ(Workspaces::shared().workspace(workspace)->files.size(), 1);
    const auto toast = window.panes().active()->actions().toast();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->message, QStringLiteral("Added “Budget.xlsx” to Taxes"));
    EXPECT_TRUE(toast->canUndo);
    EXPECT_EQ(undo.undoText(), QStringLiteral("Add to Workspace"));
    StoreLookups::shared().workspace = {};
}

// Browse… closes the picker and opens a dialog in the home folder that adds folders and
// files together in one pick (images only when the picker was for images).
TEST_F(WorkspacePickerViewTest, BrowseStartsAtHomeAndAddsFoldersWithFiles)
{
    AppSettings settings(Defaults::shared());
    ContentState window(settings, home.folder(QStringLiteral("Downloads")));
    QUndoStack undo;
    window.windowAppeared(&undo);
    QWidget content;
    content.resize(1000, 700);
    WorkspacePickerSheet sheet(window, &content);
    content.show();
    // Both must exist on disk, since the dialog looks up the typed names in the home folder.
    home.folder(QStringLiteral("Taxes"));
    home.file(QStringLiteral("Budget.xlsx"));
    window.panes().setWorkspacePicker(WorkspacePickerRequest{workspace, std::nullopt});
    ASSERT_TRUE(sheet.model());
    sheet.browse();
    EXPECT_FALSE(window.panes().workspacePicker());
    auto *dialog = content.findChild<QFileDialog *>(QStringLiteral("pickerBrowseDialog"));
    ASSERT_TRUE(dialog);
    // Compares resolved paths, as a temporary folder may be reached through a symbolic link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(home.path()).canonicalPath());
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Add"));
    auto *message = dialog->findChild<QLabel *>(QStringLiteral("pickerBrowseMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("Choose folders and files to add to “%1”. They stay where they are.")
                                   .arg(Workspaces::shared().find(workspace)->name));
    // This is the name field inside Qt's own file dialog; a native platform dialog would have no
    // such child.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    // Qt takes several names in one field when each is in quotes, which lets one accept carry a
    // folder and a file.
    name->setText(QStringLiteral("\"Taxes\" \"Budget.xlsx\""));
    // QFileDialog::accept is protected, but it is public in QDialog. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog *>(dialog)->accept(); // the Add button's own slot
    ASSERT_EVENTUALLY(Workspaces::shared().workspace(workspace)->files.size() == 1
                      && Workspaces::shared().workspace(workspace)->folders.size() == 1);
    EXPECT_EQ(Workspaces::shared().workspace(workspace)->folders.first().path(), home.path(QStringLiteral("Taxes")));
}

// The sheet fades in and out over a short time; with motion switched off it comes and
// goes at once.
TEST_F(WorkspacePickerViewTest, TheSheetFadesInAndOutUnlessMotionIsOff)
{
    // Motion is changed on the shared settings, not on the local object given to the window, so
    // the old value is kept and put back at the end for later tests.
    const MotionStyle before = AppSettings::shared().motion();
    AppSettings settings(Defaults::shared());
    ContentState window(settings, home.folder(QStringLiteral("Downloads")));
    QWidget content;
    content.resize(1000, 700);
    WorkspacePickerSheet sheet(window, &content);
    content.show();
    // Fetches the effect anew on each call, because it is removed when a fade ends and a kept
    // pointer would dangle.
    const auto fade = [&] { return qobject_cast<QGraphicsOpacityEffect *>(sheet.graphicsEffect()); };

    AppSettings::shared().setMotion(MotionStyle::glide);
    window.panes().setWorkspacePicker(WorkspacePickerRequest{workspace, std::nullopt});
    ASSERT_TRUE(sheet.isVisible());
    ASSERT_TRUE(fade());
    EXPECT_LT(fade()->opacity(), 1.0);
    ASSERT_EVENTUALLY(!fade()); // a standing sheet draws without the effect
    window.panes().setWorkspacePicker(std::nullopt);
    EXPECT_TRUE(sheet.isVisible()); // still fading out
    EXPECT_TRUE(fade());
    ASSERT_EVENTUALLY(!sheet.isVisible());
    EXPECT_FALSE(sheet.view());

    // The checks from here on do not wait: with motion off, showing, hiding and dropping the view
    // must all be done when setWorkspacePicker returns.
    AppSettings::shared().setMotion(MotionStyle::none);
    window.panes().setWorkspacePicker(WorkspacePickerRequest{workspace, std::nullopt});
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(fade());
    window.panes().setWorkspacePicker(std::nullopt);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(sheet.view());
    AppSettings::shared().setMotion(before);
}

TEST_F(WorkspacePickerViewTest, InstallingThePickerEnablesTheWorkspacePagesAdd)
{
    // The flag is static and may already be on from an earlier registration; clearing it makes
    // sure that this call is what sets it.
    WorkspaceView::setPickerInstalled(false);
    registerWorkspacePicker();
    EXPECT_TRUE(WorkspaceView::pickerInstalled());
}

}
