/*
 * Checks how a pane lists a folder and keeps that listing true. Moving to a folder or reloading
 * starts a listing in the background; meanwhile the old rows stay for a short stale window or a
 * remembered listing stands in, and the result is applied if it differs. A change on disk starts a
 * quiet wait on the clock, whose end starts a reload. Time is moved by hand with clock.advance(),
 * while listings and file events are real and are waited for with settled() and waitFor(), so a
 * watching test needs both, in the order in which the model works.
 */
#include "DirectoryModelFixture.h"

#include "browser/model/DirectoryWatcher.h"
#include "platform/FirstFrame.h"
#include "platform/Watcher.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>

namespace {

class Loading : public ModelTest {
protected:
    void SetUp() override
    {
        a = home.folder(QStringLiteral("A"));
        home.file(QStringLiteral("A/one.txt"), "1");
        home.file(QStringLiteral("A/two.txt"), "2");
        b = home.folder(QStringLiteral("B"));
        home.file(QStringLiteral("B/three.pdf"), "3");
        home.file(QStringLiteral("B/four.pdf"), "4");
    }
    QString a;
    QString b;
};

TEST_F(Loading, ListsTheFolderInTheBackground)
{
    // Built directly because open() returns with the folder already listed, when the loading state
    // is gone.
    DirectoryModel model(a, nullptr, home.path());
    EXPECT_EQ(model.state(), LoadState::loading());
    EXPECT_TRUE(model.items().isEmpty());
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(model.state(), LoadState::loaded());
    EXPECT_EQ(names(model.shownItems()), QStringList({"one.txt", "two.txt"}));
}

TEST_F(Loading, PreviousItemsStayForTheStaleWindowThenTheNewChoicesApply)
{
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    home.file(QStringLiteral("Downloads/setup.deb"), "x");
    auto model = open(a);
    ASSERT_EQ(model->groupMode(), GroupMode::off);

    model->navigate(downloads);
    // The listing has not been applied yet: the old items and choices stay.
    EXPECT_TRUE(model->showsPreviousFolder());
    EXPECT_EQ(names(model->shownItems()), QStringList({"one.txt", "two.txt"}));
    EXPECT_EQ(model->groupMode(), GroupMode::off);

    // Nothing so far has waited for the background listing, so the end of the stale window alone
    // empties the pane and brings in the new folder's grouping and sort order.
    clock.advance(PaneListing::kStaleWindow);
    EXPECT_FALSE(model->showsPreviousFolder());
    EXPECT_TRUE(model->items().isEmpty());
    EXPECT_EQ(model->state(), LoadState::loading());
    EXPECT_EQ(model->groupMode(), GroupMode::kind); // the Downloads default, applied now
    EXPECT_EQ(SortOrders::fieldOf(model->sortOrder()), SortField::dateAdded);

    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(names(model->items()), QStringList{"setup.deb"});
}

TEST_F(Loading, AFastFolderNeverShowsTheLoadingState)
{
    auto model = open(a);
    QList<LoadState> states;
    QObject::connect(model.get(), &DirectoryModel::stateChanged, [&] { states.append(model->state()); });
    // The clock stands still, so the stale window can't end before B is listed, and B's rows
    // replace A's directly. Gathering the states would catch a loading state that came and went.
    model->navigate(b);
    ASSERT_TRUE(settled(*model));
    EXPECT_TRUE(states.isEmpty()); // loaded before, loaded after
    EXPECT_EQ(names(model->shownItems()), QStringList({"four.pdf", "three.pdf"}));
}

TEST_F(Loading, FromAnEmptyFolderTheLoadingStateShowsAtOnce)
{
    const QString empty = home.folder(QStringLiteral("Empty"));
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    auto model = open(empty);
    // An empty folder has no rows to keep, so nothing waits for the stale window: the clock isn't
    // moved, and the Downloads grouping is in force when navigate() returns.
    model->navigate(downloads);
    EXPECT_EQ(model->state(), LoadState::loading());
    EXPECT_EQ(model->groupMode(), GroupMode::kind);
}

TEST_F(Loading, RememberedListingShowsAtOnceAndAnUnchangedFolderIsAppliedOnce)
{
    auto model = open(a);
    model->navigate(b);
    ASSERT_TRUE(settled(*model));
    // Set after B is shown, so it counts the way back alone: one signal for the remembered rows,
    // and none for a fresh listing that equals them.
    QSignalSpy items(model.get(), &DirectoryModel::itemsChanged);
    model->goBack();
    EXPECT_EQ(names(model->items()).size(), 2); // at once, from memory
    EXPECT_EQ(items.size(), 1);
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(items.size(), 1); // the fresh listing was the same

    model->goForward();
    // Added while the pane shows B, so the remembered listing of A is out of date; the fresh one
    // differs and is applied over it.
    home.file(QStringLiteral("A/new.txt"), "n");
    model->goBack();
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(names(model->shownItems()), QStringList({"new.txt", "one.txt", "two.txt"}));
}

TEST_F(Loading, RemembersEightFolders)
{
    auto model = open(a);
    QStringList visited;
    // With A that makes ten folders for eight places. A, seen longest ago, has to go, and the
    // latest, F8, stands last.
    for (int i = 0; i < 9; ++i) {
        const QString folder = home.folder(QStringLiteral("F%1").arg(i));
        model->navigate(folder);
        ASSERT_TRUE(settled(*model));
        visited.append(folder);
    }
    const QStringList remembered = model->listing().rememberedFolders();
    EXPECT_EQ(remembered.size(), 8);
    EXPECT_FALSE(remembered.contains(QDir::cleanPath(a)));
    EXPECT_EQ(remembered.last(), QDir::cleanPath(visited.last()));
}

TEST_F(Loading, ARememberedListingGivesWayToAFailure)
{
    auto model = open(a);
    model->navigate(b);
    ASSERT_TRUE(settled(*model));
    // The folder goes while B is shown, so A's rows come from memory until the new listing fails;
    // the failure must then take them away.
    ASSERT_TRUE(QDir(a).removeRecursively());
    model->goBack();
    EXPECT_FALSE(model->items().isEmpty()); // remembered
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->state().kind, LoadState::Kind::failed);
    EXPECT_TRUE(model->items().isEmpty());
}

