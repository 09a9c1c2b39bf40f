/*
 * Tests the sidebar from its model up to its drawn rows. The fixtures build stores over a
 * temporary home, then a model over those stores, and the view fixture adds a shown view over that
 * model. A pick goes through the model to the panes or the window callbacks, and the highlight is
 * then worked out from what those show. Hover cards and delayed checks run on a shared manual
 * clock, while folder reads finish later on workers, so tests step the clock for the first and
 * wait for the second. Rows can be rebuilt after a change, so tests look them up again instead of
 * keeping pointers.
 */
#include "SidebarStores.h"
#include "support/Eventually.h"
#include "support/UnnamedParts.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarComputerHover.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/views/SidebarComputerRow.h"
#include "browser/sidebar/views/SidebarComputerSummary.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/preview/FolderGlance.h"
#include "browser/preview/views/FolderGlanceView.h"
#include "browser/sidebar/views/SidebarView.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/OsRelease.h"
#include "platform/SharedInstances.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"
#include "settings/ShortcutAction.h"

#include <gtest/gtest.h>
#include <atomic>

#include <QFontMetricsF>
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMenu>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QPushButton>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace {

using Kind = SidebarSelection::Kind;

// The favourites are made in the order Documents, Work, home, and tests refer to them by the
// indexes 0, 1 and 2. "Other" exists on disk but is no favourite, which gives a folder that no row
// leads to.
class SidebarTest : public SidebarStores {
protected:
    void SetUp() override
    {
        docs = home.folder(QStringLiteral("Documents"));
        work = home.folder(QStringLiteral("Work"));
        other = home.folder(QStringLiteral("Other"));
        // The stores have to be made before the model, since the model is constructed from them by
        // dereferencing their pointers.
        makeStores(QStringList{docs, work, home.path()});
        SidebarWindow window;
        // The Free Up Space state is just a flag in the fixture, read and written through these
        // two callbacks. Setting the flag directly sends no signal, so a model asked again sees
        // the change but nothing is told of it. The window's other callbacks stay unset here.
        window.showsBrushUp = [this] { return brushUp; };
        window.setShowsBrushUp = [this](bool on) { brushUp = on; };
        model = std::make_unique<SidebarModel>(*panes, *settings, *saved, *locations, window);
    }
    DirectoryModel &pane() { return *panes->active(); }
    // The id is looked up by the present position, so after a reorder the same index gives another
    // favourite. The index must be in range.
    QUuid favoriteId(int i) { return saved->favorites().at(i).id; }
    // Collects the section keys of the header entries in display order. A section that has gone
    // entirely leaves no header, which is how the tests see that it was removed.
    QStringList sectionTitles()
    {
        QStringList list;
        for (const SidebarEntry &entry : model->entries())
            if (entry.type == SidebarEntry::Type::header)
                list << entry.section;
        return list;
    }

    QString docs, work, other;
    bool brushUp = false;
};

TEST_F(SidebarTest, TheHighlightFollowsWhatTheWindowShows)
{
    pane().navigate(docs);
    EXPECT_EQ(model->shownSelection(), SidebarSelection::favorite(favoriteId(0)));
    pane().navigate(other);
    EXPECT_EQ(model->shownSelection(), std::nullopt);
    // The pane still shows a folder here, so this also fixes the precedence: Free Up Space wins
    // over the folder. It is turned off again before pages are tried.
    brushUp = true;
    EXPECT_EQ(model->shownSelection(), SidebarSelection::of(Kind::brushUp));
    brushUp = false;
    panes->setPage(PanesPage::of(PanesPage::Kind::apps));
    EXPECT_EQ(model->shownSelection(), SidebarSelection::of(Kind::apps));
    panes->setPage(PanesPage::bookmarks(BookmarkScope::favourites()));
    EXPECT_EQ(model->shownSelection(), SidebarSelection::bookmarks(BookmarkScope::favourites()));
    // The page is cleared before the workspace is opened, so the last check sees the workspace
    // without a page competing for the highlight.
    panes->setPage(std::nullopt);
    const QUuid workspace = QUuid::createUuid();
    panes->setOpenWorkspace(workspace);
    EXPECT_EQ(model->shownSelection(), SidebarSelection::workspace(workspace));
}

TEST_F(SidebarTest, AFolderThatIsBothAFavouriteAndALocationKeepsTheRowTheUserClicked)
{
    // The home folder is the third favourite and also a location, so two rows lead to one path.
    // Paths are cleaned before comparison so that a difference in spelling doesn't matter.
    const QString homePath = QDir::cleanPath(home.path());
    pane().navigate(homePath);
    EXPECT_EQ(model->shownSelection(), SidebarSelection::favorite(favoriteId(2))) << "favourites come before locations";
    model->pick(SidebarSelection::location(homePath));
    EXPECT_EQ(model->shownSelection(), SidebarSelection::location(homePath));
    pane().navigate(docs);
    EXPECT_EQ(model->shownSelection(), SidebarSelection::favorite(favoriteId(0)));
    // Going to Documents in between moves the highlight away. Coming back must restore the
    // location row, so the pick has to be remembered past a visit elsewhere and not just until the
    // next navigation.
    pane().goBack();
    EXPECT_EQ(QDir::cleanPath(pane().currentFolder()), homePath);
    EXPECT_EQ(model->shownSelection(), SidebarSelection::location(homePath)) << "the picked row wins again";
}

TEST_F(SidebarTest, PickingRowsChangesTheWindowAndLeavesFreeUpSpace)
{
    model->pick(SidebarSelection::of(Kind::brushUp));
    EXPECT_TRUE(brushUp);
    // Picking a page has to switch Free Up Space off as well as set the page. Otherwise the flag
    // would go on winning the highlight.
    model->pick(SidebarSelection::of(Kind::packages));
    EXPECT_FALSE(brushUp);
    EXPECT_EQ(panes->page(), PanesPage::of(PanesPage::Kind::packages));
    model->pick(SidebarSelection::favorite(favoriteId(1)));
    // A folder pick clears the page for the same reason: with the page still set, the pane would
    // have moved but the window would go on showing Packages.
    EXPECT_EQ(panes->page(), std::nullopt);
    EXPECT_EQ(QDir::cleanPath(pane().currentFolder()), QDir::cleanPath(work));
    model->pick(SidebarSelection::of(Kind::aboutComputer));
    EXPECT_EQ(panes->page(), PanesPage::of(PanesPage::Kind::aboutComputer));
    model->pick(SidebarSelection::of(Kind::home));
    EXPECT_EQ(model->shownSelection(), SidebarSelection::of(Kind::home));
}

TEST_F(SidebarTest, AMissingFavouriteAsksWhereItIsAndANotConnectedOneSaysSo)
{
    QSignalSpy locate(model.get(), &SidebarModel::locateRequested);
    // The favourites are changed in a copy and written back as a whole. The ids travel with the
    // copy, so favoriteId still finds the same entries.
    QList<SavedFolders::Favorite> favorites = saved->favorites();
    favorites[0].isMissing = true;
    favorites[1].isMissing = true;
    // The second favourite carries both flags on purpose. Not connected has to win over missing:
    // the user is told so and isn't asked to locate a folder that may come back with its drive.
    favorites[1].isNotConnected = true;
    saved->setFavorites(favorites);
    const QString before = pane().currentFolder();
    model->pick(SidebarSelection::favorite(favoriteId(0)));
    ASSERT_EQ(locate.count(), 1);
    EXPECT_EQ(locate.first().first().toUuid(), favoriteId(0));
    model->pick(SidebarSelection::favorite(favoriteId(1)));
    ASSERT_TRUE(pane().actions().toast());
    EXPECT_EQ(pane().actions().toast()->message, SidebarModel::notConnectedText(QStringLiteral("Work")));
    EXPECT_TRUE(pane().actions().toast()->isError) << "the folder could not be opened";
    EXPECT_EQ(pane().currentFolder(), before);
    // The count is still 1 from the first pick, which shows that the not-connected favourite sent
    // no locate request.
    EXPECT_EQ(locate.count(), 1);
    const QList<SidebarEntry> entries = model->entries();
    // Entries of several kinds share one list, so the row is found by its favourite index and not
    // by its position in the list.
    const auto row = std::find_if(entries.begin(), entries.end(), [](const SidebarEntry &e) { return e.favoriteIndex == 1; });
    ASSERT_NE(row, entries.end());
    EXPECT_EQ(row->symbol, QStringLiteral("externaldrive.badge.xmark"));
    EXPECT_TRUE(row->secondary);
}

TEST_F(SidebarTest, HidingEveryToolRemovesTheSectionAndTheLastToastPointsToSettings)
{
    EXPECT_TRUE(sectionTitles().contains(QStringLiteral("Tools")));
    model->hideTool(SidebarTool::installed);
    // While another tool is still visible the Tools title remains, so the toast can send the user
    // to its menu. Once the last tool is hidden that title is gone, and the toast has to name the
    // settings page instead.
    EXPECT_TRUE(pane().actions().toast()->message.contains(QStringLiteral("Right-click Tools")));
    model->hideTool(SidebarTool::agents);
    model->hideTool(SidebarTool::applications);
    // Three tools are hidden and Free Up Space remains, so the section must still be there. Only
    // the fourth hide empties it.
    EXPECT_TRUE(sectionTitles().contains(QStringLiteral("Tools")));
    model->hideTool(SidebarTool::freeUpSpace);
    EXPECT_FALSE(sectionTitles().contains(QStringLiteral("Tools")));
    EXPECT_TRUE(pane().actions().toast()->message.contains(QStringLiteral("Settings › Window › Sidebar Tools")));
    model->showAllTools();
    EXPECT_TRUE(sectionTitles().contains(QStringLiteral("Tools")));
}

TEST_F(SidebarTest, HiddenLocationsLeaveTheRowsAndAddingOneToFavouritesSaysHowItWent)
{
    // The locations are read in the background. Taking the last row before that ends could pick
    // the wrong one or find an empty list.
    ASSERT_EVENTUALLY(!locations->isReading());
    const SidebarLocation trash = locations->rows().last();
    model->hideLocation(trash);
    for (const SidebarLocation &row : model->visibleLocations())
        EXPECT_NE(row.id(), trash.id());
    EXPECT_EQ(model->hiddenLocations(), QList<SidebarLocation>{trash});
    model->showAllLocations();
    EXPECT_FALSE(model->anyLocationHidden());
    // The folder is read off the main thread: the toast follows.
    model->addLocationToFavorites(trash);
    // The toast pointer is tested before its message is read, because this condition is evaluated
    // repeatedly and may run before any toast exists.
    ASSERT_EVENTUALLY(pane().actions().toast() && pane().actions().toast()->message.startsWith(QStringLiteral("Added")));
    model->addLocationToFavorites(trash);
    ASSERT_EVENTUALLY(pane().actions().toast() && pane().actions().toast()->message.contains(QStringLiteral("already in Favourites")));
}

TEST_F(SidebarTest, FoldedSectionsShowTheirHeaderOnly)
{
    model->setSectionFolded(QStringLiteral("Favorites"), true);
    for (const SidebarEntry &entry : model->entries())
        EXPECT_FALSE(entry.section == QLatin1String("Favorites") && entry.type != SidebarEntry::Type::header);
    // The fold is also looked up in the settings, so it is shown to be kept there and not just in
    // the model's list of entries.
    EXPECT_TRUE(settings->isSidebarSectionFolded(QStringLiteral("Favorites")));
}

TEST_F(SidebarTest, WithoutTheirFeaturesTheNewRowsAndSearchAreDisabled)
{
    // The fixture supplies no callback for starting a workspace, so the rows and plus buttons that
    // would need one must be present but disabled. The header check is limited to those with a
    // plus, since a header without one has nothing to disable.
    for (const SidebarEntry &entry : model->entries()) {
        if (entry.type == SidebarEntry::Type::button) {
            EXPECT_FALSE(entry.enabled) << qPrintable(entry.title);
        }
        if (entry.type == SidebarEntry::Type::header && entry.hasAdd) {
            EXPECT_FALSE(entry.enabled) << qPrintable(entry.section);
        }
    }
    EXPECT_FALSE(model->canSearch());
}

TEST_F(SidebarTest, HelpTagsWriteShortcutsInThisSystemsNotation)
{
    // A character class, so a single one of these four key signs anywhere in a help text is enough
    // to fail it.
    const QRegularExpression otherKeys(QStringLiteral("[⌘⌥⇧⌃]"));
    QStringList helps;
    for (const SidebarEntry &entry : model->entries())
        helps << entry.addHelp << entry.help;
    // Some buttons belong to the view and not to the model's entries. Their tool tips are gathered
    // from the widgets so that they face the same check.
    SidebarView view(*model);
    for (QAbstractButton *button : view.findChildren<QAbstractButton *>())
        helps << button->toolTip();
    for (const QString &help : helps)
        EXPECT_FALSE(help.contains(otherKeys)) << qPrintable(help);
    const QString keys = ShortcutActions::shortcutText(ShortcutAction::newWorkspace);
    // With no shortcut text the expected string would end in empty brackets, so the comparison
    // below needs a real one first.
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_TRUE(helps.contains(QStringLiteral("New Workspace… (") + keys + QLatin1Char(')')));
}

// A moment after the sidebar shows it checks its favourites; going away before that, it
// checks at once instead, and no check is left waiting after it has gone.
TEST_F(SidebarTest, TheFirstCheckComesAMomentAfterShowingOrAtOnceWhenTheSidebarGoesFirst)
{
    ManualClock clock;
    Clock::setShared(&clock);
    // Supplies a fixed Trash and a single mount point, so the check doesn't depend on which drives
    // the test machine has.
    saved->setMachine([this] {
        SavedFolders::Machine machine;
        machine.trash = home.path(QStringLiteral("Trash"));
        machine.mountPoints = {QStringLiteral("/")};
        return machine;
    });
    struct Case {
        const char *name;
        double shownFor;
        bool checkedWhileShown;
        bool checkedOnGoing;
    };
    // The two times bracket the delay. In the first case the clock moves 0.01 and then 0.19, and
    // at 0.2 no check has begun, so hiding must start one. In the second it moves 0.01 and 0.49,
    // and by 0.5 the check has begun, so hiding must not start another.
    const Case cases[] = {
        {"gone before its check", 0.2, false, true},
        {"gone after its check", 0.5, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clock.advance(60); // the last check is old by now
        SidebarView view(*model);
        view.show();
        clock.advance(0.01);
        EXPECT_FALSE(saved->isRefreshing()) << "not at once";
        clock.advance(c.shownFor - 0.01);
        EXPECT_EQ(saved->isRefreshing(), c.checkedWhileShown);
        // A check begun while shown has to finish first. Otherwise the one seen after hiding could
        // be the old one still running, not a new one.
        ASSERT_EVENTUALLY(!saved->isRefreshing());
        view.hide();
        EXPECT_EQ(saved->isRefreshing(), c.checkedOnGoing);
        ASSERT_EVENTUALLY(!saved->isRefreshing());
        // Moves far past the delay after the view was hidden, so a timer left behind would fire
        // here and show up as a new check.
        clock.advance(60);
        EXPECT_FALSE(saved->isRefreshing()) << "no check is left waiting";
    }
    // Withdraws the local clock before it is destroyed at the end of the test.
    Clock::setShared(nullptr);
}

// ---- The view: drops and menus

class SidebarViewTest : public SidebarTest {
protected:
    // The base fixture goes first because the view is built on its model. The view is shown and
    // its events processed before a test starts, since drops and hovers are worked out from the
    // rows' laid-out geometry.
    void SetUp() override
    {
        SidebarTest::SetUp();
        view = std::make_unique<SidebarView>(*model);
        view->resize(240, 900);
        view->show();
        QCoreApplication::processEvents();
    }
    // Gives null when no row carries that index. The pointer is good until the rows are next
    // rebuilt, so callers ask again after a change.
    SidebarRow *favoriteRow(int index)
    {
        for (SidebarRow *row : view->rows())
            if (row->entry().favoriteIndex == index)
                return row;
        return nullptr;
    }
    // Gives a point in view coordinates, halfway across the row and at the given share of its
    // height. For a row 100 wide and 30 high, 0.9 is (50, 27) within the row. A share near 1 drops
    // after the row, one near 0 before it.
    QPoint at(SidebarRow *row, double fraction)
    {
        return row->mapTo(view.get(), QPoint(row->width() / 2, int(row->height() * fraction)));
    }
    QStringList favoritePaths()
    {
        QStringList list;
        for (const SavedFolders::Favorite &favorite : saved->favorites())
            list << favorite.path;
        return list;
    }
    // Held by the derived fixture, so it is destroyed before the inherited model that it was built
    // on.
    std::unique_ptr<SidebarView> view;
};

TEST_F(SidebarViewTest, DraggingAFavouriteReordersTheList)
{
    const QStringList before = favoritePaths();
    QMimeData mime;
    // The payload is the index of the dragged favourite, written as text. Dropping 0 low on the
    // row of 2 puts it after the last one, so the order 0, 1, 2 becomes 1, 2, 0.
    mime.setData(SidebarView::kFavoriteMime, "0");
    ASSERT_TRUE(favoriteRow(2));
    EXPECT_TRUE(view->handleDrop(&mime, at(favoriteRow(2), 0.9), view.get(), Qt::NoModifier));
    EXPECT_EQ(favoritePaths(), QStringList({before[1], before[2], before[0]}));
    // The fourth state to tell apart is the source widget: null stands for a drag from elsewhere,
    // where an index into this list has no meaning.
    EXPECT_FALSE(view->handleDrop(&mime, at(favoriteRow(0), 0.9), nullptr, Qt::NoModifier))
        << "the favourite type is taken from this program only";
}

TEST_F(SidebarViewTest, FoldersDroppedBetweenRowsAreAddedThereAndALocationOnlyFromThisProgram)
{
    const QString a = home.folder(QStringLiteral("New A"));
    const QString b = home.folder(QStringLiteral("New B"));
    QMimeData mime;
    // A text file sits between the two folders. It has to be passed over without breaking the
    // drop: three favourites become five, and the new ones stand at indexes 1 and 2 in the order
    // they were dragged.
    mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(home.file(QStringLiteral("x.txt"))), QUrl::fromLocalFile(b)});
    EXPECT_TRUE(view->handleDrop(&mime, at(favoriteRow(0), 0.95), nullptr, Qt::NoModifier));
    ASSERT_EVENTUALLY(favoritePaths().size() == 5); // read off the main thread
    EXPECT_EQ(favoritePaths().mid(1, 2), QStringList({a, b}));
    QCoreApplication::processEvents(); // the rebuilt rows are shown

    const QString c = home.folder(QStringLiteral("Place"));
    QMimeData location;
    // The location type carries the path itself as UTF-8, not an index. It is first offered
    // without a source widget and must be refused with the list untouched, then accepted from the
    // view and placed first.
    location.setData(SidebarView::kLocationMime, c.toUtf8());
    EXPECT_FALSE(view->handleDrop(&location, at(favoriteRow(0), 0.05), nullptr, Qt::NoModifier));
    EXPECT_FALSE(favoritePaths().contains(c));
    EXPECT_TRUE(view->handleDrop(&location, at(favoriteRow(0), 0.05), view.get(), Qt::NoModifier));
    ASSERT_EVENTUALLY(favoritePaths().first() == c);
}

