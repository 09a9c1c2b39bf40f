#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/RetroTop.h"
#include "app/window/MainWindow.h"
#include "platform/Defaults.h"
#include "app/window/MenuBar.h"
#include "browser/model/DirectoryModel.h"
#include "browser/search/views/SwitcherCells.h"
#include "home/HomeFilter.h"
#include "home/HomeSearch.h"
#include "home/HomeShortcuts.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeParts.h"
#include "home/views/HomeFilmTile.h"
#include "home/views/HomeRecentSection.h"
#include "home/views/HomeResults.h"
#include "home/views/HomeView.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include "settings/views/ToolbarFocusRing.h"
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

class HomePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBrowserParts();
        registerHomeParts();
        Clock::setShared(&clock);
        folder = home.folder("Documents");
    }
    void TearDown() override
    {
        window.reset();
        Clock::setShared(nullptr);
    }
    void open()
    {
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1400, 900);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
    }
    HomeView *page() const { return qobject_cast<HomeView *>(window->content()->detail()); }
    // Types into the Home field and lets the pause pass.
    void type(const QString &text)
    {
        QTest::keyClicks(page()->field(), text);
        clock.advance(HomeSearch::kPause);
    }
    QStringList shownPaths() const
    {
        QStringList paths;
        for (const SwitcherCell *cell : page()->results()->cells())
            paths.append(cell->item().path);
        return paths;
    }

    TempHome home;
    ManualClock clock;
    QString folder;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(HomePageTest, NewWindowOpensOnHomeWhileTheSettingIsOn)
{
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    EXPECT_FALSE(page()->greetingText().isEmpty());
    EXPECT_TRUE(page()->isFieldFocused());
    EXPECT_EQ(QApplication::focusWidget(), page()->field());

    window.reset();
    AppSettings::shared().setOpensOnHome(false);
    open();
    EXPECT_FALSE(page()) << "opened on Home with the setting off";
    QAction *goHome = window->menus()->action(QStringLiteral("homeScreen"));
    ASSERT_TRUE(goHome);
    EXPECT_TRUE(goHome->isEnabled());
    goHome->trigger();
    ASSERT_EVENTUALLY(page());
    EXPECT_FALSE(window->content()->findChild<QWidget *>(QStringLiteral("emptyPage.home")));
}

// In the look whose top keeps its search box on Home, that box and Home's own field are one
// query: keys typed in either show in both.
TEST_F(HomePageTest, ToolbarFieldAndHomeFieldEditOneQuery)
{
    home.file("Documents/plans for may.txt", "text");
    Defaults::shared().setText(QStringLiteral("theme"), QStringLiteral("retroBlue"));
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    RetroTop *top = window->content()->retroTop();
    ASSERT_TRUE(top);
    QLineEdit *box = top->searchBox();
    ASSERT_TRUE(box->isVisible()) << "the top's search box shows on Home";
    HomeSearch &search = homeSearchOf(window->state());
    box->setFocus(Qt::MouseFocusReason);
    for (const QChar key : QStringLiteral("plan")) {
        QTest::keyClick(box, key.toLatin1());
        clock.advance(HomeSearch::kPause);
    }
    EXPECT_EQ(search.query(), "plan");
    EXPECT_EQ(page()->field()->text(), "plan");
    // Typed text shows its results while Home's field has the keys.
    QTest::mouseClick(page()->field(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownPaths().contains(home.path("Documents/plans for may.txt")); }, 3000));
    QTest::keyClick(page()->field(), Qt::Key_End);
    QTest::keyClick(page()->field(), Qt::Key_S);
    EXPECT_EQ(search.query(), "plans");
    EXPECT_EQ(box->text(), "plans");
    // The text survives leaving Home and coming back; the page's own state starts afresh.
    window->state().panes().setPage(std::nullopt);
    ASSERT_FALSE(page());
    window->state().panes().setPage(PanesPage::of(PanesPage::Kind::home));
    ASSERT_TRUE(page());
    EXPECT_EQ(page()->field()->text(), "plans");
    EXPECT_EQ(page()->highlighted(), 0);
}

