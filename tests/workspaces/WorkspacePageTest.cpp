/*
 * Tests the workspace page: its cards, files, recent rows, tabs, search and pins, and on which
 * thread and when it reads. FakeDisk supplies a loader that answers from tables and records what
 * was asked; worker threads call it, so tests wait for a signal or a drained pool before they
 * look. A test that needs a read to hang points one of the fake's gates at the fixture's
 * semaphore. TearDown opens that gate and waits for the pools before the members go, because a
 * stopped load may still be reading. The last test uses the standard loader on a real file.
 */
#include "WorkspaceFixture.h"
#include "support/Eventually.h"

#include "platform/Clock.h"
#include "platform/PathProbe.h"
#include "platform/WorkerPools.h"
#include "workspaces/WorkspacePage.h"
#include "browser/model/FolderStatistics.h"
#include "workspaces/WorkspaceReaders.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

// A loader that reads nothing of the disk: facts and scans come from tables, and it
// counts what the page asked for.
struct FakeDisk {
    // Guards the lists that facts, recent and size append to. The gates are waited on outside it,
    // so a reader that hangs does not keep the others from recording.
    QMutex mutex;
    QStringList summarised;
    QStringList scanned;
    QStringList measured;
    QList<WorkspaceScan::Found> recentFiles;
    // Returned by search whatever the text or folders are, so a test fills it before the search
    // starts.
    QList<WorkspaceScan::Found> named;
    // Read without the lock: fill it before the refresh. A file with no entry gets default values,
    // which have no date.
    QHash<QString, WorkspacePage::FileValues> values;
    QSemaphore *sizeGate = nullptr; // when set, each measure waits for a permit
    QSemaphore *factsGate = nullptr; // when set, each summary waits for a permit, as on a dead drive
    // Raised before the wait and never lowered: a test reads from it that a reader has reached the
    // gate.
    std::atomic_int factsWaiting = 0;
    std::atomic_int sizeWaiting = 0;

    // The functions hold this, so the fake must outlive the readers of any page that uses its
    // loader.
    WorkspacePage::Loader loader()
    {
        WorkspacePage::Loader l;
        l.facts = [this](const QString &folder) {
            if (factsGate) {
                ++factsWaiting;
                factsGate->acquire();
            }
            QMutexLocker lock(&mutex);
            summarised.append(folder);
            // Each folder gets the same facts, so a card with 7 items is one whose facts have been
            // read.
            return WorkspacePage::QuickFacts{7, QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC), QStringLiteral("doc"),
                                             0x123456};
        };
        l.recent = [this](const QStringList &folders, const std::atomic_bool *) {
            QMutexLocker lock(&mutex);
            scanned.append(folders);
            WorkspaceScan::Recent r;
            // Files of folders that were not asked for are skipped, and the rest keep table order.
            // For each folder, newest ends up as its latest date: a file of minute 30 followed by
            // others of minute 20 leaves 30.
            for (const WorkspaceScan::Found &f : recentFiles) {
                if (folders.contains(f.folder)) {
                    r.files.append(f);
                    if (!r.newest.contains(f.folder) || f.modified > r.newest.value(f.folder))
                        r.newest.insert(f.folder, f.modified);
                }
            }
            return r;
        };
        l.search = [this](const QString &, const QStringList &, const std::atomic_bool *) { return named; };
        l.size = [this](const QString &folder, const std::atomic_bool *) -> std::optional<qint64> {
            if (sizeGate) {
                ++sizeWaiting;
                sizeGate->acquire();
            }
            QMutexLocker lock(&mutex);
            measured.append(folder);
            // One size for all folders: 4096 on a card means its measure came through.
            return 4096;
        };
        l.fileValues = [this](const QString &file) { return values.value(file); };
        return l;
    }
};

