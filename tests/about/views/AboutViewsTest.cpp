/*
 * Drives About This Computer, the About window and the What's New sheet as live widgets and
 * compares what they show with fixed details. Tests on the AboutViews fixture mostly open a main
 * window and reach the pages through its sidebar, menus and toolbar, while the plain tests build
 * one page, group or label by itself, some with a hand-moved clock or a fixed system look in place
 * of the real one. Much of the state sits in shared objects such as AboutComputerModel,
 * AboutWindow, WhatsNewState and AppSettings, so the order of steps matters and several tests put
 * back what they changed before they end.
 */
#include "app/routing/RoutingFixture.h"
#include "support/UnnamedParts.h"

#include "about/AboutWindow.h"
#include "app/Feedback.h"
#include "about/views/AboutComputerView.h"
#include "about/views/AboutParts.h"
#include "about/views/AboutWindowView.h"
#include "about/views/ComputerGroupView.h"
#include "about/views/SteadyLabel.h"
#include "browser/views/Spinner.h"
#include "platform/SystemLook.h"
#include "about/views/WhatsNewArt.h"
#include "about/views/WhatsNewSheet.h"
#include "app/WhatsNewState.h"
#include "app/WindowRequests.h"
#include "app/window/MainToolbar.h"
#include "app/window/MenuBar.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/AboutComputerModel.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/views/SidebarView.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"
#include "settings/SidebarTool.h"
#include "settings/ThemeTypeface.h"

#include <QPointer>
#include "settings/window/SettingsKit.h"
#include "support/DefaultLocale.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QFontMetricsF>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTest>

namespace {

// One made-up computer that the expected texts below are written against; a changed value here has
// to be changed there too. Without a battery the computer is not portable either, and its battery
// field stays empty.
ComputerDetails fixtureDetails(bool battery)
{
    ComputerDetails details;
    details.modelName = QStringLiteral("LENOVO ThinkPad T14");
    details.modelIdentifier = QStringLiteral("ThinkPad T14 Gen 3 21AH");
    details.isPortable = battery;
    details.systemName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    details.kernel = QStringLiteral("Linux 6.1.0");
    details.architecture = QStringLiteral("x86_64");
    details.chip = QStringLiteral("AMD Ryzen 7 PRO 6850U");
    details.cores = 8;
    // The LL suffix is needed: 16 shifted by 30 is 17,179,869,184, more than a 32-bit int holds.
    details.memory = 16LL << 30;
    details.memoryUsed = 6LL << 30;
    details.swapUsed = 0;
    // The parts given, 3, 1 and 2 GiB, add up to the 6 GiB of memoryUsed; the part left empty
    // stands for a figure that could not be read.
    details.memoryUse = ComputerMemory{3LL << 30, 1LL << 30, std::nullopt, 2LL << 30};
    details.memoryPressure = ComputerLevel::normal;
    details.diskName = QStringLiteral("fedora_root");
    details.diskTotal = 494'384'795'648;
    details.diskFree = 312'000'000'000;
    details.driveSize = 512'110'190'592;
    details.driveIsInternal = true;
    details.diskEncrypted = true;
    details.fileSystem = QStringLiteral("ext4");
    details.userName = QStringLiteral("ada");
    details.hostName = QStringLiteral("lovelace");
    details.shell = QStringLiteral("bash");
    details.locale = QStringLiteral("en_GB");
    // Counted back from the present at each call, so the computer has been up for about three
    // hours whenever a test runs.
    details.bootTime = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    if (battery) {
        ComputerBattery b;
        b.charge = 87;
        b.isPluggedIn = false;
        b.maximumCapacity = 92;
        b.cycles = 110;
        b.condition = ComputerBatteryCondition::normal;
        b.minutesToEmpty = 200;
        details.battery = b;
    }
    return details;
}

class AboutViews : public RoutingFixture {
protected:
    // The parts are registered before a test opens its window, since the sidebar row for the
    // computer page turns on only for a registered page. The fixed British locale keeps the
    // formatted figures the same on every machine.
    void SetUp() override
    {
        RoutingFixture::SetUp();
        registerAboutParts();
        setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override
    {
        // Guarded: deleting a window deletes the popups it owns, later in the same list.
        QList<QPointer<QWidget>> tops;
        // The list is taken first and deleted from afterwards, so deleting a window does not
        // disturb the walk over the top-level widgets.
        for (QWidget *top : QApplication::topLevelWidgets())
            tops.append(top);
        // A pointer whose widget went with an earlier window is null by now and is skipped before
        // the cast touches it. Only About windows are deleted here, ahead of the base class's own
        // clean-up.
        for (const QPointer<QWidget> &top : tops)
            if (top && qobject_cast<AboutWindowView *>(top.data()))
                delete top.data();
        RoutingFixture::TearDown();
        setDefaultLocaleWhileIdle(QLocale::system());
    }
    // Replaces the shared model's reader, so the page shows the fixture and not the machine the
    // test runs on. The flag is captured by value because the reader is called after this method
    // has returned. The tests call it before they open the window.
    void useDetails(bool battery)
    {
        AboutComputerModel::shared().setRead([battery](const AboutComputerModel::Packages &, const QList<ComputerDisplay> &) {
            return fixtureDetails(battery);
        });
    }
    // Searches every menu, not just Help, and returns the first action with exactly this title, or
    // null. Each menu is refreshed before it is read, as its actions are made at that point.
    QAction *helpCommand(const QString &title)
    {
        for (QMenu *menu : window->menus()->menus()) {
            window->menus()->refresh(menu);
            for (QAction *action : menu->actions())
                if (action->text() == title)
                    return action;
        }
        return nullptr;
    }
    // Null until the page has been made. It is looked up anew at each call, so a waiting check can
    // poll it.
    AboutComputerView *computerPage() { return window->findChild<AboutComputerView *>(); }
};

TEST_F(AboutViews, TheComputerRowOpensAboutThisComputerWithItsToolbar)
{
    useDetails(true);
    open(documents);
    auto *sidebar = window->findChild<SidebarView *>();
    ASSERT_TRUE(sidebar);
    EXPECT_TRUE(sidebar->model().opensPage(SidebarSelection::Kind::aboutComputer)) << "the page is registered, so the row turns on";
    sidebar->model().pick(SidebarSelection::of(SidebarSelection::Kind::aboutComputer));
    ASSERT_EVENTUALLY(computerPage() && computerPage()->isVisible());
    // The page can be on screen before its details have been read, hence a second wait for the
    // model name.
    ASSERT_EVENTUALLY(computerPage()->texts().contains(QStringLiteral("LENOVO ThinkPad T14")));
    EXPECT_TRUE(AboutComputerModel::shared().isWatching());
    const QStringList texts = computerPage()->texts();
    // Memory counts in powers of 1024 and storage in powers of 1000: 16 × 2^30 bytes read as 16
    // GB, 512,110,190,592 bytes as 512 GB. The storage figure is the whole drive's, not the 494 GB
    // of the volume.
    EXPECT_TRUE(texts.contains(QStringLiteral("Debian GNU/Linux 12 (bookworm) · AMD Ryzen 7 PRO 6850U · 16 GB memory · 512 GB storage")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ada@lovelace")));
    // With a battery, its group comes first and the displays follow the disk; the next test has
    // the order without one.
    EXPECT_EQ(computerPage()->groupTitles(),
              (QStringList{"Battery health", "Memory", "Processor", "System Disk", "Displays", "Security", "Software"}));
    // The desktop's words, not the other platform's.
    EXPECT_TRUE(texts.contains(QStringLiteral("Kernel and locked")));
    for (const QString &text : texts)
        for (const char *theirs : {"Wired", "Compressed", "Startup Disk", "Zero KB"})
            EXPECT_FALSE(text.contains(QLatin1String(theirs))) << qPrintable(text);
    // Without a set-up date there is no "Set up" row, and the footnote leaves it out.
    auto *note = computerPage()->findChild<QLabel *>(QStringLiteral("sourceNote"));
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->text().contains(QStringLiteral("Set up"))) << qPrintable(note->text());

    // The page brings its toolbar item: Hide Names and Copy as Text.
    auto *names = window->toolbar()->findChild<QToolButton *>(QStringLiteral("hideNames"));
    auto *copy = window->toolbar()->findChild<QToolButton *>(QStringLiteral("copyAsText"));
    ASSERT_TRUE(names && copy);
    EXPECT_TRUE(copy->isEnabled());
    names->click();
    ASSERT_EVENTUALLY(computerPage()->texts().contains(QStringLiteral("you@this-computer")));
    EXPECT_FALSE(computerPage()->texts().contains(QStringLiteral("ada@lovelace")));
    EXPECT_EQ(names->text(), QStringLiteral("Show Names"));
    copy->click();
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("you@this-computer\n")));
    EXPECT_FALSE(copied.contains(QStringLiteral("ada")));
    // Whether names are hidden is kept in the shared model, so the second click shows them again
    // for the tests that follow.
    names->click();