TEST_F(HomePageTest, FindsFilesByNameAndContentsAndOpensThemAsADoubleClick)
{
    home.file("Documents/budget 2026.txt", "numbers");
    home.file("Notes/meeting.md", "we talked about the budget today");
    home.folder("Projects/budget-folder");
    const QString script = home.file("bin/budget-tool.sh", "#!/bin/sh\necho budget\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    type(QStringLiteral("budget"));
    ASSERT_EVENTUALLY(shownPaths().contains(home.path("Notes/meeting.md")));
    EXPECT_TRUE(page()->isSearching());
    EXPECT_TRUE(page()->results()->isVisible());
    EXPECT_TRUE(shownPaths().contains(home.path("Documents/budget 2026.txt")));
    EXPECT_TRUE(shownPaths().contains(home.path("Projects/budget-folder"))) << "the folder is a place";
    EXPECT_EQ(shownPaths().count(home.path("Projects/budget-folder")), 1);

    // Down moves the highlight, never past the last result.
    const QList<QuickSwitchItem> list = homeSearchOf(window->state()).flatResults();
    for (int i = 0; i < list.size() + 2; ++i)
        QTest::keyClick(page()->field(), Qt::Key_Down);
    EXPECT_EQ(page()->highlighted(), list.size() - 1);
    QTest::keyClick(page()->field(), Qt::Key_Up);
    EXPECT_EQ(page()->highlighted(), list.size() - 2);
    // Pointing at a result highlights it; the pointer leaving keeps the highlight there.
    const QList<SwitcherCell *> cells = page()->results()->cells();
    ASSERT_EQ(cells.size(), list.size());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), cells.at(1)->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(cells.at(1), &enter);
    EXPECT_EQ(page()->highlighted(), 1);
    EXPECT_TRUE(cells.at(1)->isHighlighted());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(cells.at(1), &leave);
    EXPECT_EQ(page()->highlighted(), 1);
    EXPECT_EQ(std::count_if(cells.cbegin(), cells.cend(), [](const SwitcherCell *cell) { return cell->isHighlighted(); }), 1);

    // A script found on Home is not run: the window asks first, over the Home page.
    QuickSwitchItem found;
    for (const QuickSwitchItem &item : list)
        if (item.path == script)
            found = item;
    ASSERT_EQ(found.path, script);
    page()->openResult(found, false);
    ASSERT_EVENTUALLY(window->findChild<QMessageBox *>(QStringLiteral("paneAlert")));
    EXPECT_TRUE(page()) << "opening a file left the Home page";
}