// A favourite's help tag shows its path as typed.
TEST_F(SidebarViewTest, AFavouritesHelpShowsItsPathAsTyped)
{
    // The folder's name holds a markup tag. A tool tip that took the path for rich text would
    // swallow the tag and show a different name.
    const QString odd = home.folder(QStringLiteral("<b>odd"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(odd)});
    ASSERT_TRUE(view->handleDrop(&mime, at(favoriteRow(0), 0.95), nullptr, Qt::NoModifier));
    ASSERT_EVENTUALLY(favoritePaths().contains(odd)); // read off the main thread
    QCoreApplication::processEvents(); // the rebuilt rows are shown
    SidebarRow *row = favoriteRow(1);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->helpAt(QPoint(10, row->height() / 2)), odd);
    QHelpEvent help(QEvent::ToolTip, QPoint(10, row->height() / 2), row->mapToGlobal(QPoint(10, row->height() / 2)));
    QApplication::sendEvent(row, &help);
    const QString tip = QToolTip::text();
    // The tip may be escaped markup or plain text, so it is compared as it would be drawn: rich
    // text is rendered and read back, plain text is taken as it is.
    QTextDocument drawn;
    drawn.setHtml(tip);
    EXPECT_EQ(Qt::mightBeRichText(tip) ? drawn.toPlainText() : tip, odd);
    QToolTip::hideText();
}