TEST_F(Loading, AFailedLoadEndsTheSizesNote)
{
    // Enough subfolders for their sizes still to be in the making when the pane opens; the first
    // check holds the test to that.
    for (int i = 0; i < 200; ++i)
        home.file(QStringLiteral("A/sub%1/file").arg(i), QByteArray(4096, 'x'));
    auto model = open(a);
    ASSERT_TRUE(model->statistics().isComputingSizes());
    model->navigate(home.path(QStringLiteral("missing")));
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->state().kind, LoadState::Kind::failed);
    EXPECT_FALSE(model->statistics().isComputingSizes());
}

TEST_F(Loading, ArrivalCountsMovesToAnotherFolderOnly)
{
    auto model = open(a);
    EXPECT_EQ(model->arrival(), 0);
    // A reload arrives nowhere new and leaves the count at 0. Going back adds one just as going
    // forward does; the direction is told by the history.
    model->reload();
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->arrival(), 0);
    model->navigate(b);
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->arrival(), 1);
    EXPECT_TRUE(model->history().arrivedForward());
    model->goBack();
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->arrival(), 2);
    EXPECT_FALSE(model->history().arrivedForward());
}

TEST_F(Loading, SelectionSurvivesAReloadByPath)
{
    auto model = open(a);
    const QString one = home.path(QStringLiteral("A/one.txt"));
    const QString two = home.path(QStringLiteral("A/two.txt"));
    model->selection().set({one, two});
    // The removed file must drop out of the selection and the new one must not get in, while
    // one.txt stays selected though the folder was listed anew.
    ASSERT_TRUE(QFile::remove(two));
    home.file(QStringLiteral("A/zero.txt"), "0");
    model->reload();
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->selection().paths(), QSet<QString>{one});
}

// A reload of a folder that did not change applies nothing: the rows and their arrangement
// stay as they were (no reset), the pane still follows the listing; any change is applied.
TEST_F(Loading, AReloadOfAnUnchangedFolderLeavesItsRowsAlone)
{
    home.folder(QStringLiteral("A/sub"));
    struct Case {
        const char *name;
        std::function<void()> change;
        bool applied; // the listing taken again
    };
    // Each case starts from the folder as the one before left it: three.txt is added and then
    // removed. The last case shows that after such changes an unchanged folder is again left
    // alone.
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"a file written", [this] { home.file(QStringLiteral("A/one.txt"), "longer now"); }, true},
        {"a file added", [this] { home.file(QStringLiteral("A/three.txt"), "3"); }, true},
        {"a file gone", [this] { QFile::remove(a + QStringLiteral("/three.txt")); }, true},
        {"nothing changed again", [] {}, false},
    };
    auto model = open(a);
    // Sizes that arrive late change the pane by themselves and could be taken for the reload's
    // doing.
    ASSERT_TRUE(waitFor([&] { return !model->statistics().isComputingSizes(); }));
    for (const Case &c : cases) {
        model->shownItems();
        QSignalSpy reset(model.get(), &DirectoryModel::shownItemsReset);
        QSignalSpy followed(&model->listing(), &PaneListing::applied);
        const quint64 generation = model->listingGeneration();
        c.change();
        model->reload();
        ASSERT_TRUE(waitFor([&] { return !model->isListing(); })) << c.name;
        EXPECT_EQ(followed.count(), 1) << c.name << ": the pane follows every listing";
        EXPECT_EQ(model->listingGeneration() != generation, c.applied) << c.name;
        EXPECT_EQ(reset.count() > 0, c.applied) << c.name;
        QSet<QString> onDisk;
        for (const QString &name : QDir(a).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            onDisk.insert(name);
        const QStringList shown = names(model->shownItems());
        EXPECT_EQ(QSet<QString>(shown.cbegin(), shown.cend()), onDisk) << c.name;
    }
}