class WorkspacePageTest : public WorkspaceFixture {
protected:
    void SetUp() override
    {
        store = makeStore();
        // The store knows no workspace by this id until setWorkspace() puts one there.
        id = QUuid::createUuid();
    }
    // A stopped load may still be inside the fake disk: it goes before the disk does.
    void TearDown() override
    {
        // Opened however the test left (a failed assertion before its own release), and kept
        // until every reader that may still wait on it is done.
        gate.release(1000);
        // This wait has no time limit. A reader still stuck at the gate would hang the test here,
        // so the permits have to be released first.
        WorkspaceReaders::pool()->waitForDone();
        // A stopped load's measures may still be inside the fake disk too.
        WorkerPools::pool(WorkerPools::Pool::StatsWork)->waitForDone();
        WorkerPools::drainAll(30000);
    }
    // The id is new at each call. Keep the returned item when a later setWorkspace() must mean the
    // same card.
    WorkspaceItem item(const QString &path, WorkspaceItemState state = {})
    {
        return {QUuid::createUuid(), url(path), state};
    }
    // The fake disk's reads wait on it where a test sets it as a gate.
    QSemaphore gate;
    // Replaces the store's whole list by this one workspace. Tests call refresh() afterwards to
    // bring the page up to date.
    void setWorkspace(const QList<WorkspaceItem> &folders, const QList<WorkspaceItem> &files)
    {
        Workspace w;
        w.id = id;
        w.name = QStringLiteral("Launch");
        w.folders = folders;
        w.files = files;
        store->setAll({w});
    }
    std::unique_ptr<WorkspacePage> makePage(WorkspaceDesktopSearch desktopSearch = WorkspaceDesktopSearch::none())
    {
        return std::make_unique<WorkspacePage>(id, *store, defaults, desktopSearch, disk.loader());
    }
    // The spy exists before refresh(), so no finish can slip past it; wait() gives up after 5
    // seconds. A failed ASSERT leaves this helper but not the test that called it.
    static void load(WorkspacePage &page)
    {
        QSignalSpy finished(&page, &WorkspacePage::loadFinished);
        page.refresh();
        ASSERT_TRUE(finished.wait());
    }
    // Minutes of one fixed hour, so 0 to 59; a larger number means a newer file.
    static QDateTime at(int minute) { return QDateTime(QDate(2026, 2, 1), QTime(10, minute), Qt::UTC); }

    std::unique_ptr<Workspaces> store;
    QUuid id;
    FakeDisk disk;
};

TEST_F(WorkspacePageTest, RefreshCarriesUnchangedCardsOverAndRebuildsChangedOnes)
{
    const WorkspaceItem site = item(QStringLiteral("/w/site"));
    // The last part of the test reuses this id and address with another state, so the state alone
    // makes the card count as changed.
    const WorkspaceItem drive = item(QStringLiteral("/media/Backup/photos"));
    setWorkspace({site, drive}, {});
    auto page = makePage();
    EXPECT_TRUE(page->cards().isEmpty()); // nothing is read when the page is made
    load(*page);
    ASSERT_EQ(page->cards().size(), 2);
    EXPECT_EQ(page->cards().at(0).itemCount, 7);
    EXPECT_EQ(page->cards().at(0).colour, 0x123456u);
    EXPECT_EQ(page->cards().at(1).size, 4096);
    EXPECT_EQ(disk.summarised.size(), 2);

    // Nothing changed: nothing recounted or remeasured, no signal for the cards.
    QSignalSpy cardsChanged(page.get(), &WorkspacePage::cardsChanged);
    load(*page);
    // The list grows over all loads: 2 entries come from the first load and none from the second.
    EXPECT_EQ(disk.summarised.size(), 2);
    EXPECT_EQ(disk.measured.size(), 2);
    EXPECT_EQ(cardsChanged.count(), 0);

    // The drive went away: its card starts over, without facts, and is left alone.
    setWorkspace({site, {drive.id, drive.url, WorkspaceItemState::notConnected(QStringLiteral("Backup"))}}, {});
    // The list gathers folders over all loads; it is emptied so that the comparison below sees
    // this load alone.
    disk.scanned.clear();
    load(*page);
    EXPECT_EQ(page->cards().at(1).itemCount, std::nullopt);
    EXPECT_EQ(page->cards().at(1).size, std::nullopt);
    EXPECT_EQ(page->cards().at(1).folder.state, WorkspaceItemState::notConnected(QStringLiteral("Backup")));
    // Still 2: neither the drive, now away, nor the unchanged site was summarised again.
    EXPECT_EQ(disk.summarised.size(), 2);
    EXPECT_EQ(disk.scanned, QStringList({site.path()}));
    EXPECT_EQ(page->cards().at(0).itemCount, 7);
}

