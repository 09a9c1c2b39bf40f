// The search index on a generated home of 300,000 files: the first crawl and the database's
// size; substring and prefix look-ups of 2, 3 and 8 characters against plocate on a private
// database of the same tree in the same run (plocate's time includes starting it; it lists
// the first 200 matches it meets, ours the 200 best), and whether each limit kept the best
// matches; and the time from 1,000 new files to look-ups that show them all.
#include "browser/search/SearchIndex.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "support/HomeBenchTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stays far below the 10,000,000 used further down as the limit of the unlimited look-up; raising
// it towards that number would make the check of the best matches compare two cut lists.
constexpr int kFiles = 300000;
constexpr int kChanges = 1000;
constexpr int kRuns = 21;

// Makes an empty file through plain system calls, or truncates one that is there. A failed open is
// not reported here: the file is missing, so the wait at the end of main never reaches its full
// count and the figure is marked "NOT all seen".
void touch(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// Adds SQLite's write-ahead log to the database file, since pages written lately may still be in
// the log alone. QFileInfo gives 0 for a file that does not exist, so without a log the sum is the
// database's own size.
qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    HomeBenchTree::IndexedHome fixture("search-300k", [](const QString &home) {
        HomeBenchTree::make(home, kFiles, HomeBenchTree::Contents::namesOnly);
    });
    // Everything below reads the index, the paths and the crawl times out of the fixture, so
    // nothing may be measured until it is ready.
    if (!fixture.ready())
        return 1;
    SearchIndex &index = fixture.index();
    const QString home = fixture.home();
    const QString folder = fixture.folder();
    const double crawlMs = fixture.crawlMs();
    const QString entries = BenchFixtures::count(index.entryCount()) + QStringLiteral(" entries");
    // The crawl time comes in milliseconds and the goal is in seconds: 5,400 ms is reported as 5.4
    // against 15.
    BenchReport::against(QStringLiteral("search-300k-crawl"), crawlMs / 1000, 15, QStringLiteral("s"),
                         QStringLiteral("no peer crawls into this index; ") + entries);
    BenchReport::shown(QStringLiteral("search-300k-crawl-cpu"), fixture.crawlCpuMs() / 1000, QStringLiteral("s"),
                       QStringLiteral("processor time of the crawl, which a busy machine stretches less than its wall time"));
    BenchReport::against(QStringLiteral("search-300k-size"), double(sizeOf(fixture.options().databasePath)) / 1e6, 100,
                         QStringLiteral("MB"), QStringLiteral("the database and its journal; ") + entries);

    const QString updatedb = QStandardPaths::findExecutable(QStringLiteral("updatedb"));
    const QString plocate = QStandardPaths::findExecutable(QStringLiteral("plocate"));
    const QString peerDb = folder + QStringLiteral("/plocate.db");
    // The && chain runs updatedb once both programs are found, and a negative result from it
    // counts as having no peer, which sends each look-up to the branch without plocate. `-U` roots
    // the database at the generated home, and `-l 0` spares plocate the check of whether each
    // match's parent folders may be read. It is built before the fresh folder exists, so both
    // sides search the same tree.
    const bool havePeer = !updatedb.isEmpty() && !plocate.isEmpty()
        && BenchFixtures::runPeer(updatedb, {QStringLiteral("-l"), QStringLiteral("0"), QStringLiteral("-U"), home,
                                             QStringLiteral("-o"), peerDb})
            >= 0;

    // Each row asks both programs for the same text. The prefix patterns start with a slash and
    // allow no other up to the end of the path, so the text must begin the last name: `/bu[^/]*$`
    // takes /home/budget.txt but not /home/bundle/notes.txt.
    const struct {
        const char *name;
        const char *text;
        IndexQuery::Match match;
        const char *peerPattern; // plocate: substring (-i) or a regular expression for the prefix (-i -r)
        bool regex;
    } queries[] = {
        {"substring-2", "ud", IndexQuery::Match::contains, "ud", false},
        {"substring-3", "udg", IndexQuery::Match::contains, "udg", false},
        {"substring-8", "eceipt 4", IndexQuery::Match::contains, "eceipt 4", false},
        {"prefix-2", "bu", IndexQuery::Match::prefix, "/bu[^/]*$", true},
        {"prefix-3", "bud", IndexQuery::Match::prefix, "/bud[^/]*$", true},
        {"prefix-8", "receipt ", IndexQuery::Match::prefix, "/receipt [^/]*$", true},
    };
    int keptBest = 0;
    for (const auto &q : queries) {
        IndexQuery query;
        query.text = QString::fromUtf8(q.text);
        query.match = q.match;
        query.limit = 200;
        // An untimed look-up first, so that the median is not charged for a cold start. The timed
        // runs then overwrite `hits`, and the last of them is what gets checked below.
        QList<ComputerSearch::Hit> hits = index.find(query);
        const double ours = BenchFixtures::medianMs(kRuns, [&] { hits = index.find(query); });
        // The best: the same look-up without a limit, cut to it. Dates are compared, so that
        // entries changed in the same millisecond may stand in either order.
        IndexQuery everything = query;
        everything.limit = 10000000;
        const QList<ComputerSearch::Hit> all = index.find(everything);
        // With 5,000 matches in all the limited look-up must return 200, with 37 it must return
        // 37. The loop then compares the dates place by place and stops at the first difference,
        // so it relies on both look-ups sorting the same way.
        bool best = hits.size() == std::min<qsizetype>(query.limit, all.size());
        for (qsizetype i = 0; best && i < hits.size(); ++i)
            best = hits.at(i).changed == all.at(i).changed;
        keptBest += best ? 1 : 0;
        const QString name = QStringLiteral("search-300k-") + QString::fromUtf8(q.name);
        const QString note = QStringLiteral("%1 of %2 matches%3").arg(hits.size()).arg(all.size())
                                 .arg(best ? QStringLiteral(", the best kept") : QStringLiteral(", NOT the best"));
        if (havePeer) {
            // `-d` reads the private database instead of the system's, and the 200 has to stay
            // equal to `query.limit` for the two to do comparable work.
            QStringList arguments{QStringLiteral("-d"), peerDb, QStringLiteral("-i"), QStringLiteral("-l"),
                                  QStringLiteral("200")};
            if (q.regex)
                arguments << QStringLiteral("-r");
            arguments << QString::fromUtf8(q.peerPattern);
            // One unmeasured start, the counterpart of the first look-up above.
            BenchFixtures::runPeer(plocate, arguments);
            const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(plocate, arguments); });
            BenchReport::Figure figure;
            figure.name = name;
            figure.ours = ours;
            figure.peerName = QStringLiteral("plocate");
            figure.peer = peer;
            // 1.2 ms against plocate's 8 ms is a ratio of 0.15, inside the goal of 0.2. The 5 is
            // the same goal that the branch without plocate uses.
            figure.goalRatio = 0.2;
            figure.goalValue = 5;
            figure.note = note + QStringLiteral("; plocate's time includes starting it");
            BenchReport::report(figure);
        } else {
            BenchReport::against(name, ours, 5, QStringLiteral("ms"), note + QStringLiteral("; plocate not installed"));
        }
    }
    BenchReport::Figure kept;
    kept.name = QStringLiteral("search-300k-best-kept");
    kept.ours = keptBest;
    kept.unit = QStringLiteral("look-ups");
    // Taken from the table's length, now 6, so a row added there raises the goal with it.
    kept.goalValue = double(std::size(queries));
    kept.higherIsBetter = true;
    kept.note = QStringLiteral("look-ups whose limit kept the best matches, each against the same look-up unlimited");
    BenchReport::report(kept);

    // 1,000 new files in one folder, then look-ups until every one shows.
    const QString fresh = home + QStringLiteral("/fresh");
    QDir().mkpath(fresh);
    IndexQuery freshFolder;
    freshFolder.text = QStringLiteral("fresh");
    freshFolder.kinds = LiveWalk::Kinds::folders;
    // The folder has to be found before the clock starts, or the figure would include the time the
    // index needs to notice a new folder.
    HomeBenchTree::waitUntil(index, [&] { return !index.find(freshFolder).isEmpty(); }, 10000);
    QElapsedTimer changes;
    changes.start();
    for (int i = 0; i < kChanges; ++i)
        touch(QFile::encodeName(fresh + QStringLiteral("/quasar %1.txt").arg(i)));
    IndexQuery quasar;
    quasar.text = QStringLiteral("quasar");
    // One above the expected count: with a limit of exactly 1,000, a look-up with more matches
    // would be cut to 1,000 and pass as exact.
    quasar.limit = kChanges + 1;
    // The clock has run since before the first file was made, so creating the files is part of the
    // figure. After a timeout the elapsed time is still reported, with the note saying that not
    // all were seen.
    const bool seen = HomeBenchTree::waitUntil(index, [&] { return index.find(quasar).size() == kChanges; }, 60000);
    BenchReport::against(QStringLiteral("search-300k-changes"), double(changes.nsecsElapsed()) / 1e6, 500,
                         QStringLiteral("ms"),
                         QStringLiteral("%1 new files until look-ups show them%2; no peer watches")
                             .arg(kChanges).arg(seen ? QString() : QStringLiteral(", NOT all seen")));
    return 0;
}