TEST_F(HomePageTest, ResultsShowOnlyWhileTheFieldHasTheFocus)
{
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    QTest::keyClicks(page()->field(), QStringLiteral("   "));
    EXPECT_FALSE(page()->isSearching()) << "spaces opened the results";
    QTest::keyClicks(page()->field(), QStringLiteral("x"));
    EXPECT_TRUE(page()->isSearching());
    // A click on the empty page closes the results; the text stays.
    QTest::mouseClick(window->content()->findChild<QWidget *>(QStringLiteral("homeColumn")), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(page()->isSearching());
    EXPECT_FALSE(page()->results()->isVisible());
    EXPECT_EQ(page()->field()->text(), "   x");
    // Escape empties the text, then gives up the focus.
    page()->field()->setFocus();
    QTest::keyClick(page()->field(), Qt::Key_Escape);
    EXPECT_EQ(page()->field()->text(), "");
    QTest::keyClick(page()->field(), Qt::Key_Escape);
    EXPECT_FALSE(page()->isFieldFocused());
}

TEST_F(HomePageTest, FocusRequestFlashesTheCardOnce)
{
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    window->state().focusSearch();
    EXPECT_TRUE(page()->isFlashing());
    EXPECT_TRUE(page()->isFieldFocused());
    clock.advance(HomeView::kFlash);
    EXPECT_FALSE(page()->isFlashing());
}

// Edit › Search (Ctrl+F) on Home gives the keys to Home's own field, whatever had them before:
// the typed text opens the results at once.
TEST_F(HomePageTest, CtrlFGivesTheKeysToTheHomeFieldAndTheTypedTextOpensResults)
{
    home.file("Documents/invoice march.pdf", "pdf");
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    QWidget *column = window->content()->findChild<QWidget *>(QStringLiteral("homeColumn"));
    ASSERT_TRUE(column);
    const struct {
        const char *before;
        std::function<void()> leave;
    } cases[] = {
        {"a click on the page", [&] { QTest::mouseClick(column, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"a Tab away", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
    };
    for (const auto &c : cases) {
        page()->field()->setFocus();
        page()->field()->clear();
        homeSearchOf(window->state()).setQuery(QString());
        c.leave();
        ASSERT_FALSE(page()->isFieldFocused()) << c.before;
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        // What takes the request may take it on the next turn: let that turn run.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), page()->field()) << c.before;
        // Typed one key at a time, as a person does, into whatever holds the keys.
        for (const QChar key : QStringLiteral("inv")) {
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
            clock.advance(HomeSearch::kPause);
        }
        EXPECT_EQ(page()->field()->text(), "inv") << c.before;
        EXPECT_TRUE(page()->isSearching()) << c.before;
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownPaths().contains(home.path("Documents/invoice march.pdf")); }, 3000)) << c.before;
        EXPECT_TRUE(page()->results()->isVisible()) << c.before;
    }
}

TEST_F(HomePageTest, QuickChipShowsItsFilesUntilDropped)
{
    home.file("Documents/Tax 2025.pdf", "pdf");
    home.file("Documents/plain.txt", "text");
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    QTest::keyClicks(page()->field(), QStringLiteral("tax"));
    auto *chip = window->findChild<QAbstractButton *>(QStringLiteral("homeChip.pdfs"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->toolTip(), "Show pdfs on this computer");
    chip->click();
    EXPECT_EQ(page()->field()->text(), "") << "picking a chip keeps the typed text";
    ASSERT_EVENTUALLY(shownPaths() == QStringList{home.path("Documents/Tax 2025.pdf")});
    // The chip's results stay while the field has no focus; Escape in the field drops the chip.
    EXPECT_TRUE(page()->isSearching());
    page()->field()->setFocus();
    QTest::keyClick(page()->field(), Qt::Key_Escape);
    EXPECT_FALSE(homeSearchOf(window->state()).filter());
    HomeTween::finishAll(page()); // the results fade out first
    EXPECT_FALSE(page()->results()->isVisible());
    // A chip clicked keeps the keys, and Escape there drops it too.
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(homeSearchOf(window->state()).filter());
    ASSERT_EQ(QApplication::focusWidget(), chip);
    QTest::keyClick(chip, Qt::Key_Escape);
    EXPECT_FALSE(homeSearchOf(window->state()).filter());
}

TEST_F(HomePageTest, RecentFilesOpenAndShowInTheirFolder)
{
    const QString plan = home.file("Notes/plan.txt", "plan");
    home.file(".local/share/recently-used.xbel",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n<bookmark href=\""
                  + QUrl::fromLocalFile(plan).toEncoded()
                  + "\" added=\"2026-01-01T00:00:00Z\" modified=\"2026-01-15T09:00:00Z\" visited=\"2026-01-15T09:00:00Z\">"
                    "</bookmark>\n</xbel>\n");
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    auto *recent = window->findChild<HomeRecentSection *>();
    ASSERT_TRUE(recent);
    ASSERT_EVENTUALLY(recent->tiles().size() == 1);
    HomeFilmTile *tile = recent->tiles().first();
    EXPECT_EQ(tile->path(), plan);
    EXPECT_TRUE(tile->timeText().startsWith("Today, ")) << tile->timeText().toStdString();
    EXPECT_TRUE(recent->emptyText().isEmpty());
    tile->show();
    EXPECT_FALSE(page()) << "Show in Folder stayed on Home";
    ASSERT_EVENTUALLY(window->state().active()->currentFolder() == home.path("Notes"));
    ASSERT_EVENTUALLY(window->state().active()->selection().contains(plan));
}

TEST_F(HomePageTest, NothingUsedLatelySaysSo)
{
    AppSettings::shared().setOpensOnHome(true);
    open();
    auto *recent = window->findChild<HomeRecentSection *>();
    ASSERT_TRUE(recent);
    ASSERT_EVENTUALLY(recent->emptyText() == "Files you open will show here.");
    EXPECT_TRUE(recent->tiles().isEmpty());
}

// The results' header says what is listed and whether a search still runs; "Add Search to
// Home" keeps the typed text as a shortcut once, and is not offered for the same text in
// another case nor while a quick chip is picked; nothing found says so in the chip's words
// or with the typed text.
TEST_F(HomePageTest, ResultsHeaderEmptyLinesAndAddSearchToHome)
{
    home.file("Documents/budget 2026.txt", "numbers");
    home.file("Documents/report.pdf", "%PDF-1.4");
    HomeShortcuts::shared().save({});
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    HomeResults *results = page()->results();
    type(QStringLiteral("budget"));
    EXPECT_EQ(results->headerText(), "Searching this computer…");
    EXPECT_TRUE(results->stateText().isEmpty()) << "no empty line while the search runs";
    ASSERT_EVENTUALLY(results->headerText() == "Folders, files and the words inside them, on this computer");
    EXPECT_TRUE(results->stateText().isEmpty());

    ASSERT_TRUE(results->addSearchLink()->isVisible());
    QTest::mouseClick(results->addSearchLink(), Qt::LeftButton);
    ASSERT_EQ(HomeShortcuts::shared().all().size(), 1);
    EXPECT_EQ(HomeShortcuts::shared().all().first().kind.search, "budget");
    EXPECT_FALSE(results->addSearchLink()->isVisible()) << "kept once";
    EXPECT_TRUE(page()->isFieldFocused());

    page()->field()->clear();
    type(QStringLiteral("BUDGET"));
    EXPECT_FALSE(results->addSearchLink()->isVisible()) << "the same search in capitals";

    page()->field()->clear();
    type(QStringLiteral("zzqx"));
    ASSERT_EVENTUALLY(!homeSearchOf(window->state()).filesPending());
    EXPECT_TRUE(results->stateText().isEmpty()) << "the closing row still searches the words inside files";
    // A kind chip that finds nothing has no closing row.
    for (SwitcherChip *kind : results->findChildren<SwitcherChip *>()) {
        if (kind->chip() == QuickSwitchItem::Chip::folders)
            kind->click();
    }
    ASSERT_EQ(homeSearchOf(window->state()).chip(), QuickSwitchItem::Chip::folders);
    EXPECT_EQ(results->stateText(), "Nothing matches \u201Czzqx\u201D. Try other words.");
    EXPECT_TRUE(results->cells().isEmpty());
    EXPECT_TRUE(results->addSearchLink()->isVisible());

    // Quick chips: none of the large files, one PDF.
    page()->field()->clear();
    const struct {
        HomeFilter filter;
        int found;
        const char *state;
    } chips[] = {
        {HomeFilter::largeFiles, 0, "None found on this computer."},
        {HomeFilter::pdfs, 1, ""},
    };
    for (const auto &c : chips) {
        SCOPED_TRACE(HomeFilters::rawValue(c.filter).toStdString());
        auto *chip = window->findChild<QAbstractButton *>(QStringLiteral("homeChip.") + HomeFilters::rawValue(c.filter));
        ASSERT_TRUE(chip);
        chip->click();
        ASSERT_EVENTUALLY(!homeSearchOf(window->state()).isFiltering());
        EXPECT_EQ(results->headerText(), HomeFilters::title(c.filter) + " on this computer · " + QString::number(c.found));
        EXPECT_EQ(results->stateText(), c.state);
        EXPECT_EQ(results->cells().size(), c.found);
        EXPECT_FALSE(results->addSearchLink()->isVisible());
    }
}

// Tab walks Home as it reads, a key at a time: the field, the chips, the widgets, the
// shortcuts, the recent files, then Customize; every stop but the field is ringed, and no
// stop is one nothing shows (the page's scroll area).
TEST_F(HomePageTest, TabWalksThePageInReadingOrderAndRingsEachStop)
{
    home.file("Documents/a.txt", "a");
    Defaults::shared().setBoolean(QStringLiteral("homeShowsShortcuts"), true);
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    ASSERT_EVENTUALLY(page()->findChildren<QWidget *>(QStringLiteral("homeDockItem")).size() >= 2);
    QWidget *column = page()->findChild<QWidget *>(QStringLiteral("homeColumn"));
    auto *ring = column->findChild<ToolbarFocusRing *>();
    ASSERT_TRUE(ring);
    const QStringList order{"homeField", "homeChip", "homeWidgets", "homeShortcuts", "homeRecent", "homeCustomize"};
    // Which of the page's parts a stop belongs to, as the list above names them.
    const auto partOf = [&](QWidget *stop) -> qsizetype {
        for (QWidget *w = stop; w && w != page(); w = w->parentWidget())
            for (qsizetype i = 0; i < order.size(); ++i)
                if (w->objectName().startsWith(order.at(i)))
                    return i;
        return -1;
    };
    page()->field()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> visited;
    qsizetype part = 0;
    for (int step = 0; step < 60; ++step) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        if (!page()->isAncestorOf(focus))
            break;
        SCOPED_TRACE(focus->objectName().toStdString() + " " + focus->accessibleName().toStdString());
        EXPECT_FALSE(qobject_cast<QScrollArea *>(focus)) << "a stop nothing shows";
        EXPECT_FALSE(visited.contains(focus)) << "reached twice";
        visited << focus;
        const qsizetype now = partOf(focus);
        EXPECT_GE(now, part) << "out of reading order";
        part = std::max(part, now);
        if (column->isAncestorOf(focus) && !qobject_cast<QLineEdit *>(focus)) {
            EXPECT_EQ(ring->target(), focus);
            EXPECT_TRUE(ring->isVisible());
        }
        QTest::keyClick(focus, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(part, order.size() - 1) << "Customize, last, was reached";
    EXPECT_GE(visited.size(), 10);
}

// Tab from the sidebar's top to Home's field stops only on controls that show where the
// keyboard is, and in reading order: the sidebar's list before its foot, never its scrolling
// frame, which draws no ring.
TEST_F(HomePageTest, TabFromTheSidebarToTheFieldStopsOnlyWhereARingShows)
{
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    auto *sidebarHome = window->findChild<QAbstractButton *>(QString(), Qt::FindChildrenRecursively);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QLatin1String("Home") && button->isVisible()) {
            sidebarHome = button;
            break;
        }
    ASSERT_TRUE(sidebarHome);
    sidebarHome->setFocus(Qt::TabFocusReason);
    QStringList stops;
    int listAt = -1, footAt = -1;
    for (int step = 0; step < 20 && QApplication::focusWidget() != page()->field(); ++step) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        const QString name = QString::fromLatin1(focus->metaObject()->className()) + u' ' + focus->accessibleName();
        stops << name;
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea *>(focus)) << "a stop that shows nothing: " << name.toStdString();
        if (focus->inherits("SidebarRow") && listAt < 0)
            listAt = step;
        if (focus->inherits("SidebarComputerRow") && footAt < 0)
            footAt = step;
        QTest::keyClick(focus, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(QApplication::focusWidget(), page()->field()) << stops.join(QStringLiteral(" → ")).toStdString();
    ASSERT_GE(listAt, 0);
    ASSERT_GE(footAt, 0);
    EXPECT_LT(listAt, footAt) << "the sidebar's foot before its list: " << stops.join(QStringLiteral(" → ")).toStdString();
    EXPECT_FALSE(stops.join(u'|').contains(QStringLiteral("Customize"))) << "the page is entered at its end";
}

// At the window's narrowest Home's column is reachable whole: it fits beside the sidebar, or
// the page scrolls sideways to its right edge.
TEST_F(HomePageTest, AtTheNarrowestWindowNothingIsCutOutOfReach)
{
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    window->resize(900, 760);
    QWidget *column = page()->findChild<QWidget *>(QStringLiteral("homeColumn"));
    auto *scroll = qobject_cast<QScrollArea *>(column->parentWidget()->parentWidget());
    ASSERT_TRUE(scroll);
    ASSERT_EVENTUALLY(scroll->viewport()->width() < 900);
    QApplication::processEvents();
    const int needed = column->minimumSizeHint().width();
    if (needed > scroll->viewport()->width()) {
        EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_GE(scroll->horizontalScrollBar()->maximum(), needed - scroll->viewport()->width());
    }
}


// The Customize button in Home's corner draws sliders, this desktop's "configure" glyph, never
// a filter's funnel, and large enough to read (a 16-pixel icon drew its glyph 10 wide); the
// glyph stands whole in the button.
TEST_F(HomePageTest, TheCustomizeButtonDrawsReadableSlidersNotAFunnel)
{
    AppSettings::shared().setOpensOnHome(true);
    open();
    ASSERT_TRUE(page());
    auto *customize = page()->findChild<QToolButton *>(QStringLiteral("homeCustomize"));
    ASSERT_TRUE(customize);
    ASSERT_TRUE(customize->isVisible());
    EXPECT_EQ(customize->accessibleName(), QStringLiteral("Customize Home"));
    const QString drawn = Symbols::filePath(customize->icon().name());
    EXPECT_TRUE(drawn.endsWith(QLatin1String("/configure.svg"))) << drawn.toStdString();
    EXPECT_GE(customize->iconSize().width(), 16);
    EXPECT_GE(customize->iconSize().height(), 16);
    // The glyph's ink, read from the button as drawn, spans most of its icon and stays inside.
    const QImage shot = customize->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb ground = shot.pixel(1, 1);
    QRect ink;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (std::abs(qGray(pixel) - qGray(ground)) > 40)
                ink |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.width(), 14 * shot.devicePixelRatio()) << ink.width();
    EXPECT_TRUE(shot.rect().adjusted(1, 1, -1, -1).contains(ink));

    // The keyboard opens its menu as the pointer does, and Escape gives the focus back.
    customize->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(customize->hasFocus());
    QTimer::singleShot(0, [] {
        if (QWidget *menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    QWidget *shown = nullptr;
    QObject::connect(customize->menu(), &QMenu::aboutToShow, customize, [&shown, customize] { shown = customize->menu(); });
    QTest::keyClick(customize, Qt::Key_Space);
    ASSERT_EVENTUALLY(shown != nullptr);
    ASSERT_EVENTUALLY(QApplication::activePopupWidget() == nullptr);
    EXPECT_EQ(customize->window()->focusWidget(), customize);
}