TEST_F(Loading, SameListingIgnoresOrderButNotContent)
{
    auto model = open(a);
    const QList<FileItem> items = model->items();
    QList<FileItem> reversed(items.crbegin(), items.crend());
    EXPECT_TRUE(PaneListing::sameListing(items, reversed));
    // A copy, so writing to it leaves the other two lists as they were. A single size is enough to
    // make listings differ, and so is one missing item.
    QList<FileItem> changed = reversed;
    changed[0].size = 999;
    EXPECT_FALSE(PaneListing::sameListing(items, changed));
    EXPECT_FALSE(PaneListing::sameListing(items, items.mid(1)));
    EXPECT_TRUE(PaneListing::sameListing({}, {}));
}

// The program's first window lists its folder at once, but watches it and reads its free
// space and its folders' sizes only once that window is drawn; from then on as always.
TEST_F(Loading, TheFirstWindowsFolderIsWatchedAndMeasuredOnceThatWindowIsDrawn)
{
    home.folder(QStringLiteral("A/Inner"));
    home.file(QStringLiteral("A/Inner/x.txt"), "x");
    // This state belongs to the whole program, not to the pane. The guard ends it even if a check
    // leaves the test early, as later panes would otherwise go on waiting for a window.
    FirstFrame::expect();
    const auto drawnAnyway = qScopeGuard([] { FirstFrame::drawn(); });
    // The watcher is shared too and may hold other watches, so the checks compare with the count
    // from before.
    const int watches = Watcher::shared().kernelWatchCount();
    auto model = open(a);
    EXPECT_EQ(names(model->shownItems()), QStringList({"Inner", "one.txt", "two.txt"}));
    EXPECT_EQ(Watcher::shared().kernelWatchCount(), watches);
    EXPECT_FALSE(model->statistics().isComputingSizes());
    EXPECT_FALSE(model->statistics().availableSpace());

    FirstFrame::drawn();
    EXPECT_GE(Watcher::shared().kernelWatchCount(), watches + 2); // the folder and its subfolder
    EXPECT_TRUE(waitFor([&] { return model->statistics().availableSpace().has_value(); }));
    const auto countOf = [&]() -> std::optional<int> {
        for (const FileItem &item : model->items())
            if (item.name == QLatin1String("Inner"))
                return item.itemCount();
        return std::nullopt;
    };
    EXPECT_TRUE(waitFor([&] {
        clock.advance(0.2);
        return countOf() == 1;
    }));
    home.file(QStringLiteral("A/late.txt"), "x");
    // The steps of 0.1 s carry the change through its quiet wait. That the file shows up without a
    // reload() here proves the folder is watched by now.
    EXPECT_TRUE(waitFor([&] {
        clock.advance(0.1);
        return !model->isListing() && names(model->shownItems()).contains(QStringLiteral("late.txt"));
    }));
}

// Change watching: the watcher of the test sees the same events as the model's.
class Watching : public Loading {
protected:
    void SetUp() override
    {
        Loading::SetUp();
        model = open(a);
        // No timer may be left over from opening: the tests take a pending one as the sign that
        // the model has heard of a change.
        ASSERT_EQ(clock.pendingCount(), 0);
        probe.watch(a, [this] { ++events; });
    }
    // Makes a file and waits until the folder's change reached the watchers.
    void touch(const QString &name)
    {
        // Counted before the file is made, so an event that comes at once isn't missed. One file
        // can give several events, hence more than before and not exactly one more.
        const int before = events;
        home.file(QStringLiteral("A/") + name, "x");
        ASSERT_TRUE(waitFor([&] { return events > before; }));
    }
    std::unique_ptr<DirectoryModel> model;
    DirectoryWatcher probe;
    int events = 0;
};

TEST_F(Watching, ABurstGivesOneQuietReloadAfterTheLastEvent)
{
    // Each event starts the quiet wait again, so after the tenth the whole of it is still ahead.
    // The first step below stops 0.01 s short of its end, the next goes 0.01 s past it.
    for (int i = 0; i < 10; ++i) {
        if (i > 0)
            clock.advance(0.02);
        touch(QStringLiteral("burst%1").arg(i));
    }
    clock.advance(PaneListing::kChangeDebounce - 0.01);
    EXPECT_FALSE(model->isListing());
    clock.advance(0.02);
    EXPECT_TRUE(model->isListing());
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->items().size(), 12);
    EXPECT_EQ(clock.pendingCount(), 0);
}

