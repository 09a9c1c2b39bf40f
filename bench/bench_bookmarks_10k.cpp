// A store of 10,000 saved links: how long loading takes, how long one change holds the main
// thread before its write (the settings file itself is written later, atomically), and how
// long the Bookmarks page's filter, search and sort take per keystroke and per change of
// order. Budget: 16 ms for a change and for a keystroke. The peers are a plain JSON parse of
// the same value and a full re-encode of the store.
//
// Prints one line per figure, e.g. "bookmarks-10k save-one: quendo 6 ms, full encode 40 ms, ratio 0.15".

#include "bookmarks/BookmarkQueries.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "bookmarks/views/LinkWall.h"
#include "platform/Defaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <tuple>

namespace {

constexpr int kLinks = 10000;
constexpr double kBudgetMs = 16;

double timeOf(const std::function<void()> &step, int runs = 3)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void line(const char *what, double ours, const char *peerName, double peer)
{
    std::printf("bookmarks-10k %s: quendo %.1f ms, %s %.1f ms, ratio %.2f%s\n", what, ours, peerName, peer,
                peer > 0 ? ours / peer : 0.0, ours > kBudgetMs && peerName[0] != 'J' ? "  (over 16 ms)" : "");
}

QList<Bookmark> makeLinks()
{
    static const char *const words[] = {"river", "design", "bread", "colour", "layout", "engine", "notes", "garden",
                                        "music", "travel", "photo", "code", "history", "space", "recipe", "paper"};
    QList<Bookmark> links;
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    QList<QUuid> collections;
    for (int c = 0; c < 12; ++c)
        collections << QUuid::createUuid();
    for (int i = 0; i < kLinks; ++i) {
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

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing of the real home is read or written.
    QTemporaryDir dir;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(dir.path()));
    QApplication app(argc, argv);
    const QList<Bookmark> links = makeLinks();
    const QByteArray stored = Bookmarks::encode(links, {});
    Defaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    defaults.setData(QStringLiteral("bookmarks"), stored);

    std::unique_ptr<Bookmarks> store;
    const double load = timeOf([&] { store = std::make_unique<Bookmarks>(defaults); });
    const double parse = timeOf([&] { QJsonDocument::fromJson(stored); });
    line("load", load, "JSON parse", parse);

    store->save(); // fills the cache of encoded records, as the first change of a run does
    const QUuid some = store->links().at(kLinks / 2).id;
    bool on = false;
    const double change = timeOf([&] { store->setFavourite(some, on = !on); }, 5);
    const double full = timeOf([&] { Bookmarks::encode(store->links(), store->collections()); });
    line("save-one", change, "full encode", full);
    const double write = timeOf([&] { defaults.flush(); }, 1);
    std::printf("bookmarks-10k settings-write (later, atomic): %.1f ms\n", write);

    // Undo of removing every other link (5,000 of 10,000): each comes back beside its old
    // neighbours in one pass over the lists.
    {
        QSet<QUuid> half;
        for (int i = 0; i < kLinks; i += 2)
            half.insert(store->links().at(i).id);
        const BookmarksSnapshot before = store->remove(half);
        const BookmarksSnapshot after = store->snapshot();
        QElapsedTimer timer;
        timer.start();
        store->putBack(before, after);
        const double undo = timer.nsecsElapsed() / 1e6;
        line("undo-remove-5k", undo, "full encode", full);
    }

    // Typing "river des" one key at a time, with and without a kind filter, newest first.
    const QString typed = QStringLiteral("river des");
    double worstKey = 0;
    double worstFiltered = 0;
    for (int n = 1; n <= typed.size(); ++n) {
        const QString query = typed.left(n);
        worstKey = std::max(worstKey, timeOf([&] {
            BookmarkQueries::visible(store->links(), BookmarkScope::all(), BookmarkFilter::all, query, BookmarkSort::newest);
        }));
        worstFiltered = std::max(worstFiltered, timeOf([&] {
            BookmarkQueries::visible(store->links(), BookmarkScope::all(), BookmarkFilter::article, query, BookmarkSort::name);
        }));
    }
    const double scan = timeOf([&] {
        int n = 0;
        for (const Bookmark &b : store->links())
            n += b.title().contains(QStringLiteral("river"), Qt::CaseInsensitive);
        Q_UNUSED(n);
    });
    line("keystroke (worst, newest)", worstKey, "plain title scan", scan);
    // The page's own road: its memo of the last answers. A change of filter or order sorts
    // once; each keystroke then looks only through what the one before kept.
    {
        BookmarkQueries::VisibleMemo memo;
        QElapsedTimer timer;
        timer.start();
        memo.visible(store->links(), BookmarkScope::all(), BookmarkFilter::article, QString(), BookmarkSort::name);
        const double change = timer.nsecsElapsed() / 1e6;
        double worst = 0;
        for (int n = 1; n <= typed.size(); ++n) {
            timer.restart();
            memo.visible(store->links(), BookmarkScope::all(), BookmarkFilter::article, typed.left(n), BookmarkSort::name);
            worst = std::max(worst, timer.nsecsElapsed() / 1e6);
        }
        line("page filter+sort change (articles by name)", change, "plain title scan", scan);
        line("page keystroke (worst, articles by name)", worst, "plain title scan", scan);
    }
    line("keystroke (worst, articles by name)", worstFiltered, "plain title scan", scan);
    for (BookmarkSort sort : BookmarkSorts::all()) {
        const double t = timeOf([&] { BookmarkQueries::visible(store->links(), BookmarkScope::all(), BookmarkFilter::all, QString(), sort); });
        const QString what = QStringLiteral("sort %1").arg(BookmarkSorts::rawValue(sort));
        line(qPrintable(what), t, "plain title scan", scan);
    }

    // The page's wall laying out every look over the whole store.
    BookmarksUI ui(*store, defaults);
    LinkWall wall(ui);
    wall.resize(1100, 800);
    const QList<Bookmark> all = store->links();
    for (BookmarksUI::Layout layout : BookmarksUI::layouts()) {
        ui.setLayout(layout);
        const double first = timeOf([&] { wall.setLinks(all, std::nullopt); }, 1);
        const double t = timeOf([&] { wall.setLinks(all, std::nullopt); });
        const QString what = QStringLiteral("layout %1").arg(BookmarksUI::rawValue(layout));
        line(qPrintable(what + QStringLiteral(" (first)")), first, "plain title scan", scan);
        line(qPrintable(what), t, "plain title scan", scan);
    }

    // The page's whole keystroke in each look: its memo's answer laid out on the wall, while
    // "river des" is typed and then erased one key at a time (erasing widens the search),
    // with the Articles filter sorted by name and with everything newest first.
    for (const auto &[filter, sort, name] : {std::tuple{BookmarkFilter::all, BookmarkSort::newest, "all, newest"},
                                             std::tuple{BookmarkFilter::article, BookmarkSort::name, "articles by name"}}) {
        for (BookmarksUI::Layout layout : BookmarksUI::layouts()) {
            ui.setLayout(layout);
            BookmarkQueries::VisibleMemo memo;
            wall.setLinks(memo.visible(store->links(), BookmarkScope::all(), filter, QString(), sort), std::nullopt);
            QStringList keys;
            for (int n = 1; n <= typed.size(); ++n)
                keys << typed.left(n);
            for (int n = typed.size() - 1; n >= 0; --n)
                keys << typed.left(n);
            double worst = 0;
            for (const QString &query : keys) {
                QElapsedTimer timer;
                timer.start();
                wall.setLinks(memo.visible(store->links(), BookmarkScope::all(), filter, query, sort), std::nullopt);
                worst = std::max(worst, timer.nsecsElapsed() / 1e6);
            }
            const QString what = QStringLiteral("page keystroke with layout (worst, %1, %2)")
                                     .arg(QLatin1String(name), BookmarksUI::rawValue(layout));
            line(qPrintable(what), worst, "plain title scan", scan);
        }
    }
    return 0;
}
