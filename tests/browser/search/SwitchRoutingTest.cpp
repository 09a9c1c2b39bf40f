/*
 * Checks how SwitchRouting::open turns a picked row and an action into a change of the window: a
 * link goes to a hook, a workspace or folder changes what the panes show, and a file is selected
 * and peeked in its folder. The fixture gives each test its own temporary home, settings and
 * panes, and its two hooks only count or record, so no browser is started. Listing, peeking from
 * another folder and finding end after the call that starts them, which is why the tests wait on
 * the pane's state before they check those results.
 */
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/search/PaneFind.h"
#include "browser/search/SwitchRouting.h"
#include "platform/Defaults.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"
#include "support/ByteNames.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

using Item = QuickSwitchItem;
using K = QuickSwitchItem::Kind;

class SwitchRoutingTest : public ::testing::Test {
protected:
    // The folders exist on disk before Panes is built on one of them, and the settings come before
    // Panes because it is built from a reference to them.
    SwitchRoutingTest()
    {
        start = home.folder(QStringLiteral("start"));
        target = home.folder(QStringLiteral("target"));
        file = home.file(QStringLiteral("target/report.txt"), "x");
        settings = std::make_unique<AppSettings>(defaults);
        panes = std::make_unique<Panes>(*settings, start);
        hooks.leaveSmartClean = [this] { ++smartCleanLeft; };
        hooks.openLink = [this](const QUrl &url) { links.append(url); };
    }
    ~SwitchRoutingTest() override
    {
        // The panes go while the settings and the store are still alive. The pools are then
        // drained before the members are destroyed, so no worker is left running when the
        // temporary home goes.
        panes.reset();
        WorkerPools::drainAll(30000);
    }

    Item item(K kind)
    {
        Item row;
        row.kind = kind;
        return row;
    }

    TempHome home;
    QString start;
    QString target;
    QString file;
    // Must stay below home: members are built in the order they are declared, and the store's path
    // comes from home.
    Defaults defaults{home.path(QStringLiteral("store.json"))};
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<Panes> panes;
    SwitchRouting::Hooks hooks;
    int smartCleanLeft = 0;
    QList<QUrl> links;
};

TEST_F(SwitchRoutingTest, OnlyWebLinksGoToTheBrowserAndALinkLeavesTheWindowAsItIs)
{
    // A workspace is open beforehand, so the last check would notice a link that closed or
    // replaced it.
    const QUuid workspace = QUuid::createUuid();
    panes->setOpenWorkspace(workspace);
    const struct {
        const char *url;
        bool opens;
    } cases[] = {
        {"https://example.org/a", true},  {"HTTP://example.org", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},   {"mailto:a@b.c", false},      {"https://", false},
        {"smb://server/share", false},
    };
    for (const auto &c : cases) {
        // Emptied for each address, so the size below is 0 or 1 for this address alone.
        links.clear();
        Item link = item(K::link);
        link.url = QUrl(QString::fromLatin1(c.url));
        SwitchRouting::open(*panes, link, QuickSwitchAction::open, hooks);
        EXPECT_EQ(links.size(), c.opens ? 1 : 0) << c.url;
    }
    EXPECT_EQ(smartCleanLeft, 0);
    EXPECT_EQ(panes->openWorkspace(), workspace);
}

TEST_F(SwitchRoutingTest, AWorkspaceOpensItsPageWhicheverWayItIsPicked)
{
    for (QuickSwitchAction action : {QuickSwitchAction::open, QuickSwitchAction::alternate, QuickSwitchAction::peek}) {
        Item space = item(K::workspace);
        // A new id for each action, so the check cannot pass on the page left open by the round
        // before.
        space.workspace = QUuid::createUuid();
        SwitchRouting::open(*panes, space, action, hooks);
        EXPECT_EQ(panes->openWorkspace(), space.workspace);
    }
    EXPECT_EQ(smartCleanLeft, 3);
}

TEST_F(SwitchRoutingTest, FoldersOpenInTheActivePaneOrTheNextOne)
{
    // With a workspace page open first, the nullopt below shows that opening a folder also leaves
    // that page.
    panes->setOpenWorkspace(QUuid::createUuid());
    Item place = item(K::place);
    place.path = target;
    SwitchRouting::open(*panes, place, QuickSwitchAction::peek, hooks);
    EXPECT_EQ(panes->active()->currentFolder(), target);
    EXPECT_EQ(panes->openWorkspace(), std::nullopt);

    // Moves the first pane off the target, so the two panes can be told apart below: pane 0 must
    // keep start and pane 1 must show target.
    panes->active()->navigate(start);
    ASSERT_EQ(panes->models().size(), 1);
    SwitchRouting::open(*panes, place, QuickSwitchAction::alternate, hooks);
    ASSERT_EQ(panes->models().size(), 2) << "a one-pane window gets its last multi-pane arrangement";
    EXPECT_EQ(panes->activeIndex(), 0);
    EXPECT_EQ(panes->models().at(0)->currentFolder(), start);
    EXPECT_EQ(panes->models().at(1)->currentFolder(), target);
}

