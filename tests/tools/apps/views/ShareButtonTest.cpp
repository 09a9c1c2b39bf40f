#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/ToolbarButtons.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainToolbar.h"
#include "app/window/MainWindow.h"
#include "browser/menus/MenuEntry.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/menus/views/ContextMenuView.h"
#include "browser/menus/views/ShareButton.h"
#include "browser/model/DirectoryModel.h"
#include "browser/preview/views/PeekOverlay.h"
#include "platform/FirstFrame.h"
#include "settings/AppSettings.h"
#include "tools/apps/EmailPortal.h"
#include "tools/apps/views/AppsParts.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A browser window with the apps' parts, whose one sharing service is the test's own: it
// takes regular files and keeps what it was given.
class ShareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = home.file(QStringLiteral("Work/letter.txt"), "dear");
        folder = home.folder(QStringLiteral("Work/Photos"));
        registerBrowserParts();
        registerAppsParts();
        // Kept so TearDown can put the process-wide services back for later tests.
        saved = MenuFeatures::current();
        MenuFeatures::Services services = saved;
        const auto before = services.entryLines;
        services.entryLines = [this, before](MenuEntry entry, DirectoryModel &pane,
                                             const QStringList &ordered) -> std::optional<QList<MenuLine>> {
            // Entries other than share go to the hook that was there before, or get nullopt if
            // there was none.
            if (entry != MenuEntry::share)
                return before ? before(entry, pane, ordered) : std::nullopt;
            // An empty list is an answer in itself, "no share lines", unlike the nullopt above. It
            // is given when mail is off, when nothing is picked, or when even one picked path is a
            // folder.
            if (!mailAnswers || ordered.isEmpty()
                || !pane.actions().folderPaths(QSet<QString>(ordered.begin(), ordered.end())).isEmpty())
                return QList<MenuLine>();
            MenuLine send;
            send.kind = MenuLine::Kind::command;
            send.id = QStringLiteral("share.test");
            send.title = QStringLiteral("Send by test");
            // The paths are captured by value, so triggering sends the files the menu was built
            // for, whatever is selected by then.
            send.perform = [this, ordered] { sent << ordered; };
            MenuLine share;
            share.kind = MenuLine::Kind::submenu;
            share.id = QStringLiteral("share");
            share.title = QStringLiteral("Share");
            share.children = {send};
            return QList<MenuLine>{share};
        };
        MenuFeatures::set(services);
        window = std::make_unique<MainWindow>(AppSettings::shared(), home.path(QStringLiteral("Work")));
        // The unique_ptr owns the window. If closing also deleted it, the reset in TearDown would
        // delete it twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1280, 800);
        window->show();
        // The folder is read asynchronously. Two items are expected: letter.txt and Photos.
        ASSERT_EVENTUALLY(pane()->items().size() == 2);
    }
    void TearDown() override
    {
        // The window goes first because the installed hook captures this fixture and the window
        // may still call it.
        window.reset();
        MenuFeatures::set(saved);
    }
    DirectoryModel *pane() { return window->state().active(); }
    // Matches the exact text among the menu's direct actions. A submenu's entries are found by
    // passing that submenu.
    static QAction *titled(QMenu *menu, const QString &title)
    {
        for (QAction *action : menu->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }

    TempHome home;
    QString file, folder;
    QList<QStringList> sent;
    bool mailAnswers = true; // the desktop's mail program takes files
    MenuFeatures::Services saved;
    std::unique_ptr<MainWindow> window;
};

}

