/*
 * Tests PaneHistory by itself first, then a DirectoryModel that moves through it over real
 * folders. The history holds the current place and two stacks of stops: advance puts the place
 * being left on the back stack, and step carries a stop from one stack to the other and returns
 * the folder to show. The caller then sets that folder itself with setCurrentFolder. In the model,
 * navigate, goBack and goForward go through the same stacks, and add the listing, the selection
 * and, for goTo, a look at the path on a worker.
 */
#include "DirectoryModelFixture.h"
#include "support/ByteNames.h"

#include "browser/model/PaneHistory.h"
#include "platform/WorkerPools.h"

#include <QDir>
#include <QSignalSpy>

namespace {

// ---- The history alone ----

QStringList folders(const QList<HistoryStop> &stops)
{
    QStringList list;
    for (const HistoryStop &stop : stops)
        list.append(stop.folder);
    return list;
}

TEST(History, MovesKeepEachPlaceWithItsWorkspaceAndColumnStart)
{
    // The slash at the end is dropped, so “/a/” and “/a” are the same place.
    PaneHistory history(QStringLiteral("/a/"));
    EXPECT_EQ(history.currentFolder(), QStringLiteral("/a"));
    const QUuid workspace = QUuid::createUuid();
    history.setWorkspaceOver(workspace);
    history.setColumnsStart(QStringLiteral("/a"));

    // advance comes before setCurrentFolder, because it saves the place that is still current. The
    // stop gets the folder /a, the workspace over it and the column start; in the other order it
    // would hold the new folder.
    history.advance(QStringLiteral("/a/b"), false);
    history.setCurrentFolder(QStringLiteral("/a/b"));
    EXPECT_EQ(history.backStack(), (QList<HistoryStop>{{QStringLiteral("/a"), workspace, QStringLiteral("/a")}}));
    EXPECT_FALSE(history.workspaceOver()) << "no workspace stays over a new place";
    EXPECT_EQ(history.columnsStart(), QStringLiteral("/a")) << "kept inside the column start";
    EXPECT_TRUE(history.arrivedForward());

    // Going back saves /a/b on the forward stack and brings back what was stored with /a, the
    // workspace included. The folder itself changes only with the next call.
    EXPECT_EQ(history.step(false), QStringLiteral("/a"));
    history.setCurrentFolder(QStringLiteral("/a"));
    EXPECT_EQ(history.workspaceOver(), workspace) << "back brings the workspace that was over the place";
    EXPECT_FALSE(history.arrivedForward());
    EXPECT_TRUE(history.backStack().isEmpty());
    EXPECT_EQ(folders(history.forwardStack()), QStringList{QStringLiteral("/a/b")});

    EXPECT_EQ(history.step(true), QStringLiteral("/a/b"));
    EXPECT_TRUE(history.arrivedForward());
    EXPECT_TRUE(history.forwardStack().isEmpty());
    // At the end of a stack the result tests as false, which callers have to check before using it
    // as a folder.
    EXPECT_FALSE(history.step(true)) << "nothing ahead";
}

// What the window shows over the pane (a page, Smart Clean) is a place of its own: a mark
// keeps the place before it, a move keeps it with its stop, and back and forward bring it.
TEST(History, WhatShowsOverThePaneIsAPlaceOfItsOwn)
{
    PaneHistory history(QStringLiteral("/a"));
    history.setOver(QStringLiteral("page home"));
    QSignalSpy forward(&history, &PaneHistory::forwardStackChanged);
    // mark saves the current place without a change of folder. It has to come before setOver, or
    // the stop would hold “smartClean” and “page home” would be lost.
    history.mark();
    history.setOver(QStringLiteral("smartClean"));
    EXPECT_EQ(history.backStack(), (QList<HistoryStop>{{QStringLiteral("/a"), {}, {}, QStringLiteral("page home")}}));
    EXPECT_TRUE(history.forwardStack().isEmpty());
    // The forward stack was empty already, but emptying it is announced all the same.
    EXPECT_EQ(forward.count(), 1);

    history.advance(QStringLiteral("/b"), false);
    history.setCurrentFolder(QStringLiteral("/b"));
    EXPECT_TRUE(history.over().isEmpty()) << "nothing stays over a new place";
    EXPECT_EQ(history.backStack().last().over, QStringLiteral("smartClean"));

    // The back stack now holds /a twice, first with “page home” and then with “smartClean”. Two
    // steps back visit both without a change of folder, and two steps forward return through
    // “smartClean” to /b with nothing over it.
    EXPECT_EQ(history.step(false), QStringLiteral("/a"));
    history.setCurrentFolder(QStringLiteral("/a"));
    EXPECT_EQ(history.over(), QStringLiteral("smartClean"));
    EXPECT_EQ(history.step(false), QStringLiteral("/a"));
    EXPECT_EQ(history.over(), QStringLiteral("page home"));
    EXPECT_EQ(history.step(true), QStringLiteral("/a"));
    EXPECT_EQ(history.over(), QStringLiteral("smartClean"));
    EXPECT_EQ(history.step(true), QStringLiteral("/b"));
    EXPECT_TRUE(history.over().isEmpty());
}

// A move that starts columns makes its target the start. Any other move keeps the start if the
// target is that folder or lies inside it, and empties it if not. Whole path parts are compared:
// /pq begins with the letters of /p but is not inside it. An empty start stays empty.
TEST(History, TheColumnStartFollowsTheMove)
{
    struct Case {
        const char *start;
        const char *to;
        bool startsColumns;
        const char *expected;
    };
    const Case cases[] = {
        {"", "/p/q", false, ""},
        {"", "/p/q", true, "/p/q"},
        {"/p", "/p", false, "/p"},
        {"/p", "/p/q", false, "/p"},
        {"/p", "/pq", false, ""}, // beside it, not inside
        {"/p", "/", false, ""},
        {"/p", "/r", true, "/r"},
    };
    for (const Case &c : cases) {
        PaneHistory history(QStringLiteral("/x"));
        history.setColumnsStart(QString::fromLatin1(c.start));
        history.advance(QString::fromLatin1(c.to), c.startsColumns);
        EXPECT_EQ(history.columnsStart(), QString::fromLatin1(c.expected)) << c.start << " → " << c.to;
    }
}

TEST(History, SignalsFollowRealChangesButTheStacksAnnounceEverySet)
{
    PaneHistory history(QStringLiteral("/a"));
    QSignalSpy folder(&history, &PaneHistory::currentFolderChanged);
    QSignalSpy back(&history, &PaneHistory::backStackChanged);
    QSignalSpy start(&history, &PaneHistory::columnsStartChanged);
    QSignalSpy editing(&history, &PaneHistory::isEditingPathChanged);

    // “/a/” becomes “/a”, which is the folder already, so no signal is due. The other two calls
    // also set what is there.
    history.setCurrentFolder(QStringLiteral("/a/"));
    history.setColumnsStart(QString());
    history.setEditingPath(false);
    EXPECT_EQ(folder.count() + start.count() + editing.count(), 0) << "nothing changed";
    // The stacks differ from the other properties: they are not compared with the old value, so a
    // listener has to expect signals without a change.
    history.setBackStack({});
    EXPECT_EQ(back.count(), 1) << "an equal stack still announces";

    history.setCurrentFolder(QStringLiteral("/b"));
    history.setColumnsStart(QStringLiteral("/b/"));
    history.setEditingPath(true);
    EXPECT_EQ(folder.count(), 1);
    EXPECT_EQ(history.columnsStart(), QStringLiteral("/b"));
    EXPECT_EQ(start.count(), 1);
    EXPECT_EQ(editing.count(), 1);
}

TEST(History, TheStackAStopLeavesAnnouncesFirst)
{
    PaneHistory history(QStringLiteral("/a"));
    history.advance(QStringLiteral("/b"), false);
    history.setCurrentFolder(QStringLiteral("/b"));
    // The listeners are connected after advance, so its own signals stay out of the list.
    // step(false) takes a stop from the back stack, which announces first, and then adds one to
    // the forward stack; step(true) does the reverse.
    QStringList order;
    QObject::connect(&history, &PaneHistory::backStackChanged, [&] { order << QStringLiteral("back"); });
    QObject::connect(&history, &PaneHistory::forwardStackChanged, [&] { order << QStringLiteral("forward"); });
    history.step(false);
    history.step(true);
    EXPECT_EQ(order, QStringList({"back", "forward", "forward", "back"}));
}

// ---- The pane moving through it ----

class Navigation : public ModelTest {
protected:
    // ProjectsOld shares its first letters with Projects but lies beside it, for the test of the
    // column start. The click counter is put in after the pane has opened A, so it starts from
    // zero with the first move of the test.
    void SetUp() override
    {
        for (const char *name : {"A", "B", "C", "Projects/Inner", "ProjectsOld"})
            home.folder(QString::fromLatin1(name));
        home.file(QStringLiteral("B/file.txt"), "x");
        home.file(QStringLiteral("A/here.txt"), "x");
        model = open(p("A"));
        PaneServices services = model->services();
        services.openClick = [this] { ++clicks; };
        model->setServices(services);
    }
    QString p(const QString &relative) const { return QDir::cleanPath(home.path(relative)); }
    // Paths are given relative to the home, whose own place differs from run to run.
    QStringList stops(const QList<HistoryStop> &list) const
    {
        QStringList folders;
        for (const HistoryStop &stop : list)
            folders.append(QDir(home.path()).relativeFilePath(stop.folder));
        return folders;
    }
    std::unique_ptr<DirectoryModel> model;
    int clicks = 0;
};

TEST_F(Navigation, BackAndForwardKeepTheirStacks)
{
    model->navigate(p("B"));
    model->navigate(p("C"));
    // The stop to be taken next is the last in each list. After A, B, C the back stack is A, B;
    // after two steps back the forward stack is C, B, and going forward takes B.
    EXPECT_EQ(stops(model->history().backStack()), QStringList({"A", "B"}));
    model->goBack();
    model->goBack();
    EXPECT_EQ(model->currentFolder(), p("A"));
    EXPECT_EQ(stops(model->history().forwardStack()), QStringList({"C", "B"}));
    model->goForward();
    EXPECT_EQ(model->currentFolder(), p("B"));
    EXPECT_EQ(stops(model->history().backStack()), QStringList{"A"});
    // A move to a new place drops what lay ahead, here the stop for C.
    model->navigate(p("Projects"));
    EXPECT_TRUE(model->history().forwardStack().isEmpty());
    // Three calls of navigate, two steps back and one forward click once each, which makes six.
    EXPECT_EQ(clicks, 6);
    model->goForward(); // nothing to go forward to
    EXPECT_EQ(model->currentFolder(), p("Projects"));
}

// An empty folder seen before is shown from memory at once, and its listing, equal to the
// remembered one, leaves it shown as loaded rather than loading.
TEST_F(Navigation, AnEmptyFolderComingBackIsLoadedNotLoading)
{
    model->navigate(p("C"));
    // The first visit has to finish, or there would be no remembered listing for the later one to
    // be equal to.
    ASSERT_TRUE(settled(*model));
    model->goBack();
    ASSERT_TRUE(settled(*model));
    model->goForward();
    EXPECT_EQ(model->currentFolder(), p("C"));
    ASSERT_TRUE(waitFor([&] { return !model->isListing(); }));
    EXPECT_TRUE(model->state().isLoaded());
}

TEST_F(Navigation, TheFolderAlreadyShownPushesNothingAndLeavesAnOpenedPlace)
{
    model->navigate(p("B"));
    model->goBack();
    model->setOpened(OpenedPlace::search(QStringLiteral("words")));
    // “A/.” is another way to write the folder shown, so nothing goes on the back stack and the
    // stop for B stays ahead. The search is closed, but there is no click: the two counted are
    // those of the moves before.
    model->navigate(home.path(QStringLiteral("A/.")));
    EXPECT_TRUE(model->history().backStack().isEmpty());
    EXPECT_EQ(model->history().forwardStack().size(), 1);
    EXPECT_FALSE(model->opened().has_value());
    EXPECT_EQ(clicks, 2);
}

TEST_F(Navigation, BackRestoresTheWorkspaceShownOverThePane)
{
    const QUuid workspace = QUuid::createUuid();
    model->history().setWorkspaceOver(workspace);
    model->navigate(p("B"));
    EXPECT_FALSE(model->history().workspaceOver().has_value());
    model->goBack();
    EXPECT_EQ(model->history().workspaceOver(), workspace);
}

TEST_F(Navigation, ColumnStartIsKeptOnlyInsideIt)
{
    model->navigate(p("Projects"), true);
    EXPECT_EQ(model->history().columnsStart(), p("Projects"));
    model->navigate(p("Projects/Inner"));
    EXPECT_EQ(model->history().columnsStart(), p("Projects"));
    model->navigate(p("ProjectsOld"));
    EXPECT_TRUE(model->history().columnsStart().isEmpty());
    // Back lands on Projects/Inner, and the start saved with that stop returns. It cannot be
    // worked out from the folder alone.
    model->goBack();
    EXPECT_EQ(model->history().columnsStart(), p("Projects"));
}

TEST_F(Navigation, EnclosingFolderSelectsTheFolderLeft)
{
    model->goUp();
    EXPECT_EQ(model->currentFolder(), QDir::cleanPath(home.path()));
    // The folder changes at once, but A can be selected only when the home's listing has arrived.
    // Until then it waits as the pending selection, which must be empty afterwards so that a later
    // listing does not select it again.
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("A")});
    EXPECT_TRUE(model->selection().pending().path.isEmpty());
}