TEST_F(SwitchRoutingTest, AFileShowsInItsFolderOrOpensInPeekAndSearchInsideFindsInTheWholeHome)
{
    DirectoryModel *pane = panes->active();
    // The first listing has to end here, or the later waits could be met by the start folder's
    // load instead of the target's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isListing() && pane->state().isLoaded(); }));
    Item found = item(K::file);
    found.path = file;
    SwitchRouting::open(*panes, found, QuickSwitchAction::peek, hooks);
    EXPECT_EQ(pane->currentFolder(), target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->opening().peek().has_value(); }, 10000)) << "Peek opens once the folder is listed";
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{file});

    pane->opening().closePeek();
    // Peek and selection are both emptied, so what is checked next can only come from the second
    // reveal. The pane already shows the file's folder, so no wait is needed.
    pane->selection().set({});
    SwitchRouting::revealFoundItem(*pane, file);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{file}) << "a file of the shown folder is selected at once";
    EXPECT_TRUE(pane->opening().peek().has_value());

    pane->opening().closePeek();
    // No such file was ever made: the pane stays where it is and nothing is peeked.
    SwitchRouting::revealFoundItem(*pane, home.path(QStringLiteral("target/gone.txt")));
    EXPECT_EQ(pane->currentFolder(), target);
    EXPECT_FALSE(pane->opening().peek().has_value());

    Item inside = QuickSwitch::searchInside(QStringLiteral("report"));
    SwitchRouting::open(*panes, inside, QuickSwitchAction::open, hooks);
    ASSERT_TRUE(pane->opened());
    EXPECT_EQ(pane->opened()->kind, OpenedPlace::Kind::search);
    EXPECT_EQ(PaneFind::of(pane)->findScope(), std::nullopt) << "no folder scope";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isFinding(); }, 20000));
}

// A hit whose name is not UTF-8 shows and peeks that very file, alone in its folder or beside
// a look-alike whose name holds U+FFFD, both from another folder and in the folder shown.
TEST_F(SwitchRoutingTest, AFileWhoseNameIsNotUtf8ShowsAndPeeksThatVeryFile)
{
    DirectoryModel *pane = panes->active();
    for (const bool lookAlike : {false, true}) {
        const QString folder = home.folder(lookAlike ? QStringLiteral("twins") : QStringLiteral("alone"));
        const QString odd = ByteNames::file(folder, ByteNames::oddName("odd-report"), "REAL");
        // The bytes ef bf bd are U+FFFD in UTF-8, so this name is valid text holding that
        // character twice. The contents differ too, and the odd path must still win.
        if (lookAlike)
            ByteNames::file(folder, "odd-report\xef\xbf\xbd\xef\xbf\xbd.txt", "LOOKALIKE");
        pane->opening().closePeek();
        // Leaves the folder first, so that the open below has to navigate and list before it can
        // select.
        pane->navigate(start);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->isListing() && pane->currentFolder() == start; }));
        Item found = item(K::file);
        found.path = odd;
        SwitchRouting::open(*panes, found, QuickSwitchAction::peek, hooks);
        EXPECT_EQ(pane->currentFolder(), folder) << lookAlike;
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->opening().peek().has_value(); }, 10000)) << lookAlike;
        EXPECT_EQ(pane->selection().paths(), QSet<QString>{odd}) << lookAlike;
        // value() gives an empty string for an index outside the list, so a wrong index fails the
        // check instead of stopping the program.
        EXPECT_EQ(pane->opening().peek()->paths.value(pane->opening().peek()->index), odd) << lookAlike;

        pane->opening().closePeek();
        pane->selection().set({});
        // The folder is already shown this time, so selection and peek are expected without
        // waiting.
        SwitchRouting::revealFoundItem(*pane, odd);
        EXPECT_EQ(pane->selection().paths(), QSet<QString>{odd}) << lookAlike;
        ASSERT_TRUE(pane->opening().peek().has_value()) << lookAlike;
        EXPECT_EQ(pane->opening().peek()->paths.value(pane->opening().peek()->index), odd) << lookAlike;
    }
}

}
