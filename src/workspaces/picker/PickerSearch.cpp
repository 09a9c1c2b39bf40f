/*
 * Answers the picker's name searches and its recent list, and ranks found items against typed
 * words. The two loads share one path: settings are gathered on the calling thread, the slow
 * lookup runs on a worker, its hits are filtered and turned into items there, and the answer is
 * queued back to the main thread. Ranking stands apart: it runs at once on the caller's thread,
 * over whatever list it is given, and no load here calls it.
 */
#include "workspaces/picker/PickerSource.h"

#include "platform/ComputerSearch.h"
#include "browser/search/FileSearch.h"
#include "browser/search/RecentFiles.h"
#include "browser/search/ScanFilter.h"
#include "browser/search/SearchIndex.h"
#include "platform/Clock.h"
#include "platform/SortKeys.h"
#include "platform/WorkerPools.h"
#include "workspaces/picker/PickerPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <algorithm>

namespace {

// Found files and folders as items, each path once, what searches leave out dropped; at
// most `limit`, in the order found.
QList<PickerItem> pickerItemsOf(const QList<ComputerSearch::Hit> &hits, const QString &home, int limit)
{
    QList<PickerItem> items;
    QSet<QString> seen;
    for (const ComputerSearch::Hit &hit : hits) {
        // Only kept items count towards the limit; skipped paths and repeats use none of it.
        if (items.size() >= limit)
            break;
        if (skipsWhenScanning(hit.path, home) || seen.contains(hit.path))
            continue;
        seen.insert(hit.path);
        items.append(PickerPlaces::fromHit(hit));
    }
    return items;
}

// Runs `work` on a worker and hands its items to `done` on the main thread.
void pickerOffMain(std::function<QList<PickerItem>()> work, PickerSource::Items done)
{
    WorkerPools::start(WorkerPools::Pool::PickerWork, [work = std::move(work), done = std::move(done)] {
        const QList<PickerItem> items = work();
        // Queued, so `done` runs from the main thread's event loop. Nothing here cancels a job:
        // `done` is called even if its caller has since asked for something else.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done, items] { done(items); }, Qt::QueuedConnection);
    });
}

void searchNames(const QString &text, int limit, PickerSource::Items done)
{
    FileSearch::Request request;
    request.text = text;
    request.home = QDir::homePath();
    request.kinds = LiveWalk::Kinds::any;
    request.limit = 3 * limit; // spare candidates for ranking after the skip rule
    request.shortWordsAtStart = true;
    request.walkDepth = PickerSearch::kWalkDepth;
    request.walkSeconds = PickerSearch::kWalkSeconds;
    const FileSearch::IndexAnswer indexed = FileSearch::indexFor(&SearchIndex::shared(), {}, request.home);
    pickerOffMain(
        [request, indexed] {
            QList<ComputerSearch::Hit> hits = FileSearch::byName(request, indexed);
            // Sorted before the cut below, and stable, so hits with equal times keep the order the
            // search gave them.
            std::stable_sort(hits.begin(), hits.end(), [](const ComputerSearch::Hit &a, const ComputerSearch::Hit &b) {
                return a.changed.value_or(QDateTime()) > b.changed.value_or(QDateTime());
            });
            // The cut is the widened limit: asked for 100, this can hand over 300 items, and the
            // caller trims after ranking.
            return pickerItemsOf(hits, request.home, request.limit);
        },
        std::move(done));
}

void recentItems(int limit, PickerSource::Items done)
{
    const QString home = QDir::homePath();
    // Local time is taken before the date, so the day is the user's own: on 31 March, 30 days back
    // gives midnight on 1 March.
    const QDateTime since(Clock::shared().now().toLocalTime().date().addDays(-PickerSearch::kRecentDays), QTime(0, 0));
    const int asked = 3 * limit;
    pickerOffMain([home, since, asked] { return pickerItemsOf(RecentFiles::recentlyUsed(home, since, asked), home, asked); },
                  std::move(done));
}

// Lower is better; all three texts must be folded alike. For "tax re", "tax report.pdf" scores 0,
// "my-tax-re.pdf" 1 because a piece starts with "tax", and "syntax re.txt" 2. A link matched only
// through its site or address gets 3.
int pickerScore(const QString &name, const QString &phrase, const QString &first)
{
    if (name.startsWith(phrase))
        return 0;
    static const QString separators = QStringLiteral("-_.()[]");
    QString spaced = name;
    for (QChar &c : spaced)
        if (separators.contains(c))
            c = u' ';
    const QStringList pieces = ComputerSearch::words(spaced);
    if (std::any_of(pieces.cbegin(), pieces.cend(), [&first](const QString &piece) { return piece.startsWith(first); }))
        return 1;
    if (name.contains(first))
        return 2;
    return 3;
}

}

PickerSource PickerSource::standard()
{
    PickerSource source;
    source.search = &searchNames;
    source.recent = &recentItems;
    source.contents = [](const QString &folder, int limit, const std::atomic_bool *cancelled,
                         const PickerBatches &batches) {
        return PickerPlaces::listing(folder, limit, cancelled, batches);
    };
    return source;
}

QList<PickerItem> PickerSearch::rankMatches(const QList<PickerItem> &items, const QString &query)
{
    const QStringList words = ComputerSearch::words(ComputerSearch::folded(query));
    if (words.isEmpty())
        return items;
    const QString phrase = words.join(u' ');
    const QString &first = words.first();
    // Points into `items`, which must stay unchanged until the ranked copies are made.
    struct Scored {
        int score;
        const PickerItem *item;
    };
    QList<Scored> kept;
    for (const PickerItem &item : items) {
        const QString name = ComputerSearch::folded(item.name);
        QString searched = name;
        // The spaces keep a word from matching across the end of one text and the start of the
        // next. Scoring still sees the name alone.
        if (item.kind == PickerItem::Kind::link)
            searched += u' ' + ComputerSearch::folded(item.site) + u' ' + ComputerSearch::folded(item.url.toString());
        if (!ComputerSearch::matchesAll(searched, words))
            continue;
        kept.append({pickerScore(name, phrase, first), &item});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Scored &a, const Scored &b) {
        if (a.score != b.score)
            return a.score < b.score;
        const QDateTime da = a.item->date.value_or(QDateTime());
        const QDateTime db = b.item->date.value_or(QDateTime());
        // Two undated items compare equal here and fall through to the name.
        if (da != db) // an item without a date counts as the most distant past
            return !da.isValid() ? false : (!db.isValid() ? true : da > db);
        return SortKeys::compareTexts(a.item->name, b.item->name) < 0;
    });
    QList<PickerItem> ranked;
    ranked.reserve(kept.size());
    for (const Scored &scored : kept)
        ranked.append(*scored.item);
    return ranked;
}
