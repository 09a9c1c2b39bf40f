#include "tools/packages/PackageDigest.h"

#include <algorithm>
#include <numeric>

PackageDigest PackageDigest::of(const PackageReport &report, const QDateTime &now, const Order &order)
{
    PackageDigest digest;
    digest.nameKeys = report.nameKeys();
    QList<int> byName(report.packages.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(),
                     [&digest](int a, int b) { return digest.nameKeys[a].compare(digest.nameKeys[b]) < 0; });
    digest.nameRanks.resize(byName.size());
    for (int place = 0; place < byName.size(); ++place)
        digest.nameRanks[byName[place]] = place;
    digest.tools = report.tools();
    for (const PackageReport::ToolSummary &summary : std::as_const(digest.tools))
        digest.totalSize += summary.size;
    digest.largestSize = report.largestSize();
    QList<std::pair<qint64, int>> left;
    for (int i = 0; i < report.packages.size(); ++i) {
        const Package &package = report.packages[i];
        const PackageWhy why = package.why();
        ++digest.whyCounts[size_t(why)];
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
    digest.searchTexts.reserve(report.packages.size());
    for (const Package &package : report.packages)
        digest.searchTexts << PackageReport::searchText(package);
    digest.toolOf.reserve(report.packages.size());
    digest.whyOf.reserve(report.packages.size());
    digest.summaryOf.reserve(report.packages.size());
    for (const Package &package : report.packages) {
        digest.toolOf << package.tool;
        digest.whyOf << package.why();
        digest.summaryOf << package.summary.has_value();
    }
    // Each column's order over every package: its own value, then the place by name (never
    // equal for two packages), as the table sorts them.
    struct Keyed {
        qint64 primary;
        int rank;
        int index;
    };
    std::vector<Keyed> keyed(size_t(report.packages.size()));
    for (const PackageReport::Column column : PackageColumns::all()) {
        for (int i = 0; i < report.packages.size(); ++i) {
            const Package &package = report.packages[i];
            qint64 primary = 0;
            switch (column) {
            case PackageReport::Column::name: break;
            case PackageReport::Column::tool: primary = qint64(package.tool); break;
            case PackageReport::Column::why: primary = qint64(digest.whyOf[i]); break;
            case PackageReport::Column::installed:
                // Newest first; undated last.
                primary = package.installed ? -package.installed->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
                break;
            case PackageReport::Column::size: primary = -package.size.value_or(0); break;
            }
            keyed[size_t(i)] = {primary, digest.nameRanks[i], i};
        }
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

QList<int> PackageDigest::rowsFor(const Order &order) const
{
    const QString words = PackageReport::queryWords(order.query).toCaseFolded();
    const QList<int> &sorted = orders[size_t(order.column)];
    QList<int> rows;
    rows.reserve(sorted.size());
    const auto keep = [&](int index) {
        if (order.tool && toolOf[index] != *order.tool)
            return;
        if (order.why && whyOf[index] != *order.why)
            return;
        if (!words.isEmpty() && !searchTexts[index].contains(words))
            return;
        rows << index;
    };
    if (order.reversed)
        std::for_each(sorted.crbegin(), sorted.crend(), keep);
    else
        std::for_each(sorted.cbegin(), sorted.cend(), keep);
    return rows;
}
