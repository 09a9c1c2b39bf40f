/*
 * Drives the browser's menu surfaces through real widgets: the item menu, the quick bar, the
 * press-and-hold gesture, the menu keys and the symbol sheet. The fixture loads a small folder
 * into a model and exposes a host window; its tests open a surface on that model, click or press
 * keys, and read the outcome from the model or the widget tree. Hold timing runs on a manual
 * clock, while waits for the model's background work use real time. The clock, features and
 * instances are shared by the whole process, so they are reset around each of these tests. The
 * catalogue test at the end needs no model and only inspects drawn symbols.
 */
#include "support/TempHome.h"
#include "support/UnnamedParts.h"

#include "browser/menus/MenuFeatures.h"
#include "browser/menus/QuickActions.h"
#include "browser/menus/views/ContextMenuView.h"
#include "browser/menus/views/MenuTriggers.h"
#include "browser/menus/views/QuickBarPanel.h"
#include "browser/menus/views/SymbolPickerSheet.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/IconGridView.h"
#include "platform/Clock.h"
#include "platform/SharedInstances.h"
#include "platform/Symbols.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Members die in reverse order: the window first, then the model, then the temporary home and the
// clock. The model therefore never outlives the folder it reads or the clock it may have timers
// on.
class MenuViewsTest : public ::testing::Test {
protected:
    // The manual clock is installed before the model is built, so nothing built here starts out on
    // the real one.
    void SetUp() override
    {
        Clock::setShared(&clock);
        SharedInstances::resetAll();
        MenuFeatures::set({});
        file = home.file(QStringLiteral("Work/a.txt"), "a");
        second = home.file(QStringLiteral("Work/b.txt"), "b");
        folder = home.folder(QStringLiteral("Work/Sub"));
        pane = std::make_unique<DirectoryModel>(home.path(QStringLiteral("Work")), nullptr, home.path());
        // The listing arrives in the background. Three items means a.txt, b.txt and Sub are all
        // known; a test that asked for a tile or a row earlier could find none. A failed assertion
        // here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->state().isLoaded() && pane->items().size() == 3; }, 10000));
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Runs while the model and window still exist, so an open bar is closed before the things it
    // was shown for go away. The shared clock pointer is cleared last, because the clock it points
    // to dies with the fixture.
    void TearDown() override
    {
        QuickBarPanel::closeAll();
        MenuFeatures::set({});
        SharedInstances::resetAll();
        Clock::setShared(nullptr);
    }

    // Lists tiles in the bar's own order and marks disabled ones, as in "copy(off)", so one
    // comparison checks presence, order and enabled state together.
    static QStringList tileNames(QuickBarPanel *panel)
    {
        QStringList names;
        for (QToolButton *tile : panel->tiles())
            names << tile->objectName() + (tile->isEnabled() ? QString() : QStringLiteral("(off)"));
        return names;
    }

    ManualClock clock;
    TempHome home;
    QString file, second, folder;
    std::unique_ptr<DirectoryModel> pane;
    QWidget window;
};

TEST_F(MenuViewsTest, TheItemMenuDrawsItsLinesWithTheTopRowAndColourRow)
{
    QMenu menu(&window);
    ContextMenus::fill(menu, pane.get(), {folder});
    QStringList names;
    for (QAction *action : menu.actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_TRUE(names.contains(QStringLiteral("open")));
    auto *row = menu.findChild<QuickActionsMenuRow *>();
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->findChild<QToolButton *>(QStringLiteral("rename")));
    auto *colours = menu.findChild<FolderColourRow *>();
    ASSERT_TRUE(colours);
    // The nine buttons include swatch-none, which leaves eight real colours.
    EXPECT_EQ(colours->findChildren<QToolButton *>().size(), 9);
    // A folder without a picked colour has the "none" swatch checked, so the click below is a real
    // change.
    EXPECT_TRUE(colours->findChild<QToolButton *>(QStringLiteral("swatch-none"))->isChecked());

    // A swatch is named after its colour in lower-case hex: swatch-2e9e5b gives 0x2E9E5B. The
    // colour is stored in the background, hence the wait.
    colours->findChild<QToolButton *>(QStringLiteral("swatch-2e9e5b"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->actions().sharedPickedColour({folder}).colour == 0x2E9E5Bu; }, 10000));
    // An action passes when it is named, is a separator, or is a widget action such as those that
    // embed whole rows of buttons.
    for (QAction *action : menu.actions())
        EXPECT_FALSE(action->objectName().isEmpty() && !action->isSeparator() && !qobject_cast<QWidgetAction *>(action))
            << "every line is named";
}