TEST_F(SidebarViewTest, AFavouritesPathTagStaysAwayWhileItsGlanceShows)
{
    ManualClock clock;
    Clock::setShared(&clock);
    // Replaces the condition for opening with a plain yes, so that in this test the glance waits
    // on the clock alone.
    view->glanceHover().mayOpen = [] { return true; };
    SidebarRow *row = favoriteRow(0);
    ASSERT_TRUE(row);
    const QPoint inside(10, row->height() / 2);
    QHelpEvent before(QEvent::ToolTip, inside, row->mapToGlobal(inside));
    QApplication::sendEvent(row, &before);
    EXPECT_FALSE(QToolTip::text().isEmpty()) << "without a glance the row tells its path";

    const QPointF local(inside);
    QEnterEvent enter(local, local, QPointF(row->mapToGlobal(inside)));
    QCoreApplication::sendEvent(row, &enter);
    // The extra 0.01 puts the clock clearly past the opening delay, so the result doesn't hang on
    // how an exact match is treated.
    clock.advance(view->glanceHover().opensAfter + 0.01);
    ASSERT_TRUE(view->glancePanel() && view->glancePanel()->isVisible());
    // A tag being hidden fades for a moment before it goes.
    ASSERT_EVENTUALLY(!QToolTip::isVisible()); // the tag shown before goes as the glance opens
    // The same event that brought up the path before is sent again. The glance being open is what
    // has to make the difference.
    QHelpEvent during(QEvent::ToolTip, inside, row->mapToGlobal(inside));
    QApplication::sendEvent(row, &during);
    QApplication::processEvents();
    EXPECT_FALSE(QToolTip::isVisible()) << "it would lie over the glance's filter field";
    view->glanceHover().dismiss();
    QToolTip::hideText();
    Clock::setShared(nullptr);
}