TEST_F(WorkspacePageTest, AReaderStuckOnADeadDriveNeverHoldsTheQuit)
{
    disk.factsGate = &gate;
    setWorkspace({item(QStringLiteral("/net/share/gone"))}, {});
    auto page = makePage();
    QSignalSpy finished(page.get(), &WorkspacePage::loadFinished);
    page->refresh();
    // From here the reader is known to be inside the facts call. Asked any earlier, the pools
    // could be idle and the two checks below would prove nothing.
    ASSERT_EVENTUALLY(disk.factsWaiting.load() == 1);
    // The application waits for Qt's global pool without end as it quits: nothing of the
    // page may be in it. The program's own pools are waited for a bounded time and say so.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(200));
    // False, because the reader is still at the gate when the time is up.
    EXPECT_FALSE(WorkerPools::drainAll(200));
    // One permit is enough for the one summary. Its late answer is still applied to the card.
    gate.release();
    ASSERT_TRUE(finished.wait());
    EXPECT_EQ(page->cards().value(0).itemCount, 7);
}

TEST_F(WorkspacePageTest, AFolderIdTwiceKeepsTheFirstCardsFacts)
{
    const WorkspaceItem site = item(QStringLiteral("/w/site"));
    setWorkspace({site}, {});
    auto page = makePage();
    load(*page);
    const WorkspacePage::Card first = page->cards().first();
    setWorkspace({site, site}, {});
    // The test does not wait for the load: the cards compared are those refresh() lays out at
    // once, with the facts carried over by folder id.
    page->refresh();
    EXPECT_EQ(page->cards().size(), 2);
    EXPECT_EQ(page->cards().at(1), first);
    page->stop();
}

TEST_F(WorkspacePageTest, ChangedLatelyMergesScanAndFilesNewestFirst)
{
    const WorkspaceItem site = item(QStringLiteral("/w/site"));
    const WorkspaceItem alsoInFolder = item(QStringLiteral("/w/site/docs/brief.txt"));
    const WorkspaceItem loose = item(QStringLiteral("/elsewhere/plan.txt"));
    const WorkspaceItem undated = item(QStringLiteral("/elsewhere/undated.txt"));
    setWorkspace({site}, {alsoInFolder, loose, undated});
    // brief.txt is known twice, as a file of the workspace and from the scan below. The undated
    // file gets no entry here, and so no date.
    disk.values.insert(alsoInFolder.path(), {10, at(30), {}});
    disk.values.insert(loose.path(), {10, at(20), {}});
    for (int i = 0; i < 12; ++i)
        disk.recentFiles.append({QStringLiteral("/w/site/f%1.txt").arg(i), site.path(), at(20)});
    // Newer than the twelve others and put in front of them, as a scan that lists the newest first
    // would give it.
    disk.recentFiles.prepend({alsoInFolder.path(), site.path(), at(30)});
    auto page = makePage();
    EXPECT_EQ(page->lastChange(), std::nullopt);
    load(*page);
    ASSERT_TRUE(page->recent());
    const QList<WorkspacePage::Row> rows = *page->recent();
    // There are 14 candidates: 13 scanned files, with brief.txt counted once, and the loose
    // plan.txt. The list holds 12, so f11.txt and plan.txt drop out.
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.at(0).url.toLocalFile(), alsoInFolder.path()); // once, as the scan's row
    EXPECT_EQ(rows.at(0).folderName, QStringLiteral("site"));
    // The part of the path between the folder and the file: /w/site/docs/brief.txt without /w/site
    // and brief.txt leaves docs.
    EXPECT_EQ(rows.at(0).within, QStringLiteral("docs"));
    EXPECT_EQ(rows.at(0).addedFrom, std::nullopt);
    // Equal dates: the scan's rows first, in its order; the loose file falls off the end.
    EXPECT_EQ(rows.at(1).url.toLocalFile(), QStringLiteral("/w/site/f0.txt"));
    EXPECT_EQ(rows.at(11).url.toLocalFile(), QStringLiteral("/w/site/f10.txt"));
    EXPECT_EQ(page->lastChange(), at(30));
    EXPECT_EQ(page->cards().first().changed, at(30)); // raised to the newest file seen in it

    // Built from the workspace's own files without the scan: brief.txt of minute 30 first, then
    // plan.txt of minute 20.
    const QList<WorkspacePage::Row> fileRows = WorkspacePage::fileRows(page->files());
    ASSERT_EQ(fileRows.size(), 2); // the undated file is never a row
    EXPECT_EQ(fileRows.at(1).addedFrom, QStringLiteral("elsewhere"));
    // A file's own row has no workspace folder to name, so folderName holds the file's name and
    // addedFrom the folder it lies in.
    EXPECT_EQ(fileRows.at(1).folderName, QStringLiteral("plan.txt"));
}