TEST_F(MenuViewsTest, InstallingSetsTheViewsMenuFiller)
{
    ContextMenus::install({});
    ASSERT_TRUE(BrowserHooks::menuFiller());
    QMenu menu(&window);
    // No paths means the menu is for the folder itself, which is why it begins with New Folder and
    // not with Open.
    BrowserHooks::menuFiller()(menu, pane.get(), {});
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("New Folder"));
}

TEST_F(MenuViewsTest, TheQuickBarShowsTheOfferedTilesAndMoreAndActsAfterClosing)
{
    QuickBarPanel *panel = QuickBarPanel::show(pane.get(), {file}, &window, true, QPoint(400, 400));
    ASSERT_TRUE(panel);
    // The list is compared whole, so a tile that moves, vanishes or changes its enabled state
    // fails here.
    EXPECT_EQ(tileNames(panel), QStringList({"rename", "duplicate", "copy(off)", "moveToTrash", "more"}));
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("a.txt"));
    ASSERT_TRUE(panel->findChild<QLabel *>(QStringLiteral("detail")));

    panel->findChild<QToolButton *>(QStringLiteral("rename"))->click();
    // The bar is gone as soon as the click returns, whereas the rename starts later. The first is
    // therefore checked at once and the second is waited for.
    EXPECT_EQ(QuickBarPanel::current(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->actions().renaming() == file; }, 5000));
    // Ends the rename so that the next bar opens on a model that is not editing a name.
    pane->actions().endRename();

    // With two files and the flag off, the title becomes a count and both the detail line and the
    // "more" tile are absent.
    QuickBarPanel *two = QuickBarPanel::show(pane.get(), {file, second}, &window, false, QPoint(400, 400));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("2 Items"));
    EXPECT_FALSE(two->findChild<QLabel *>(QStringLiteral("detail")));
    EXPECT_FALSE(two->findChild<QToolButton *>(QStringLiteral("more")));

    // Escape closes it and does nothing else.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(QuickBarPanel::current(), nullptr);
    // With nothing to act on, no bar is made and the caller gets null.
    EXPECT_EQ(QuickBarPanel::show(pane.get(), {}, &window, true, QPoint(1, 1)), nullptr);
}

// One click has to do two things. A bar that swallowed the press would close but leave the count
// at 0, and one that ignored it would stay open.
TEST_F(MenuViewsTest, AClickElsewhereClosesTheBarAndStillReachesItsTarget)
{
    QuickBarPanel::show(pane.get(), {file}, &window, true, QPoint(400, 400));
    auto *button = new QToolButton(&window);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QToolButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(QuickBarPanel::current(), nullptr);
    EXPECT_EQ(clicks, 1);
}

// The name becomes the last part of the test's name, so it has to be made of letters, digits or
// underscores.
struct HoldCase {
    const char *name;
    ViewMode mode;
};

class HoldTest : public MenuViewsTest, public ::testing::WithParamInterface<HoldCase> {};