// A file chosen in a favourite's glance is checked and opened on a worker (a drive that
// doesn't answer holds no window); a program opens its folder instead, and a failure is told
// over the window without holding it.
TEST_F(SidebarViewTest, AFileOpenedFromAGlanceIsCheckedAndOpenedOffTheMainThread)
{
    // The file lies in Documents, the first favourite, so the glance of row 0 lists exactly this
    // one name.
    const QString file = home.file(QStringLiteral("Documents/notes.txt"), "notes");
    struct Case {
        const char *name;
        // An empty result stands for a program, which is not opened but has its folder shown. A
        // result that is present reports how the opening went, and its message is what the user is
        // told on failure.
        std::optional<Opener::Result> result;
        bool opensItsFolder;
        bool tellsAFailure;
    };
    const QList<Case> cases{
        {"a document opens", Opener::Result{Opener::Status::Started, {}}, false, false},
        {"a program opens its folder", std::nullopt, true, false},
        {"a failure is told", Opener::Result{Opener::Status::NoApplication, QStringLiteral("Nothing opens it.")}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        Clock::setShared(&clock);
        // Starting in Work makes both outcomes visible: the highlight moves to Documents if the
        // folder is opened, and otherwise has to stay on Work.
        pane().navigate(work);
        ASSERT_EVENTUALLY(model->shownSelection() == SidebarSelection::favorite(favoriteId(1)));
        // The hook runs on a worker thread while the test reads from the main one. The counters
        // are therefore atomic and the list of paths is guarded by a mutex.
        std::atomic<int> asked{0};
        std::atomic<int> onMainThread{0};
        QStringList paths;
        QMutex guard;
        view->openGlanceFile = [&, result = c.result](const QString &path) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++onMainThread;
            {
                QMutexLocker lock(&guard);
                paths << path;
            }
            // Raised last, after the path is stored. Once the test has seen the count reach 1,
            // both the path and the thread check are already recorded.
            ++asked;
            return result;
        };
        view->glanceHover().dismiss();
        view->glanceHover().mayOpen = [] { return true; };
        SidebarRow *row = favoriteRow(0);
        ASSERT_TRUE(row);
        const QPointF inside(10, row->height() / 2);
        QEnterEvent enter(inside, inside, QPointF(row->mapToGlobal(inside.toPoint())));
        QCoreApplication::sendEvent(row, &enter);
        clock.advance(view->glanceHover().opensAfter + 0.01);
        ASSERT_TRUE(view->glancePanel());
        // The panel can be open before its folder has been read, so its names and rows are used
        // after loading has finished.
        ASSERT_EVENTUALLY(view->glancePanel()->isLoaded());
        ASSERT_EQ(view->glancePanel()->listedNames(), QStringList{QStringLiteral("notes.txt")});
        view->glancePanel()->openRow(0);
        // The manual clock is withdrawn as soon as the row has been opened, ahead of the waits
        // below and before the clock goes out of scope with this pass.
        Clock::setShared(nullptr);
        ASSERT_EVENTUALLY(asked == 1);
        EXPECT_EQ(onMainThread, 0) << "the check and the opening ran on the main thread";
        {
            QMutexLocker lock(&guard);
            EXPECT_EQ(paths, QStringList{file});
        }
        if (c.opensItsFolder) {
            ASSERT_EVENTUALLY(model->shownSelection() == SidebarSelection::favorite(favoriteId(0)));
        }
        QMessageBox *box = nullptr;
        if (c.tellsAFailure) {
            // The box is assigned inside the condition, since it appears some time after the
            // worker reports back and has to be searched for again on each try.
            ASSERT_EVENTUALLY((box = view->window()->findChild<QMessageBox *>()) && box->isVisible());
            EXPECT_EQ(box->windowModality(), Qt::WindowModal) << "told over the window, never holding it";
            EXPECT_EQ(box->text(), QStringLiteral("Nothing opens it."));
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Couldn't open “notes.txt”"));
            // The box may delete itself when closed. The guarded pointer then turns null, so the
            // wait accepts a box that has gone as well as one that is just hidden, and the next
            // case doesn't find it again.
            const QPointer<QMessageBox> shown(box);
            box->close();
            ASSERT_EVENTUALLY(!shown || !shown->isVisible());
        } else {
            // Handles events already queued before looking, so that a box waiting to be shown has
            // a chance to appear and fail the check.
            QCoreApplication::processEvents();
            EXPECT_FALSE(view->window()->findChild<QMessageBox *>()) << "nothing to tell";
        }
        if (!c.opensItsFolder) {
            EXPECT_EQ(model->shownSelection(), SidebarSelection::favorite(favoriteId(1))) << "the pane stays";
        }
    }
}