TEST_F(WorkspacePageTest, TabsFilterRowsAndImagesAwayAreDocuments)
{
    const WorkspaceItem photo = item(QStringLiteral("/w/photo.jpg"));
    const WorkspaceItem awayPhoto = item(QStringLiteral("/media/x/away.png"), WorkspaceItemState::notConnected(QStringLiteral("x")));
    const WorkspaceItem notes = item(QStringLiteral("/w/notes.txt"));
    setWorkspace({}, {photo, awayPhoto, notes});
    auto page = makePage();
    load(*page);
    ASSERT_EQ(page->images().size(), 1);
    EXPECT_EQ(page->images().first().file, photo);
    // Both keep the workspace's order, so the away picture stands before the notes.
    ASSERT_EQ(page->documents().size(), 2);
    EXPECT_EQ(page->documents().first().file, awayPhoto);
    EXPECT_EQ(page->documents().last().category, FileCategory::documents);

    // Row 0 has no addedFrom and so counts as found in a folder. Rows 1 and 2 are files of the
    // workspace, told apart by the set of image paths below.
    const QList<WorkspacePage::Row> rows = {
        {QUrl::fromLocalFile(QStringLiteral("/w/site/a.txt")), QStringLiteral("site"), {}, at(1), std::nullopt},
        {photo.url, QStringLiteral("photo.jpg"), {}, at(2), QStringLiteral("w")},
        {notes.url, QStringLiteral("notes.txt"), {}, at(3), QStringLiteral("w")},
    };
    const QSet<QString> images = {photo.path()};
    struct Case {
        WorkspaceTab tab;
        QList<int> kept;
    };
    // The numbers are indexes into rows. Overview keeps all three; links keeps none, since its tab
    // has no file rows.
    const QList<Case> cases = {{WorkspaceTab::overview, {0, 1, 2}}, {WorkspaceTab::folders, {0}},
                               {WorkspaceTab::images, {1}}, {WorkspaceTab::documents, {2}}, {WorkspaceTab::links, {}}};
    for (const Case &c : cases) {
        QList<WorkspacePage::Row> expected;
        for (const int i : c.kept)
            expected.append(rows.at(i));
        EXPECT_EQ(WorkspacePage::rows(rows, c.tab, images), expected) << int(c.tab);
    }
}

TEST_F(WorkspacePageTest, TheTabIsRememberedOnlyWhenItChanges)
{
    setWorkspace({}, {});
    // Saved before the page is made, because the page already has its remembered tab when the
    // constructor returns.
    WorkspaceTabs::save(WorkspaceTab::documents, id, defaults);
    auto page = makePage();
    EXPECT_EQ(page->tab(), WorkspaceTab::documents);
    // Both spies start once the page exists, so what they count comes from setTab() and not from
    // building the page.
    QSignalSpy written(&defaults, &Defaults::changed);
    QSignalSpy tabChanged(page.get(), &WorkspacePage::tabChanged);
    page->setTab(WorkspaceTab::documents);
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(tabChanged.count(), 0);
    page->setTab(WorkspaceTab::overview);
    EXPECT_EQ(tabChanged.count(), 1);
    EXPECT_EQ(WorkspaceTabs::load(id, defaults), WorkspaceTab::overview);
}

