// A launch or hand-off of many paths opens a handful of windows at most, files of one
// folder together and selected, and says what it left unopened.
#include "RoutingFixture.h"
#include "support/ByteNames.h"

#include "app/LaunchArguments.h"
#include "platform/PathText.h"

#include "app/window/BrowserWindows.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/views/LinkNotice.h"
#include "home/views/HomeView.h"

#include <QElapsedTimer>
#include <QSet>

namespace {

class LaunchWindows : public RoutingFixture {
protected:
    void TearDown() override
    {
        BrowserWindows::closeAll();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RoutingFixture::TearDown();
    }
    // Twelve files of one folder, then seven folders of their own.
    QStringList manyPaths()
    {
        QStringList paths;
        for (int i = 0; i < 12; ++i)
            paths << home.file(QStringLiteral("many/f-%1.txt").arg(i), "x");
        for (int i = 0; i < 7; ++i)
            paths << home.folder(QStringLiteral("folder %1").arg(i));
        return paths;
    }
    static bool listed(MainWindow *w)
    {
        DirectoryModel *p = w->state().active();
        return p->state().isLoaded() && !p->isListing();
    }
};

TEST_F(LaunchWindows, AFirstLaunchOpensAHandfulWithOneFoldersFilesSelectedTogether)
{
    const QStringList paths = manyPaths();
    const QList<MainWindow *> shown = BrowserWindows::showPaths(paths, false);
    EXPECT_EQ(shown.size(), 5);
    EXPECT_EQ(BrowserWindows::all().size(), 5);

    MainWindow *first = shown.first();
    ASSERT_EVENTUALLY(listed(first) && first->state().active()->selection().size() == 12);
    EXPECT_EQ(first->state().active()->currentFolder(), home.path(QStringLiteral("many")));
    EXPECT_EQ(first->state().active()->selection().paths(), QSet<QString>(paths.cbegin(), paths.cbegin() + 12));
    EXPECT_EQ(shown.at(1)->state().active()->currentFolder(), home.path(QStringLiteral("folder 0")));

    // The last window shown says which folders stayed unopened.
    const auto toast = shown.last()->state().active()->actions().toast();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isError);
    EXPECT_EQ(toast->message, QStringLiteral("3 more folders weren't opened"));
    EXPECT_TRUE(toast->detail && toast->detail->contains(QStringLiteral("“folder 4”")));
}

TEST_F(LaunchWindows, AFileAskedForIsSelectedInTheWindowOpenedOnItsFolder)
{
    // The window opens on the file's folder before its listing is in.
    const QList<MainWindow *> shown = BrowserWindows::showPaths({report}, false);
    ASSERT_EQ(shown.size(), 1);
    ASSERT_EVENTUALLY(listed(shown.first()) && !shown.first()->state().active()->selection().isEmpty());
    EXPECT_EQ(shown.first()->state().active()->selection().paths(), QSet<QString>{report});
}

TEST_F(LaunchWindows, FilesOfAFolderTheWindowShowedBeforeAreSelectedFromItsRememberedListing)
{
    const QStringList paths = manyPaths().mid(0, 12);
    MainWindow *front = BrowserWindows::open(home.path(QStringLiteral("many")));
    ASSERT_EVENTUALLY(listed(front));
    front->state().active()->navigate(home.path(QStringLiteral("folder 0")));
    ASSERT_EVENTUALLY(listed(front) && front->state().active()->currentFolder().endsWith(QStringLiteral("folder 0")));
    BrowserWindows::takeArguments(paths, QDir::rootPath());
    EXPECT_EQ(BrowserWindows::all().size(), 1);
    ASSERT_EVENTUALLY(front->state().active()->selection().size() == 12);
}

TEST_F(LaunchWindows, APlainNewWindowOpensOnHomeAndOneForAFolderShowsTheFolder)
{
    MainWindow *plain = BrowserWindows::open();
    ASSERT_TRUE(plain->state().panes().page());
    EXPECT_EQ(plain->state().panes().page()->kind, PanesPage::Kind::home);
    MainWindow *forFolder = BrowserWindows::open(documents);
    EXPECT_FALSE(forFolder->state().panes().page());
    EXPECT_EQ(forFolder->state().active()->currentFolder(), documents);
    // Home is not made first and left: the folder is the first thing the window builds.
    EXPECT_EQ(forFolder->findChild<HomeView *>(), nullptr);
    EXPECT_NE(plain->findChild<HomeView *>(), nullptr);
}