TEST_F(SidebarViewTest, AGlanceClosesWhenTheHighlightMovesAndOnlyThen)
{
    ManualClock clock;
    Clock::setShared(&clock);
    struct Case {
        const char *name;
        std::function<void()> change;
        bool closes;
    };
    // The glance belongs to the row of Work while the highlight is on Documents. What closes it is
    // the highlight moving, even when it moves to the glance's own row. Rebuilt rows or a fresh
    // read of the same folder leave the highlight where it was, so the glance must outlive them.
    const QList<Case> cases{
        {"the pane goes to another favourite", [this] { pane().navigate(work); }, true},
        {"the pane goes where no row leads", [this] { pane().navigate(other); }, true},
        {"a page is shown", [this] { panes->setPage(PanesPage::of(PanesPage::Kind::apps)); }, true},
        {"the rows are rebuilt on the same place", [this] { settings->setToolHidden(SidebarTool::agents, true); }, false},
        {"the same folder is read again", [this] { pane().navigate(docs); }, false},
        // Last: the fixture's Free Up Space flag changes without a signal, so it is not reset.
        {"Free Up Space is picked", [this] { model->pick(SidebarSelection::of(Kind::brushUp)); }, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Each pass goes back to the same start: no page, Documents in the pane and the agents
        // tool visible. Without the last reset, hiding that tool in its case might change nothing
        // and rebuild no rows.
        brushUp = false;
        panes->setPage(std::nullopt);
        pane().navigate(docs);
        settings->setToolHidden(SidebarTool::agents, false);
        QCoreApplication::processEvents();
        view->glanceHover().dismiss();
        view->glanceHover().mayOpen = [] { return true; };
        SidebarRow *row = favoriteRow(1);
        ASSERT_TRUE(row);
        const QPointF inside(10, row->height() / 2);
        QEnterEvent enter(inside, inside, QPointF(row->mapToGlobal(inside.toPoint())));
        QCoreApplication::sendEvent(row, &enter);
        clock.advance(view->glanceHover().opensAfter + 0.01);
        ASSERT_TRUE(view->glanceHover().shown());
        ASSERT_TRUE(view->glancePanel() && view->glancePanel()->isVisible());
        view->glanceHover().hold(); // as when the user types in its filter: only a dismissal closes it

        test.change();
        QCoreApplication::processEvents();
        // Both the hover state and the panel are compared. A glance that was forgotten but still
        // visible, or hidden but still counted as shown, fails one of the two.
        EXPECT_EQ(!view->glanceHover().shown(), test.closes);
        EXPECT_EQ(!(view->glancePanel() && view->glancePanel()->isVisible()), test.closes);
    }
    view->glanceHover().dismiss();
    Clock::setShared(nullptr);
}

// Under a theme with the retro look the sidebar is a column of task panes: a
// gradient behind it, each section headed by the look's title bar and its rows on the pane
// body, and the computer row on the pane body too. Other themes draw none of it.
TEST_F(SidebarTest, TheRetroLookDrawsTheSidebarAsTaskPanes)
{
    // Allows a difference of 10 in each colour channel, which absorbs blending along a gradient. A
    // red of 200 matches 210 but not 211.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10
            && std::abs(a.blue() - b.blue()) <= 10;
    };
    // Copied by value before the shared instances are reset in the loop. The modern theme is
    // compared with these same colours, and there each comparison has to come out false.
    const RetroLook look = *ThemePalette::of(AppTheme::retroBlue).retroLook;
    for (const char *theme : {"retroBlue", "modern"}) {
        SCOPED_TRACE(theme);
        const bool retro = QLatin1String(theme) == QLatin1String("retroBlue");
        // The reset comes before the new theme is stored, and the assert after it confirms that
        // the palette has followed. Without that, a stale palette would make the pixel checks
        // meaningless.
        SharedInstances::resetAll();
        Defaults::shared().setText(QStringLiteral("theme"), QString::fromLatin1(theme));
        ASSERT_EQ(bool(ThemePalette::current().retroLook), retro);
        SidebarView view(*model);
        view.resize(240, 900);
        view.show();
        QCoreApplication::processEvents();
        const QImage image = view.grab().toImage();
        // Takes a point inside a part of the sidebar and reads the picture of the whole view
        // there, so what is tested includes the background behind that part.
        const auto pixel = [&](QWidget *part, int x, int y) { return image.pixelColor(part->mapTo(&view, QPoint(x, y))); };

        EXPECT_EQ(near(image.pixelColor(2, 2), look.paneTop.color()), retro) << "the gradient starts at the top";
        // The lowest line can belong either to the gradient or to the computer row's pane body, so
        // a match with either one counts as the retro look.
        EXPECT_EQ(near(image.pixelColor(2, view.height() - 2), look.paneBottom.color())
                      || near(pixel(view.computerRow(), 2, view.computerRow()->height() - 2), look.paneBody.color()),
                  retro);
        SidebarRow *header = nullptr;
        SidebarRow *tool = nullptr;
        // Takes the first Tools header and the first row under it. The null tests keep a later row
        // from replacing either.
        for (SidebarRow *row : view.rows()) {
            if (!header && row->entry().type == SidebarEntry::Type::header && row->entry().section == QLatin1String("Tools"))
                header = row;
            if (!tool && row->entry().section == QLatin1String("Tools") && row->entry().type != SidebarEntry::Type::header)
                tool = row;
        }
        ASSERT_TRUE(header && tool);
        EXPECT_EQ(near(pixel(header, 12, header->height() - 8), look.headerStart.color()), retro) << "the title bar";
        // The rows' lane starts 14 points in (the title bar 10).
        EXPECT_EQ(near(pixel(tool, 16, 2), look.paneBody.color()), retro) << "the rows stand on the pane body";
        EXPECT_EQ(near(pixel(view.computerRow(), 3, 3), look.paneBody.color()), retro);
    }
    // Drops the instances made under the last theme, so that they don't carry over into the next
    // test.
    SharedInstances::resetAll();
}

