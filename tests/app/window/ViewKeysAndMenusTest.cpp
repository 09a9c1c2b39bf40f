/*
 * Sends right-clicks and key presses to the icon, list and column views of a real MainWindow and
 * checks the outcome on the pane's model, that is its selection and its Peek. Each test runs once
 * per ViewCase: SetUp opens a new window on a folder of four files, waits for the listing,
 * switches to the case's view and leaves it focused in `view`. The tests name files through at(),
 * and right-clicks go through placeOf() to find the widget and point to hit. The keyboard interval
 * belongs to the whole application, so TearDown puts back what SetUp replaced.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/FileListView.h"
#include "browser/views/IconGridView.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// `name` ends up in the generated test's name through caseName, so it must be unique within a
// suite and hold only letters, digits or underscores.
struct ViewCase {
    const char *name;
    ViewMode mode;
};

// The three views of a pane, driven through the real window.
class ViewInputTest : public ::testing::TestWithParam<ViewCase> {
protected:
    void SetUp() override
    {
        // "beta" and "bravo" share their first letter and differ at the second, which the typing
        // test relies on; "alpha" and "charlie" are each alone with theirs.
        for (const char *name : {"alpha.txt", "beta.txt", "bravo.txt", "charlie.txt"})
            home.file(QStringLiteral("Work/") + QLatin1String(name), "x");
        registerBrowserParts();
        // Typed letters belong together however loaded the machine running the test is.
        typingInterval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(60000);
        window = std::make_unique<MainWindow>(AppSettings::shared(), home.path(QStringLiteral("Work")));
        window->resize(1200, 800);
        window->show();
        pane = window->state().active();
        // A failed wait leaves SetUp here and gtest skips the test body but still runs TearDown,
        // so the old interval has to be saved before this point.
        ASSERT_EVENTUALLY(pane->state().isLoaded() && pane->items().size() == 4);
        pane->setViewMode(GetParam().mode);
        // The assignment sits inside the polled condition, so `view` holds the very widget that
        // passed.
        ASSERT_EVENTUALLY((view = shownView()) != nullptr);
        view->setFocus();
    }

    void TearDown() override
    {
        window.reset();
        QApplication::setKeyboardInputInterval(typingInterval);
    }

    // Null means "not ready yet", whether the view is missing, hidden or still without its rows,
    // so SetUp can poll this until the view is usable.
    QWidget *shownView() const
    {
        QWidget *found = nullptr;
        switch (GetParam().mode) {
        case ViewMode::icons: found = window->findChild<IconGridView *>(); break;
        case ViewMode::list: found = window->findChild<FileListView *>(); break;
        default: found = window->findChild<ColumnsView *>(); break;
        }
        if (auto *columns = qobject_cast<ColumnsView *>(found)) {
            // The current column must be laid out with its rows.
            Columns::Column *current = columns->column(pane->currentFolder());
            // placeOf() uses the current column without a null check; this wait is what makes that
            // hold.
            if (!current || current->rowsModel()->rowOfPath(at("charlie.txt")) < 0)
                return nullptr;
        }
        return found && found->isVisible() ? found : nullptr;
    }

    QString at(const char *name) const { return pane->currentFolder() + QLatin1Char('/') + QLatin1String(name); }

    // The widget a right-click on `path` goes to, and where.
    std::pair<QWidget *, QPoint> placeOf(const QString &path) const
    {
        if (auto *grid = qobject_cast<IconGridView *>(view))
            return {grid->viewport(), grid->tileRect(path).center()};
        if (auto *list = qobject_cast<FileListView *>(view)) {
            const QRect row = list->rowRect(path);
            // The x is taken 60 pixels into the first column, because the middle of a wide row
            // could fall in another column than the name.
            return {list->viewport(), QPoint(list->columnViewportPosition(0) + 60, row.center().y())};
        }
        auto *columns = qobject_cast<ColumnsView *>(view);
        const QString key = pane->currentFolder();
        Columns::Column *current = columns->column(key);
        const QPoint inView = columns->rowRect(key, path).center();
        // The row's rectangle is in the coordinates of the whole ColumnsView, while the event goes
        // straight to one column's viewport, so the point is mapped down to it.
        return {current->list()->viewport(), current->list()->viewport()->mapFrom(columns, inView)};
    }

    // Right-clicks `path` through the window's own menu; returns the selection while the
    // menu showed (empty when no menu showed).
    QSet<QString> rightClick(const QString &path)
    {
        const auto [target, point] = placeOf(path);
        EXPECT_TRUE(target->rect().contains(point)) << path.toStdString();
        QSet<QString> during;
        bool shown = false;
        // Must be queued before the event is sent: it fires from the event loop that runs while
        // the menu is open, with sendEvent below still waiting. It reads the selection at that
        // moment, then closes the menu so that sendEvent can return.
        QTimer::singleShot(0, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown = true;
                during = pane->selection().paths();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, target->mapToGlobal(point));
        QCoreApplication::sendEvent(target, &event);
        EXPECT_TRUE(shown) << "the item's menu showed";
        return during;
    }

    TempHome home;
    std::unique_ptr<MainWindow> window;
    DirectoryModel *pane = nullptr;
    QWidget *view = nullptr;
    // Only a starting value; SetUp replaces it with the application's own interval, which TearDown
    // restores.
    int typingInterval = 400;
};

const auto kEachView = ::testing::Values(ViewCase{"icons", ViewMode::icons}, ViewCase{"list", ViewMode::list},
                                         ViewCase{"columns", ViewMode::columns});
const auto kTypingViews = ::testing::Values(ViewCase{"list", ViewMode::list}, ViewCase{"columns", ViewMode::columns});
const auto caseName = [](const auto &info) { return std::string(info.param.name); };

// Empty subclasses give each group of tests a suite of its own, so each can be instantiated with
// its own set of views: typing runs on list and columns only, the other two on all three.
class RightClickTest : public ViewInputTest {};
class SpaceKeyTest : public ViewInputTest {};
class TypeAheadTest : public ViewInputTest {};

}

// Right-clicking an item outside the selection selects it alone, as this desktop's file
// managers do; right-clicking a selected item keeps the whole selection.
TEST_P(RightClickTest, AnUnselectedItemBecomesTheSelection)
{
    pane->selection().set({at("alpha.txt")});
    // Checked twice, as the selection must already be right while the menu is open and must stay
    // so after it closes.
    EXPECT_EQ(rightClick(at("bravo.txt")), QSet<QString>{at("bravo.txt")});
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at("bravo.txt")});

    const QSet<QString> two{at("alpha.txt"), at("charlie.txt")};
    pane->selection().set(two);
    EXPECT_EQ(rightClick(at("charlie.txt")), two);
    EXPECT_EQ(pane->selection().paths(), two);
}

INSTANTIATE_TEST_SUITE_P(EachView, RightClickTest, kEachView, caseName);

// A bare Space toggles Peek; Space with a modifier is some other command's and opens nothing.
TEST_P(SpaceKeyTest, OnlyABareSpaceOpensPeek)
{
    pane->selection().set({at("beta.txt")});
    const Qt::KeyboardModifiers held[] = {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier, Qt::MetaModifier,
                                          Qt::ControlModifier | Qt::AltModifier,
                                          Qt::ControlModifier | Qt::ShiftModifier};
    for (const Qt::KeyboardModifiers modifiers : held) {
        QTest::keyClick(view, Qt::Key_Space, modifiers);
        EXPECT_FALSE(pane->opening().peek().has_value()) << "Space with modifiers " << int(modifiers);
        // Closes a Peek that opened wrongly, so that one failing modifier does not spoil the check
        // of the next.
        if (pane->opening().peek())
            pane->opening().closePeek();
    }
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(pane->opening().peek().has_value()) << "a bare Space opens Peek";
}

INSTANTIATE_TEST_SUITE_P(EachView, SpaceKeyTest, kEachView, caseName);

// Letters typed in quick succession pick the first name that starts with them; a key that is
// not a letter starts the next name afresh; a name that matches nothing leaves the pick.
TEST_P(TypeAheadTest, TypedLettersPickTheNameThatStartsWithThem)
{
    pane->selection().set({at("alpha.txt")});
    // Both "beta.txt" and "bravo.txt" start with "b"; the first of them is picked.
    QTest::keyClick(view, Qt::Key_B);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at("beta.txt")});
    QTest::keyClick(view, Qt::Key_R);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at("bravo.txt")}) << "\"br\" goes on from \"b\"";
    EXPECT_EQ(pane->selection().cursor(), at("bravo.txt"));
    QTest::keyClick(view, Qt::Key_Z);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at("bravo.txt")}) << "\"brz\" matches nothing";

    // With the interval at a minute, time does not end the word: without Escape the next letter
    // would make "brzc", which matches nothing.
    QTest::keyClick(view, Qt::Key_Escape);
    // Shift still counts as typing, and the capital matches the lower-case "charlie.txt".
    QTest::keyClick(view, Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at("charlie.txt")}) << "after Escape, \"C\" starts afresh";
    // Without the arrow key the next letter would extend "c" to "ca" and leave the pick off
    // "alpha.txt".
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at("alpha.txt")}) << "after an arrow key, \"a\" starts afresh";
    QTest::keyClick(view, Qt::Key_B, Qt::MetaModifier);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at("alpha.txt")}) << "Meta+B is not typing";
}

INSTANTIATE_TEST_SUITE_P(ListAndColumns, TypeAheadTest, kTypingViews, caseName);
