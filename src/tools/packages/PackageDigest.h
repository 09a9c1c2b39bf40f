#pragma once

#include "tools/packages/PackageDouble.h"
#include "tools/packages/PackageReport.h"

#include <QCollatorSortKey>
#include <QDateTime>
#include <QList>

#include <array>
#include <optional>

// What the Installed page shows of a report beside its rows: every pass over all the
// packages (sums, sorts, collation keys, the Tidy up lists) made once, with the report, on
// the scan's worker, so that a report of 50,000 packages reaches the main thread as values
// that cost nothing to read. A plain value; any thread.
struct PackageDigest {
    // The filters and sort the rows were worked out for.
    struct Order {
        std::optional<PackageTool> tool;
        std::optional<PackageWhy> why;
        QString query;
        PackageReport::Column column = PackageReport::Column::size;
        bool reversed = false;
        friend bool operator==(const Order &, const Order &) = default;
    };

    QList<QCollatorSortKey> nameKeys; // one per package of the report
    QList<int> nameRanks;             // each package's place when sorted by name
    // Every package's PackageReport::searchText in one buffer, each followed by U+0000, and
    // where each begins (one more place: the buffer's end): a search over 50,000 packages is
    // one pass over contiguous text, not 50,000 strings.
    QString searchBuffer;
    QList<qsizetype> searchStarts;
    QList<PackageReport::ToolSummary> tools;
    qint64 totalSize = 0;
    qint64 largestSize = 0;
    bool unmeasured = false;          // some package's size is not known yet
    QList<int> leftBehind;            // places in the report, largest first
    std::array<int, 4> whyCounts {};  // by PackageWhy
    QList<PackageDouble> doubles;
    QList<PackageReport::Idle> notRunLately;
    Order order;
    QList<int> rows;                  // the table's rows for `order`
    // Every package in the table's order by each column (by PackageReport::Column, not
    // reversed), so that any filters and sort are one walk on the main thread, no sort.
    std::array<QList<int>, 5> orders;
    // Each package's tool, reason and whether it has a summary (its row is taller), side by
    // side so that a walk over 50,000 rows never reads the packages themselves.
    QList<PackageTool> toolOf;
    QList<PackageWhy> whyOf;
    QList<bool> summaryOf;

    // The package's search text, as PackageReport::searchText gives it.
    QStringView searchText(int index) const;
    // Whether each package's search text holds `foldedWords` (already case folded, not
    // empty). `within`, when given, holds the packages that matched a search `foldedWords`
    // contains: only those can match, so only those are looked at.
    QList<bool> matching(const QString &foldedWords, const QList<bool> *within = nullptr) const;

    // The table's rows for `order`: what PackageReport::shownIndexes gives, by one walk.
    // `matches`, when given, is matching() for the order's query words.
    QList<int> rowsFor(const Order &order, const QList<bool> *matches = nullptr) const;

    // `now` dates the Not run lately list; `order` names the rows worked out ahead. `unsized`,
    // when given, is the digest of the same packages in the same order before their sizes
    // were added up: what sizes leave alone (collation keys, search text, every order but the
    // size's) is taken from it, when it holds as many packages of the same tools and reasons.
    static PackageDigest of(const PackageReport &report, const QDateTime &now, const Order &order,
                            const PackageDigest *unsized = nullptr);
};