TEST_F(SidebarViewTest, OnTheFirstLaunchLocationsIsFoldedVisiblyAndUnfoldsToTheComputersPlaces)
{
    SidebarRow *header = nullptr;
    for (SidebarRow *row : view->rows())
        if (row->entry().type == SidebarEntry::Type::header && row->entry().section == QLatin1String("Locations"))
            header = row;
    ASSERT_TRUE(header);
    ASSERT_TRUE(header->entry().folded) << "the first launch folds Locations";
    EXPECT_TRUE(header->accessibleName().contains(QStringLiteral("folded")));

    // Without the pointer over it, a folded header still draws its fold control, so it
    // does not read as an empty section.
    SidebarEntry open = header->entry();
    open.folded = false;
    // Two rows that differ in the fold state alone are drawn outside the view. Neither has the
    // pointer over it, so a difference between the pictures has to come from how the fold is
    // drawn.
    SidebarRow folded(header->entry(), 1.0);
    SidebarRow unfolded(open, 1.0);
    folded.resize(240, folded.sizeHint().height());
    unfolded.resize(240, unfolded.sizeHint().height());
    EXPECT_NE(folded.grab().toImage(), unfolded.grab().toImage());

    // The signal is sent directly, as a click on the fold control would do. The rows are then read
    // afresh, and the header pointer isn't used again because unfolding may have rebuilt them.
    Q_EMIT header->foldClicked();
    QStringList places;
    for (SidebarRow *row : view->rows())
        if (row->entry().section == QLatin1String("Locations") && row->entry().type == SidebarEntry::Type::row)
            places << row->entry().path;
    EXPECT_EQ(places, QStringList({home.path(), QStringLiteral("/"), home.path(QStringLiteral("Trash"))}))
        << "no removable drive: the home folder, the startup disk and the Trash";
}

TEST_F(SidebarViewTest, RestingOnTheComputerRowShowsItsCardAndAClickOpensAboutAtOnce)
{
    ManualClock clock;
    Clock::setShared(&clock);
    // The card is made when it is first wanted, not with every sidebar.
    EXPECT_EQ(view->findChild<SidebarComputerSummary *>(), nullptr);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(view->computerRow(), &enter);
    // The pointer has entered but the delay hasn't passed, so the card must not even have been
    // made yet.
    EXPECT_EQ(view->findChild<SidebarComputerSummary *>(), nullptr);
    clock.advance(SidebarComputerHover::kOpensAfter + 0.01);
    EXPECT_TRUE(view->computerSummary()->isVisible());
    // The card may overlap the top of the row by up to 6 pixels and still count as being above it.
    EXPECT_LE(view->computerSummary()->geometry().bottom(), view->computerRow()->geometry().top() + 6) << "above the row";
    EXPECT_TRUE(view->computerSummary()->texts().contains(OsRelease::systemName()));

    QTest::mouseClick(view->computerRow(), Qt::LeftButton);
    EXPECT_FALSE(view->computerSummary()->isVisible()) << "gone without waiting for its delay";
    EXPECT_EQ(model->shownSelection(), SidebarSelection::of(Kind::aboutComputer));
    // A second later the card must still be hidden, so the click has to cancel a pending opening
    // as well as close the open card.
    clock.advance(1);
    EXPECT_FALSE(view->computerSummary()->isVisible());
    Clock::setShared(nullptr);
}

TEST_F(SidebarViewTest, RowsWhosePageIsNotInTheProgramAreGreyedOutAndOpenNothing)
{
    SidebarWindow window;
    // Answers no for three pages and yes for the others. The agents row below is the counterpart
    // that shows the rest of the section stays usable.
    window.hasPage = [](Kind kind) { return kind != Kind::packages && kind != Kind::home && kind != Kind::aboutComputer; };
    // A second model over the same stores, with its own window callbacks. The fixture's model sets
    // no such callback and so serves at the end as the case where nothing is missing.
    SidebarModel lacking(*panes, *settings, *saved, *locations, window);
    SidebarView lackingView(lacking);
    lackingView.resize(240, 900);
    lackingView.show();
    QCoreApplication::processEvents();

    SidebarRow *installed = lackingView.rowFor(SidebarSelection::of(Kind::packages));
    SidebarRow *agents = lackingView.rowFor(SidebarSelection::of(Kind::agents));
    ASSERT_TRUE(installed && agents);
    EXPECT_FALSE(installed->isEnabled());
    EXPECT_TRUE(agents->isEnabled());

    const auto before = lacking.shownSelection();
    // The model itself has to refuse these picks. Greyed-out rows stop a click, but a pick can
    // also come from code, as it does here.
    for (Kind kind : {Kind::packages, Kind::home, Kind::aboutComputer}) {
        lacking.pick(SidebarSelection::of(kind));
        EXPECT_EQ(lacking.shownSelection(), before) << int(kind);
    }
    QTest::mouseClick(lackingView.computerRow(), Qt::LeftButton);
    EXPECT_EQ(lacking.shownSelection(), before) << "the computer row only informs";

    QAbstractButton *homeButton = nullptr;
    // The button is found by its accessible name, so this depends on the name given to assistive
    // tools and not on the button's place in the layout.
    for (QAbstractButton *button : lackingView.findChildren<QAbstractButton *>())
        if (button->accessibleName() == QLatin1String("Home"))
            homeButton = button;
    ASSERT_TRUE(homeButton);
    EXPECT_FALSE(homeButton->isEnabled());
    const QList<QPushButton *> about = lackingView.computerSummary()->findChildren<QPushButton *>();
    ASSERT_FALSE(about.isEmpty());
    EXPECT_FALSE(about.first()->isEnabled());

    // With every page present, the same rows work.
    EXPECT_TRUE(view->rowFor(SidebarSelection::of(Kind::packages))->isEnabled());
    model->pick(SidebarSelection::of(Kind::packages));
    EXPECT_EQ(model->shownSelection(), SidebarSelection::of(Kind::packages));
}

TEST_F(SidebarViewTest, ThePlusOfTheWorkspacesTitleSaysWhatItDoes)
{
    SidebarWindow window;
    // An empty function is enough, because it is the presence of the callback that makes the plus
    // available. It is not called in this test.
    window.startNewWorkspace = [] {};
    SidebarModel withCard(*panes, *settings, *saved, *locations, window);
    SidebarView cardView(withCard);
    cardView.resize(240, 900);
    cardView.show();
    QCoreApplication::processEvents();
    SidebarRow *header = nullptr;
    for (SidebarRow *row : cardView.rows())
        if (row->entry().type == SidebarEntry::Type::header && row->entry().section == QLatin1String("Workspaces"))
            header = row;
    ASSERT_TRUE(header);
    const QString help = ShortcutActions::withShortcut(QStringLiteral("New Workspace…"), ShortcutAction::newWorkspace);
    // The help depends on where the pointer is: 20 pixels from the right edge is the plus, 10 from
    // the left is the title. A reader has no pointer position, so the same text must also be the
    // header's description.
    EXPECT_EQ(header->helpAt(QPoint(header->width() - 20, header->height() / 2)), help);
    EXPECT_EQ(header->helpAt(QPoint(10, header->height() / 2)), QString()) << "the title itself has no help tag";
    EXPECT_EQ(header->accessibleDescription(), help);
}

