/*
 * Turns a report into lists that later searches and sorts can read by index, without touching the
 * packages again. Entry i of the per-package lists belongs to package i of the report, so the
 * lists hold together only while the report keeps its order. of() fills the ranks, sums, search
 * buffer and one sorted index list per column, and works out the rows last because they are read
 * from all of these. matching() searches the buffer, and rowsFor() filters a ready-made order with
 * its answer. Given a digest of the unsized packages, of() copies what sizes cannot change.
 */
#include "tools/packages/PackageDigest.h"

#include <algorithm>
#include <numeric>

namespace {

// Whether `unsized` was made of the report's packages as they were before their sizes: as
// many, each of the same tool, reason and summary or none.
bool sameButSizes(const PackageDigest &unsized, const PackageReport &report)
{
    // Names, dates and summary texts are not compared here, so the caller must pass the digest of
    // the same packages in the same order.
    const qsizetype count = report.packages.size();
    // Lengths come first because the loop below indexes these lists by the report's count. A
    // digest that was never filled fails even for an empty report: it has 0 search starts where 1
    // is expected.
    if (unsized.nameKeys.size() != count || unsized.toolOf.size() != count || unsized.whyOf.size() != count
        || unsized.summaryOf.size() != count || unsized.searchStarts.size() != count + 1)
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        const Package &package = report.packages[i];
        if (unsized.toolOf[i] != package.tool || unsized.whyOf[i] != package.why()
            || unsized.summaryOf[i] != package.summary.has_value())
            return false;
    }
    return true;
}

}

PackageDigest PackageDigest::of(const PackageReport &report, const QDateTime &now, const Order &order,
                                const PackageDigest *unsized)
{
    PackageDigest digest;
    // A digest that does not fit is no error: everything is then worked out from the report.
    const bool reuse = unsized && sameButSizes(*unsized, report);
    if (reuse) {
        // QList copies share their data until one is changed, so taking a list over costs no pass
        // over its elements.
        digest.nameKeys = unsized->nameKeys;
        digest.nameRanks = unsized->nameRanks;
    } else {
        digest.nameKeys = report.nameKeys();
        // byName maps a place to a package and nameRanks is its inverse. For the names c, a, b,
        // byName becomes [1, 2, 0] and nameRanks [2, 0, 1].
        QList<int> byName(report.packages.size());
        std::iota(byName.begin(), byName.end(), 0);
        // Names with equal keys keep the report's order, and each package still gets a place of
        // its own.
        std::stable_sort(byName.begin(), byName.end(),
                         [&digest](int a, int b) { return digest.nameKeys[a].compare(digest.nameKeys[b]) < 0; });
        digest.nameRanks.resize(byName.size());
        for (int place = 0; place < byName.size(); ++place)
            digest.nameRanks[byName[place]] = place;
    }
    digest.tools = report.tools();
    for (const PackageReport::ToolSummary &summary : std::as_const(digest.tools))
        digest.totalSize += summary.size;
    digest.largestSize = report.largestSize();
    QList<std::pair<qint64, int>> left;
    for (int i = 0; i < report.packages.size(); ++i) {
        const Package &package = report.packages[i];
        const PackageWhy why = package.why();
        // The enum's value is the index, so PackageWhy and the array's four places must change
        // together.
        ++digest.whyCounts[size_t(why)];
        // An unknown size counts as 0 in the sums, so this flag is what tells a finished total
        // from a partial one.
        if (!package.size)
            digest.unmeasured = true;
        if (why == PackageWhy::leftBehind)
            left.append({package.size.value_or(0), i});
    }
    // Largest first; the report's order among equals.
    std::stable_sort(left.begin(), left.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    digest.leftBehind.reserve(left.size());
    for (const auto &[size, index] : std::as_const(left))
        digest.leftBehind << index;
    digest.doubles = report.doubles();
    digest.notRunLately = report.notRunLately(now);
    digest.order = order;
    // whyOf must be in place after this step, since the column loop below reads it.
    if (reuse) {
        digest.searchBuffer = unsized->searchBuffer;
        digest.searchStarts = unsized->searchStarts;
        digest.toolOf = unsized->toolOf;
        digest.whyOf = unsized->whyOf;
        digest.summaryOf = unsized->summaryOf;
    } else {
        digest.searchStarts.reserve(report.packages.size() + 1);
        for (const Package &package : report.packages) {
            // The start is noted before the text is added. "Ab" without a summary and "C" with the
            // summary "x" give "ab\n" and "c\nx", each with its U+0000, so the starts are 0 and 4
            // and the closing entry is 8.
            digest.searchStarts << digest.searchBuffer.size();
            digest.searchBuffer += PackageReport::searchText(package);
            digest.searchBuffer += QChar(u'\0');
        }
        digest.searchStarts << digest.searchBuffer.size();
        digest.searchBuffer.squeeze();
        digest.toolOf.reserve(report.packages.size());
        digest.whyOf.reserve(report.packages.size());
        digest.summaryOf.reserve(report.packages.size());
        for (const Package &package : report.packages) {
            digest.toolOf << package.tool;
            digest.whyOf << package.why();
            digest.summaryOf << package.summary.has_value();
        }
    }
    // Each column's order over every package: its own value, then the place by name (never
    // equal for two packages), as the table sorts them.
    struct Keyed {
        // The smaller value comes first, so columns that run from high to low store the negated
        // value.
        qint64 primary;
        int rank;
        int index;
    };
    // One buffer serves all columns: each round overwrites every entry, index included, so the
    // order left by the round before does not matter.
    std::vector<Keyed> keyed(size_t(report.packages.size()));
    for (const PackageReport::Column column : PackageColumns::all()) {
        // Size is the one column whose order changes once sizes are known.
        if (reuse && column != PackageReport::Column::size) {
            digest.orders[size_t(column)] = unsized->orders[size_t(column)];
            continue;
        }
        for (int i = 0; i < report.packages.size(); ++i) {
            const Package &package = report.packages[i];
            qint64 primary = 0;
            switch (column) {
            // The primary value stays 0 for all packages, which leaves the decision to the rank.
            case PackageReport::Column::name: break;
            case PackageReport::Column::tool: primary = qint64(package.tool); break;
            case PackageReport::Column::why: primary = qint64(digest.whyOf[i]); break;
            case PackageReport::Column::installed:
                // Newest first; undated last.
                primary = package.installed ? -package.installed->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
                break;
            // Sizes 300, unknown and 500 become -300, 0 and -500, so the rows run 500, 300,
            // unknown.
            case PackageReport::Column::size: primary = -package.size.value_or(0); break;
            }
            keyed[size_t(i)] = {primary, digest.nameRanks[i], i};
        }
        // A plain sort gives a fixed result because no two ranks are equal.
        std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            return a.primary != b.primary ? a.primary < b.primary : a.rank < b.rank;
        });
        QList<int> &sorted = digest.orders[size_t(column)];
        sorted.reserve(report.packages.size());
        for (const Keyed &k : keyed)
            sorted << k.index;
    }
    digest.rows = digest.rowsFor(order);
    return digest;
}

