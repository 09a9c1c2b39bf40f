#include "support/Eventually.h"
#include "support/FixtureIconTheme.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/DriveNotices.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/views/ArrivalFrame.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/FileListView.h"
#include "browser/views/IconGridView.h"
#include "browser/views/PaneItemModel.h"
#include "browser/views/ListRows.h"
#include "browser/views/StatusTexts.h"
#include "browser/preview/PreviewCache.h"
#include "browser/preview/views/PreviewPane.h"
#include "browser/preview/views/PreviewPicture.h"
#include "platform/Defaults.h"
#include "platform/SystemLook.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QLabel>
#include <QPushButton>
#include <QImage>
#include <QTest>

#include <memory>

namespace {

QList<FileListView *> shownLists(MainWindow &window)
{
    QList<FileListView *> lists;
    for (FileListView *view : window.findChildren<FileListView *>())
        if (view->isVisible())
            lists << view;
    return lists;
}

class PaneViewWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.file(QStringLiteral("Work/a.txt"), "a");
        registerBrowserParts();
    }

    std::unique_ptr<MainWindow> open()
    {
        auto window = std::make_unique<MainWindow>(AppSettings::shared(), home.path(QStringLiteral("Work")));
        window->resize(1200, 800);
        window->show();
        return window;
    }

    void showAsList(DirectoryModel *pane)
    {
        ASSERT_EVENTUALLY(pane->state().isLoaded());
        pane->setViewMode(ViewMode::list);
    }

    TempHome home;
};

}

// Under a theme with a tinted background the list shows it as the grid does, not white.
TEST_F(PaneViewWiringTest, TheListTakesTheThemeBackgroundTheGridShows)
{
    Defaults::shared().setText(QStringLiteral("theme"), QStringLiteral("gruvbox"));
    auto window = open();
    showAsList(window->state().active());
    ASSERT_EVENTUALLY(shownLists(*window).size() == 1);
    FileListView *list = shownLists(*window).first();
    const QColor cream = ThemePalette::of(AppTheme::gruvbox).background->color(false);
    // Below the one row the viewport shows only its background.
    const auto corner = [list] {
        const QImage picture = list->viewport()->grab().toImage();
        return picture.pixelColor(picture.width() - 4, picture.height() - 4);
    };
    const bool tinted = QTest::qWaitFor([&] { return corner() == cream; }, 5000);
    EXPECT_TRUE(tinted) << corner().name().toStdString() << " where " << cream.name().toStdString() << " shows";
}

// A list in a grid of several panes shows only Name, Date Added and Size; alone again it
// shows every column.
TEST_F(PaneViewWiringTest, AListInAGridOfPanesShowsItsFewColumns)
{
    auto window = open();
    ContentState &state = window->state();
    ASSERT_TRUE(state.panes().setArrangement(PaneArrangement::sideBySide));
    for (DirectoryModel *pane : state.panes().models())
        showAsList(pane);
    ASSERT_EVENTUALLY(shownLists(*window).size() == 2);
    for (FileListView *list : shownLists(*window)) {
        EXPECT_TRUE(list->isInFocusPane());
        EXPECT_TRUE(list->isColumnHidden(int(ListRows::Column::dateModified)));
        EXPECT_TRUE(list->isColumnHidden(int(ListRows::Column::kind)));
        EXPECT_FALSE(list->isColumnHidden(int(ListRows::Column::size)));
        EXPECT_EQ(list->minimumWidth(ListRows::Column::name), 140);
    }
    ASSERT_TRUE(state.panes().setArrangement(PaneArrangement::one));
    showAsList(state.active());
    ASSERT_EVENTUALLY(shownLists(*window).size() == 1);
    ASSERT_EVENTUALLY(!shownLists(*window).first()->isInFocusPane());
    EXPECT_FALSE(shownLists(*window).first()->isColumnHidden(int(ListRows::Column::kind)));
}