TEST_F(WorkspacePageTest, SearchWaitsForTypingThenMergesTheNameWalkAndTheIndex)
{
    ManualClock clock;
    // Set before the page is made, so that the typing pause runs on this clock and passes only
    // through advance().
    Clock::setShared(&clock);
    const WorkspaceItem site = item(QStringLiteral("/w/site"));
    const WorkspaceItem loose = item(QStringLiteral("/elsewhere/Plán.txt"));
    setWorkspace({site}, {loose});
    disk.values.insert(loose.path(), {10, at(5), {}});
    // Minute 9 is newer than the loose file's minute 5, which puts this row first in the results.
    disk.named = {{QStringLiteral("/w/site/plans"), site.path(), at(9)}};
    QStringList askedFolders;
    WorkspaceDesktopSearch desktopSearch;
    // Answers inside the call, with four hits: one to keep, one in a hidden folder, one outside
    // the workspace's folders, and one that the name walk finds too and that must show once.
    desktopSearch.search = [&askedFolders](const QString &, const QStringList &folders, int, QObject *,
                                       std::shared_ptr<std::atomic_bool>, WorkspaceDesktopSearch::Done done) {
        askedFolders = folders;
        done({QStringLiteral("/w/site/docs/contents-match.txt"), QStringLiteral("/w/site/.cache/plan.txt"),
              QStringLiteral("/outside/plan.txt"), QStringLiteral("/w/site/plans")});
    };
    auto page = makePage(desktopSearch);
    load(*page);

    page->setQuery(QStringLiteral(" p "));
    // Trimmed, the text is a single letter, too short to search for. Results stay unset, which is
    // not the same as a search that found nothing.
    EXPECT_FALSE(page->isSearching());
    EXPECT_EQ(page->results(), std::nullopt);

    QSignalSpy finished(page.get(), &WorkspacePage::searchFinished);
    page->setQuery(QStringLiteral("pl"));
    page->setQuery(QStringLiteral("pla"));
    // After 0.2 s the pause is still running and already counts as searching. The next 0.1 s takes
    // it past its end and starts the search for the last text.
    clock.advance(0.2);
    EXPECT_TRUE(page->isSearching());
    clock.advance(0.1);
    ASSERT_TRUE(finished.wait());
    EXPECT_EQ(finished.count(), 1); // the first query never ran
    // The index is asked about the folder alone; the loose file is matched by name without it.
    EXPECT_EQ(askedFolders, QStringList({site.path()}));
    ASSERT_TRUE(page->results());
    QStringList paths;
    for (const WorkspacePage::Row &row : *page->results())
        paths.append(row.url.toLocalFile());
    // The walk's folder, the loose file by its accented name, and the text hit inside the
    // folder (dated the distant past: it does not exist); hidden and outside hits left out.
    EXPECT_EQ(paths, QStringList({QStringLiteral("/w/site/plans"), loose.path(), QStringLiteral("/w/site/docs/contents-match.txt")}));
    EXPECT_FALSE(page->isSearching());

    page->setQuery(QString());
    EXPECT_EQ(page->results(), std::nullopt);
    // The clock is a local of this test, so it must not stay the shared one after the test ends.
    Clock::setShared(nullptr);
}

TEST_F(WorkspacePageTest, AGoneWorkspaceGivesAnEmptyPage)
{
    // setWorkspace() was not called, so the store has no workspace under the page's id.
    auto page = makePage();
    load(*page);
    EXPECT_TRUE(page->cards().isEmpty());
    EXPECT_TRUE(page->files().isEmpty());
    // An empty list and not an unset one: the load did finish, with nothing to show.
    EXPECT_EQ(page->recent(), QList<WorkspacePage::Row>());
}

TEST_F(WorkspacePageTest, AStoppedLoadWritesNothingMore)
{
    const WorkspaceItem site = item(QStringLiteral("/w/site"));
    setWorkspace({site}, {});
    auto page = makePage();
    page->refresh();
    // No events have run since refresh(), so no result of the load can have reached the card yet.
    page->stop();
    // Started after refresh(), so that whatever refresh() itself signals is not counted.
    QSignalSpy cardsChanged(page.get(), &WorkspacePage::cardsChanged);
    // The readers finish first and the events they posted run next: that is the moment a late
    // result would land.
    WorkerPools::drainAll(30000);
    QCoreApplication::processEvents();
    EXPECT_EQ(cardsChanged.count(), 0);
    EXPECT_EQ(page->cards().first().itemCount, std::nullopt);
}

}