TEST_F(SidebarViewTest, TheHighlightedRowIsMarkedAndClickingARowPicksIt)
{
    pane().navigate(work);
    SidebarRow *row = view->rowFor(SidebarSelection::favorite(favoriteId(1)));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isSelected());
    Q_EMIT view->rowFor(SidebarSelection::favorite(favoriteId(0)))->clicked();
    EXPECT_EQ(QDir::cleanPath(pane().currentFolder()), QDir::cleanPath(docs));
    // The rows are looked up again after the click, since the pick may have rebuilt them. The old
    // highlight has to go as well as the new one appear.
    EXPECT_TRUE(view->rowFor(SidebarSelection::favorite(favoriteId(0)))->isSelected());
    EXPECT_FALSE(view->rowFor(SidebarSelection::favorite(favoriteId(1)))->isSelected());
}

TEST_F(SidebarViewTest, LocatingAMissingFavouritePointsItAtTheChosenFolder)
{
    QList<SavedFolders::Favorite> favorites = saved->favorites();
    favorites[0].isMissing = true;
    saved->setFavorites(favorites);
    const QString chosen = home.folder(QStringLiteral("Found"));
    QString askedName;
    // Stands in for the folder dialog: it keeps the name it was asked about and answers with the
    // chosen folder at once, so no real dialog blocks the test.
    view->askFolder = [&](const QString &name, const QString &) {
        askedName = name;
        return chosen;
    };
    model->pick(SidebarSelection::favorite(favoriteId(0)));
    // Checked without waiting, so the question has to be asked within the pick itself. The new
    // path comes later and needs the wait below.
    EXPECT_EQ(askedName, QStringLiteral("Documents"));
    ASSERT_EVENTUALLY(saved->favorites()[0].path == chosen);
    EXPECT_FALSE(saved->favorites()[0].isMissing);
    EXPECT_EQ(QDir::cleanPath(pane().currentFolder()), chosen);
}

TEST_F(SidebarViewTest, TheToolsTitleMenuShowsEveryToolAndShowAllOnlyWhenOneIsHidden)
{
    SidebarRow *tools = nullptr;
    for (SidebarRow *row : view->rows())
        if (row->entry().type == SidebarEntry::Type::header && row->entry().section == QLatin1String("Tools"))
            tools = row;
    ASSERT_TRUE(tools);
    // The caller owns the menu it gets back, so it is held in a smart pointer. The result can be
    // null, as for the Favorites title at the end of this test.
    std::unique_ptr<QMenu> menu(view->menuFor(tools));
    ASSERT_TRUE(menu);
    QStringList texts;
    QAction *showAll = nullptr;
    for (QAction *action : menu->actions()) {
        texts << action->text();
        if (action->text() == QLatin1String("Show All Tools"))
            showAll = action;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Installed")));
    ASSERT_TRUE(showAll);
    // With no tool hidden the entry is still listed but disabled, so the test first makes sure
    // that it was found and then looks at its state.
    EXPECT_FALSE(showAll->isEnabled());
    for (SidebarRow *row : view->rows())
        if (row->entry().type == SidebarEntry::Type::header && row->entry().section == QLatin1String("Favorites")) {
            EXPECT_EQ(view->menuFor(row), nullptr) << "Favorites has no title menu";
        }
}

}

// A reader presents every line of the sidebar as a button with the line's name, presses it
// as a click does, and hears which one is the current place.
TEST_F(SidebarViewTest, EveryLineIsAButtonAReaderNamesAndPressesAndTheCurrentPlaceIsSelected)
{
    int lines = 0;
    SidebarRow *target = nullptr;
    for (SidebarRow *row : view->rows()) {
        // Headers are skipped here because they act differently: pressing one folds its section
        // and picks no place.
        if (!row->isVisible() || row->entry().type == SidebarEntry::Type::header)
            continue;
        ++lines;
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(element, nullptr);
        const std::string title = row->entry().title.toStdString();
        EXPECT_EQ(element->role(), QAccessible::Button) << title << ": a plain filler is not read as something to press";
        EXPECT_TRUE(element->text(QAccessible::Name).startsWith(row->entry().title)) << title;
        ASSERT_NE(element->actionInterface(), nullptr) << title;
        // The press action has to be offered exactly when the row is enabled, so a reader isn't
        // offered a press on a greyed-out line.
        EXPECT_EQ(element->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()), row->isEnabled())
            << title;
        if (row->entry().selection) {
            EXPECT_TRUE(element->state().selectable) << title;
        }
        // The target must be a favourite that isn't the current place. Pressing one already
        // selected would prove nothing.
        if (!target && row->entry().favoriteIndex >= 0 && row->isEnabled() && !row->isSelected())
            target = row;
    }
    EXPECT_GE(lines, 4);
    ASSERT_TRUE(target);
    ASSERT_TRUE(target->entry().selection);
    // The selection and title are copied out before the press, because the pick may replace the
    // row that they came from.
    const SidebarSelection picked = *target->entry().selection;
    const QString title = target->entry().title;
    QAccessible::queryAccessibleInterface(target)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->shownSelection() == picked) << "pressing from a reader picks the line";
    // The lines may be made anew for the pick: the current one is found by its title.
    int selected = 0;
    for (SidebarRow *row : view->rows()) {
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(row);
        if (!row->entry().selection || !element->state().selected)
            continue;
        ++selected;
        EXPECT_EQ(row->entry().title, title);
    }
    EXPECT_EQ(selected, 1) << "the current place, and only it, is the selected line";

    // In a window too short for every line the sidebar scrolls, and its scroll bar has a name.
    view->resize(240, 220);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->findChild<QScrollArea *>()->verticalScrollBar()->isVisible());
    const QString unnamed = UnnamedParts::unnamedIn(view.get());
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();
}

