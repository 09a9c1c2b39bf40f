// A store of saved links at the fixture's 1,000 and at ten times it: how long loading takes,
// how long one change holds the main thread before its write (the settings file itself is
// written later, atomically), Undo of removing half the links, and how long the Bookmarks
// page's filter, search, sort and wall layout take per keystroke and per change of order.
// Every main-thread step stands against one frame (16 ms), at both sizes, in the main
// thread's own time (the machine is shared; the wall clock is printed beside it), and each
// says how it grew. Loading faces a plain JSON parse of the same value, a change a full
// re-encode of the store.

#include "bookmarks/BookmarkQueries.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "bookmarks/views/LinkWall.h"
#include "platform/Defaults.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <tuple>

namespace {

constexpr int kFixture = 1000;
constexpr double kFrameMs = 16;

// The best of `runs` of `step`, in the thread's own time and by the wall clock.
struct Spent {
    double cpu = 1e9, wall = 1e9;
};
Spent timeOf(const std::function<void()> &step, int runs = 3)
{
    Spent best;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = BenchFixtures::threadCpuMs();
        step();
        best.cpu = std::min(best.cpu, BenchFixtures::threadCpuMs() - cpu);
        best.wall = std::min(best.wall, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

Spent worst(Spent a, const Spent &b)
{
    if (a.cpu == 1e9)
        return b;
    a.cpu = std::max(a.cpu, b.cpu);
    a.wall = std::max(a.wall, b.wall);
    return a;
}

QList<Bookmark> makeLinks(int count)
{
    static const char *const words[] = {"river", "design", "bread", "colour", "layout", "engine", "notes", "garden",
                                        "music", "travel", "photo", "code", "history", "space", "recipe", "paper"};
    QList<Bookmark> links;
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    QList<QUuid> collections;
    for (int c = 0; c < 12; ++c)
        collections << QUuid::createUuid();
    for (int i = 0; i < count; ++i) {
        Bookmark b;
        b.id = QUuid::createUuid();
        b.url = QUrl(QStringLiteral("https://site%1.example/%2/page-%3").arg(i % 700).arg(words[i % 16]).arg(i));
        b.pageTitle = QStringLiteral("%1 and %2, part %3").arg(QLatin1String(words[(i * 7) % 16]), QLatin1String(words[(i * 3) % 16])).arg(i);
        if (i % 3)
            b.siteName = QStringLiteral("Site %1").arg(i % 700);
        b.saved = start.addSecs(qint64(i) * 3600);
        if (i % 4 == 0)
            b.collections << collections.at(i % 12);
        b.read = true;
        b.hasPicture = i % 2;
        b.tags = {QLatin1String(words[i % 16]), QLatin1String(words[(i + 5) % 16])};
        b.isFavourite = i % 17 == 0;
        b.pageKind = i % 5 == 0 ? QStringLiteral("article") : QString();
        links << b;
    }
    return links;
}

// Every figure of one size, by name, in the order measured; `peers` holds the peer's figure
// for the rows that have one.
struct Run {
    QList<std::pair<QString, Spent>> steps;
    QMap<QString, std::pair<QString, double>> peers;
    void add(const QString &name, Spent spent) { steps.append({name, spent}); }
};

Run measure(int count)
{
    Run run;
    // Nothing of the real home is read or written.
    QTemporaryDir dir;
    const QList<Bookmark> made = makeLinks(count);
    const QByteArray stored = Bookmarks::encode(made, {});
    Defaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    defaults.setData(QStringLiteral("bookmarks"), stored);

    std::unique_ptr<Bookmarks> store;
    run.add(QStringLiteral("load"), timeOf([&] { store = std::make_unique<Bookmarks>(defaults); }));
    run.peers[QStringLiteral("load")] = {QStringLiteral("JSON parse"), timeOf([&] { QJsonDocument::fromJson(stored); }).cpu};

    // A moment after loading, the store makes its links' sort keys and search texts ahead,
    // a slice per idle turn; each of those turns stands against a frame like every step.
    {
        Spent longest{0, 0};
        QElapsedTimer waited;
        waited.start();
        while (!store->isPrepared() && waited.elapsed() < 60000) {
            longest = worst(longest, timeOf([] { QCoreApplication::processEvents(); }, 1));
            QThread::msleep(1);
        }
        run.add(QStringLiteral("prepare-turn-max"), longest);
    }

    store->save(); // fills the cache of encoded records, as the first change of a run does
    const QUuid some = store->links().at(count / 2).id;
    bool on = false;
    run.add(QStringLiteral("save-one"), timeOf([&] { store->setFavourite(some, on = !on); }, 5));
    run.peers[QStringLiteral("save-one")] = {QStringLiteral("full encode"),
                                            timeOf([&] { Bookmarks::encode(store->links(), store->collections()); }).cpu};

    // Undo of removing every other link: each comes back beside its old neighbours in one
    // pass over the lists.
    {
        QSet<QUuid> half;
        for (int i = 0; i < count; i += 2)
            half.insert(store->links().at(i).id);
        const BookmarksSnapshot before = store->remove(half);
        const BookmarksSnapshot after = store->snapshot();
        run.add(QStringLiteral("undo-remove-half"), timeOf([&] { store->putBack(before, after); }, 1));
    }

    // The page's own road: its memo of the last answers. A change of filter or order sorts
    // once; each keystroke then looks only through what the one before kept.
    const QString typed = QStringLiteral("river des");
    {
        BookmarkQueries::VisibleMemo memo;
        run.add(QStringLiteral("filter-sort-change"), timeOf([&] {
            memo.visible(store->links(), BookmarkScope::all(), BookmarkFilter::article, QString(), BookmarkSort::name);
            memo.visible(store->links(), BookmarkScope::all(), BookmarkFilter::all, QString(), BookmarkSort::newest);
        }, 1));
    }
    for (BookmarkSort sort : BookmarkSorts::all()) {
        BookmarkQueries::VisibleMemo memo;
        memo.visible(store->links(), BookmarkScope::all(), BookmarkFilter::all, QString(), BookmarkSort::newest);
        run.add(QStringLiteral("sort-") + BookmarkSorts::rawValue(sort), timeOf([&] {
            memo.visible(store->links(), BookmarkScope::all(), BookmarkFilter::all, QString(), sort);
        }, 1));
    }

    // The page's wall laying out every look over the whole store; the masonry wall's first
    // layout meets every link's picture shape for the first time.
    BookmarksUI ui(*store, defaults);
    LinkWall wall(ui);
    wall.resize(1100, 800);
    const QList<Bookmark> all = store->links();
    for (BookmarksUI::Layout layout : BookmarksUI::layouts()) {
        ui.setLayout(layout);
        const QString look = BookmarksUI::rawValue(layout);
        run.add(QStringLiteral("layout-%1-first").arg(look), timeOf([&] { wall.setLinks(all, std::nullopt); }, 1));
        run.add(QStringLiteral("layout-%1").arg(look), timeOf([&] { wall.setLinks(all, std::nullopt); }));
    }

    // The page's whole keystroke in each look: its memo's answer laid out on the wall, while
    // "river des" is typed and then erased one key at a time (erasing widens the search),
    // with the Articles filter sorted by name and with everything newest first.
    for (const auto &[filter, sort, name] : {std::tuple{BookmarkFilter::all, BookmarkSort::newest, "all-newest"},
                                             std::tuple{BookmarkFilter::article, BookmarkSort::name, "articles-by-name"}}) {
        for (BookmarksUI::Layout layout : BookmarksUI::layouts()) {
            ui.setLayout(layout);
            BookmarkQueries::VisibleMemo memo;
            wall.setLinks(memo.visible(store->links(), BookmarkScope::all(), filter, QString(), sort), std::nullopt);
            QStringList keys;
            for (int n = 1; n <= typed.size(); ++n)
                keys << typed.left(n);
            for (int n = typed.size() - 1; n >= 0; --n)
                keys << typed.left(n);
            Spent slowest;
            for (const QString &query : keys)
                slowest = worst(slowest, timeOf([&] {
                    wall.setLinks(memo.visible(store->links(), BookmarkScope::all(), filter, query, sort), std::nullopt);
                }, 1));
            run.add(QStringLiteral("keystroke-%1-%2").arg(QLatin1String(name), BookmarksUI::rawValue(layout)), slowest);
        }
    }
    return run;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    measure(100); // fonts, styles and caches made once, as any page before this one would
    const Run small = measure(kFixture);
    const Run large = measure(kFixture * 10);
    const auto sizeTag = [](int count) { return count == kFixture ? QStringLiteral("1k") : QStringLiteral("10k"); };
    for (const auto &[count, run] : {std::pair{kFixture, &small}, std::pair{kFixture * 10, &large}}) {
        for (const auto &[step, spent] : run->steps) {
            const QString name = QStringLiteral("bookmarks-%1-%2").arg(sizeTag(count), step);
            const QString note = QStringLiteral("%1 links, the main thread's own time (wall clock %2 ms)")
                                     .arg(count)
                                     .arg(spent.wall, 0, 'f', 1);
            if (run->peers.contains(step)) {
                const auto &[peerName, peer] = run->peers.value(step);
                BenchReport::Figure figure;
                figure.name = name;
                figure.ours = spent.cpu;
                figure.peerName = peerName;
                figure.peer = peer;
                figure.note = note;
                if (step == QLatin1String("save-one"))
                    figure.goalValue = kFrameMs;
                BenchReport::report(figure);
            } else {
                BenchReport::against(name, spent.cpu, kFrameMs, QStringLiteral("ms"), note);
            }
        }
    }
    // How each step grew with ten times the links; loading and the sorts may grow as n log n.
    // Steps well under a millisecond at the fixture are left out: their growth is noise.
    for (qsizetype i = 0; i < std::min(small.steps.size(), large.steps.size()); ++i) {
        const QString &step = small.steps.at(i).first;
        if (small.steps.at(i).second.cpu < 0.5)
            continue;
        const bool sorts = step == QLatin1String("load") || step.startsWith(QLatin1String("sort-"))
                        || step == QLatin1String("filter-sort-change");
        BenchReport::growth(QStringLiteral("bookmarks-%1-growth").arg(step), small.steps.at(i).second.cpu,
                            large.steps.at(i).second.cpu, 10, QStringLiteral("1,000 and 10,000 links"), QStringLiteral("ms"),
                            sorts ? std::optional<double>(14) : std::nullopt);
    }
    return 0;
}
