// The Home search on a generated home of 300,000 files, from the end of the 0.2 s pause: the
// places (folder names from the index, ranked) against plocate on a private database of the
// same tree, and the files by contents against grep on the same tree in the same run, with
// the same stop: the Home's search stops at its 60 hits, and grep's output is cut at 60 lines;
// then both read the whole tree to the end, and the files each found are compared. Last, the
// main thread's work per keystroke (sections, the kind chips' counts and the flat list), which
// no peer does. grep runs in the C locale, its fastest for these ASCII words. Goals: places within 30 ms, contents in at most half grep's time, a keystroke's
// turn under 16 ms.
#include "browser/search/ContentScan.h"
#include "browser/search/SearchIndex.h"
#include "browser/search/SwitcherSearch.h"
#include "home/HomeFinder.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "support/HomeBenchTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSet>
#include <QStandardPaths>

#include <climits>

namespace {

constexpr int kFiles = 300000;
constexpr int kRuns = 11;
constexpr int kContentRuns = 5;
constexpr double kContentsGoalRatio = 0.5;

// The tree holds nothing the search leaves out (hidden folders, node_modules, bundles), so
// grep is given no exclusions (its --exclude-dir would also judge the path given to it).
QStringList grepArguments(const QString &word, const QString &home)
{
    return {QStringLiteral("-rIli"), QStringLiteral("--"), word, home};
}

QSet<QString> lines(const QByteArray &output)
{
    QSet<QString> paths;
    for (const QByteArray &line : output.split('\n'))
        if (!line.isEmpty())
            paths.insert(QFile::decodeName(line));
    return paths;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    HomeBenchTree::IndexedHome fixture("home-search-300k", [](const QString &home) { HomeBenchTree::make(home, kFiles); });
    if (!fixture.ready()) {
        BenchReport::skipped(QStringLiteral("home-search-300k"), QStringLiteral("the fixture's index was not built"));
        return 1;
    }
    SearchIndex &index = fixture.index();
    const QString home = fixture.home();
    HomeSearch::Sources sources = HomeFinder::sources(&index);

    // Places: our index answers on a worker; plocate looks up its own index of the tree.
    QList<QuickSwitchItem> places;
    const auto cancel = std::make_shared<std::atomic_bool>(false);
    // From the ask to the ranked rows back on the main thread.
    const double placesMs = BenchFixtures::medianMs(kRuns, [&] {
        QEventLoop wait;
        bool arrived = false;
        sources.findPlaces(QStringLiteral("budget"), {}, cancel, [&](const QList<QuickSwitchItem> &rows) {
            places = rows;
            arrived = true;
            wait.quit();
        });
        if (!arrived)
            wait.exec();
    });
    BenchReport::Figure placesFigure;
    placesFigure.name = QStringLiteral("home-search-300k-places");
    placesFigure.ours = placesMs;
    placesFigure.goalValue = 30;
    const QString placesNote = QStringLiteral("%1 places for \"budget\", median of %2").arg(places.size()).arg(kRuns);
    const QString plocate = QStandardPaths::findExecutable(QStringLiteral("plocate"));
    const QString updatedb = QStandardPaths::findExecutable(QStringLiteral("updatedb"));
    const QString peerDb = fixture.folder() + QStringLiteral("/plocate.db");
    if (!plocate.isEmpty() && !updatedb.isEmpty()
        && BenchFixtures::runPeer(updatedb, {"-l", "0", "-U", home, "-o", peerDb}) >= 0) {
        // As many as the Home lists; plocate also pays its process start.
        const QStringList arguments{"-d", peerDb, "-i", "-l", QString::number(places.size()), "budget"};
        placesFigure.peerName = QStringLiteral("plocate");
        placesFigure.peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(plocate, arguments); });
        placesFigure.note = placesNote + QStringLiteral("; plocate's includes its process start");
    } else {
        placesFigure.note = QStringLiteral("no peer: plocate is not installed; ") + placesNote;
    }
    BenchReport::report(placesFigure);

    // Files by contents, as the Home asks: the names from the index, then the contents up to
    // the 60th hit, with snippets and kinds.
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    const QStringList cLocale{QStringLiteral("LC_ALL=C")};
    std::atomic_bool running = false;
    QList<QuickSwitchItem> files;
    for (const char *word : {"minutes", "quasar"}) {
        const QString text = QString::fromUtf8(word);
        const QString name = QStringLiteral("home-search-300k-contents-") + text;
        const double ours = BenchFixtures::medianMs(
            kContentRuns, [&] { files = SwitcherSearch::homeFiles(text, home, FileSearch::indexFor(&index, {}, home), &running); });
        BenchFixtures::PeerRun peer;
        const double peerMs = BenchFixtures::medianMs(kContentRuns, [&] {
            peer = BenchFixtures::runPeerOutput(
                sh, QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" | head -n %1").arg(HomeFinder::kHits), grep}
                        + grepArguments(text, home),
                cLocale);
        });
        BenchReport::Figure figure;
        figure.name = name;
        figure.ours = ours;
        figure.peerName = QStringLiteral("grep -rIli | head -n %1").arg(HomeFinder::kHits);
        figure.peer = peerMs;
        figure.goalRatio = kContentsGoalRatio;
        figure.note = QStringLiteral("both stop at the %1th hit: %2 files listed, grep %3; median of %4")
                          .arg(HomeFinder::kHits)
                          .arg(files.size())
                          .arg(lines(peer.output).size())
                          .arg(kContentRuns);
        BenchReport::report(figure);

        // Both to the end of the tree: every file that holds the word.
        ContentScan::Options scan;
        scan.root = home;
        scan.home = home;
        scan.words = {text};
        scan.limit = INT_MAX;
        scan.maxFiles = INT_MAX;
        QSet<QString> found;
        const double oursToEnd = BenchFixtures::medianMs(kContentRuns, [&] {
            found.clear();
            for (const ComputerSearch::Hit &hit : ContentScan::run(scan).hits)
                found.insert(hit.path);
        });
        BenchFixtures::PeerRun whole;
        const double peerToEnd = BenchFixtures::medianMs(kContentRuns, [&] {
            whole = BenchFixtures::runPeerOutput(grep, grepArguments(text, home), cLocale);
        });
        const QSet<QString> grepFound = lines(whole.output);
        BenchReport::Figure toEnd;
        toEnd.name = name + QStringLiteral("-to-end");
        toEnd.ours = oursToEnd;
        toEnd.peerName = QStringLiteral("grep -rIli");
        toEnd.peer = peerToEnd;
        toEnd.goalRatio = kContentsGoalRatio;
        toEnd.note = QStringLiteral("the whole tree read by both: %1 files found, grep %2; median of %3")
                         .arg(found.size())
                         .arg(grepFound.size())
                         .arg(kContentRuns);
        BenchReport::report(toEnd);
        BenchReport::against(toEnd.name + QStringLiteral("-differing"), double((found - grepFound).size() + (grepFound - found).size()),
                             0, QStringLiteral("files"), QStringLiteral("files found by one side only"));
    }

    // One keystroke's work on the main thread once the results are in.
    HomeSearch::Sources answered = sources;
    answered.findPlaces = [&places](const QString &, const QSet<QString> &, HomeSearch::Cancel, HomeSearch::Done done) { done(places); };
    answered.findFiles = [&files](const QString &, HomeSearch::Cancel, HomeSearch::Done done) { done(files); };
    HomeSearch search(answered);
    search.setQuery(QStringLiteral("minutes"));
    QCoreApplication::processEvents();
    QElapsedTimer wait;
    wait.start();
    while (search.filesPending() && wait.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double turn = BenchFixtures::medianMs(kRuns, [&] {
        qsizetype total = search.sections().size() + search.flatResults().size();
        for (const QuickSwitchItem::Chip chip : QuickSwitch::chips())
            total += search.count(chip);
        if (total < 0)
            std::puts("");
    });
    BenchReport::against(QStringLiteral("home-search-300k-turn"), turn, 16, QStringLiteral("ms"),
                         QStringLiteral("no peer does this work: sections, the chips' counts and the list per keystroke"));
    return 0;
}
