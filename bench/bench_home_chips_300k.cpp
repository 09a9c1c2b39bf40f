// The Home page's four quick chips on a generated home of 300,000 files, each against find
// with the same test on the same tree in the same run.
#include "browser/search/SearchIndex.h"
#include "home/HomeFinder.h"
#include "support/BenchFixtures.h"
#include "support/HomeBenchTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid())
        return 1;
    const QString home = dir.path() + QStringLiteral("/home");
    QDir().mkpath(home);
    HomeBenchTree::make(home, 300000);
    qputenv("HOME", QFile::encodeName(home));
    SearchIndex::Options options;
    options.databasePath = dir.path() + QStringLiteral("/index.sqlite");
    options.roots = {home};
    options.home = home;
    SearchIndex index(options);
    if (!HomeBenchTree::crawl(index)) {
        std::fprintf(stderr, "home-chips-300k: the crawl did not finish\n");
        return 1;
    }
    const QString find = QStandardPaths::findExecutable(QStringLiteral("find"));
    const QDateTime now = QDateTime::currentDateTime();
    const QString weekStart = now.date().addDays(-HomeFinder::kWeekDays).startOfDay().toString(Qt::ISODate);
    const struct {
        HomeFilter filter;
        QStringList peer;
    } chips[] = {
        {HomeFilter::addedThisWeek, {home, "-type", "f", "-newerBt", weekStart}},
        {HomeFilter::screenshots, {home, "-type", "f", "-iname", "screenshot*.png"}},
        {HomeFilter::largeFiles, {home, "-type", "f", "-size", "+500000000c"}},
        {HomeFilter::pdfs, {home, "-type", "f", "-iname", "*.pdf"}},
    };
    for (const auto &chip : chips) {
        const IndexFilter look = HomeFinder::indexFilter(chip.filter, now);
        qsizetype hits = 0;
        const double ours = BenchFixtures::medianMs(11, [&] { hits = index.find(look).size(); });
        const double peer = BenchFixtures::medianMs(3, [&] { BenchFixtures::runPeer(find, chip.peer); });
        std::printf("home-chips-300k-%s: quendo %.2f ms, find %.1f ms, ratio %.3f (%lld hits; goal under 20 ms, ratio below 0.05)\n",
                    qPrintable(HomeFilters::rawValue(chip.filter)), ours, peer, ours / peer, (long long)hits);
    }
    return 0;
}