QStringView PackageDigest::searchText(int index) const
{
    // With the starts 0, 4, 8, index 1 gives 3 characters from 4 on. The view points into
    // searchBuffer, so it must not outlive the digest or a change to the buffer.
    const qsizetype from = searchStarts[index];
    // Less its U+0000.
    return QStringView(searchBuffer).sliced(from, searchStarts[index + 1] - from - 1);
}

QList<bool> PackageDigest::matching(const QString &foldedWords, const QList<bool> *within) const
{
    const qsizetype count = searchStarts.size() - 1;
    QList<bool> matches(count, false);
    // Empty words match nothing here, whereas in rowsFor() they mean no filter; rowsFor()
    // therefore does not ask for them.
    if (count <= 0 || foldedWords.isEmpty())
        return matches;
    // Typing "node" after "no" can reuse the matches of "no". A list of another length is ignored
    // and the whole buffer is searched.
    if (within && within->size() == count) {
        for (int i = 0; i < count; ++i)
            matches[i] = (*within)[i] && searchText(i).contains(foldedWords);
        return matches;
    }
    const QStringView buffer(searchBuffer);
    qsizetype from = 0;
    int package = 0;
    while (true) {
        const qsizetype at = buffer.indexOf(foldedWords, from);
        if (at < 0)
            break;
        // The package holding the match, from the last one found on (matches come in order).
        package = int(std::upper_bound(searchStarts.cbegin() + package, searchStarts.cend(), at) - searchStarts.cbegin()) - 1;
        // upper_bound finds the first start beyond the match, and the package is the one before
        // it: with the starts 0, 4, 8, a match at 6 finds the 8 and so package 1.
        const qsizetype end = searchStarts[package + 1] - 1; // its U+0000
        // One match settles a package, so the search leaps over the rest of its text.
        if (at + foldedWords.size() <= end) {
            matches[package] = true;
            from = end + 1; // the next package's text
        } else {
            from = at + 1; // a match across two texts (words holding U+0000) counts for neither
        }
    }
    return matches;
}

QList<int> PackageDigest::rowsFor(const Order &order, const QList<bool> *matches) const
{
    // Folded the same way as the buffer, since the search itself compares characters exactly.
    const QString words = PackageReport::queryWords(order.query).toCaseFolded();
    std::optional<QList<bool>> own;
    // `own` keeps the list alive for the rest of the function while `matches` points to it.
    if (!words.isEmpty() && !matches)
        matches = &own.emplace(matching(words));
    const QList<int> &sorted = orders[size_t(order.column)];
    QList<int> rows;
    rows.reserve(sorted.size());
    const auto keep = [&](int index) {
        if (order.tool && toolOf[index] != *order.tool)
            return;
        if (order.why && whyOf[index] != *order.why)
            return;
        if (!words.isEmpty() && !(*matches)[index])
            return;
        rows << index;
    };
    // Walking backwards turns ties around too, so packages of equal value then run backwards by
    // name, as in shownIndexes().
    if (order.reversed)
        std::for_each(sorted.crbegin(), sorted.crend(), keep);
    else
        std::for_each(sorted.cbegin(), sorted.cend(), keep);
    return rows;
}