TEST_F(Navigation, EnclosingFolderOfTheRootDoesNothing)
{
    auto root = open(QStringLiteral("/"));
    // The root has no folder above it, so no stop may be added; it would lead back to the same
    // place.
    root->goUp();
    EXPECT_EQ(root->currentFolder(), QStringLiteral("/"));
    EXPECT_TRUE(root->history().backStack().isEmpty());
}

TEST_F(Navigation, GoToAFileSelectsItInItsFolder)
{
    ASSERT_TRUE(settled(*model));
    // here.txt is in the listing already, so it is selected within the call. The file in B is not,
    // so its path is looked at on a worker first and the folder changes later.
    model->goTo(p("A/here.txt"));
    EXPECT_EQ(model->currentFolder(), p("A")) << "a listed item needs no look";
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("A/here.txt")});
    model->goTo(p("B/file.txt"));
    ASSERT_TRUE(waitFor([&] { return model->currentFolder() == p("B"); }));
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("B/file.txt")});
    model->goTo(p("nowhere/at/all"));
    // A path that leads nowhere moves nothing, so the end of the look is all there is to wait for.
    ASSERT_TRUE(waitFor([&] { return !model->isLookingAtPath(); }));
    EXPECT_EQ(model->currentFolder(), p("B"));
}

// The path is looked at on a worker: a move the user makes meanwhile wins over it.
TEST_F(Navigation, AMoveMadeWhileGoToLooksWinsOverIt)
{
    model->goTo(p("B/file.txt"));
    EXPECT_TRUE(model->isLookingAtPath());
    model->navigate(p("C"));
    // navigate ends the look at once, without waiting for the worker.
    EXPECT_FALSE(model->isLookingAtPath());
    ASSERT_TRUE(settled(*model));
    // The look's answer has come back by now: it finds a pane that has moved on.
    ASSERT_TRUE(WorkerPools::drainAll(10000));
    // The worker's answer is delivered through the event loop. Without this call the check could
    // pass merely because the answer had not arrived yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(model->currentFolder(), p("C"));
    EXPECT_TRUE(model->selection().paths().isEmpty());
}

