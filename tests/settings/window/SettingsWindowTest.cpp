/*
 * Checks the settings window from its parts up to the whole: the navigation state, the page
 * grouping and the search ranking run without a window, then a fixture drives real widgets by
 * keys, clicks, drags and list rows. The shared SettingsNavigation ties the window tests together,
 * since a chosen row, a taken result and a go() call all end in its page and focus. That state and
 * the single window from SettingsWindow::open() outlive a test, so the tests that open the window
 * close it at the end. Time comes from a ManualClock that moves only when a test advances it.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "platform/Clock.h"
#include "settings/SettingsNavigation.h"
#include "settings/SettingsSearch.h"
#include "settings/window/SettingsKit.h"
#include "settings/views/ToolbarFocusRing.h"
#include "settings/window/SettingsWindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SettingsNavigationTest, GoingSomewhereEndsASearchSetsTheHeadingAndAlwaysCountsARequest)
{
    SettingsNavigation navigation;
    EXPECT_EQ(navigation.page(), SettingsPage::filesAndFolders);
    QSignalSpy pages(&navigation, &SettingsNavigation::pageChanged);
    QSignalSpy goes(&navigation, &SettingsNavigation::goesChanged);
    // A search is set first, so the empty query checked below shows that go() itself cleared it.
    navigation.setQuery(QStringLiteral("shelf"));
    navigation.go(SettingsPage::shelf, QStringLiteral("Holding"));
    EXPECT_EQ(navigation.page(), SettingsPage::shelf);
    EXPECT_TRUE(navigation.query().isEmpty());
    EXPECT_EQ(navigation.focus(), QStringLiteral("Holding"));
    // The same request again leaves the page as it was, so pageChanged stays at one, but
    // goesChanged counts two. A view that listens to the page alone would miss a second jump to
    // the same heading.
    navigation.go(SettingsPage::shelf, QStringLiteral("Holding"));
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(goes.size(), 2);
    // Without a heading, go() drops the earlier focus instead of leaving "Holding" in place.
    navigation.go(SettingsPage::shelf);
    EXPECT_FALSE(navigation.focus());
    // Setting the page alone keeps a search going.
    navigation.setQuery(QStringLiteral("  \t"));
    // A query of blanks and tabs is not a search, though the text is not empty.
    EXPECT_FALSE(navigation.isSearching());
    navigation.setQuery(QStringLiteral("x"));
    navigation.setPage(SettingsPage::tray);
    EXPECT_TRUE(navigation.isSearching());
}

TEST(SettingsNavigationTest, TheSidebarGroupsTheShownPagesBySectionAndLeavesEmptySectionsOut)
{
    const QList<SettingsPage> all = SettingsPages::all();
    // With every page given, all five sections appear. The two pages below share one section, so
    // the other four drop out.
    EXPECT_EQ(SettingsPages::grouped(QSet<SettingsPage>(all.cbegin(), all.cend())).size(), 5);
    const auto groups = SettingsPages::grouped({SettingsPage::tray, SettingsPage::shelf});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().first, SettingsSection::aroundYourComputer);
    // The pages come in as a set, which has no order. The result must take its order from the page
    // list, with the shelf before the tray.
    EXPECT_EQ(groups.first().second, (QList<SettingsPage>{SettingsPage::shelf, SettingsPage::tray}));
    EXPECT_EQ(SettingsPages::sectionTitle(SettingsSection::aroundYourComputer), QStringLiteral("Around your computer"));
    EXPECT_EQ(SettingsPages::title(SettingsPage::tray), QStringLiteral("System Tray"));
    // The raw value of the tray page is "menuBar", which neither the enumerator nor the title
    // shows, so renaming either must leave this string alone.
    EXPECT_EQ(SettingsPages::fromRawValue(QStringLiteral("menuBar")), SettingsPage::tray);
    EXPECT_FALSE(SettingsPages::fromRawValue(QStringLiteral("nope")));
}

TEST(SettingsSearchTest, TitleMatchesComeFirstAndAccentsAndCaseNeverMatter)
{
    using E = SettingsSearch::Entry;
    const QList<E> table{
        {QStringLiteral("Motion"), SettingsPage::motionAndSound, QStringLiteral("Motion"), QStringLiteral("animation")},
        {QStringLiteral("Sound effects"), SettingsPage::motionAndSound, QStringLiteral("Sounds"), QString()},
        {QStringLiteral("Click sound"), SettingsPage::motionAndSound, QStringLiteral("Sounds"), QString()},
        {QStringLiteral("Résumé"), SettingsPage::general, std::nullopt, QString()},
    };
    // "Motion" has no "sound" in its title, heading or keywords. It is found through its page,
    // Motion and Sound, and so ranks below the two title matches although it stands first in the
    // table.
    const QList<E> sound = SettingsSearch::results(QStringLiteral("sound"), table);
    ASSERT_EQ(sound.size(), 3);
    EXPECT_EQ(sound.at(0).title, QStringLiteral("Sound effects"));
    EXPECT_EQ(sound.at(1).title, QStringLiteral("Click sound"));
    EXPECT_EQ(sound.at(2).title, QStringLiteral("Motion"));
    EXPECT_EQ(SettingsSearch::results(QStringLiteral("RESUME"), table).size(), 1);
    // A blank query finds nothing rather than matching the whole table.
    EXPECT_TRUE(SettingsSearch::results(QStringLiteral("   "), table).isEmpty());
    EXPECT_EQ(sound.at(1).location(), QStringLiteral("Motion and Sound › Sounds"));
}

// Registers two pages and one search entry, so that the expected rows and result counts are known.
// SetUp runs again before each test of the fixture, and the later check for exactly one result
// relies on repeated registration not adding up.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        SettingsWindow::registerPage(SettingsPage::shelf, [](QWidget *parent) {
            auto *page = new QLabel(QStringLiteral("shelf page"), parent);
            // The window tests tell which page is showing by this object name, not by its text.
            page->setObjectName(QStringLiteral("shelfPage"));
            return page;
        });
        SettingsWindow::registerPage(SettingsPage::tray, [](QWidget *parent) {
            auto *page = new QLabel(QStringLiteral("tray page"), parent);
            page->setObjectName(QStringLiteral("trayPage"));
            return page;
        });
        SettingsSearch::registerEntries(SettingsPage::shelf, [] {
            return QList<SettingsSearch::Entry>{
                {QStringLiteral("Holding"), SettingsPage::shelf, QStringLiteral("Holding"), QString()}};
        });
    }
    // The shared clock points at a member of the fixture. It has to be reset here, before the
    // fixture is destroyed, or the pointer would outlive the clock.
    void TearDown() override { Clock::setShared(nullptr); }

    TempHome home;
    ManualClock clock;
};

TEST_F(SettingsWindowTest, OneWindowListsTheRegisteredPagesAndShowsTheChosenOne)
{
    SettingsWindow *window = SettingsWindow::open();
    // A second open() gives back the existing window instead of building another.
    EXPECT_EQ(SettingsWindow::open(), window);
    EXPECT_EQ(window->size(), QSize(960, 700));
    // Finder and Folders is not registered: the first page that is shows.
    EXPECT_EQ(SettingsNavigation::shared().page(), SettingsPage::shelf);
    EXPECT_EQ(window->currentPage()->objectName(), QStringLiteral("shelfPage"));
    QListWidget *list = window->pageList();
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    EXPECT_EQ(rows, (QStringList{"Around your computer", "Drop Shelf", "System Tray"}));
    // Row 0 is the section heading, so row 2 is System Tray. Selecting the row must change both
    // the shared navigation and the page on show.
    list->setCurrentRow(2);
    EXPECT_EQ(SettingsNavigation::shared().page(), SettingsPage::tray);
    EXPECT_EQ(window->currentPage()->objectName(), QStringLiteral("trayPage"));

    // A search shows results and no selected row; Return goes to the first result.
    window->searchField()->setText(QStringLiteral("hold"));
    EXPECT_EQ(window->currentPage()->objectName(), QStringLiteral("settingsResults"));
    EXPECT_EQ(list->currentItem(), nullptr);
    QLabel *count = window->currentPage()->findChild<QLabel *>(QStringLiteral("resultsCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("1 setting"));
    QTest::keyClick(window->searchField(), Qt::Key_Return);
    EXPECT_EQ(window->currentPage()->objectName(), QStringLiteral("shelfPage"));
    EXPECT_EQ(SettingsNavigation::shared().focus(), QStringLiteral("Holding"));
    EXPECT_TRUE(window->searchField()->text().isEmpty());
    window->close();
}

TEST_F(SettingsWindowTest, LongListsFoldToFourRowsWithAButtonForTheRest)
{
    // Five rows stay whole, because folding would trade a single row for the button. Six become
    // four rows and "Show 2 More", nine become four rows and "Show 5 More"; both give a row count
    // of five, as the button counts as a row.
    for (const int count : {5, 6, 9}) {
        SettingsGroup group(QStringLiteral("List"));
        bool showsAll = false;
        int toggles = 0;
        addFoldingRows(&group, count, showsAll, [](int i) { return new QLabel(QString::number(i)); },
                       [&toggles] { ++toggles; });
        auto *button = group.findChild<QPushButton *>(QStringLiteral("foldButton"));
        if (count < 6) {
            EXPECT_EQ(group.rowCount(), count);
            EXPECT_EQ(button, nullptr);
            continue;
        }
        EXPECT_EQ(group.rowCount(), 5);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Show %1 More").arg(count - 4));
        button->click();
        // The check waits, so the toggle callback need not run inside click().
        ASSERT_EVENTUALLY(toggles == 1);
        SettingsGroup whole(QStringLiteral("List"));
        // The unfolded form is built as a new group with the flag set to true. The rows are then
        // all there and the button comes on top: 7 for a count of 6, 10 for 9.
        addFoldingRows(&whole, count, true, [](int i) { return new QLabel(QString::number(i)); }, [] {});
        EXPECT_EQ(whole.rowCount(), count + 1);
        EXPECT_EQ(whole.findChild<QPushButton *>(QStringLiteral("foldButton"))->text(), QStringLiteral("Show Fewer"));
    }
}

TEST_F(SettingsWindowTest, ARowDraggedOverAnotherTakesItsPlace)
{
    const QList<QUuid> ids{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    auto state = std::make_shared<ReorderState>();
    QList<std::pair<int, int>> moves;
    // The row callbacks hold references to ids and moves. The rows are declared last and therefore
    // destroyed first, so no callback outlives what it refers to.
    std::vector<std::unique_ptr<QWidget>> rows;
    for (const QUuid &id : ids) {
        rows.push_back(std::make_unique<QWidget>());
        // All three rows share one ReorderState, which is how the row under the pointer learns
        // which row is being dragged.
        makeReorderRow(rows.back().get(), id, [&ids] { return ids; }, state,
                       [&moves](int from, int to) { moves.append({from, to}); });
    }
    // Delivers a drag-enter event directly and reports whether the row took it. sendEvent()
    // returns after the handling, so the mime data can live on the stack.
    auto enter = [](QWidget *row) {
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-quendo-settings-row"), "x");
        QDragEnterEvent event(QPoint(1, 1), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
        return event.isAccepted();
    };
    // No row drag under way: a text drag is refused.
    EXPECT_FALSE(enter(rows[1].get()));
    // Setting the id by hand stands in for the start of a real drag.
    state->dragging = ids[0];
    EXPECT_TRUE(enter(rows[0].get())); // its own row: nothing moves
    EXPECT_TRUE(enter(rows[2].get()));
    state->dragging = ids[2];
    EXPECT_TRUE(enter(rows[0].get()));
    // The target is a gap in the list before the dragged row is taken out. Row 0 over row 2 moves
    // down, so it goes behind that row, to 3; row 2 over row 0 moves up and goes to 0. The ids are
    // never reordered here, so both moves count from the original order.
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{0, 3}, {2, 0}}));
}

TEST_F(SettingsWindowTest, AGoToRequestHighlightsItsCardAndLetsGoAfterAWhile)
{
    SettingsForm form(QStringLiteral("Page"), QStringLiteral("Line"));
    auto *group = new SettingsGroup(QStringLiteral("Holding"));
    group->addRow(new QLabel(QStringLiteral("row")));
    form.addGroup(group);
    SettingsNavigation::shared().go(SettingsPage::shelf, QStringLiteral("Holding"));
    EXPECT_TRUE(group->isHighlighted());
    clock.advance(SettingsForm::kScrollDelay + 1.0);
    // A newer request meanwhile keeps the focus.
    SettingsNavigation::shared().go(SettingsPage::shelf, QStringLiteral("Holding"));
    clock.advance(1.0);
    EXPECT_TRUE(group->isHighlighted());
    // One second has already passed since the second request, so it is now kHighlightSeconds + 1
    // old and the highlight must be over.
    clock.advance(SettingsForm::kHighlightSeconds);
    EXPECT_FALSE(group->isHighlighted());
}

}

// Escape and Ctrl+W close the window; Escape in a search ends the search first.
TEST_F(SettingsWindowTest, EscapeAndCtrlWCloseTheWindow)
{
    const struct {
        const char *name;
        QKeyCombination key;
    } keys[] = {{"Escape", QKeyCombination(Qt::Key_Escape)}, {"Ctrl+W", QKeyCombination(Qt::ControlModifier, Qt::Key_W)}};
    for (const auto &key : keys) {
        SettingsWindow *window = SettingsWindow::open();
        // Focus and shortcuts need an active window, and the window system grants that some time
        // after open().
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << key.name;
        // Focus goes to the page list because Escape has a different first meaning in a search
        // field with text.
        window->pageList()->setFocus();
        QTest::keyClick(window->pageList(), key.key.key(), key.key.keyboardModifiers());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, scaledWait(5000))) << key.name;
        // Closes the window even when the key did not, so the next round does not begin with a
        // leftover.
        window->close();
    }
    SettingsWindow *window = SettingsWindow::open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->searchField()->setFocus();
    window->searchField()->setText(QStringLiteral("hold"));
    QTest::keyClick(window->searchField(), Qt::Key_Escape);
    EXPECT_TRUE(window->searchField()->text().isEmpty());
    EXPECT_TRUE(window->isVisible());
    // The field is empty now, so the same key that just ended the search closes the window.
    QTest::keyClick(window->searchField(), Qt::Key_Escape);
    ASSERT_EVENTUALLY(!window->isVisible());
    window->close();
}

// Down from the search field goes to the first result and shows it in a ring, Up goes back,
// and Return opens the result the keys are on.
TEST_F(SettingsWindowTest, TheKeysWalkTheSearchResults)
{
    SettingsWindow *window = SettingsWindow::open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Starting on the tray page means the shelf page at the end can only come from taking the
    // result.
    window->pageList()->setCurrentRow(2);
    window->searchField()->setFocus();
    window->searchField()->setText(QStringLiteral("hold"));
    ASSERT_EQ(window->resultButtons().size(), 1);
    QTest::keyClick(window->searchField(), Qt::Key_Down);
    QPushButton *result = window->resultButtons().first();
    EXPECT_EQ(QApplication::focusWidget(), result);
    // The ring is looked up under the results page and must point at the button that has the
    // focus.
    auto *ring = window->currentPage()->findChild<ToolbarFocusRing *>();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->target(), result);
    QTest::keyClick(result, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), window->searchField());
    QTest::keyClick(window->searchField(), Qt::Key_Down);
    // The key goes to whichever widget holds the focus, so this also fails if the second Down did
    // not reach the result.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EVENTUALLY(window->currentPage()->objectName() == QStringLiteral("shelfPage"));
    EXPECT_EQ(SettingsNavigation::shared().focus(), QStringLiteral("Holding"));
    window->close();
}
