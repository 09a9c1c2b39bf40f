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
    digest.rows = report.shownIndexes(order.tool, order.why, order.query, order.column, order.reversed, &digest.nameKeys,
                                      &digest.nameRanks, &digest.searchTexts);
    return digest;
}