// Holding a grid card or a row of the column browser's current folder still for 0.45 s opens
// the quick bar for it; a click, or the setting off, opens nothing.
TEST_P(HoldTest, APressHeldStillOnAnItemOpensTheBarAndAMoveDoesNot)
{
    ContextMenus::install({});
    pane->setViewMode(GetParam().mode);
    // Owns whichever view is built. As a local of the test body it is destroyed before the
    // fixture's model, which the view points to.
    std::unique_ptr<QWidget> view;
    QWidget *surface = nullptr;
    QPoint at;
    const QString path = file;
    if (GetParam().mode == ViewMode::icons) {
        auto *grid = new IconGridView(pane.get());
        view.reset(grid);
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        const QRect tile = grid->tileRect(path);
        // An empty rectangle would mean the tile is not laid out, and the press would then land on
        // no item.
        ASSERT_FALSE(tile.isEmpty());
        surface = grid->viewport();
        at = tile.center();
    } else {
        auto *columns = new ColumnsView(pane.get(), home.path());
        view.reset(columns);
        view->resize(1000, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        Columns::Column *current = nullptr;
        // A column fills on its own, later than the model's listing. The wait ends only when the
        // column exists and holds the row, so the pointer is not null afterwards.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            current = columns->column(pane->currentFolder());
            return current && current->rowsModel()->rowOfPath(path) >= 0;
        }, 10000));
        surface = current->list()->viewport();
        // rowRect is in the coordinates of the whole columns view, but the press goes to the
        // list's viewport, so the point is mapped down into it.
        at = surface->mapFrom(columns, columns->rowRect(pane->currentFolder(), path).center());
    }

    // At 0.3 s the hold is still short of 0.45 s and nothing shows; another 0.2 s makes 0.5 s and
    // the bar opens, with the mouse button still down.
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    clock.advance(0.3);
    EXPECT_EQ(QuickBarPanel::current(), nullptr);
    clock.advance(0.2);
    ASSERT_TRUE(QuickBarPanel::current());
    // The hold also selects the item, so the selection and the bar agree on what is acted on.
    EXPECT_EQ(pane->selection().paths(), QSet<QString>({path}));
    EXPECT_TRUE(QuickBarPanel::current()->findChild<QToolButton *>(QStringLiteral("more")));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at);
    QuickBarPanel::closeAll();

    // The release comes before any time passes, so the full second afterwards must find no hold
    // left to fire.
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at);
    clock.advance(1);
    EXPECT_EQ(QuickBarPanel::current(), nullptr) << "a click is not a hold";

    // The press lasts 1 s, more than twice what a hold needs, so only the setting can be what
    // keeps the bar away.
    QuickActions::shared().setOpensOnHold(false);
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    clock.advance(1);
    EXPECT_EQ(QuickBarPanel::current(), nullptr) << "switched off";
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at);
}

INSTANTIATE_TEST_SUITE_P(GridAndColumns, HoldTest,
                         ::testing::Values(HoldCase{"icons", ViewMode::icons}, HoldCase{"columns", ViewMode::columns}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MenuViewsTest, TheMenuKeyAndShiftF10OpenTheSelectionsMenu)
{
    ContextMenus::install({});
    pane->setViewMode(ViewMode::icons);
    IconGridView grid(pane.get());
    grid.resize(800, 600);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    pane->selection().set({file});
    for (auto press : {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
        QStringList seen;
        // Queued before the key is sent, since the names are checked right after keyClick returns.
        // The timer has to fire while the menu is up, note its lines and close it, or a menu
        // running its own event loop would hold up the test.
        QTimer::singleShot(0, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    seen << action->objectName();
                menu->close();
            }
        });
        grid.setFocus();
        QTest::keyClick(&grid, press.first, press.second);
        EXPECT_TRUE(seen.contains(QStringLiteral("open"))) << "key " << press.first;
    }
}

