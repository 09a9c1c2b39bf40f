// How long the pane model holds the main thread with 100,000 shown items: applying a
// listing, sorting by each field, filtering while typing, grouping and building the display
// rows. Budget: 50 ms for any one step. The sorts are also shown beside a peer doing the same
// sort the plain way, with a collator comparison per pair of names; the other steps have no
// peer. Then every step with ten times the items, and how much each grew (a step that grows
// faster than the items is a fault).

#include "browser/model/DirectoryModel.h"
#include "browser/model/FolderStatistics.h"
#include "platform/Clock.h"
#include "platform/SortKeys.h"
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace {

constexpr int kItems = 100000;
constexpr double kBudgetMs = 50;
constexpr double kFrameMs = 16;

// Best of a few runs of `step`, in milliseconds: the figure the main thread is held for.
double timeOf(const std::function<void()> &prepare, const std::function<void()> &step, int runs = 3)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

double g_longestStall = 0; // ms of the longest event-loop turn while waiting

bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 120000)
            return false;
        // One pass of the event loop: a call given a time would go on passing until it
        // is spent, and count many short turns and the idle loop as one.
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        g_longestStall = std::max(g_longestStall, turn.nsecsElapsed() / 1e6);
        QThread::yieldCurrentThread();
    }
    return true;
}

// The main thread's cost of a step whose work finishes on workers: the step itself and
// the longest event-loop turn until `done`, whichever is longer; and when it was done.
struct Stall {
    double mainMs = 0;
    double doneMs = 0;
};
Stall stallOf(const std::function<void()> &step, const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    step();
    const double stepMs = timer.nsecsElapsed() / 1e6;
    g_longestStall = 0;
    waitFor(done);
    return {std::max(stepMs, g_longestStall), timer.nsecsElapsed() / 1e6};
}

// Every step's figure at the size measured, by name, for the growth rows.
using Steps = std::map<QString, double>;

void report(Steps &steps, int items, const QString &name, double quendo, const QString &peerName = {}, double peer = -1)
{
    const QString suffix = items == kItems ? QString() : QStringLiteral("-x%1").arg(items / kItems);
    steps[name] = quendo;
    BenchReport::Figure figure;
    figure.name = name + suffix;
    figure.ours = quendo;
    figure.peerName = peerName;
    figure.peer = peer;
    // At the fixture's size the step's budget; at ten times it no turn a person waits
    // through may pass a frame, and the growth rows judge the rest.
    figure.goalValue = items == kItems ? kBudgetMs : kFrameMs;
    figure.note = QStringLiteral("%1the main thread held, %2 items")
                      .arg(peerName.isEmpty() ? QStringLiteral("no peer: ") : QString())
                      .arg(BenchFixtures::count(items));
    BenchReport::report(figure);
}

// Entries with numbered names, a few kinds, folders among them.
void makeFolder(const QString &root, int items)
{
    static const char *const extensions[] = {"txt", "pdf", "png", "mp3", "zip", "deb", "md", "jpg"};
    for (int i = 0; i < items; ++i) {
        const bool folder = i % 25 == 0;
        const QString name = folder ? QStringLiteral("Folder %1").arg(i)
                                    : QStringLiteral("%1 file %2.%3")
                                          .arg(i % 3 == 0 ? QStringLiteral("Report") : QStringLiteral("photo"))
                                          .arg((i * 7919) % items)
                                          .arg(QLatin1String(extensions[i % 8]));
        const QString path = root + u'/' + name;
        if (folder) {
            QDir().mkdir(path);
        } else {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly) && i % 5 == 0)
                file.write(QByteArray(i % 4096, 'x'));
        }
    }
}

}

