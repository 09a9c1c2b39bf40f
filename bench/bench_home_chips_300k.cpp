// The Home page's four quick chips on a generated home of 300,000 files, each a look-up in the
// built index, as many hits as the Home lists. Index against index: plocate answers the one
// chip its index can (PDFs, a name ending in ".pdf", case-insensitive) from a private
// database of the same tree, with the same limit; no index of another program holds birth
// times or sizes, nor the screenshot rule (a picture's name in any of the desktop's words), so
// those chips stand against their goal alone. And building the indexes: our crawl of the tree
// against updatedb writing plocate's database of it (ours also records each file's size and
// times, which updatedb does not read).
// Goals: each chip under 20 ms; the PDFs look-up in at most plocate's time.
#include "browser/search/SearchIndex.h"
#include "home/HomeFinder.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "support/HomeBenchTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

constexpr int kFiles = 300000;
constexpr int kRuns = 11;
constexpr double kChipGoalMs = 20;

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    HomeBenchTree::IndexedHome fixture("home-chips-300k", [](const QString &home) { HomeBenchTree::make(home, kFiles); });
    if (!fixture.ready()) {
        BenchReport::skipped(QStringLiteral("home-chips-300k"), QStringLiteral("the fixture's index was not built"));
        return 1;
    }
    SearchIndex &index = fixture.index();
    const QString home = fixture.home();
    const QString plocate = QStandardPaths::findExecutable(QStringLiteral("plocate"));
    const QString updatedb = QStandardPaths::findExecutable(QStringLiteral("updatedb"));
    const QString peerDb = fixture.folder() + QStringLiteral("/plocate.db");
    const QStringList build{"-l", "0", "-U", home, "-o", peerDb};

    // The indexes, built: ours once with the fixture (the tree freshly written, so both read it warm).
    double updatedbMs = -1;
    if (!plocate.isEmpty() && !updatedb.isEmpty() && BenchFixtures::runPeer(updatedb, build) >= 0)
        updatedbMs = BenchFixtures::medianMs(3, [&] { BenchFixtures::runPeer(updatedb, build); });
    BenchReport::Figure crawl;
    crawl.name = QStringLiteral("home-chips-300k-index-build");
    crawl.ours = fixture.crawlMs();
    crawl.note = QStringLiteral("the index of %1 files built from nothing; ours also records sizes and times")
                     .arg(BenchFixtures::count(kFiles));
    if (updatedbMs > 0) {
        crawl.peerName = QStringLiteral("updatedb");
        crawl.peer = updatedbMs;
    } else {
        crawl.note = QStringLiteral("no peer: plocate is not installed; ") + crawl.note;
    }
    BenchReport::report(crawl);

    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        HomeFilter filter;
        QStringList plocate; // the same look-up in plocate's index; none: its index cannot answer it
        const char *why;
    } chips[] = {
        {HomeFilter::addedThisWeek, {}, "no other index holds birth times"},
        {HomeFilter::screenshots, {}, "no other index knows the screenshot rule"},
        {HomeFilter::largeFiles, {}, "no other index holds sizes"},
        {HomeFilter::pdfs, {"-d", peerDb, "-i", "-r", "\\.pdf$"}, ""},
    };
    for (const auto &chip : chips) {
        const IndexFilter look = HomeFinder::indexFilter(chip.filter, now);
        qsizetype hits = 0;
        BenchReport::Figure figure;
        figure.name = QStringLiteral("home-chips-300k-") + HomeFilters::rawValue(chip.filter);
        figure.ours = BenchFixtures::medianMs(kRuns, [&] { hits = index.find(look).size(); });
        figure.goalValue = kChipGoalMs;
        figure.note = QStringLiteral("%1 hits (the Home lists at most %2), median of %3").arg(hits).arg(look.limit).arg(kRuns);
        if (!chip.plocate.isEmpty() && updatedbMs > 0) {
            const QStringList arguments = chip.plocate + QStringList{QStringLiteral("-l"), QString::number(look.limit)};
            BenchFixtures::PeerRun peer;
            figure.peerName = QStringLiteral("plocate");
            figure.peer = BenchFixtures::medianMs(kRuns, [&] { peer = BenchFixtures::runPeerOutput(plocate, arguments); });
            figure.goalRatio = 1.0;
            figure.note += QStringLiteral("; plocate %1 hits, its time includes its process start")
                               .arg(peer.output.count('\n'));
        } else {
            figure.note = QStringLiteral("no peer: %1; %2")
                              .arg(QLatin1String(*chip.why ? chip.why : "plocate is not installed"), figure.note);
        }
        BenchReport::report(figure);
    }
    return 0;
}