// A connected drive's toast points to the sidebar while the window shows it, and says
// nothing of it while the sidebar is hidden.
TEST_F(PaneViewWiringTest, TheConnectedToastPointsToTheSidebarWhileItShows)
{
    auto window = open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *notices = window->findChild<DriveNotices *>();
    ASSERT_TRUE(notices);
    notices->setSound({});
    DirectoryModel *pane = window->state().active();

    ASSERT_TRUE(window->state().sidebarShown());
    notices->driveArrived(QStringLiteral("Stick"));
    ASSERT_TRUE(pane->actions().toast());
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("“Stick” connected"));
    EXPECT_EQ(pane->actions().toast()->detail, std::optional<QString>(QStringLiteral("It's in the sidebar, under Locations.")));

    window->state().setSidebarShown(false);
    notices->driveArrived(QStringLiteral("Card"));
    ASSERT_TRUE(pane->actions().toast());
    EXPECT_EQ(pane->actions().toast()->message, QStringLiteral("“Card” connected"));
    EXPECT_FALSE(pane->actions().toast()->detail) << "no sidebar in sight to point at";
}

namespace {

// Whether a decoded thumbnail of `path` is held in memory (read without touching the cache).
bool holdsPictureOf(const QString &path)
{
    bool held = false;
    PreviewCache::shared().removeIf([&](const QString &key) {
        held = held || PreviewCache::pathOf(key) == path;
        return false;
    });
    return held;
}

PreviewPane *shownPreview(MainWindow &window)
{
    for (PreviewPane *preview : window.findChildren<PreviewPane *>())
        if (preview->isVisible())
            return preview;
    return nullptr;
}

struct PicturesCase {
    const char *name;
    ViewMode mode;
    bool preview;
};

class WindowPicturesTest : public PaneViewWiringTest, public ::testing::WithParamInterface<PicturesCase> {};

}

// Once the window says it is off screen, every view in it that draws a picture lets the
// picture go; on screen again, they ask for it again.
TEST_P(WindowPicturesTest, ViewsLetTheirPicturesGoWhileTheWindowIsOffScreen)
{
    const PicturesCase &c = GetParam();
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    const QString photo = home.path(QStringLiteral("Work/photo.png"));
    ASSERT_TRUE(red.save(photo, "PNG"));
    auto window = open();
    ContentState &state = window->state();
    DirectoryModel *pane = state.active();
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    pane->setViewMode(c.mode);
    if (c.preview) {
        pane->setShowPreview(true);
        pane->selection().set({photo});
        ASSERT_EVENTUALLY(shownPreview(*window));
    }
    ASSERT_EVENTUALLY_WITH_TIMEOUT(holdsPictureOf(photo), 10000);

    state.setWindowShowing(false);
    ASSERT_EVENTUALLY(!holdsPictureOf(photo));
    window->grab();
    QCoreApplication::processEvents();
    EXPECT_FALSE(holdsPictureOf(photo)) << "a window off screen draws without its pictures";

    state.setWindowShowing(true);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(holdsPictureOf(photo), 10000);
}

