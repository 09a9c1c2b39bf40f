#include "DirectoryModelFixture.h"

#include "browser/model/PaneStatistics.h"
#include "platform/Listing.h"
#include "platform/Trash.h"
#include "support/FixtureDrives.h"

#include <QSignalSpy>
#include <QThread>

#include <unistd.h>

namespace {

// ---- The statistics alone, handing their figures to a listing of the test's ----

class Statistics : public ModelTest {
protected:
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("F"));
        home.file(QStringLiteral("F/one/a.bin"), QByteArray(10000, 'a'));
        home.file(QStringLiteral("F/two/b.bin"), QByteArray(20000, 'b'));
        home.file(QStringLiteral("F/two/c.bin"), "c");
        home.file(QStringLiteral("F/loose.txt"), "x");
        statistics.setSink([this](const PaneStatistics::Results &batch, bool urgent, quint64 id) {
            batches.append(batch);
            urgents.append(urgent);
            lastId = id;
            PaneStatistics::Taken answer = answers.isEmpty() ? PaneStatistics::Taken::taken : answers.takeFirst();
            if (answer == PaneStatistics::Taken::taken)
                for (auto it = batch.summaries.cbegin(); it != batch.summaries.cend(); ++it)
                    counts.insert(QFileInfo(it.key()).fileName(), it->itemCount);
            if (answer == PaneStatistics::Taken::taken)
                for (auto it = batch.sizes.cbegin(); it != batch.sizes.cend(); ++it)
                    sizes.insert(QFileInfo(it.key()).fileName(), it->total);
            return answer;
        });
    }
    QList<FileItem> listed() const { return Listing::list(folder).items; }
    bool measured() { return waitFor([&] { return !statistics.isComputingSizes(); }); }

    QString folder;
    PaneStatistics statistics;
    QList<PaneStatistics::Results> batches;
    QList<bool> urgents;
    QList<PaneStatistics::Taken> answers; // the listing's answers, in turn; then `taken`
    quint64 lastId = 0;
    QHash<QString, int> counts; // what the listing took, by folder name
    QHash<QString, qint64> sizes;
};

TEST_F(Statistics, EveryListedFolderIsMeasuredAndHandedOverBeforeTheRunEnds)
{
    QSignalSpy computing(&statistics, &PaneStatistics::isComputingSizesChanged);
    statistics.start(listed(), false);
    EXPECT_TRUE(statistics.isComputingSizes());
    ASSERT_TRUE(measured());
    EXPECT_EQ(computing.count(), 2);
    EXPECT_EQ(counts, (QHash<QString, int>{{QStringLiteral("one"), 1}, {QStringLiteral("two"), 2}}));
    EXPECT_EQ(sizes.keys().size(), 2) << "files are not measured";
    EXPECT_GE(sizes.value(QStringLiteral("two")), 20000);
    EXPECT_TRUE(urgents.last()) << "the last figures of a run are handed over at once";
    const std::optional<FolderStats> two = statistics.statsFor(folder + QStringLiteral("/two"));
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->itemCount, 2);
    EXPECT_EQ(two->size, sizes.value(QStringLiteral("two")));
    EXPECT_FALSE(statistics.statsFor(folder + QStringLiteral("/loose.txt")));
}

TEST_F(Statistics, TheCountsAreHandedOverTogetherOnceTheLastIsInWithoutWaitingForTheGathering)
{
    // The clock stands still: no gathering delay ends. The folders' counts still come, all
    // in one batch of their own, ahead of the sizes.
    statistics.start(listed(), false);
    ASSERT_TRUE(waitFor([&] { return !batches.isEmpty(); }));
    const PaneStatistics::Results &first = batches.first();
    EXPECT_EQ(first.summaries.size(), 2);
    EXPECT_TRUE(first.sizes.isEmpty()) << "the sizes follow, gathered";
    EXPECT_FALSE(urgents.first());
    EXPECT_EQ(counts, (QHash<QString, int>{{QStringLiteral("one"), 1}, {QStringLiteral("two"), 2}}));
    ASSERT_TRUE(measured());
    EXPECT_EQ(sizes.keys().size(), 2);
}

TEST_F(Statistics, AQuietRunMeasuresOnlyTheFoldersWhoseDateMoved)
{
    statistics.start(listed(), false);
    ASSERT_TRUE(measured());
    batches.clear();
    statistics.start(listed(), true);
    EXPECT_FALSE(statistics.isComputingSizes()) << "nothing has changed";
    EXPECT_TRUE(batches.isEmpty());

    home.file(QStringLiteral("F/one/new.bin"), "n");
    TempHome::setModified(folder + QStringLiteral("/one"), QDateTime::currentDateTimeUtc().addSecs(60));
    counts.clear();
    statistics.start(listed(), true);
    ASSERT_TRUE(measured());
    EXPECT_EQ(counts, (QHash<QString, int>{{QStringLiteral("one"), 2}}));
}

