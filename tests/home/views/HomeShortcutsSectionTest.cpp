/*
 * Checks the shortcuts part of Home through a real MainWindow: which tiles it shows, what a click,
 * drop, rename or menu choice does to them, and how the switches kept in Defaults show or hide it.
 * A test first sets the stored shortcuts or switches, then calls open(), which builds the window
 * and lets it settle, and then reads the page back through page() and section(). Stored shortcuts,
 * settings and the clock are reached through shared objects, so what a test saves is what the
 * window finds. Effects that may come later are awaited with ASSERT_EVENTUALLY; the others must
 * hold as soon as the call returns.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"
#include "support/UnnamedParts.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"
#include "home/HomeSearch.h"
#include "home/HomeShortcuts.h"
#include "home/views/HomeMotion.h"
#include "home/views/HomeParts.h"
#include "home/views/HomeShortcutsSection.h"
#include "home/views/HomeView.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include "HomeCardEdge.h"
#include <QLabel>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Holds one window at a time on a temporary home folder. The shared clock points at a member of
// this fixture, so it must be taken back before the fixture is destroyed.
class HomeShortcutsSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parts are registered before any window is built, since the tests' open() relies on
        // Home being there to show.
        registerBrowserParts();
        registerHomeParts();
        Clock::setShared(&clock);
        folder = home.folder("Documents");
        AppSettings::shared().setOpensOnHome(true);
        Defaults::shared().setBoolean("homeShowsShortcuts", true);
    }
    void TearDown() override
    {
        // The window goes first, while the manual clock is still the shared one; the clock is
        // given up only when this window can no longer use it.
        window.reset();
        Clock::setShared(nullptr);
    }
    // Can be called again in the same test: assigning to the pointer destroys the window held
    // before.
    void open()
    {
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        // The unique_ptr owns the window, so Qt must not delete it on close as well.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1400, 900);
        window->show();
        QApplication::processEvents();
    }
    // Null when the detail area shows something other than Home, which is how the tests tell that
    // Home was left.
    HomeView *page() const { return qobject_cast<HomeView *>(window->content()->detail()); }
    HomeShortcutsSection *section() const { return page() ? page()->shortcuts() : nullptr; }
    // Dereferences section() unchecked, so a test must first assert that there is one.
    QStringList tileTitles() const
    {
        QStringList titles;
        for (const HomeDockItem *tile : section()->tiles())
            titles << tile->shortcut().title;
        return titles;
    }
    static HomeShortcut search(const QString &text) { return HomeShortcut::make(HomeShortcut::Kind::ofSearch(text), text); }

    TempHome home;
    ManualClock clock;
    QString folder;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(HomeShortcutsSectionTest, ShownOnlyWhileTheSwitchIsOn)
{
    Defaults::shared().setBoolean("homeShowsShortcuts", false);
    open();
    ASSERT_TRUE(page());
    EXPECT_FALSE(section());
    // The first window is gone before the switch changes, so this case covers reading the switch
    // at opening; following it live is covered by the Customize menu test.
    window.reset();
    Defaults::shared().setBoolean("homeShowsShortcuts", true);
    open();
    ASSERT_TRUE(section());
    // Nothing stored yet: the starting set.
    EXPECT_EQ(tileTitles(), (QStringList{"Downloads", "Documents", "Desktop", "Free Up Space", "Tidy Downloads"}));
    EXPECT_EQ(section()->tiles().at(1)->subtitle(), "~/Documents");
}

TEST_F(HomeShortcutsSectionTest, FolderTilesOpenOrSayTheyAreGone)
{
    const QString projects = home.folder("Projects");
    const QString gone = home.folder("Old");
    HomeShortcuts::shared().save({HomeShortcut::makeFolder(projects), HomeShortcut::makeFolder(gone)});
    // Removed only after saving, so the stored shortcut points at a path that no longer exists
    // when Home opens.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    open();
    ASSERT_TRUE(section());
    // The look for missing folders runs as Home shows.
    ASSERT_EVENTUALLY(section()->tiles().size() == 2 && section()->tiles().at(1)->isMissing());
    EXPECT_EQ(section()->tiles().at(1)->toolTip(), "Can't be found");
    EXPECT_FALSE(section()->tiles().at(0)->isMissing());

    section()->tiles().at(1)->click();
    ASSERT_EVENTUALLY(window->state().active()->actions().toast().has_value());
    EXPECT_EQ(window->state().active()->actions().toast()->message, "“Old” can't be found");
    EXPECT_TRUE(page()) << "a tile that cannot open leaves Home";

    // The missing tile is clicked first because this click leaves Home, after which section() is
    // null.
    section()->tiles().at(0)->click();
    ASSERT_EVENTUALLY(!page());
    ASSERT_EVENTUALLY(window->state().active()->currentFolder() == projects);
}

TEST_F(HomeShortcutsSectionTest, AddControlsFollowTheLimit)
{
    struct Case {
        int count;
        bool button;
        bool tile;
    };
    // The button stays until the list is full, while the tile goes earlier: with 11 shortcuts
    // there is still room for one, offered by the button alone, and with 12 both are gone.
    for (const Case c : {Case{0, true, true}, Case{11, true, false}, Case{12, false, false}}) {
        SCOPED_TRACE(c.count);
        QList<HomeShortcut> list;
        for (int i = 0; i < c.count; ++i)
            list << search(QStringLiteral("word%1").arg(i));
        HomeShortcuts::shared().save(list);
        window.reset();
        open();
        ASSERT_TRUE(section());
        EXPECT_EQ(section()->tiles().size(), c.count);
        EXPECT_EQ(section()->showsAddButton(), c.button);
        EXPECT_EQ(section()->showsAddTile(), c.tile);
    }
}

TEST_F(HomeShortcutsSectionTest, AddMenuOffersWhatIsNotOnHome)
{
    HomeShortcuts::shared().save({HomeShortcut::make(HomeShortcut::Kind::ofAction(HomeAction::bookmarks), "Bookmarks")});
    open();
    ASSERT_TRUE(section());
    QMenu *menu = section()->addMenu();
    // The menu is never popped up here, so the signal is sent by hand to run what is connected to
    // it before the actions are read.
    Q_EMIT menu->aboutToShow();
    QStringList items;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            items << action->text();
        // Tests these two only if they are listed; leaving them out of the menu passes too.
        if (action->text() == "AI Agents" || action->text() == "About This Computer") {
            EXPECT_FALSE(action->isEnabled()) << "a page this program does not have is offered";
        }
    }
    EXPECT_TRUE(items.contains("Folder…"));
    EXPECT_TRUE(items.contains("Free Up Space"));
    EXPECT_FALSE(items.contains("Bookmarks"));
    // Choosing an action adds it at the end.
    for (QAction *action : menu->actions()) {
        if (action->text() == "Tidy Downloads")
            action->trigger();
    }
    EXPECT_EQ(tileTitles(), (QStringList{"Bookmarks", "Tidy Downloads"}));
    // A folder on Home already says so.
    const QString music = home.folder("Music");
    EXPECT_TRUE(section()->addFolder(music));
    // The trailing slash must not make it another folder: the second add is refused and the list
    // keeps a single Music.
    EXPECT_FALSE(section()->addFolder(music + "/"));
    EXPECT_EQ(window->state().active()->actions().toast()->message, "“Music” is on Home already");
    EXPECT_EQ(tileTitles(), (QStringList{"Bookmarks", "Tidy Downloads", "Music"}));
}

TEST_F(HomeShortcutsSectionTest, DropsMoveAndTheRenameBoxRenames)
{
    HomeShortcuts::shared().save({search("A"), search("B"), search("C")});
    open();
    ASSERT_TRUE(section());
    // Sends an enter and a drop to the tile at `onto` and answers whether the drop was accepted.
    // sendEvent delivers before it returns, so the events and their data can live on the stack.
    auto drop = [&](int onto, const QString &text) {
        QMimeData data;
        data.setText(text);
        // A drop goes where the drag entered last.
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(section()->tiles().at(onto), &enter);
        QDropEvent event(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(section()->tiles().at(onto), &event);
        return event.isAccepted();
    };
    // The text carried is the shortcut's id without braces. A leaves place 0 and takes place 2,
    // where C stood: A, B, C becomes B, C, A.
    EXPECT_TRUE(drop(2, HomeShortcuts::shared().all().at(0).id.toString(QUuid::WithoutBraces)));
    EXPECT_EQ(tileTitles(), (QStringList{"B", "C", "A"}));
    EXPECT_FALSE(drop(0, "not an id"));
    EXPECT_EQ(tileTitles(), (QStringList{"B", "C", "A"}));

    // Place 0 is B by now, after the move above.
    section()->startRenaming(HomeShortcuts::shared().all().at(0));
    HomeRenameBox *box = section()->renameBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), "Rename Shortcut");
    EXPECT_EQ(box->field()->text(), "B");
    box->show();
    const QString unnamed = UnnamedParts::unnamedIn(box);
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();
    // A titled card of its own, edged, with or without a window manager's frame.
    auto *title = box->findChild<QLabel *>(QStringLiteral("homeRenameTitle"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->isVisibleTo(box));
    EXPECT_EQ(title->text(), "Rename Shortcut");
    const QImage card = box->grab().toImage();
    const ViewLook look = ViewLook::current(box);
    const QRgb edge = lineOverCard(look);
    EXPECT_EQ(card.pixelColor(card.width() / 2, 0).rgb(), edge) << "the top edge";
    EXPECT_EQ(card.pixelColor(0, card.height() / 2).rgb(), edge) << "the left edge";
    EXPECT_EQ(card.pixelColor(4, 4).rgb(), look.card.rgb()) << "the card inside";
    // The spaces and the line break around the name must not reach the stored title.
    box->field()->setText("  Bills \n");
    box->accept();
    EXPECT_EQ(tileTitles(), (QStringList{"Bills", "C", "A"}));
    // The box is asked for anew from the section, as the one accepted above may not be the one now
    // open.
    section()->startRenaming(HomeShortcuts::shared().all().at(0));
    section()->renameBox()->field()->setText("Other");
    section()->renameBox()->reject();
    EXPECT_EQ(tileTitles(), (QStringList{"Bills", "C", "A"}));
}

TEST_F(HomeShortcutsSectionTest, SavedSearchFillsTheField)
{
    HomeShortcuts::shared().save({search("invoice")});
    open();
    ASSERT_TRUE(section());
    EXPECT_EQ(section()->tiles().at(0)->subtitle(), "Saved search");
    section()->tiles().at(0)->click();
    EXPECT_EQ(page()->field()->text(), "invoice");
    EXPECT_TRUE(page()->isFieldFocused());
}

TEST_F(HomeShortcutsSectionTest, CustomizeMenuChoosesTheSections)
{
    // Starts with Shortcuts off, so the table below sees an unchecked switch and triggering it
    // turns the section on.
    Defaults::shared().setBoolean("homeShowsShortcuts", false);
    open();
    ASSERT_TRUE(page());
    auto *recent = window->findChild<QWidget *>(QStringLiteral("homeRecent"));
    ASSERT_TRUE(recent);
    EXPECT_FALSE(section());
    EXPECT_TRUE(recent->isVisible());
    EXPECT_EQ(page()->customizeButton()->accessibleName(), "Customize Home");

    QMenu *menu = page()->customizeMenu();
    Q_EMIT menu->aboutToShow();
    QHash<QString, QAction *> items;
    // Keyed by text, so actions with equal texts, such as separators without one, replace each
    // other; the lookups below use only named items.
    for (QAction *action : menu->actions())
        items.insert(action->text(), action);
    struct Case {
        const char *item;
        bool enabled;
        bool checked;
    };
    // A sticker is added only where the page has room for the collage.
    const bool roomForStickers = page()->width() >= 1240;
    for (const Case c : {Case{"Widgets", true, true}, Case{"Shortcuts", true, false}, Case{"Recent", true, true},
                         Case{"Stickers", true, true}, Case{"Edit Widgets…", true, false},
                         Case{"Add Sticker…", roomForStickers, false}, Case{"Translucent Background", true, false}}) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(items.contains(c.item));
        EXPECT_EQ(items.value(c.item)->isEnabled(), c.enabled);
        EXPECT_EQ(items.value(c.item)->isChecked(), c.checked);
    }
    // Each trigger flips its switch: Shortcuts from off to on, Recent from on to off.
    items.value("Shortcuts")->trigger();
    items.value("Recent")->trigger();
    EXPECT_TRUE(section());
    EXPECT_FALSE(recent->isVisible());
    EXPECT_EQ(Defaults::shared().boolean("homeShowsShortcuts"), true);
    // The value read is optional, so equality with false also shows that the choice was stored: an
    // unset key would not match.
    EXPECT_EQ(Defaults::shared().boolean("homeShowsRecent"), false);

    // Another window's Home follows the same switches.
    auto other = std::make_unique<MainWindow>(AppSettings::shared(), folder);
    other->show();
    QApplication::processEvents();
    auto *otherPage = qobject_cast<HomeView *>(other->content()->detail());
    ASSERT_TRUE(otherPage);
    EXPECT_TRUE(otherPage->shortcuts());
    Defaults::shared().setBoolean("homeShowsShortcuts", false);
    // With nothing left below, the sections fold away with an ease-out first.
    HomeTween::finishAll(other.get());
    // Tweens are finished for each window separately, so both pages reach their end state without
    // waiting for the animation.
    HomeTween::finishAll(window.get());
    EXPECT_FALSE(otherPage->shortcuts());
    EXPECT_FALSE(section());
}