TEST_F(LaunchWindows, AHandOffShowsItsFirstFolderInTheFrontWindowAndOpensTheRestUpToTheMost)
{
    MainWindow *front = BrowserWindows::open(home.folder(QStringLiteral("Start")));
    const QStringList paths = manyPaths();
    QElapsedTimer sinceHandOff;
    sinceHandOff.start();
    BrowserWindows::takeArguments(paths, QDir::rootPath());
    EXPECT_EQ(BrowserWindows::all().size(), 5);
    ASSERT_EVENTUALLY(listed(front) && front->state().active()->selection().size() == 12);
    EXPECT_EQ(front->state().active()->currentFolder(), home.path(QStringLiteral("many")));
    if (sinceHandOff.elapsed() > BrowserWindows::kHandOffBurstSeconds * 1000 * 0.8)
        GTEST_SKIP() << "listing took longer than a burst of hand-offs lasts (a sanitized run on a busy machine)";

    // Another hand-off straight after (a script starting the program in a loop) shares the
    // same handful: it shows in the front window and opens none.
    const QString more = home.folder(QStringLiteral("more"));
    BrowserWindows::takeArguments({more, home.folder(QStringLiteral("and more"))}, QDir::rootPath());
    EXPECT_EQ(BrowserWindows::all().size(), 5);
    MainWindow *shown = BrowserWindows::front();
    ASSERT_EVENTUALLY(shown->state().active()->currentFolder() == more);
    const auto toast = shown->state().active()->actions().toast();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->message, QStringLiteral("1 more folder wasn't opened"));
}

TEST_F(LaunchWindows, ASaveLinkWithNoWebLinkSaysSoInTheNotice)
{
    AppSettings::shared().setWelcomeFinishedInMemory(true);
    LinkNoticeController &notice = LinkNoticeController::shared();
    notice.start(); // the inbox of this fixture home is new
    BrowserWindows::takeArguments({QStringLiteral("quendo://save?url=ftp://example.org/x"),
                                   QStringLiteral("quendo://save?url=file:///etc/passwd"), QStringLiteral("quendo://save")},
                                  home.path());
    ASSERT_EVENTUALLY(notice.isShown());
    EXPECT_EQ(notice.window()->titleText(), QStringLiteral("No link in what you selected"));
    EXPECT_TRUE(Bookmarks::shared().links().isEmpty());
    EXPECT_TRUE(BrowserWindows::all().isEmpty()) << "a save link never opens a window";
    notice.close();
}


// A launch naming a place where nothing is says so in the window it brings, instead of
// opening Home without a word; a folder named by bytes that are not UTF-8 opens itself.
TEST_F(LaunchWindows, AHandOffSaysWhereNothingIsAndOpensAFolderByItsBytes)
{
    MainWindow *front = BrowserWindows::open(documents);
    const QString odd = ByteNames::folder(home.path(), "bad\xff" "dir");
    ByteNames::folder(home.path(), "bad\xef\xbf\xbd" "dir");
    BrowserWindows::takeArguments({home.path(QStringLiteral("lvl-gone/sub"))}, QDir::rootPath());
    EXPECT_EQ(BrowserWindows::all().size(), 1);
    const auto alert = front->state().active()->actions().alertMessage();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->contains(QStringLiteral("lvl-gone/sub"))) << qPrintable(*alert);

    front->state().active()->actions().setAlertMessage(std::nullopt);
    const QByteArray bytes = PathText::encode(odd);
    const char *argv[] = {"quendo", bytes.constData()};
    BrowserWindows::takeArguments(LaunchArguments::forHandOff(LaunchArguments::parse(LaunchArguments::fromArgv(2, argv), QDir::rootPath())),
                                  QDir::rootPath());
    ASSERT_EVENTUALLY_EQ(front->state().active()->currentFolder(), odd);
    EXPECT_FALSE(front->state().active()->actions().alertMessage());
}

}

// With new windows opening on the folder open last, a plain new window shows the front
// window's folder, and after the last window closed the folder it showed.
TEST_F(LaunchWindows, APlainNewWindowOpensOnTheFolderOpenLastWhenHomeIsNotWanted)
{
    AppSettings::shared().setOpensOnHome(false);
    const QString pictures = home.folder(QStringLiteral("Pictures"));
    MainWindow *first = BrowserWindows::open(documents);
    ASSERT_EVENTUALLY(listed(first));
    first->state().active()->navigate(pictures);
    ASSERT_EVENTUALLY(listed(first) && first->state().active()->currentFolder() == pictures);

    MainWindow *next = BrowserWindows::open();
    EXPECT_FALSE(next->state().panes().page()) << "no Home page";
    EXPECT_EQ(next->state().active()->currentFolder(), pictures);

    BrowserWindows::closeAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(BrowserWindows::all().isEmpty());
    MainWindow *again = BrowserWindows::open();
    EXPECT_EQ(again->state().active()->currentFolder(), pictures) << "the folder is kept across windows";
}