TEST_F(Statistics, AQuietRunTakesTheStaleFoldersFoundOnAWorkerUnlessFiguresCameSince)
{
    statistics.start(listed(), false);
    ASSERT_TRUE(measured());
    const QList<FileItem> items = listed();
    PaneStatistics::Stale stale = PaneStatistics::staleFolders(items, statistics.known(), statistics.knownVersion());
    EXPECT_TRUE(stale.measure.isEmpty()) << "nothing has changed";
    EXPECT_EQ(stale.modified.size(), 2) << "the listing's folders with their dates";

    // Found while nothing new was learnt: that list is the run's, not a scan of the items.
    stale.measure = {folder + QStringLiteral("/two")};
    counts.clear();
    statistics.start(items, true, stale);
    EXPECT_TRUE(statistics.isComputingSizes());
    ASSERT_TRUE(measured());
    EXPECT_EQ(counts.keys(), QStringList{QStringLiteral("two")});

    // Figures came since it was found: the items are looked through again, and none is stale.
    counts.clear();
    statistics.start(items, true, stale);
    EXPECT_FALSE(statistics.isComputingSizes());
    EXPECT_TRUE(counts.isEmpty());
}

TEST_F(Statistics, ABatchTheListingCannotTakeComesAgainAndOneOnAWorkerWaitsForItsLanding)
{
    using Taken = PaneStatistics::Taken;
    // A worker holds the listing at first; the figures offered again go to a worker.
    answers = {Taken::later, Taken::onWorker};
    statistics.start(listed(), false);
    ASSERT_TRUE(waitFor([&] {
        clock.advance(0.1);
        return batches.size() >= 2;
    }));
    for (const QString &path : batches.at(0).summaries.keys())
        EXPECT_TRUE(batches.at(1).summaries.contains(path)) << "figures not taken come again";
    // While that batch is on the worker nothing else is offered, and measuring goes on.
    for (int i = 0; i < 5; ++i) {
        clock.advance(0.2);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(batches.size(), 2);
    EXPECT_TRUE(statistics.isComputingSizes());

    // It lands with a figure left over (the listing changed meanwhile): that figure comes
    // again, and measuring ends only after it is in.
    PaneStatistics::Results left;
    left.sizes.insert(folder + QStringLiteral("/elsewhere"), {123, 456});
    statistics.landed(lastId, left);
    ASSERT_TRUE(waitFor([&] {
        clock.advance(0.1);
        return !statistics.isComputingSizes();
    }));
    EXPECT_EQ(sizes.value(QStringLiteral("elsewhere")), 123);
}

TEST_F(Statistics, StoppingDropsWhatIsOnTheWay)
{
    // A run over one folder stopped for a run over the other: no figure of the first is
    // ever handed over.
    QList<FileItem> one;
    QList<FileItem> two;
    for (const FileItem &item : listed())
        (item.name == QLatin1String("one") ? one : two).append(item);
    statistics.start(one, false);
    const quint64 stopped = lastId;
    statistics.stop();
    EXPECT_TRUE(statistics.isComputingSizes()) << "a new run follows a stop";
    EXPECT_FALSE(statistics.expects(stopped)) << "a batch of the stopped run lands nowhere";
    statistics.start(two, false);
    ASSERT_TRUE(measured());
    EXPECT_EQ(counts.keys(), QStringList{QStringLiteral("two")});
    statistics.abandon();
    EXPECT_FALSE(statistics.isComputingSizes());
}

TEST_F(Statistics, FreeSpaceArrivesOnceForTheFolderShown)
{
    QSignalSpy space(&statistics, &PaneStatistics::availableSpaceChanged);
    statistics.readAvailableSpace(folder);
    statistics.stop(); // the pane moved on before the reading came
    statistics.readAvailableSpace(folder + QStringLiteral("/one"));
    ASSERT_TRUE(waitFor([&] { return statistics.availableSpace().has_value(); }));
    EXPECT_GT(*statistics.availableSpace(), 0);
    EXPECT_EQ(space.count(), 1);
}

}

// ---- Figures reaching the pane's listing ----