INSTANTIATE_TEST_SUITE_P(EachView, WindowPicturesTest,
                         ::testing::Values(PicturesCase{"icons", ViewMode::icons, false},
                                           PicturesCase{"list", ViewMode::list, false},
                                           PicturesCase{"list_preview", ViewMode::list, true},
                                           PicturesCase{"columns_preview", ViewMode::columns, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The column browser's last column is the window's own preview pane, with its name, its
// rename and its links, following the pick from file to file.
TEST_F(PaneViewWiringTest, TheColumnBrowserEndsInTheWindowsPreviewPane)
{
    home.file(QStringLiteral("Work/b.txt"), "b");
    auto window = open();
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    pane->setViewMode(ViewMode::columns);
    ASSERT_EVENTUALLY(window->findChild<ColumnsView *>() && window->findChild<ColumnsView *>()->isVisible());
    auto *columns = window->findChild<ColumnsView *>();
    pane->selection().set({home.path(QStringLiteral("Work/a.txt"))});
    ASSERT_EVENTUALLY(columns->preview() && columns->preview()->isVisible());
    auto *preview = qobject_cast<PreviewPane *>(columns->preview());
    ASSERT_TRUE(preview) << "the last column is a " << columns->preview()->metaObject()->className();
    EXPECT_EQ(preview->width(), ColumnsView::kPreviewWidth);
    EXPECT_EQ(preview->nameLabel()->text(), QStringLiteral("a.txt"));
    EXPECT_TRUE(preview->renameButton()->isEnabled());
    EXPECT_FALSE(preview->openButton()->accessibleName().isEmpty());

    pane->selection().set({home.path(QStringLiteral("Work/b.txt"))});
    ASSERT_EVENTUALLY(preview->nameLabel()->text() == QStringLiteral("b.txt"));
    EXPECT_EQ(columns->preview(), preview);
    pane->selection().set({});
    ASSERT_EVENTUALLY(!columns->preview());
    EXPECT_FALSE(preview->isVisible());
}

// The column browser's preview comes into view as the side pane does beside a folder: in
// its arrival frame, beside the columns (a table) with the window's cross-fade, each time
// a file is picked after something that shows no preview; with no motion it is simply there.
TEST_F(PaneViewWiringTest, TheColumnPreviewArrivesAsTheSidePaneDoes)
{
    home.file(QStringLiteral("Work/b.txt"), "b");
    home.folder(QStringLiteral("Work/Folder"));
    const MotionStyle before = AppSettings::shared().motion();
    const auto restore = qScopeGuard([before] { AppSettings::shared().setMotionInMemory(before); });
    auto window = open();
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(pane->state().isLoaded() && pane->items().size() == 3);
    pane->setViewMode(ViewMode::columns);
    ASSERT_EVENTUALLY(window->findChild<ColumnsView *>() && window->findChild<ColumnsView *>()->isVisible());
    auto *columns = window->findChild<ColumnsView *>();
    const auto fading = [&] {
        return window->findChild<QWidget *>(QStringLiteral("quendo.arrival"), Qt::FindDirectChildrenOnly) != nullptr;
    };
    struct Case {
        MotionStyle style;
        bool fades;
    };
    for (const Case &c : {Case{MotionStyle::glide, true}, Case{MotionStyle::none, false}}) {
        AppSettings::shared().setMotionInMemory(c.style);
        pane->selection().set({home.path(QStringLiteral("Work/Folder"))});
        ASSERT_EVENTUALLY(!columns->preview() && !fading());
        pane->selection().set({home.path(QStringLiteral("Work/a.txt"))});
        ASSERT_EVENTUALLY(columns->preview());
        EXPECT_EQ(fading(), c.fades) << int(c.style);
        ASSERT_TRUE(columns->previewFrame());
        EXPECT_EQ(columns->previewFrame()->child(), columns->preview());
        ASSERT_EVENTUALLY(!columns->previewFrame()->arrival()->isMoving() && !fading());
        EXPECT_EQ(columns->preview()->geometry(), columns->previewFrame()->rect());
        // From file to file the preview stays: nothing arrives again.
        pane->selection().set({home.path(QStringLiteral("Work/b.txt"))});
        EXPECT_FALSE(fading());
    }
}

namespace {

struct MotionCase {
    const char *name;
    MotionStyle style;
    bool reduced;
    double bounce; // the scale a card starts its bounce at; 1: no bounce
};

class ViewMotionTest : public PaneViewWiringTest, public ::testing::WithParamInterface<MotionCase> {
protected:
    void SetUp() override
    {
        PaneViewWiringTest::SetUp();
        look.setReduceMotion(GetParam().reduced);
        SystemLook::setShared(&look);
        before = AppSettings::shared().motion();
        AppSettings::shared().setMotionInMemory(GetParam().style);
    }
    void TearDown() override
    {
        AppSettings::shared().setMotionInMemory(before);
        SystemLook::setShared(nullptr);
    }
    FixedSystemLook look;
    MotionStyle before = MotionStyle::quiet;
};

}

// The motion style in force moves the selection as its summary promises: a card just
// selected bounces back from a little smaller; with quiet motion, reduce motion or none it
// is selected at once.
TEST_P(ViewMotionTest, ACardJustSelectedBouncesAsTheStyleSays)
{
    const MotionCase &c = GetParam();
    home.file(QStringLiteral("Work/b.txt"), "b");
    auto window = open();
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    pane->setViewMode(ViewMode::icons);
    ASSERT_EVENTUALLY(window->findChild<IconGridView *>() && window->findChild<IconGridView *>()->isVisible());
    IconGridView *grid = window->findChild<IconGridView *>();
    const QString a = home.path(QStringLiteral("Work/a.txt"));
    const QString b = home.path(QStringLiteral("Work/b.txt"));
    ASSERT_EVENTUALLY(grid->itemModel()->rowOfPath(a) >= 0);

    pane->selection().set({a});
    EXPECT_DOUBLE_EQ(grid->bounceOf(a), c.bounce);
    ASSERT_EVENTUALLY(grid->bounceOf(a) == 1.0);
    // Adding to the selection bounces only the card added.
    pane->selection().set({a, b});
    EXPECT_DOUBLE_EQ(grid->bounceOf(b), c.bounce);
    EXPECT_EQ(grid->bounceOf(a), 1.0);
    ASSERT_EVENTUALLY(grid->bounceOf(b) == 1.0);
}

INSTANTIATE_TEST_SUITE_P(EachStyle, ViewMotionTest,
                         ::testing::Values(MotionCase{"glide", MotionStyle::glide, false, 0.97},
                                           MotionCase{"zoom", MotionStyle::zoom, false, 0.94},
                                           MotionCase{"quiet", MotionStyle::quiet, false, 1},
                                           MotionCase{"reduced", MotionStyle::glide, true, 1},
                                           MotionCase{"none", MotionStyle::none, false, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct EdgeKeysCase {
    const char *name;
    ViewMode mode;
};

class EdgeKeysTest : public PaneViewWiringTest, public ::testing::WithParamInterface<EdgeKeysCase> {};

}

// Home and End (Ctrl too) pick the first and the last item of the view; Shift picks all
// the way from the anchor; the view scrolls to show it.
TEST_P(EdgeKeysTest, HomeAndEndPickTheFirstAndTheLastItem)
{
    for (int i = 0; i < 60; ++i)
        home.file(QStringLiteral("Work/f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "f");
    auto window = open();
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    pane->setViewMode(GetParam().mode);
    QAbstractScrollArea *view = GetParam().mode == ViewMode::icons
        ? static_cast<QAbstractScrollArea *>(window->findChild<IconGridView *>())
        : static_cast<QAbstractScrollArea *>(window->findChild<FileListView *>());
    ASSERT_EVENTUALLY((view = GetParam().mode == ViewMode::icons
                                  ? static_cast<QAbstractScrollArea *>(window->findChild<IconGridView *>())
                                  : static_cast<QAbstractScrollArea *>(window->findChild<FileListView *>()))
                      && view->isVisible());
    const QString first = home.path(QStringLiteral("Work/a.txt"));
    const QString last = home.path(QStringLiteral("Work/f59.txt"));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{last});
    // Scrolled down to show it.
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    ASSERT_EVENTUALLY(view->verticalScrollBar()->value() > 0);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{first});
    ASSERT_EVENTUALLY(view->verticalScrollBar()->value() == 0);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{last});
    QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(pane->selection().size(), 61) << "Shift+Home picks from the anchor to the first item";
}

INSTANTIATE_TEST_SUITE_P(EachView, EdgeKeysTest,
                         ::testing::Values(EdgeKeysCase{"icons", ViewMode::icons}, EdgeKeysCase{"list", ViewMode::list}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct SelectAllCase {
    const char *name;
    ViewMode mode;
};

class SelectAllViewsTest : public PaneViewWiringTest, public ::testing::WithParamInterface<SelectAllCase> {};

}

// Ctrl+A in a long folder keeps the selection as spans of rows in each view: drawing it,
// bouncing its cards, counting it in the status bar and the rest never make the set of
// every selected path, which costs a path per row.
TEST_P(SelectAllViewsTest, SelectAllInALongFolderMakesNoPathPerRow)
{
    const int count = int(PaneSelection::kSpansFrom) + 500;
    for (int i = 0; i < count; ++i)
        home.file(QStringLiteral("Long/f%1.txt").arg(i, 5, 10, QLatin1Char('0')));
    auto window = std::make_unique<MainWindow>(AppSettings::shared(), home.path(QStringLiteral("Long")));
    window->resize(1200, 800);
    window->show();
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(pane->state().isLoaded() && pane->items().size() == count);
    pane->setViewMode(GetParam().mode);
    const auto shownView = [&]() -> QWidget * {
        for (QWidget *view : {static_cast<QWidget *>(window->findChild<IconGridView *>()),
                              static_cast<QWidget *>(window->findChild<FileListView *>()),
                              static_cast<QWidget *>(window->findChild<ColumnsView *>())})
            if (view && view->isVisible())
                return view;
        return nullptr;
    };
    ASSERT_EVENTUALLY(shownView());
    QWidget *view = shownView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(pane->selection().size(), count);
    ASSERT_TRUE(pane->selection().isSpans());
    // Everything that follows the change has run once the status bar counts it.
    const auto counted = [&] {
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(StatusTexts::selectedText(count)))
                return true;
        return false;
    };
    ASSERT_EVENTUALLY(counted());
    (void)view->grab();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane->selection().hasMadePaths()) << GetParam().name;
    EXPECT_EQ(pane->selection().size(), count);
}

INSTANTIATE_TEST_SUITE_P(EachView, SelectAllViewsTest,
                         ::testing::Values(SelectAllCase{"icons", ViewMode::icons}, SelectAllCase{"list", ViewMode::list},
                                           SelectAllCase{"columns", ViewMode::columns}),
                         [](const auto &info) { return std::string(info.param.name); });

// A folder's figure reaching a long folder sorted in an order of its own goes into the list
// the view shows in place: the view lends it for the change, so it is not copied whole.
TEST_F(PaneViewWiringTest, AFolderFigureInALongSortedListChangesTheShownListInPlace)
{
    const int count = int(PaneShown::kArrangeOnWorker) + 100;
    for (int i = 0; i < count; ++i)
        home.file(QStringLiteral("Long/f%1.txt").arg(i, 5, 10, QLatin1Char('0')));
    home.folder(QStringLiteral("Long/Sub"));
    auto window = std::make_unique<MainWindow>(AppSettings::shared(), home.path(QStringLiteral("Long")));
    window->resize(1200, 800);
    window->show();
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(pane->state().isLoaded() && pane->items().size() == count + 1);
    ASSERT_EVENTUALLY(!pane->statistics().isComputingSizes());
    showAsList(pane);
    pane->setSortOrder(SortOrders::comparators(SortField::dateModified, false));
    pane->shownItems();
    ASSERT_EVENTUALLY(!pane->isArranging());
    ASSERT_EVENTUALLY(window->findChild<FileListView *>() && window->findChild<FileListView *>()->isVisible());
    QCoreApplication::processEvents();
    // Work let go of (an earlier order freed on a worker) may still hold the list for a while
    // on a loaded machine: only a holder that stays is a fault.
    WorkerPools::drainAll(10000);
    QCoreApplication::processEvents();
    const FileItem *before = pane->shownItems().constData();
    pane->shown().setListedSizes(home.path(QStringLiteral("Long/Sub")), 4321, 4321);
    const QList<FileItem> shown = pane->shownItems();
    EXPECT_EQ(shown.constData(), before) << "the shown list was copied for one figure";
    const auto sub = std::find_if(shown.cbegin(), shown.cend(),
                                  [](const FileItem &item) { return item.name == QLatin1String("Sub"); });
    ASSERT_NE(sub, shown.cend());
    EXPECT_EQ(sub->size, 4321);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A file without a thumbnail shows its type's icon from the desktop's icon theme; where that
// theme has none for the type, the type's generic icon from the same theme, never another
// theme's icon for the type.
TEST_F(PaneViewWiringTest, ThePreviewShowsTheDesktopThemesIconForAFilesType)
{
    home.file(QStringLiteral("Work/guide.md"), "# Guide\n");
    const QColor generic(20, 40, 220), own(20, 180, 40), foreign(220, 20, 20);
    FixtureIconTheme::add(home, QStringLiteral("desk"), {{QStringLiteral("text-x-generic"), generic}});
    FixtureIconTheme::add(home, QStringLiteral("owner"),
                          {{QStringLiteral("text-x-generic"), generic}, {QStringLiteral("text-markdown"), own}});
    FixtureIconTheme::add(home, QStringLiteral("other"), {{QStringLiteral("text-markdown"), foreign}});
    const FixtureIconTheme::InForce inForce(home, QStringLiteral("desk"), QStringLiteral("other"));
    struct Case {
        const char *theme;
        QColor shown;
    };
    for (const Case &c : {Case{"desk", generic}, Case{"owner", own}}) {
        SCOPED_TRACE(c.theme);
        SystemFolderIcon::useTheme(QString::fromLatin1(c.theme));
        auto window = open();
        DirectoryModel *pane = window->state().active();
        ASSERT_EVENTUALLY(pane->state().isLoaded());
        pane->setShowPreview(true);
        pane->selection().set({home.path(QStringLiteral("Work/guide.md"))});
        ASSERT_EVENTUALLY(shownPreview(*window) && shownPreview(*window)->findChild<PreviewPicture *>());
        PreviewPicture *picture = shownPreview(*window)->findChild<PreviewPicture *>();
        ASSERT_EVENTUALLY(picture->isVisible() && picture->width() > 100);
        const QImage drawn = picture->grab().toImage();
        const QColor centre = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        EXPECT_LT(std::abs(centre.red() - c.shown.red()) + std::abs(centre.green() - c.shown.green())
                      + std::abs(centre.blue() - c.shown.blue()),
                  30)
            << centre.name().toStdString();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// How many pixels of `image` are within a few levels of `colour`.
int pixelsNear(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue()) <= 12;
        }
    return count;
}

}

// A folder's files show their theme's icons from the first frame their rows are drawn in:
// the listing's worker read the icons before the rows came, so no row starts with plain
// data's icon and turns into its own, in the list and in columns.
TEST_F(PaneViewWiringTest, RowsShowTheirThemesIconsFromTheirFirstFrame)
{
    home.file(QStringLiteral("Work/guide.md"), "# Guide\n");
    const QColor plain(20, 40, 220), markdown(20, 180, 40), text(200, 120, 20);
    FixtureIconTheme::add(home, QStringLiteral("fixture"),
                          {{QStringLiteral("application-octet-stream"), plain}, {QStringLiteral("text-markdown"), markdown},
                           {QStringLiteral("text-x-generic"), text}});
    const FixtureIconTheme::InForce theme(home, QStringLiteral("fixture"), QStringLiteral("fixture"));
    for (const ViewMode mode : {ViewMode::list, ViewMode::columns}) {
        SCOPED_TRACE(int(mode));
        // A theme made anew each time: nothing known before the window lists the folder.
        SystemFolderIcon::useTheme(QStringLiteral("fixture"));
        auto window = open();
        DirectoryModel *pane = window->state().active();
        pane->setViewMode(mode);
        const auto shownView = [&]() -> QWidget * {
            QWidget *view = mode == ViewMode::list ? static_cast<QWidget *>(window->findChild<FileListView *>())
                                                   : static_cast<QWidget *>(window->findChild<ColumnsView *>());
            return view && view->isVisible() ? view : nullptr;
        };
        // The first frame with the rows in it.
        QSignalSpy late(&FileIconArrivals::shared(), &FileIconArrivals::arrived);
        QImage drawn;
        ASSERT_EVENTUALLY(shownView() && pane->state().isLoaded() && !pane->items().isEmpty());
        drawn = shownView()->grab().toImage();
        EXPECT_GT(pixelsNear(drawn, markdown), 0);
        EXPECT_GT(pixelsNear(drawn, text), 0);
        EXPECT_EQ(pixelsNear(drawn, plain), 0) << "plain data's icon first";
        // No icon came after the rows showed, to be drawn in place of another.
        EXPECT_TRUE(WorkerPools::drainAll(20000));
        QCoreApplication::processEvents();
        EXPECT_EQ(late.count(), 0) << "icons read after their rows were drawn";
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