// A folder is told by its name's bytes, so one whose name is not UTF-8 opens too.
TEST_F(Navigation, GoToAFolderWhoseNameIsNotUtf8OpensIt)
{
    const QString odd = ByteNames::folder(p("B"), ByteNames::oddName("folder", ""));
    const QString inside = ByteNames::file(odd, ByteNames::oddName());
    ASSERT_TRUE(ByteNames::exists(inside));
    model->goTo(odd);
    ASSERT_TRUE(waitFor([&] { return model->currentFolder() == odd; }));
    ASSERT_TRUE(settled(*model));
    // The folder stays the same this time, so the test waits for the look to end and not for a
    // change of folder.
    model->goTo(inside);
    ASSERT_TRUE(waitFor([&] { return !model->isLookingAtPath(); }));
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->currentFolder(), odd);
    EXPECT_EQ(model->selection().paths(), QSet<QString>{inside});
}

TEST_F(Navigation, ShowInEnclosingFolderSelectsAFolderToo)
{
    // Unlike goTo, which opens a folder it is given, this shows the folder above with the given
    // one selected. The move is immediate and the selection follows with the listing.
    model->showInEnclosingFolder(p("Projects/Inner"));
    EXPECT_EQ(model->currentFolder(), p("Projects"));
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->selection().paths(), QSet<QString>{p("Projects/Inner")});
}

// An item gone since it was shown: its folder opens with nothing selected, never a silent no.
TEST_F(Navigation, ShowInEnclosingFolderOfAGoneItemOpensItsFolder)
{
    model->showInEnclosingFolder(p("B/gone.txt"));
    EXPECT_EQ(model->currentFolder(), p("B"));
    ASSERT_TRUE(settled(*model));
    EXPECT_TRUE(model->selection().paths().isEmpty());
    EXPECT_TRUE(model->state().isLoaded());
}

TEST_F(Navigation, MovingEndsPathEditingAndEmptiesTheSelection)
{
    model->history().setEditingPath(true);
    model->selection().set({p("A/here.txt")});
    model->setSearchText(QStringLiteral("here"));
    // Path editing, selection and search text belong to the folder being left. All three are
    // cleared within the call, before the new listing arrives.
    model->navigate(p("B"));
    EXPECT_FALSE(model->history().isEditingPath());
    EXPECT_TRUE(model->selection().isEmpty());
    EXPECT_TRUE(model->searchText().isEmpty());
}

}
