// How long the pane model holds the main thread with 100,000 shown items: applying a
// listing, sorting by each field, filtering while typing, grouping and building the display
// rows. Budget: 50 ms for any one step. The peer is the same sort done the plain way, with
// a collator comparison per pair of names.
//
// Prints one line per figure, e.g. "sort-name-100k: quendo 31 ms, collator sort 420 ms, ratio 0.07".

#include "browser/model/DirectoryModel.h"
#include "platform/Clock.h"
#include "platform/SortKeys.h"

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

namespace {

constexpr int kItems = 100000;
constexpr double kBudgetMs = 50;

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
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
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

int worst = 0;

void report(const char *name, double quendo, const char *peerName = nullptr, double peer = 0)
{
    if (peerName)
        std::printf("%s: quendo %.1f ms, %s %.1f ms, ratio %.2f\n", name, quendo, peerName, peer, quendo / peer);
    else
        std::printf("%s: quendo %.1f ms, budget %.0f ms, ratio %.2f\n", name, quendo, kBudgetMs, quendo / kBudgetMs);
    if (quendo > kBudgetMs)
        worst = 1;
}

// 100,000 entries: names with numbers, a few kinds, folders among them.
void makeFolder(const QString &root)
{
    static const char *const extensions[] = {"txt", "pdf", "png", "mp3", "zip", "deb", "md", "jpg"};
    for (int i = 0; i < kItems; ++i) {
        const bool folder = i % 25 == 0;
        const QString name = folder ? QStringLiteral("Folder %1").arg(i)
                                    : QStringLiteral("%1 file %2.%3")
                                          .arg(i % 3 == 0 ? QStringLiteral("Report") : QStringLiteral("photo"))
                                          .arg((i * 7919) % kItems)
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

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // group colours read the palette
    qputenv("QUENDO_TEST_HOST", "1"); // no shared stores, no sounds
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(cache);
    QTemporaryDir dir(cache + QStringLiteral("/bench-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    const QString root = dir.path() + QStringLiteral("/big");
    const QString other = dir.path() + QStringLiteral("/small");
    QDir().mkpath(root);
    QDir().mkpath(other);
    makeFolder(root);

    std::unique_ptr<DirectoryModel> owner;
    const Stall load = stallOf([&] { owner = std::make_unique<DirectoryModel>(root, nullptr, dir.path()); },
                               [&] { return !owner->isListing() && owner->items().size() == kItems; });
    DirectoryModel &model = *owner;
    if (model.items().size() != kItems) {
        std::fprintf(stderr, "the listing did not arrive\n");
        return 2;
    }
    model.setViewMode(ViewMode::list);
    QElapsedTimer firstRead;
    firstRead.start();
    model.shownItems();
    report("apply-listing-100k", std::max(load.mainMs, firstRead.nsecsElapsed() / 1e6));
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
        report(field.name, sorted.mainMs, "collator sort of names", peer);
        std::printf("  (sorted on a worker in %.0f ms)\n", sorted.doneMs);
    }
    model.setSortOrder(SortOrders::byName());
    model.shownItems();

    const QString typed = QStringLiteral("report 12");
    report("search-typing-100k", timeOf({}, [&] {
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
        report(name, grouped.mainMs);
        std::printf("  (grouped on a worker in %.0f ms)\n", grouped.doneMs);
    }
    model.setGroupMode(GroupMode::off);

    model.setViewMode(ViewMode::icons);
    report("display-rows-icons-100k", timeOf([&] { model.setFilesFirst(!model.filesFirst()); },
                                             [&] { model.displayRows(); }));

    const QString folder = items.first().isFolder ? items.first().path() : root + QStringLiteral("/Folder 0");
    report("size-patch-100k", timeOf({}, [&] { model.setListedSizes(folder, 1234, 1234); }));

    if (worst)
        std::printf("some steps are over the %.0f ms budget\n", kBudgetMs);
    return 0;
}