namespace {

TEST_F(ModelTest, FolderStatisticsThatPileUpArriveWholeOverSeveralTurns)
{
    // Many folders measured while the main thread is busy: their results wait, and are
    // taken a few milliseconds at a time; every one must still reach its item, and the
    // measuring must end only after the last.
    constexpr int kFolders = 4000;
    const QString folder = home.folder(QStringLiteral("Many"));
    for (int i = 0; i < kFolders; ++i)
        home.file(QStringLiteral("Many/d%1/inside.bin").arg(i, 4, 10, QLatin1Char('0')), QByteArray(i + 1, 'x'));
    auto model = std::make_unique<DirectoryModel>(folder, nullptr, home.path());
    ASSERT_TRUE(waitFor([&] { return !model->isListing() && model->statistics().isComputingSizes(); }));
    model->shownItems(); // the shown list is kept, and patched as results come
    QThread::msleep(3000); // the results pile up meanwhile
    bool sawEveryResultWhenDone = false;
    QObject::connect(&model.get()->statistics(), &PaneStatistics::isComputingSizesChanged, model.get(), [&] {
        if (model->statistics().isComputingSizes())
            return;
        // In the listing and in the shown list alike, which take them a slice a turn.
        for (const QList<FileItem> &items : {model->items(), model->shownItems()}) {
            sawEveryResultWhenDone = items.size() == kFolders && std::all_of(items.cbegin(), items.cend(), [](const FileItem &item) {
                return item.size && *item.size >= item.name.mid(1).toInt() + 1 && item.itemCount() == 1;
            });
            if (!sawEveryResultWhenDone)
                return;
        }
    });
    ASSERT_TRUE(waitFor([&] { return !model->statistics().isComputingSizes(); }, 60000));
    EXPECT_TRUE(sawEveryResultWhenDone);
}

}

namespace {

// The Trash shows every trash: a folder in a drive's trash gets its walked size as a folder
// of the home trash does, whether the drive was there when the Trash opened or came later
// (the Trash lists again, quietly, when a drive is mounted).
TEST_F(ModelTest, FoldersInEveryTrashGetTheirWalkedSize)
{
    const QString uid = QString::number(::getuid());
    const struct {
        QString drive; // empty: the home trash
        QString name;
        bool later;    // mounted after the Trash opened
    } cases[] = {
        {QString(), QStringLiteral("Home album"), false},
        {QStringLiteral("Drive"), QStringLiteral("Holiday"), false},
        {QStringLiteral("Late"), QStringLiteral("Concert"), true},
    };
    auto trashed = [&](const QString &drive, const QString &name) {
        const QString files = drive.isEmpty() ? QStringLiteral(".local/share/Trash/files")
                                              : drive + QStringLiteral("/.Trash-") + uid + QStringLiteral("/files");
        if (!drive.isEmpty())
            fixtureDrive(home, drive);
        home.file(files + u'/' + name + QStringLiteral("/photo.jpg"), QByteArray(20000, 'p'));
        home.file(files.chopped(5) + QStringLiteral("info/") + name + QStringLiteral(".trashinfo"),
                  "[Trash Info]\nPath=" + name.toUtf8() + "\nDeletionDate=2026-03-04T05:06:07\n");
        return home.path(files + u'/' + name);
    };
    QHash<QString, QString> paths;
    for (const auto &c : cases)
        if (!c.later)
            paths.insert(c.name, trashed(c.drive, c.name));
    std::unique_ptr<DirectoryModel> pane = open(Trash::homeFilesFolder());
    // As the views read it: the rows shown, the listing's arrangement.
    auto sizeOf = [&](const QString &path) -> qint64 {
        for (const QList<FileItem> &rows : {pane->shownItems(), pane->displayRows()}) {
            const auto at = std::find_if(rows.cbegin(), rows.cend(), [&](const FileItem &item) { return item.path() == path; });
            if (at == rows.cend() || !at->size)
                return -1;
        }
        return pane->items().at(pane->positionOf(path)).size.value_or(-1);
    };
    for (const auto &c : cases) {
        if (!c.later) {
            EXPECT_TRUE(waitFor([&] { return sizeOf(paths.value(c.name)) >= 20000; })) << c.name.toStdString();
        }
    }
    for (const auto &c : cases) {
        if (c.later) {
            paths.insert(c.name, trashed(c.drive, c.name));
            pane->reload(true);
        }
    }
    for (const auto &c : cases) {
        const QString path = paths.value(c.name);
        EXPECT_TRUE(waitFor([&] { return sizeOf(path) >= 20000; }))
            << c.name.toStdString() << ": its size is walked (it reads " << sizeOf(path) << ")";
    }
}

}