// Another program appends to a shown file: the pane shows its new size after the quiet wait.
TEST_F(Watching, AFileWrittenFromOutsideShowsItsNewSize)
{
    touch(QStringLiteral("grow.txt"));
    clock.advance(PaneListing::kChangeDebounce + 0.01);
    ASSERT_TRUE(settled(*model));
    const auto sizeOf = [&]() -> std::optional<qint64> {
        for (const FileItem &item : model->items())
            if (item.name == QLatin1String("grow.txt"))
                return item.size;
        return std::nullopt;
    };
    ASSERT_EQ(sizeOf(), 1);
    const int before = events;
    QFile grow(a + QStringLiteral("/grow.txt"));
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write("more words");
    grow.close();
    // The probe's count shows that the event came, the pending timer that the model took it up; a
    // clock moved before that would find no timer to fire.
    ASSERT_TRUE(waitFor([&] { return events > before && clock.pendingCount() > 0; }));
    clock.advance(PaneListing::kChangeDebounce + 0.01);
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(sizeOf(), 11);
}

// Another program fills a shown subfolder: its card's count follows.
TEST_F(Watching, ASubfolderFilledFromOutsideShowsItsNewCount)
{
    touch(QStringLiteral("marker.txt"));
    home.folder(QStringLiteral("A/Inner"));
    ASSERT_TRUE(waitFor([&] { return clock.pendingCount() > 0; }));
    clock.advance(PaneListing::kChangeDebounce + 0.01);
    ASSERT_TRUE(settled(*model));
    // Empty while Inner isn't listed, which equals no number, so a wait for a count goes on until
    // the folder is there.
    const auto countOf = [&]() -> std::optional<int> {
        for (const FileItem &item : model->items())
            if (item.name == QLatin1String("Inner"))
                return item.itemCount();
        return std::nullopt;
    };
    // Sizes arrive in batches on the clock.
    const auto countBecomes = [&](int wanted) {
        return waitFor([&] {
            clock.advance(0.2);
            return countOf() == wanted;
        });
    };
    // The 0 has to be seen first, so that the 2 shows the files added after it. They go into
    // Inner, not into A itself, and the pane has to notice that as well.
    ASSERT_TRUE(countBecomes(0));
    home.file(QStringLiteral("A/Inner/x.txt"), "x");
    home.file(QStringLiteral("A/Inner/y.txt"), "y");
    EXPECT_TRUE(countBecomes(2)) << "the card still says " << countOf().value_or(-1);
}

TEST_F(Watching, AFolderThatKeepsChangingStillReloadsWithinTwoSeconds)
{
    for (int i = 0; i < 8; ++i) {
        touch(QStringLiteral("busy%1").arg(i));
        // Eight steps of 0.26 s make 2.08 s. At the last of these checks 1.82 s have passed and no
        // listing runs yet; the eighth step crosses the 2 s limit, though each event has put off
        // the quiet wait.
        ASSERT_FALSE(model->isListing()) << i;
        clock.advance(0.26); // always sooner than the debounce
    }
    EXPECT_TRUE(model->isListing()); // due 2 s after the first event
    ASSERT_TRUE(settled(*model));
    EXPECT_GE(model->items().size(), 9);
}

TEST_F(Watching, AFolderDeletedShowsItIsGoneAndIsWatchedAgainWhenItComesBack)
{
    ASSERT_TRUE(QDir(a).removeRecursively());
    ASSERT_TRUE(waitFor([&] { return clock.pendingCount() > 0; })); // the model heard of it
    clock.advance(PaneListing::kChangeDebounce + 0.01);
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->state().kind, LoadState::Kind::failed);
    EXPECT_TRUE(model->items().isEmpty());

    // Made again, with other contents: the pane follows without being asked.
    ASSERT_TRUE(QDir().mkpath(a));
    home.file(QStringLiteral("A/back.txt"), "b");
    // No reload() is called, so the pending timer shows that the model noticed the new folder by
    // itself.
    ASSERT_TRUE(waitFor([&] { return clock.pendingCount() > 0; }));
    clock.advance(PaneListing::kChangeDebounce + 0.01);
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->state(), LoadState::loaded());
    // And later changes in it still reach the pane.
    const int before = events;
    home.file(QStringLiteral("A/later.txt"), "l");
    // The probe watched the deleted folder as well, so a rising count shows that its watch has
    // taken hold again, and the pending timer shows the same of the model's.
    ASSERT_TRUE(waitFor([&] { return events > before && clock.pendingCount() > 0; }));
    clock.advance(PaneListing::kChangeDebounce + 0.01);
    ASSERT_TRUE(settled(*model));
    EXPECT_TRUE(names(model->items()).contains(QStringLiteral("later.txt")));
}

}