namespace {

std::optional<Steps> measure(const QString &base, int count)
{
    Steps steps;
    const QString root = base + QStringLiteral("/big-") + QString::number(count);
    QDir().mkpath(root);
    makeFolder(root, count);

    std::unique_ptr<DirectoryModel> owner;
    const Stall load = stallOf([&] { owner = std::make_unique<DirectoryModel>(root, nullptr, base); },
                               [&] { return !owner->isListing() && owner->items().size() == count; });
    DirectoryModel &model = *owner;
    if (model.items().size() != count) {
        BenchReport::skipped(QStringLiteral("apply-listing-100k"), QStringLiteral("the listing did not arrive"));
        return std::nullopt;
    }
    model.setViewMode(ViewMode::list);
    QElapsedTimer firstRead;
    firstRead.start();
    model.shownItems();
    report(steps, count, QStringLiteral("apply-listing-100k"), std::max(load.mainMs, firstRead.nsecsElapsed() / 1e6));
    std::printf("  (listed and arranged on workers in %.0f ms)\n", load.doneMs);

    const QList<FileItem> items = model.items();
    double peer = 0;
    {
        // The plain way: a collator comparison for every pair.
        QStringList names;
        for (const FileItem &item : items)
            names.append(item.name);
        QCollator collator;
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        peer = timeOf({}, [&] {
            QStringList copy = names;
            std::stable_sort(copy.begin(), copy.end(),
                             [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        }, 1);
    }

    struct Field {
        const char *name;
        SortField field;
    };
    const Field fields[] = {{"sort-name-100k", SortField::name},
                            {"sort-size-100k", SortField::size},
                            {"sort-kind-100k", SortField::kind},
                            {"sort-date-modified-100k", SortField::dateModified},
                            {"sort-date-added-100k", SortField::dateAdded}};
    bool ascending = true;
    for (const Field &field : fields) {
        ascending = !ascending;
        const Stall sorted = stallOf(
            [&] {
                model.setSortOrder(SortOrders::comparators(field.field, ascending));
                model.shownItems();
            },
            [&] {
                model.shownItems();
                return !model.isArranging();
            });
        report(steps, count, QString::fromLatin1(field.name), sorted.mainMs, QStringLiteral("collator sort of names"), peer);
        std::printf("  (sorted on a worker in %.0f ms)\n", sorted.doneMs);
    }
    model.setSortOrder(SortOrders::byName());
    model.shownItems();

    const QString typed = QStringLiteral("report 12");
    report(steps, count, QStringLiteral("search-typing-100k"), timeOf({}, [&] {
               for (qsizetype i = 1; i <= typed.size(); ++i) {
                   model.setSearchText(typed.left(i));
                   model.shownItems();
               }
           }) / double(typed.size()));
    model.setSearchText(QString());

    for (const auto &[name, mode] : {std::pair{"group-kind-100k", GroupMode::kind},
                                     std::pair{"group-date-added-100k", GroupMode::dateAdded}}) {
        model.setGroupMode(GroupMode::off);
        const Stall grouped = stallOf(
            [&] {
                model.setGroupMode(mode);
                model.groupedRows();
                model.displayRows();
            },
            [&] { return model.groupedRows().size() > model.foldersWhenGrouped().size(); });
        report(steps, count, QString::fromLatin1(name), grouped.mainMs);
        std::printf("  (grouped on a worker in %.0f ms)\n", grouped.doneMs);
    }
    model.setGroupMode(GroupMode::off);

    model.setViewMode(ViewMode::icons);
    report(steps, count, QStringLiteral("display-rows-icons-100k"), timeOf([&] { model.setFilesFirst(!model.filesFirst()); },
                                             [&] { model.displayRows(); }));

    const QString folder = items.first().isFolder ? items.first().path() : root + QStringLiteral("/Folder 0");
    report(steps, count, QStringLiteral("size-patch-100k"), timeOf({}, [&] { model.shown().setListedSizes(folder, 1234, 1234); }));

    // Select All over every shown item, and a reload of the folder unchanged: the main
    // thread's longest turn until each is done.
    model.setViewMode(ViewMode::list);
    const Stall all = stallOf([&] { model.selectAll(); }, [] { return true; });
    report(steps, count, QStringLiteral("select-all-100k"), all.mainMs);
    model.selection().set({});
    const Stall again = stallOf([&] { model.reload(); }, [&] { return !model.isListing(); });
    report(steps, count, QStringLiteral("reload-unchanged-100k"), again.mainMs);
    std::printf("  (listed again in %.0f ms)\n", again.doneMs);

    // A folder's figure learnt while a worker holds a copy of what is known (a listing or a
    // reload under way), the table full of this folder's folders: the peer keeps them in
    // one hash table, which the write copies whole.
    const int folders = count / 25;
    auto learnWhileHeld = [folders, &root](auto table) {
        for (int i = 0; i < folders; ++i)
            table[root + QStringLiteral("/Folder %1").arg(i * 25)].itemCount = i;
        std::optional<decltype(table)> held;
        return timeOf([&] { held = table; }, [&] { table[root + QStringLiteral("/Folder new")].itemCount = 1; });
    };
    report(steps, count, QStringLiteral("folder-figure-while-held-100k"), learnWhileHeld(FolderStatsTable()),
           QStringLiteral("one hash table"), learnWhileHeld(QHash<QString, FolderStats>()));
    return steps;
}

}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // group colours read the palette
    qputenv("QUENDO_TEST_HOST", "1"); // no shared stores, no sounds
    QTemporaryDir dir(BenchFixtures::cacheBase());
    if (!dir.isValid()) {
        BenchReport::skipped(QStringLiteral("apply-listing-100k"), QStringLiteral("no temporary folder"));
        return 2;
    }
    const std::optional<Steps> small = measure(dir.path(), kItems);
    const int scale = BenchFixtures::scale();
    if (!small || scale <= 1)
        return small ? 0 : 2;
    const std::optional<Steps> large = measure(dir.path(), kItems * scale);
    if (!large)
        return 2;
    const QString sizes = BenchFixtures::count(kItems) + QStringLiteral(" and ") + BenchFixtures::count(kItems * scale)
        + QStringLiteral(" items");
    for (const auto &[name, figure] : *small) {
        // Sorting is n log n: ten times the items may cost about 12 times as much; so may a
        // figure learnt while the table is held, which copies one shard of it.
        const bool sorts = name.startsWith(QLatin1String("sort-")) || name.startsWith(QLatin1String("apply-"))
            || name.startsWith(QLatin1String("group-")) || name.startsWith(QLatin1String("folder-figure-"));
        const auto at = large->find(name);
        BenchReport::growth(name + QStringLiteral("-growth"), figure, at == large->end() ? -1 : at->second, scale, sizes,
                            QStringLiteral("ms"),
                            sorts ? scale * 1.25 : scale);
    }
    return 0;
}