namespace {

TEST_F(WorkspacePageTest, PinsAreToldFromKeysReadOffTheMainThread)
{
    // The paths under /w/link and /w/real stand for one folder reached in two ways. The workspace
    // has the file by the first and the pin by the second.
    const WorkspaceItem viaLink = item(QStringLiteral("/w/link/plan.txt"));
    const WorkspaceItem other = item(QStringLiteral("/w/other.txt"));
    Workspace w;
    w.id = id;
    w.name = QStringLiteral("Launch");
    w.files = {viaLink, other};
    w.pins = {item(QStringLiteral("/w/real/plan.txt"))};
    store->setAll({w});

    QMutex mutex;
    int onMain = 0;
    int asked = 0;
    WorkspacePage::Loader loader = disk.loader();
    // Turns /w/link/plan.txt into /w/real/plan.txt and leaves other paths as they are. It runs on
    // workers, so the counters are kept under the mutex.
    loader.resolve = [&](const QString &path) {
        QMutexLocker lock(&mutex);
        ++asked;
        if (QThread::currentThread() == qApp->thread())
            ++onMain;
        QString key = path;
        return key.replace(QStringLiteral("/w/link/"), QStringLiteral("/w/real/"));
    };
    WorkspacePage page(id, *store, defaults, WorkspaceDesktopSearch::none(), loader);
    QSignalSpy keys(&page, &WorkspacePage::pinKeysChanged);
    page.refresh();
    // Until the keys are in, paths are compared as they stand.
    EXPECT_TRUE(page.isPinned(QUrl::fromLocalFile(QStringLiteral("/w/real/plan.txt"))));
    EXPECT_FALSE(page.isPinned(viaLink.url));
    ASSERT_TRUE(keys.wait());
    EXPECT_TRUE(page.isPinned(viaLink.url));
    EXPECT_FALSE(page.isPinned(other.url));
    // A web address is not a local file, so it matches no pin although its path ends in the same
    // name.
    EXPECT_FALSE(page.isPinned(QUrl(QStringLiteral("https://example.org/plan.txt"))));
    QMutexLocker lock(&mutex);
    // Without this check, a count of 0 on the main thread would also pass if no key had been read
    // at all.
    EXPECT_GT(asked, 0);
    EXPECT_EQ(onMain, 0);
    // Must be unlocked before the next keys are read: resolve takes the same mutex on a worker,
    // and the wait below would run out.
    lock.unlock();

    // A new pin is keyed again without a refresh.
    Workspace pinned = *store->find(id);
    // Pinned by its path through the link and asked for by its real path, so the two match only
    // once the key has been read.
    pinned.pins.append(item(QStringLiteral("/w/link/brief.txt")));
    store->setAll({pinned});
    const QUrl brief = QUrl::fromLocalFile(QStringLiteral("/w/real/brief.txt"));
    EXPECT_FALSE(page.isPinned(brief));
    page.updatePinKeys();
    ASSERT_TRUE(keys.wait());
    EXPECT_TRUE(page.isPinned(brief));
    page.stop();
}

}