TEST_F(SidebarViewTest, TheKeyboardReachesASectionHeaderAndFoldsAndUnfoldsIt)
{
    // Finds the header anew on each call, since folding may rebuild the rows and leave an older
    // pointer dangling. The two helpers below rely on it for the same reason.
    const auto header = [this](const QString &section) -> SidebarRow * {
        for (SidebarRow *row : view->rows())
            if (row->entry().type == SidebarEntry::Type::header && row->entry().section == section)
                return row;
        return nullptr;
    };
    const auto folded = [&header] { return header(QStringLiteral("Locations"))->entry().folded; };
    // Gives an empty string when the focus is on an ordinary line or outside the list, so a
    // comparison with a section's name also proves that a header has the focus.
    const auto focusedSection = [this]() -> QString {
        auto *row = qobject_cast<SidebarRow *>(view->focusWidget());
        return row && row->entry().type == SidebarEntry::Type::header ? row->entry().section : QString();
    };
    view->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));

    // The list is one keyboard stop, on the highlighted line (the first line when none is).
    int stops = 0;
    // Counts the rows that Tab can stop at. More than one would make the user tab through the list
    // line by line, and none would shut the keyboard out.
    for (SidebarRow *row : view->rows())
        stops += (row->focusPolicy() & Qt::TabFocus) ? 1 : 0;
    EXPECT_EQ(stops, 1);
    // Every header tells assistive tools whether its section is open.
    int headers = 0;
    for (SidebarRow *row : view->rows()) {
        if (row->entry().type != SidebarEntry::Type::header)
            continue;
        ++headers;
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->role(), QAccessible::Button);
        EXPECT_TRUE(element->text(QAccessible::Name).startsWith(row->entry().title));
        EXPECT_TRUE(element->state().expandable);
        EXPECT_EQ(element->state().collapsed, row->entry().folded) << row->entry().section.toStdString();
        EXPECT_EQ(element->state().expanded, !row->entry().folded) << row->entry().section.toStdString();
    }
    EXPECT_GE(headers, 3);

    // Down from the line above lands on the Locations header, which becomes the stop; Tab
    // leaves the list from any line.
    ASSERT_TRUE(header(QStringLiteral("Locations")));
    ASSERT_TRUE(folded());
    const int at = int(view->rows().indexOf(header(QStringLiteral("Locations"))));
    // There must be a line above the header, as the steps below index the row just before it.
    ASSERT_GT(at, 0);
    view->rows().at(at - 1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->focusWidget(), Qt::Key_Down);
    ASSERT_EQ(focusedSection(), QStringLiteral("Locations"));
    EXPECT_TRUE(header(QStringLiteral("Locations"))->focusPolicy() & Qt::TabFocus);
    // The stop has moved and not been added to: the line above loses it when the header gains it,
    // which keeps the count at one.
    EXPECT_FALSE(view->rows().at(at - 1)->focusPolicy() & Qt::TabFocus);
    // Up and Down walk the lines through the header, picking nothing on the way.
    const std::optional<SidebarSelection> before = model->shownSelection();
    QTest::keyClick(view->focusWidget(), Qt::Key_Up);
    EXPECT_EQ(view->focusWidget(), view->rows().at(at - 1));
    QTest::keyClick(view->focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focusedSection(), QStringLiteral("Locations"));
    QTest::keyClick(view->focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focusedSection(), QStringLiteral("Locations")) << "a folded last section is the end of the list";
    EXPECT_TRUE(model->shownSelection() == before);

    const std::optional<SidebarSelection> picked = model->shownSelection();
    struct Step {
        Qt::Key key;
        bool foldedAfter;
    };
    // The steps build on each other, starting from the folded state asserted above. Left and Right
    // set a definite state and may be repeated without effect, whereas Space, Return and Enter
    // toggle: folded turns open, then folded, then open.
    const Step steps[] = {
        {Qt::Key_Left, true},    // already folded: stays so
        {Qt::Key_Right, false},  // opens
        {Qt::Key_Right, false},  // already open: stays so
        {Qt::Key_Left, true},    // folds
        {Qt::Key_Space, false},  // turns over
        {Qt::Key_Return, true},  // turns over
        {Qt::Key_Enter, false},  // turns over
    };
    for (const Step &step : steps) {
        QTest::keyClick(view->focusWidget(), step.key);
        // Lets a rebuild of the rows finish before the state is read. The header is then looked up
        // again, and the focus must have passed to its new row.
        QCoreApplication::processEvents();
        EXPECT_EQ(folded(), step.foldedAfter) << "after key " << step.key;
        EXPECT_EQ(focusedSection(), QStringLiteral("Locations")) << "the keyboard stays on the header";
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(header(QStringLiteral("Locations")));
        EXPECT_EQ(element->state().collapsed, step.foldedAfter);
        EXPECT_EQ(element->state().expanded, !step.foldedAfter);
    }
    EXPECT_TRUE(model->shownSelection() == picked)
        << "folding from the keyboard picks no row";

    // Pressing the header from an assistive tool folds it as well.
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(header(QStringLiteral("Locations")));
    ASSERT_NE(element->actionInterface(), nullptr);
    ASSERT_TRUE(element->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The key steps ended with the section open, so this single press has to leave it folded.
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(folded());
}

// The computer row's disk line keeps its free space whole where the row is short of room, at
// a larger text scale: the bar gives way first, and the words are cut with "…" only after it.
TEST(SidebarComputerRowLine, TheBarGivesWayBeforeTheFreeSpace)
{
    QFont font;
    // The width of the text varies with the font of the machine, so the cases below are written as
    // its measured advance plus a fixed amount and not as absolute widths.
    font.setPixelSize(13);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("58.27 GB free");
    const double advance = metrics.horizontalAdvance(text);
    // The room is shared by the text, a gap of 6 and the bar, whose width stays between 24 and 50.
    // With 200 to spare, 194 is left and the bar takes 50. With 36 it takes 30, and with 30 it
    // takes 24. With 16 just 10 would be left, so the bar stays at 24 and the text has to do with
    // 14 less than its full width.
    const struct {
        const char *what;
        double room;
        double bar;
        bool whole;
    } cases[] = {
        {"ample room", advance + 200, 50, true},
        {"the bar narrowed", advance + 6 + 30, 30, true},
        {"the bar at its narrowest", advance + 6 + 24, 24, true},
        {"cut after the bar", advance + 6 + 10, 24, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SidebarComputerRow::DiskLine line = SidebarComputerRow::diskLine(metrics, c.room, text);
        EXPECT_DOUBLE_EQ(line.barWidth, c.bar);
        EXPECT_EQ(line.text == text, c.whole) << line.text.toStdString();
        // Whatever is left after the gap and the bar has to hold the text, cut or whole. The 0.5
        // allows for rounding in the font's measurements.
        EXPECT_LE(metrics.horizontalAdvance(line.text), c.room - 6 - line.barWidth + 0.5);
        if (!c.whole) {
            // The character is the single ellipsis sign, so three separate dots at the end would
            // not pass.
            EXPECT_TRUE(line.text.endsWith(QChar(0x2026))) << line.text.toStdString();
        }
    }
}