    // Leaving the page stops the watch.
    state().panes().setPage(std::nullopt);
    ASSERT_EVENTUALLY(!AboutComputerModel::shared().isWatching());
}

TEST_F(AboutViews, GroupsStandInOneOrTwoColumnsAndLeaveOutWhatIsMissing)
{
    useDetails(false);
    open(documents);
    state().panes().setPage(PanesPage::of(PanesPage::Kind::aboutComputer));
    ASSERT_EVENTUALLY(computerPage() && !computerPage()->groupTitles().isEmpty());
    // The two widths stand well apart, on either side of the point where the page changes its
    // columns, so that point can move a little without failing the test.
    window->resize(1400, 800);
    ASSERT_EVENTUALLY(computerPage()->twoColumns());
    // The titles run down the left column and then the right. With no battery group, the displays
    // move up before the system disk.
    EXPECT_EQ(computerPage()->groupTitles(), (QStringList{"Memory", "Processor", "Displays", "System Disk", "Security", "Software"}))
        << "without a battery: no battery group, displays last on the left";
    EXPECT_FALSE(computerPage()->texts().contains(QStringLiteral("Battery"))) << "no battery pill";
    window->resize(760, 800);
    ASSERT_EVENTUALLY(!computerPage()->twoColumns());

    // The startup disk's button goes to Smart Clean.
    QPushButton *freeUp = nullptr;
    for (QPushButton *button : computerPage()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Free Up Space…"))
            freeUp = button;
    ASSERT_TRUE(freeUp);
    freeUp->click();
    ASSERT_EVENTUALLY(state().showsSmartClean());
}

TEST_F(AboutViews, HelpCommandsOpenTheAboutWindowAndWhatsNew)
{
    useDetails(false);
    open(documents);
    // Each lookup refreshes the menus, which makes their actions anew: one lookup per use.
    for (const QString &title : {QStringLiteral("About Quendo"), QStringLiteral("Quendo Help"), QStringLiteral("What’s New in Quendo")}) {
        QAction *command = helpCommand(title);
        ASSERT_TRUE(command) << title.toStdString();
        EXPECT_TRUE(command->isEnabled()) << title.toStdString();
    }

    helpCommand(QStringLiteral("Quendo Help"))->trigger();
    AboutWindowView *aboutWindow = nullptr;
    // The About window is a top-level widget of its own, not a child of the main window, so it is
    // looked for among the application's windows.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<AboutWindowView *>(top); view && view->isVisible())
            aboutWindow = view;
    ASSERT_TRUE(aboutWindow);
    EXPECT_EQ(AboutWindow::shared().section(), AboutSection::guide);
    EXPECT_EQ(aboutWindow->page()->objectName(), QStringLiteral("guide"));
    // The same window is kept and changes its page, so page() is asked again after each command.
    helpCommand(QStringLiteral("About Quendo"))->trigger();
    EXPECT_EQ(aboutWindow->page()->objectName(), QStringLiteral("about"));

    helpCommand(QStringLiteral("What’s New in Quendo"))->trigger();
    // The state holds the token of the window that shows the sheet, which ties the sheet to the
    // window whose menu was used.
    ASSERT_EVENTUALLY(WhatsNewState::shared().shownIn() == state().windowToken());
    auto *host = window->findChild<WhatsNewHost *>();
    ASSERT_TRUE(host);
    ASSERT_EVENTUALLY(host->sheet() && host->sheet()->isVisible());
    // Dismissing the sheet has to clear the shared state as well: no window shows it and it is no
    // longer wanted, so it does not come up again by itself.
    host->sheet()->reject();
    ASSERT_EVENTUALLY(!WhatsNewState::shared().shownIn());
    EXPECT_FALSE(WhatsNewState::shared().isWanted());
}

// What's New fits the screen with its buttons in reach, each page at its own height; and for
// a first version it tells of no change and no "before".
TEST_F(AboutViews, WhatsNewFitsTheScreenAndReadsRightForAFirstVersion)
{
    useDetails(false);
    open(documents);
    helpCommand(QStringLiteral("What’s New in Quendo"))->trigger();
    auto *host = window->findChild<WhatsNewHost *>();
    ASSERT_TRUE(host);
    ASSERT_EVENTUALLY(host->sheet() && host->sheet()->isVisible());
    WhatsNewSheet *sheet = host->sheet();
    // The available height leaves out panels and docks, which is the room a sheet really has.
    const int screenHeight = sheet->screen()->availableGeometry().height();
    // True only when the first visible button that starts with the text lies wholly inside the
    // sheet. A missing or hidden button gives false, so it fails the same way as one that is cut
    // off.
    const auto inReach = [sheet](const QString &text) {
        for (QPushButton *button : sheet->findChildren<QPushButton *>())
            if (button->isVisible() && button->text().startsWith(text))
                return sheet->rect().contains(QRect(button->mapTo(sheet, QPoint(0, 0)), button->size()));
        return false;
    };
    EXPECT_LE(sheet->height(), screenHeight);
    EXPECT_TRUE(inReach(QStringLiteral("Next: Sidebar Tools")));
    // Kept to show that the sheet shrinks for the second page and does not hold on to the height
    // of the first.
    const int firstHeight = sheet->height();
    sheet->setSecondPage(true);
    EXPECT_LE(sheet->height(), screenHeight);
    EXPECT_TRUE(inReach(QStringLiteral("Done")));
    EXPECT_LT(sheet->height(), firstHeight) << "the second page takes its own height";
    // ... and all of it: every switch whole inside its panel, and no scrolling for a page the
    // screen has room for.
    QCoreApplication::processEvents();
    auto *panels = sheet->findChild<QWidget *>(QStringLiteral("sidebarToolsPanels"));
    ASSERT_TRUE(panels);
    EXPECT_GE(panels->mapTo(sheet, QPoint(0, 0)).x(), 20) << "the page runs to the sheet's edge";
    // The same switches as Settings › Window › Sidebar Tools, never a box to tick.
    EXPECT_TRUE(panels->findChildren<QCheckBox *>().isEmpty());
    const QList<SettingsToggle *> switches = panels->findChildren<SettingsToggle *>();
    // One switch for each of the four sidebar tools. The check has to stop the test here, since
    // first() below needs a list that is not empty.
    ASSERT_EQ(switches.size(), 4);
    for (SettingsToggle *toggle : switches) {
        // Moved into the panels' own coordinates, so containment can be tested against their rect.
        const QRect inPanels(toggle->mapTo(panels, QPoint(0, 0)), toggle->size());
        EXPECT_TRUE(panels->rect().contains(inPanels)) << toggle->accessibleName().toStdString() << " is cut by its panel";
        // Lying inside the panel is not enough, as a squashed switch would too; it also needs the
        // height it asks for.
        EXPECT_GE(toggle->height(), toggle->sizeHint().height()) << toggle->accessibleName().toStdString();
        // On means shown: with no tool hidden, every switch starts checked.
        EXPECT_TRUE(toggle->isChecked()) << toggle->accessibleName().toStdString();
    }
    // A switch turned off hides its tool, as the sidebar then shows.
    switches.first()->click();
    EXPECT_TRUE(AppSettings::shared().isToolHidden(SidebarTool::freeUpSpace));
    // The switch writes straight to the shared settings, so the second click also brings the tool
    // back for later tests.
    switches.first()->click();
    EXPECT_FALSE(AppSettings::shared().isToolHidden(SidebarTool::freeUpSpace));
    auto *scroll = sheet->findChild<QScrollArea *>(QStringLiteral("whatsNewScroll"));
    ASSERT_TRUE(scroll);
    // Checked only when the sheet ends more than 48 pixels short of the screen, where the screen
    // cannot be what limits it. With 1040 pixels available that means a sheet below 992; a taller
    // one may have to scroll. A maximum of 0 means there is nothing to scroll.
    if (sheet->height() < screenHeight - 48) {
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the second page scrolls in a sheet cut to fit it";
    }
    // Return presses each page's default button, wherever the focus stands.
    sheet->setSecondPage(false);
    QPushButton *choice = nullptr;
    // Picks a button on the first page that is not its default one. Return sent to it has to turn
    // the page, where a plain key press on a focused button might have pressed that button.
    for (QPushButton *button : sheet->findChildren<QPushButton *>())
        if (button->isVisible() && button->text() == QStringLiteral("Default app"))
            choice = button;
    ASSERT_TRUE(choice);
    QTest::keyClick(choice, Qt::Key_Return);
    EXPECT_TRUE(sheet->showsSecondPage());
    // The same on the second page: Return on a switch presses Done, and the sheet closes.
    QTest::keyClick(sheet->findChild<SettingsToggle *>(), Qt::Key_Return);
    ASSERT_EVENTUALLY(!WhatsNewState::shared().shownIn());

    const struct {
        std::optional<QString> updatedFrom;
        bool tellsOfAChange;
    } cases[] = {{std::nullopt, false}, {QStringLiteral("1.3.2"), true}};
    for (const auto &c : cases) {
        // Never shown: the labels exist once the sheet is built, so their texts can be read right
        // away.
        WhatsNewSheet made(c.updatedFrom, {}, nullptr);
        QStringList texts;
        for (QLabel *label : made.findChildren<QLabel *>())
            texts << label->text();
        // Joined so that a phrase is found inside a longer label. "CHANGED" is looked for in the
        // list instead and has to be the whole text of a label.
        const QString all = texts.join(u'\n');
        EXPECT_EQ(texts.contains(QStringLiteral("CHANGED")), c.tellsOfAChange) << qPrintable(all);
        EXPECT_EQ(all.contains(QStringLiteral("as before")), c.tellsOfAChange) << qPrintable(all);
        EXPECT_EQ(all.contains(QStringLiteral("now open")), c.tellsOfAChange) << qPrintable(all);
        EXPECT_FALSE(all.contains(QStringLiteral("Mac"))) << qPrintable(all);
    }
}

// What's New, reached through the Help menu of the real window: every card carries the drawn
// picture of its own item, the first at 0.96 and the others at 0.54, and the second page's
// picture of the sidebar's Tools follows the settings, whoever changes them.
TEST_F(AboutViews, WhatsNewCardsCarryTheirPicturesAndTheToolsPictureFollowsTheSettings)
{
    useDetails(false);
    open(documents);
    helpCommand(QStringLiteral("What’s New in Quendo"))->trigger();
    auto *host = window->findChild<WhatsNewHost *>();
    ASSERT_TRUE(host);
    ASSERT_EVENTUALLY(host->sheet() && host->sheet()->isVisible());
    WhatsNewSheet *sheet = host->sheet();
    const QList<WhatsNewItem> items = WhatsNewItem::all();
    for (int i = 0; i < items.size(); ++i) {
        // Each card carries the raw value of its item's kind as its object name, which ties the
        // card to the item whatever its title says.
        auto *card = sheet->findChild<QPushButton *>(WhatsNewItem::rawValue(items.at(i).kind));
        ASSERT_TRUE(card) << i;
        auto *art = card->findChild<WhatsNewArt *>();
        ASSERT_TRUE(art) << i;
        EXPECT_EQ(art->kind(), items.at(i).kind);
        // The full picture is 560 by 300. At 0.96 that is 537.6 by 288, rounded to 538 by 288; at
        // 0.54 it is 302.4 by 162, rounded to 302 by 162.
        const double scale = i == 0 ? 0.96 : 0.54;
        EXPECT_EQ(art->size(), QSize(qRound(560 * scale), qRound(300 * scale))) << i;
        // The picture takes no clicks: the whole card is the button.
        EXPECT_TRUE(art->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    const QString unnamed = UnnamedParts::unnamedIn(sheet);
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();

    auto *tools = sheet->findChild<ArtToolsView *>();
    ASSERT_TRUE(tools);
    // The order counts, since the lists are compared item by item. Applications stands last, so
    // hiding it leaves the first three.
    const QList<SidebarTool> all{SidebarTool::freeUpSpace, SidebarTool::installed, SidebarTool::agents, SidebarTool::applications};
    EXPECT_EQ(tools->tools().shown, all);
    // No events are run between a change and its check, so the picture has to follow the settings
    // at once.
    AppSettings::shared().setToolHidden(SidebarTool::applications, true);
    EXPECT_EQ(tools->tools().shown, all.mid(0, 3));
    for (SidebarTool tool : all)
        AppSettings::shared().setToolHidden(tool, true);
    EXPECT_TRUE(tools->tools().shown.isEmpty());
    // Checks that the tools come back in their order, and leaves the shared settings with nothing
    // hidden.
    for (SidebarTool tool : all)
        AppSettings::shared().setToolHidden(tool, false);
    EXPECT_EQ(tools->tools().shown, all);
    host->sheet()->reject();
    ASSERT_EVENTUALLY(!WhatsNewState::shared().shownIn());
}

// The pieces' measures: a Tools list without tools keeps only its one line; a highlighted
// menu row lies under the accent, and a pick that is no row highlights nothing.
TEST(WhatsNewPictures, ToolsListAndMenuDrawWhatTheyAreGiven)
{
    // The two differ only in their list of tools, so the difference in height comes from the rows
    // alone. The second still names a tool that its empty list does not hold.
    ArtTools full{{SidebarTool::freeUpSpace, SidebarTool::installed, SidebarTool::agents, SidebarTool::applications},
                  SidebarTool::agents, 15};
    ArtTools none{{}, SidebarTool::agents, 15};
    EXPECT_GT(full.extent(240).height(), none.extent(240).height() + 100);
    EXPECT_LT(none.extent(240).height(), 50);

    // The accent differs from the white of the window and the material, so a single pixel tells a
    // lit row from an unlit one.
    ArtInks inks;
    inks.primary = Qt::black;
    inks.secondary = Qt::gray;
    inks.accent = QColor(0x00, 0x7A, 0xFF);
    inks.window = Qt::white;
    inks.material = Qt::white;
    const auto menuImage = [&](int picked) {
        QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        ArtMenu menu;
        menu.rows = {{QStringLiteral("Open"), {}}, {QStringLiteral("Hide"), {}}};
        menu.picked = picked;
        menu.size = 14;
        menu.width = 200;
        menu.paint(p, QPointF(20, 20), inks);
        // Painting ends before the image is handed back, so no painter is still at work on it.
        p.end();
        return image;
    };
    // Near the right end of the second row, where no text stands.
    const double line = QFontMetricsF(ThemeFonts::systemFont(14)).height() + 0.56 * 14;
    // Lands at the middle of the second row, one and a half rows below the menu's top padding of
    // 4.9. With a font 17 high, a row is 24.84 and the point is (206, 62). Changed measures in
    // ArtMenu need the same change here.
    const QPoint secondRow(20 + 200 - 14, int(20 + 0.35 * 14 + line * 1.5));
    EXPECT_EQ(QColor(menuImage(1).pixel(secondRow)), inks.accent);
    EXPECT_NE(QColor(menuImage(0).pixel(secondRow)), inks.accent);
    EXPECT_EQ(menuImage(7), menuImage(-1)); // no such row: nothing lit
    EXPECT_NE(QColor(menuImage(7).pixel(secondRow)), inks.accent);
}

TEST_F(AboutViews, TheGuideSearchesOpensATopicAndShowMeAsksTheWindow)
{
    open(documents); // the browser window Show Me brings forward
    // The query lives in the shared AboutWindow, so one left by an earlier test would be added to
    // by the typing below.
    AboutWindow::shared().setQuery(QString());
    AboutWindowView *view = AboutParts::openAboutWindow(AboutSection::guide);
    auto *search = view->page()->findChild<QLineEdit *>();
    ASSERT_TRUE(search);
    // Typed key by key, so the path from the field to the shared query is covered and not just the
    // setter.
    QTest::keyClicks(search, QStringLiteral("zebra"));
    EXPECT_EQ(AboutWindow::shared().query(), QStringLiteral("zebra"));
    bool saysNothing = false;
    for (QLabel *label : view->page()->findChildren<QLabel *>())
        saysNothing |= label->text().startsWith(QStringLiteral("Nothing in the guide about “zebra”"));
    EXPECT_TRUE(saysNothing);
    search->clear();
    AboutWindow::shared().setQuery(QString());
    // The topic is set on the shared object and the open view follows it. The search is emptied
    // first, so the guide shows the topic and not results.
    AboutWindow::shared().setTopic(QStringLiteral("links"));
    QPushButton *showMe = nullptr;
    for (QPushButton *button : view->page()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Open Bookmarks"))
            showMe = button;
    ASSERT_TRUE(showMe);
    // Cleared first, so the request compared below can only come from the click.
    WindowRequests::shared().setPending(std::nullopt);
    showMe->click();
    EXPECT_EQ(WindowRequests::shared().pending(), WindowRequest::showPage(PanesPage::bookmarks(BookmarkScope::all())));
    // Taken away again so that no window acts on it later.
    WindowRequests::shared().setPending(std::nullopt);
    AboutWindow::shared().setTopic(QStringLiteral("panes"));
    // Widgets of the former topic may still wait for their deferred deletion, which needs its own
    // flush. Until then a search of the children could find the old button.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QPushButton *button : view->page()->findChildren<QPushButton *>())
        EXPECT_NE(button->text(), QStringLiteral("Open Bookmarks")) << "no Show Me for two panes";
    view->sidebar()->setCurrentRow(0);
    EXPECT_FALSE(AboutWindow::shared().topic()) << "another section closes the topic";
}

TEST_F(AboutViews, TheStarCardFollowsTheRating)
{
    AboutWindowView *view = AboutParts::openAboutWindow(AboutSection::about);
    // Finds the card anew at each call, since a new rating may remake it. isVisibleTo(card) asks
    // only about hiding inside the card, and buttons without text are left out. Sorting takes the
    // layout's order out of the comparison, so the expected lists have to be in sorted order.
    const auto buttons = [&] {
        QStringList texts;
        QWidget *card = view->page()->findChild<QWidget *>(QStringLiteral("reviewCard"));
        for (QPushButton *button : card->findChildren<QPushButton *>())
            if (button->isVisibleTo(card) && !button->text().isEmpty())
                texts << button->text();
        texts.sort();
        return texts;
    };
    // No rating offers nothing, a low one offers only the mail about what to fix, and four or five
    // stars offer the post and the review.
    const std::pair<int, QStringList> cases[] = {
        {0, {}}, {2, {"Tell Orrin What to Fix…"}}, {4, {"Post on X", "Write a Short Review…"}}, {5, {"Post on X", "Write a Short Review…"}}};
    for (const auto &[stars, expected] : cases) {
        AboutWindow::shared().setStars(stars);
        // First the card reacts to the new rating, then the buttons it has dropped are really
        // deleted.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(buttons(), expected) << stars;
    }
    // Closes the loop from the other side: a click on a star sets the shared rating, which the
    // cases above set directly.
    auto *third = view->page()->findChild<QToolButton *>(QStringLiteral("star3"));
    ASSERT_TRUE(third);
    third->click();
    EXPECT_EQ(AboutWindow::shared().stars(), 3);
    // Back to no rating, since the shared object outlives this test.
    AboutWindow::shared().setStars(0);
    EXPECT_FALSE(AboutQuendoPage::creditsText().isEmpty());
    EXPECT_FALSE(AboutQuendoPage::creditsText().contains(u'<')) << "plain text only";
}

}

namespace {

// Looks in the left column, then in the right. The result points into the columns passed in, so
// they have to be kept in a variable for as long as it is used; null when no group is of this
// kind.
const ComputerGroup *groupOf(const ComputerGroups::Columns &columns, ComputerGroup::Kind kind)
{
    for (const QList<ComputerGroup> *side : {&columns.left, &columns.right})
        for (const ComputerGroup &group : *side)
            if (group.kind == kind)
                return &group;
    return nullptr;
}

}

// Counts the layouts done again (layout requests to widgets that have a layout) under a widget.
class RelayoutCounter : public QObject {
public:
    // Installed on the application, so it sees the events of all widgets, also of ones made after
    // it.
    explicit RelayoutCounter(QWidget *under) : m_under(under) { qApp->installEventFilter(this); }
    ~RelayoutCounter() override { qApp->removeEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            // Counts the watched widget itself and everything below it in the same window.
            if (widget->layout() && (widget == m_under || m_under->isAncestorOf(widget)))
                ++count;
        }
        // Only listens: returning false lets each event go on to its widget, so the counting
        // changes nothing about the layout.
        return false;
    }

private:
    // Not owned; it has to live at least as long as the counter, which asks it at each layout
    // request.
    QWidget *m_under;
};

// A refresh every few seconds moves figures (memory in use, free space): the page updates
// its labels in place instead of making its groups again, and lays nothing out again once
// its figures have had the widest of their texts.
TEST(AboutComputerPage, ARefreshChangesFiguresInPlace)
{
    ManualClock clock;
    // Set before the model is made, so the model's refreshes run on hand-moved time and the test
    // need not wait for them.
    Clock::setShared(&clock);
    qint64 used = 6LL << 30;
    {
        AboutComputerModel model(std::nullopt, true);
        // Captures the figure by reference: each reading takes whatever value it has at that
        // moment, while the rest of the details stay as they are.
        model.setRead([&used](const AboutComputerModel::Packages &, const QList<ComputerDisplay> &) {
            ComputerDetails details = fixtureDetails(false);
            details.memoryUsed = used;
            return details;
        });
        AboutComputerView page(model, [] {});
        page.resize(1200, 900);
        page.show();
        ASSERT_EVENTUALLY(!page.groupTitles().isEmpty());
        // The lists hold pointers, so comparing them later shows that the very same widgets are
        // still there, not just equal ones.
        const QList<ComputerGroupView *> views = page.findChildren<ComputerGroupView *>();
        const QList<QLabel *> labels = page.findChildren<QLabel *>();
        const QStringList before = page.texts();
        // Changes the figure, moves the clock on by one refresh and waits until the page reads
        // differently. The new figure therefore has to differ from the one shown, or the wait
        // fails. An ASSERT inside the lambda leaves only the lambda, not the test.
        const auto refresh = [&](qint64 to) {
            const QStringList shown = page.texts();
            used = to;
            clock.advance(AboutComputerModel::kRefreshSeconds);
            ASSERT_EVENTUALLY(page.texts() != shown) << to;
            // A layout done again asks its parent's next: let the whole chain run.
            for (int pass = 0; pass < 20; ++pass) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
        };

        // Comes before the counter is made: a wider text may ask for room the first time it is
        // shown, and this is where it gets it.
        refresh(11LL << 30);
        EXPECT_NE(page.texts(), before);
        EXPECT_EQ(page.findChildren<ComputerGroupView *>(), views) << "no group was made again";
        EXPECT_EQ(page.findChildren<QLabel *>(), labels) << "no label was made again";
        // The expected stats are built from the same details by ComputerGroups, so the comparison
        // covers the figures themselves and not only that something changed.
        ComputerDetails expected = fixtureDetails(false);
        expected.memoryUsed = used;
        const ComputerGroups::Columns columns = ComputerGroups::build(expected, std::nullopt, false);
        const ComputerGroup *memory = groupOf(columns, ComputerGroup::Kind::memory);
        ASSERT_TRUE(memory);
        for (ComputerGroupView *view : views) {
            if (view->group().kind == ComputerGroup::Kind::memory) {
                EXPECT_EQ(view->group().stats, memory->stats);
            }
        }

        // Back and forth between figures already shown: drawn again, never laid out again.
        const QList<QRect> places = [&] {
            QList<QRect> list;
            for (QLabel *label : labels)
                list << QRect(label->mapTo(&page, QPoint(0, 0)), label->size());
            return list;
        }();
        // Counts from here on, across a move down to 6 GB and back up to 11.
        RelayoutCounter relayouts(&page);
        refresh(6LL << 30);
        refresh(11LL << 30);
        EXPECT_EQ(relayouts.count, 0);
        for (qsizetype i = 0; i < labels.size(); ++i)
            EXPECT_EQ(QRect(labels.at(i)->mapTo(&page, QPoint(0, 0)), labels.at(i)->size()), places.at(i)) << qPrintable(labels.at(i)->text());
    }
    // Given back only after the inner block has ended, so the model and the page are gone before
    // their clock is.
    Clock::setShared(nullptr);
}

// A steady label asks its layout for room only when a new text needs it: more width than it
// has had, or another line at its width.
TEST(AboutComputerPage, ASteadyLabelAsksForRoomOnlyWhenItsTextNeedsIt)
{
    QWidget box;
    auto *column = new QVBoxLayout(&box);
    auto *label = new QLabel(QStringLiteral("16 GB"));
    label->setWordWrap(true);
    auto *steady = new SteadyLabel(label);
    column->addWidget(steady);
    column->addStretch(1);
    // The fixed width makes a long text wrap to more lines, as the label cannot grow sideways.
    box.setFixedWidth(140);
    box.resize(140, 300);
    box.show();
    QCoreApplication::processEvents();
    // The height that each later step is measured against.
    const int oneLine = steady->height();
    const QString wrapping = QStringLiteral("a text far too long to stand on one line of this narrow box");
    // The steps build on each other, each starting from the text and room the one before it left,
    // so their order is part of the test. Going from the wrapped text back to "61 GB" asks for
    // room again because the label then needs fewer lines.
    const struct {
        QString text;
        bool asks;
        bool taller;
    } steps[] = {
        {QStringLiteral("61 GB"), false, false}, // the same letters: the same room
        {wrapping, true, true},
        {QStringLiteral("61 GB"), true, false}, // one line again: the layout hears of it
        {QStringLiteral("16 GB"), false, false},
    };
    for (const auto &step : steps) {
        // The count only grows, so a step is judged by the difference it makes. Several requests
        // for one text pass as one.
        const int requests = steady->geometryRequests();
        steady->setText(step.text);
        QCoreApplication::processEvents();
        EXPECT_EQ(label->text(), step.text);
        EXPECT_EQ(steady->geometryRequests() > requests, step.asks) << qPrintable(step.text);
        EXPECT_EQ(steady->height() > oneLine, step.taller) << qPrintable(step.text);
        // The inner label has to fill the steady one exactly, also after a change that asked for
        // no layout.
        EXPECT_EQ(label->geometry(), steady->rect()) << qPrintable(step.text);
    }
}

// A group takes a refresh in place only when its shape stays; otherwise it is made anew.
TEST(AboutComputerPage, AGroupTakesOnlyARefreshOfTheSameShape)
{
    ComputerDetails details = fixtureDetails(true);
    const ComputerGroups::Columns columns = ComputerGroups::build(details, std::nullopt, false);
    const ComputerGroup *memory = groupOf(columns, ComputerGroup::Kind::memory);
    ASSERT_TRUE(memory);
    ComputerGroup figures = *memory;
    // Turns a 6 into 61, say: every figure changes while the labels and the number of stats stay.
    for (ComputerStat &stat : figures.stats)
        stat.value += QStringLiteral("1");
    ComputerGroup moreRows = *memory;
    moreRows.rows.append({QStringLiteral("Extra"), QStringLiteral("1"), std::nullopt});
    ComputerGroup otherLabel = *memory;
    // Without stats this copy would equal the original and be taken, which is why the table below
    // works out its expected answer from the same condition. The case without a bar does likewise.
    if (!otherLabel.stats.isEmpty())
        otherLabel.stats[0].label = QStringLiteral("Other");
    ComputerGroup noBar = *memory;
    noBar.bar.reset();
    const struct {
        const char *name;
        ComputerGroup group;
        bool taken;
    } cases[] = {
        {"figures only", figures, true},
        {"a row more", moreRows, false},
        {"a stat renamed", otherLabel, otherLabel.stats.isEmpty()},
        {"the bar gone", noBar, !memory->bar.has_value()},
    };
    for (const auto &c : cases) {
        // A new view for each case, because a refresh that is taken changes what the next one
        // would be compared with.
        ComputerGroupView view(*memory, {});
        const QList<QLabel *> labels = view.findChildren<QLabel *>();
        EXPECT_EQ(view.take(c.group), c.taken) << c.name;
        // Holds in both outcomes: a taken group writes into the labels already there, and a
        // refused one leaves them alone for the caller to replace.
        EXPECT_EQ(view.findChildren<QLabel *>(), labels) << c.name;
        if (c.taken) {
            EXPECT_EQ(view.group().stats, c.group.stats) << c.name;
            for (const ComputerStat &stat : c.group.stats) {
                bool shown = false;
                // Labels are searched for the value in its HTML-escaped form, and by part, since
                // one label may hold more than the value.
                for (QLabel *label : labels)
                    shown = shown || label->text().contains(stat.value.toHtmlEscaped());
                EXPECT_TRUE(shown) << c.name << ' ' << qPrintable(stat.value);
            }
        } else {
            EXPECT_EQ(view.group().stats, memory->stats) << c.name << ": nothing changed";
        }
    }
}

// A mail is written only when a mail program is set up: without one every mail button of the
// About page is greyed and says why, while the web links stay; with one a tile writes its mail.
TEST_F(AboutViews, MailButtonsWaitForAMailProgram)
{
    QList<QUrl> opened;
    // The table names some buttons by object name and others by their text or accessible name, so
    // all three are tried; the first match wins, and null means there is none.
    const auto buttonNamed = [](QWidget *page, const QString &name) -> QPushButton * {
        for (QPushButton *button : page->findChildren<QPushButton *>())
            if (button->accessibleName() == name || button->text() == name || button->objectName() == name)
                return button;
        return nullptr;
    };
    // The stars are part of a case because some buttons exist only at a certain rating: the one
    // about fixing at 2, the review and the post at 5.
    const struct {
        int stars;
        QString button;
        bool mail;
    } buttons[] = {
        {0, QStringLiteral("reportBug"), true},
        {0, QStringLiteral("suggestFeature"), true},
        {0, Feedback::supportAddress(), true},
        {0, AboutTexts::webSite(), false},
        {2, QStringLiteral("Tell %1 What to Fix…").arg(AboutTexts::makerName()), true},
        {5, QStringLiteral("Write a Short Review…"), true},
        {5, QStringLiteral("Post on X"), false},
    };
    for (const bool canMail : {false, true}) {
        AboutActions actions;
        // Takes the place of opening links: each address is noted in the list and nothing leaves
        // the test.
        actions.openUrl = [&opened](const QUrl &url) { opened << url; };
        actions.canMail = [canMail] { return canMail; };
        for (const auto &c : buttons) {
            // Set before the page is built, so the page already has the buttons that go with this
            // rating.
            AboutWindow::shared().setStars(c.stars);
            AboutQuendoPage page(AboutWindow::shared(), actions, true);
            QPushButton *button = buttonNamed(&page, c.button);
            ASSERT_NE(button, nullptr) << qPrintable(c.button);
            // Web links work either way; a mail button works only with a mail program. Without
            // one, five of the seven buttons are greyed.
            const bool enabled = !c.mail || canMail;
            EXPECT_EQ(button->isEnabled(), enabled) << qPrintable(c.button) << " mail program " << canMail;
            // A tooltip is there exactly when the button is greyed, as it is what gives the
            // reason.
            EXPECT_EQ(button->toolTip().isEmpty(), enabled) << qPrintable(c.button) << " mail program " << canMail;
            opened.clear();
            // click() does nothing on a disabled button, so a greyed one has to leave the list
            // empty.
            button->click();
            EXPECT_EQ(opened.size(), enabled ? 1 : 0) << qPrintable(c.button);
            if (enabled && c.mail) {
                ASSERT_EQ(opened.size(), 1);
                EXPECT_EQ(opened.first().scheme(), QStringLiteral("mailto")) << qPrintable(c.button);
                EXPECT_TRUE(opened.first().toString().contains(Feedback::supportAddress())) << qPrintable(c.button);
            }
        }
    }
    AboutWindow::shared().setStars(0);
}

// The page's picture eases in once, when the details first show, unless reduce motion is on
// or the page is not asked to; a later remake of the top (names hidden) shows it at rest.
// Before the details, a spinner turns beside "Reading this Mac…".
TEST(AboutComputerPage, ThePictureEasesInOnceUnlessMotionIsReduced)
{
    FixedSystemLook look;
    SystemLook::setShared(&look);
    // Declared after the look, so it runs first when the test ends and the shared pointer is reset
    // before the look is destroyed. It also runs when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { SystemLook::setShared(nullptr); });
    const struct {
        bool easesIn;
        bool reduceMotion;
        bool eases;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto &c : cases) {
        look.setReduceMotion(c.reduceMotion);
        // Made without details, which keeps the page in its reading state with the spinner.
        AboutComputerModel model(std::nullopt, false);
        AboutComputerView page(model, [] {}, nullptr, c.easesIn);
        page.resize(1100, 800);
        page.show();
        // Counts only spinners not hidden within the page, so one that exists but is put away does
        // not count.
        const auto spinners = [](QWidget *under) {
            int count = 0;
            for (QWidget *child : under->findChildren<QWidget *>())
                count += dynamic_cast<Spinner *>(child) && child->isVisibleTo(under) ? 1 : 0;
            return count;
        };
        EXPECT_EQ(spinners(&page), 1) << "a spinner while the details are read";
        EXPECT_TRUE(page.texts().contains(QStringLiteral("Reading this computer…")));
        ComputerDetails details = fixtureDetails(false);
        details.modelName = details.hostName; // no firmware tables: named by the host, which hiding names hides
        // Has its details from the start, so the picture is made with the page and its easing, if
        // there is any, begins there.
        AboutComputerModel filled(details, false);
        AboutComputerView shown(filled, [] {}, nullptr, c.easesIn);
        shown.resize(1100, 800);
        shown.show();
        QWidget *picture = shown.findChild<QWidget *>(QStringLiteral("macPicture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(spinners(&shown), 0);
        // Read straight after show(), before events have run, so a picture that eases in is still
        // short of 1 and one at rest is already there.
        EXPECT_EQ(picture->property("shown").toDouble() < 1, c.eases) << c.easesIn << c.reduceMotion;
        if (c.eases) {
            // Two waits, first past the middle and then to the end, so an easing that stops
            // halfway fails. The end is compared within a small margin because the value is a
            // double.
            ASSERT_EVENTUALLY(picture->property("shown").toDouble() > 0.5);
            ASSERT_EVENTUALLY(std::abs(picture->property("shown").toDouble() - 1) < 1e-6);
        }
        // The model is named by its host here, so hiding names changes the title and the top is
        // made again. The old picture may be gone by then and is compared by address only.
        filled.setHidesNames(true);
        QWidget *again = shown.findChild<QWidget *>(QStringLiteral("macPicture"));
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, picture) << "the top was made again";
        EXPECT_DOUBLE_EQ(again->property("shown").toDouble(), 1.0) << "eased in once only";
    }
}

// Each section of the About window is read with a name for every control a reader reaches.
TEST_F(AboutViews, EverySectionNamesEachControlForScreenReaders)
{
    for (const AboutSection section : {AboutSection::about, AboutSection::whatsNew, AboutSection::guide, AboutSection::shortcuts}) {
        AboutWindowView *view = AboutParts::openAboutWindow(section);
        ASSERT_TRUE(view);
        // Gives the newly opened section time to build and lay out before its accessibility tree
        // is read.
        settle(300);
        // Walks the tree a screen reader gets, limited to the roles in readerRoles(), and returns
        // one entry for each part without a name, so a failure lists them all.
        const QStringList unnamed = UnnamedParts::under(QAccessible::queryAccessibleInterface(view), UnnamedParts::readerRoles());
        EXPECT_TRUE(unnamed.isEmpty()) << int(section) << ", no name:\n" << unnamed.join(u'\n').toStdString();
    }
}