TEST_F(MenuViewsTest, TheSymbolSheetTitlesItsFoldersAndAppliesAfterClosing)
{
    // These two sheets are never shown; only their titles are read. The same folder given twice
    // counts as two, so the plural title follows the number of paths, not of distinct folders.
    SymbolPickerSheet one(pane.get(), SymbolPickerRequest{QUuid::createUuid(), {folder}}, &window);
    EXPECT_EQ(one.title(), QStringLiteral("Symbol for \u201CSub\u201D"));
    EXPECT_EQ(SymbolPickerSheet::catalogue().size(), 45);
    SymbolPickerSheet two(pane.get(), SymbolPickerRequest{QUuid::createUuid(), {folder, folder}}, &window);
    EXPECT_EQ(two.title(), QStringLiteral("Symbol for 2 folders"));

    SymbolPickerSheet::attach(pane.get(), &window);
    SymbolPickerSheet *shown = nullptr;
    // Looks for a visible sheet because the two above are also children of the window. It resets
    // the pointer on each call, so a closed sheet is never left in it.
    auto visibleSheet = [&] {
        shown = nullptr;
        for (auto *sheet : window.findChildren<SymbolPickerSheet *>())
            if (sheet->isVisible())
                shown = sheet;
        return shown != nullptr;
    };
    pane->actions().pickSymbol({folder});
    ASSERT_TRUE(QTest::qWaitFor(visibleSheet, 5000));
    shown->cell(QStringLiteral("heart"))->click();
    // The request is cleared by the click itself, while the symbol is stored afterwards and needs
    // the wait below.
    EXPECT_FALSE(pane->actions().symbolPickerRequest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->actions().foldersWithPickedSymbol({folder}) == QStringList{folder}; }, 10000));

    // The old sheet must be gone first, or the next search could find it again in place of the
    // newly opened one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleSheet(); }, 5000));
    pane->actions().pickSymbol({folder});
    ASSERT_TRUE(QTest::qWaitFor(visibleSheet, 5000));
    EXPECT_EQ(shown->cell(QStringLiteral("heart"))->property("current").toBool(), true);
    const QString unnamed = UnnamedParts::unnamedIn(shown);
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();
    // Cancelling drops the request but keeps the heart picked earlier.
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_FALSE(pane->actions().symbolPickerRequest()) << "Escape cancels";
    EXPECT_EQ(pane->actions().foldersWithPickedSymbol({folder}), QStringList{folder});
}

}

TEST(SymbolPickerCatalogue, EverySymbolOfferedDrawsItsOwnLineGlyph)
{
    // Each symbol has its own drawing (never the stand-in nor another symbol's), and is a
    // line drawing, not a filled block: a plain square told the user nothing.
    QHash<QString, QString> drawnBy;
    for (const QString &symbol : SymbolPickerSheet::catalogue()) {
        const QString path = Symbols::filePath(symbol);
        // Stops the test here, because an empty path would also make the duplicate check
        // meaningless.
        ASSERT_FALSE(path.isEmpty()) << qPrintable(symbol) << " has no drawing of its own";
        EXPECT_FALSE(drawnBy.contains(path))
            << qPrintable(symbol) << " draws as " << qPrintable(drawnBy.value(path));
        drawnBy.insert(path, symbol);
        const QImage image = Symbols::image(symbol, 32, Qt::black);
        QRect ink;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 100) { // half-inked fills count
                    ++opaque;
                    // Grows a bounding box around the inked pixels; uniting with the initial null
                    // rectangle simply gives the first pixel.
                    ink |= QRect(x, y, 1, 1);
                }
        ASSERT_GT(opaque, 0) << qPrintable(symbol);
        // The share of the bounding box that is inked tells lines from blocks: a solid 20 by 20
        // square gives 400/400 = 1.0 and fails, its one-pixel outline gives 76/400 = 0.19 and
        // passes. The assertion above keeps the divisor from being zero.
        EXPECT_LT(double(opaque) / double(ink.width() * ink.height()), 0.9)
            << qPrintable(symbol) << " is drawn as a filled block";
    }
}