namespace {

TEST_F(WorkspacePageTest, ARefreshDuringTheLoadStillMeasuresTheFoldersItCarriesOver)
{
    const WorkspaceItem site = item(QStringLiteral("/w/site"));
    setWorkspace({site}, {});
    // Holds back the sizes alone, so the facts can arrive while the measure is still waiting.
    disk.sizeGate = &gate;
    auto page = makePage();
    page->refresh();
    // The folder's facts are in, its size is still being measured when the page refreshes.
    ASSERT_EVENTUALLY_EQ(page->cards().first().itemCount, std::optional<int>(7));
    QSignalSpy finished(page.get(), &WorkspacePage::loadFinished);
    page->refresh();
    // More permits than needed, since a measure of either load may be at the gate.
    gate.release(8);
    ASSERT_TRUE(finished.wait());
    ASSERT_EVENTUALLY_EQ(page->cards().first().size, std::optional<qint64>(4096));
    WorkerPools::drainAll(30000);
}

// A load that is stopped while a folder's size never comes (a dead drive) lets its reader go:
// the page's few readers are never all held by loads nobody waits for.
TEST_F(WorkspacePageTest, AStoppedLoadLetsItsReaderGoWhileASizeNeverComes)
{
    setWorkspace({item(QStringLiteral("/net/share/slow"))}, {});
    disk.sizeGate = &gate;
    auto page = makePage();
    page->refresh();
    // Makes sure that stop() meets a load whose measure is really held up, not one that has yet to
    // start.
    ASSERT_EVENTUALLY(disk.sizeWaiting.load() == 1);
    page->stop();
    // The gate is still shut at this point: the reader has to return while the measure itself
    // stays blocked.
    EXPECT_TRUE(WorkspaceReaders::pool()->waitForDone(2000)) << "the reader waits for the stuck size";
    gate.release();
}

TEST_F(WorkspacePageTest, AFilesSizeAndDateAreReadWithTheLoadNeverAtPageOpen)
{
    const WorkspaceItem plan = item(QStringLiteral("/w/plan.txt"));
    const WorkspaceItem away = item(QStringLiteral("/media/x/away.txt"), WorkspaceItemState::notConnected(QStringLiteral("x")));
    setWorkspace({}, {plan, away});
    disk.values.insert(plan.path(), {2048, at(7), {}});
    QMutex mutex;
    QStringList asked;
    int onMain = 0;
    WorkspacePage::Loader loader = disk.loader();
    // Takes the place of the fake's own function, to note which files are asked for and on which
    // thread.
    loader.fileValues = [&](const QString &file) {
        QMutexLocker lock(&mutex);
        asked.append(file);
        if (QThread::currentThread() == qApp->thread())
            ++onMain;
        return disk.values.value(file);
    };
    WorkspacePage page(id, *store, defaults, WorkspaceDesktopSearch::none(), loader);
    QSignalSpy finished(&page, &WorkspacePage::loadFinished);
    page.refresh();
    ASSERT_EQ(page.files().size(), 2);
    EXPECT_EQ(page.files().at(0).size, std::nullopt) << "nothing read yet";
    EXPECT_EQ(page.files().at(0).category, FileCategory::documents) << "its name says what it is";
    ASSERT_TRUE(finished.wait());
    EXPECT_EQ(page.files().at(0).size, 2048);
    EXPECT_EQ(page.files().at(0).modified, at(7));

    // Read once: a refresh carries what it has.
    page.refresh();
    ASSERT_TRUE(finished.wait());
    QMutexLocker lock(&mutex);
    // One entry after two loads: plan.txt was read by the first and not again by the second.
    EXPECT_EQ(asked, QStringList{plan.path()}) << "a file on a drive that is away is never looked at";
    EXPECT_EQ(onMain, 0);
}

}

namespace {

TEST_F(WorkspacePageTest, AFilesValuesAreNotReadWhileItsMountHoldsAStuckCall)
{
    const QString file = home.file(QStringLiteral("w/plan.txt"), QByteArrayLiteral("12345"));
    // The lane stands for the mount the file lies on. The blocked call below must use this one, or
    // it would not hold up the file's own read.
    const QString lane = PathProbe::laneOf(file, PathProbe::currentMountPoints());
    const auto fileValues = WorkspacePage::Loader::standard().fileValues;

    // A call on that mount that does not return, as on a share that stopped answering.
    auto release = std::make_shared<QSemaphore>();
    // Gives up after 20 ms without a result, while the call stays blocked and keeps the lane
    // stuck. The call holds the semaphore by shared pointer, so it still has it if this test ends
    // first.
    EXPECT_FALSE(PathProbe::runIn<bool>(lane, [release] { release->acquire(); return true; },
                                        std::chrono::milliseconds(20)));
    ASSERT_TRUE(PathProbe::shared().isStuck(lane));
    EXPECT_EQ(fileValues(file).size, std::nullopt) << "given up at once, no second thread held";

    release->release();
    // The lane clears once the blocked call has returned on its own thread, a moment after the
    // release, so this is waited for.
    ASSERT_EVENTUALLY(!PathProbe::shared().isStuck(lane));
    EXPECT_EQ(fileValues(file).size, 5);
}

}
