// The Home search on a generated home of 300,000 files, from the end of the 0.2 s pause: the
// places (names from the index, ranked) against plocate on a private database, the file and
// content hits against grep -rIli on the same tree, and the main thread's work per keystroke
// (sections, the eight kind chips' counts and the flat result list).
#include "browser/search/SearchIndex.h"
#include "browser/search/SwitcherSearch.h"
#include "home/HomeFinder.h"
#include "support/BenchFixtures.h"
#include "support/HomeBenchTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kFiles = 300000;
constexpr int kRuns = 11;

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    HomeBenchTree::IndexedHome fixture("home-search-300k", [](const QString &home) { HomeBenchTree::make(home, kFiles); });
    if (!fixture.ready())
        return 1;
    SearchIndex &index = fixture.index();
    const QString home = fixture.home();
    HomeSearch::Sources sources = HomeFinder::sources(&index);

    // Places: the index answers on the main thread.
    QList<QuickSwitchItem> places;
    const auto cancel = std::make_shared<std::atomic_bool>(false);
    const double placesMs = BenchFixtures::medianMs(kRuns, [&] {
        sources.findPlaces(QStringLiteral("budget"), {}, cancel, [&](const QList<QuickSwitchItem> &rows) { places = rows; });
    });
    const QString plocate = QStandardPaths::findExecutable(QStringLiteral("plocate"));
    const QString updatedb = QStandardPaths::findExecutable(QStringLiteral("updatedb"));
    const QString peerDb = fixture.folder() + QStringLiteral("/plocate.db");
    if (!plocate.isEmpty() && !updatedb.isEmpty()
        && BenchFixtures::runPeer(updatedb, {"-l", "0", "-U", home, "-o", peerDb}) >= 0) {
        const QStringList arguments{"-d", peerDb, "-i", "-l", "60", "budget"};
        const double peer = BenchFixtures::medianMs(kRuns, [&] { BenchFixtures::runPeer(plocate, arguments); });
        std::printf("home-search-300k-places: quendo %.2f ms, plocate %.2f ms, ratio %.2f (%lld places; goal within 30 ms)\n",
                    placesMs, peer, placesMs / peer, (long long)places.size());
    } else {
        std::printf("home-search-300k-places: quendo %.2f ms (%lld places; goal within 30 ms; plocate not installed)\n",
                    placesMs, (long long)places.size());
    }

    // Files by name, then by contents (stopped at 60 hits), with snippets and kinds.
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    std::atomic_bool running = false;
    QList<QuickSwitchItem> files;
    for (const char *word : {"minutes", "quasar"}) {
        const QString text = QString::fromUtf8(word);
        const double ours = BenchFixtures::medianMs(
            5, [&] { files = SwitcherSearch::homeFiles(text, home, FileSearch::indexFor(&index, {}, home), &running); });
        const double peer = BenchFixtures::medianMs(5, [&] { BenchFixtures::runPeer(grep, {"-rIli", text, home}); });
        std::printf("home-search-300k-contents-%s: quendo %.1f ms, grep -rIli %.1f ms, ratio %.2f (%lld files; goal ratio below 0.5)\n",
                    word, ours, peer, ours / peer, (long long)files.size());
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
    std::printf("home-search-300k-turn: quendo %.2f ms per keystroke (sections, counts and list; goal under 16 ms)\n", turn);
    return 0;
}