TEST_F(ShareTest, TheToolbarsShareButtonSharesThePickedFilesAndSaysWhyWhenItCannot)
{
    auto *toolbar = window->findChild<MainToolbar *>();
    ASSERT_TRUE(toolbar);
    ToolbarButtons::setShown(QStringLiteral("share"), true, *toolbar);
    ShareButton *button = nullptr;
    ASSERT_EVENTUALLY((button = window->findChild<ShareButton *>(QStringLiteral("shareButton"))) != nullptr);

    // Each state of the selection: greyed with why, or enabled.
    struct PickCase {
        const char *name;
        QSet<QString> picked;
        bool mail;
        bool enabled;
        const char *why;
    };
    const QList<PickCase> cases{
        {"nothing picked", {}, true, false, "Select files to share them"},
        {"a folder", {folder}, true, false, "Folders can't be sent: select files to share them"},
        {"a file, with no mail program", {file}, false, false, "No email program answers the desktop's request to send files"},
        {"a file", {file}, true, true, "Share what's selected"},
    };
    for (const PickCase &row : cases) {
        SCOPED_TRACE(row.name);
        mailAnswers = row.mail;
        // Changing mailAnswers notifies nobody, and the last two rows pick the same file. Emptying
        // the selection first makes each row a real change, so the button looks again.
        pane()->selection().set({});
        pane()->selection().set(row.picked);
        ASSERT_EVENTUALLY(button->isEnabled() == row.enabled);
        EXPECT_TRUE(button->toolTip().startsWith(QString::fromUtf8(row.why))) << button->toolTip().toStdString();
        EXPECT_EQ(button->accessibleDescription(), button->toolTip());
    }
    // Emitting the signal by hand stands in for opening the menu. The loop's last row left the
    // file picked and mail answering, so the entry is there to find.
    Q_EMIT button->menu()->aboutToShow();
    QAction *send = titled(button->menu(), QStringLiteral("Send by test"));
    ASSERT_TRUE(send);
    send->trigger();
    ASSERT_EVENTUALLY(sent == QList<QStringList>{QStringList{file}});
}

TEST_F(ShareTest, PeekSharesTheShownFile)
{
    pane()->selection().set({file});
    pane()->opening().togglePeek();
    auto *peek = window->findChild<PeekOverlay *>();
    ASSERT_TRUE(peek);
    ASSERT_EVENTUALLY(peek->isVisible());
    QToolButton *button = peek->shareButton();
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled()) << button->toolTip().toStdString();
    Q_EMIT button->menu()->aboutToShow();
    QAction *send = titled(button->menu(), QStringLiteral("Send by test"));
    ASSERT_TRUE(send);
    send->trigger();
    ASSERT_EVENTUALLY(sent == QList<QStringList>{QStringList{file}});
    // Sharing must leave the peek open.
    EXPECT_TRUE(pane()->opening().peek().has_value());
}

// The item menu shares as the toolbar does: a file's menu has Share › its services, a
// folder's has no Share (nothing can take a folder), and the entry sends the picked file.
TEST_F(ShareTest, TheItemMenuSharesAFileAndOffersNoShareForAFolder)
{
    struct MenuCase {
        const char *name;
        QString picked;
        bool offered;
    };
    // Just the file row reaches the trigger, so the record holds one send when it is compared.
    for (const MenuCase &row : {MenuCase{"a file", file, true}, MenuCase{"a folder", folder, false}}) {
        SCOPED_TRACE(row.name);
        QMenu menu;
        ContextMenus::fill(menu, pane(), {row.picked});
        QAction *share = titled(&menu, QStringLiteral("Share"));
        ASSERT_EQ(share != nullptr, row.offered);
        if (!share)
            continue;
        ASSERT_TRUE(share->menu());
        QAction *send = titled(share->menu(), QStringLiteral("Send by test"));
        ASSERT_TRUE(send);
        send->trigger();
        ASSERT_EVENTUALLY(sent == QList<QStringList>{QStringList{row.picked}});
    }
}

// The mail portal's question goes on the bus once the program's first window is drawn, not
// while it is being made.
TEST(SharePortalStart, TheMailPortalIsAskedOnceTheFirstWindowIsDrawn)
{
    TempHome home;
    FirstFrame::expect();
    // Runs on every way out, so the wait begun by expect() does not outlast this test. On a normal
    // run drawn() is therefore called twice.
    auto finish = qScopeGuard([] { FirstFrame::drawn(); });
    registerAppsParts();
    // Registering the parts alone must not create the portal. The drawn() call below is what
    // brings it about.
    EXPECT_EQ(EmailPortal::made(), nullptr) << "asked before the first frame";
    FirstFrame::drawn();
    EXPECT_NE(EmailPortal::made(), nullptr);
}
