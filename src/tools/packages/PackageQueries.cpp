/*
 * Answers questions about a report's packages: sums, lists for a purpose, and the rows of a table
 * after filters, search and sort. The methods read the report without changing it, and those that
 * return packages return copies. Sizes go through sizeOf(), so an unknown size counts as 0
 * throughout. shownIndexes() does the table's work and shown() turns its indexes into packages.
 * The PackageColumns functions give the same column order for comparing two single packages.
 */
#include "tools/packages/PackageReport.h"

#include "tools/packages/PackageFiles.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace {

// 90 days of 86,400 seconds: what "not run lately" means.
constexpr qint64 kIdleSeconds = 7776000;

qint64 sizeOf(const Package &package)
{
    return package.size.value_or(0);
}

qint64 dateOf(const Package &package)
{
    // The lowest possible number puts undated packages last when the newest come first.
    return package.installed ? package.installed->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

QString packageQueriesTrimmedQuery(const QString &query)
{
    // Only spaces and tabs at the ends go: " node js " becomes "node js". For a query of blanks
    // alone, start reaches end, the second loop does nothing and the result is empty.
    qsizetype start = 0, end = query.size();
    const auto isSpace = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && isSpace(query[start]))
        ++start;
    while (end > start && isSpace(query[end - 1]))
        --end;
    return query.mid(start, end - start);
}

}

namespace PackageColumns {

const QList<PackageReport::Column> &all()
{
    using C = PackageReport::Column;
    // Made on the first call, which C++ keeps to one thread at a time. PackageDigest::of() sorts
    // just the columns listed here, so a new column must be added or its order stays empty.
    static const QList<C> columns{C::name, C::tool, C::why, C::installed, C::size};
    return columns;
}

// None means a tie in this column, which is different from false, where b comes first.
std::optional<bool> precedes(PackageReport::Column column, const Package &a, const Package &b)
{
    switch (column) {
    case PackageReport::Column::name:
        return std::nullopt;
    case PackageReport::Column::tool:
        if (a.tool == b.tool)
            return std::nullopt;
        return a.tool < b.tool;
    case PackageReport::Column::why: {
        const PackageWhy x = a.why(), y = b.why();
        if (x == y)
            return std::nullopt;
        return x < y;
    }
    case PackageReport::Column::installed: {
        const qint64 x = dateOf(a), y = dateOf(b);
        if (x == y)
            return std::nullopt;
        // Larger dates, and below larger sizes, come first, while tool and reason run from low to
        // high.
        return x > y;
    }
    case PackageReport::Column::size: {
        const qint64 x = sizeOf(a), y = sizeOf(b);
        if (x == y)
            return std::nullopt;
        return x > y;
    }
    }
    return std::nullopt;
}

bool sortsBefore(PackageReport::Column column, const Package &a, const Package &b)
{
    // The condition asks whether there is an answer, not whether it is true: a decided false is
    // returned as well and never falls through to the names.
    if (const std::optional<bool> decided = precedes(column, a, b))
        return *decided;
    return PackageFiles::fileManagerCompare(a.name, b.name) < 0;
}

}

qint64 PackageReport::totalSize() const
{
    qint64 total = 0;
    for (const Package &package : packages)
        total += sizeOf(package);
    return total;
}

QList<PackageReport::ToolSummary> PackageReport::tools() const
{
    QList<ToolSummary> summaries;
    // The outer loop sets the order of the result: the one PackageTools::all() gives, not the one
    // in which packages appear.
    for (const PackageTool tool : PackageTools::all()) {
        ToolSummary summary{tool, 0, 0};
        for (const Package &package : packages) {
            if (package.tool != tool)
                continue;
            ++summary.count;
            summary.size += sizeOf(package);
        }
        if (summary.count > 0)
            summaries << summary;
    }
    return summaries;
}

QList<Package> PackageReport::leftBehindPackages() const
{
    QList<Package> left;
    for (const Package &package : packages)
        if (package.why() == PackageWhy::leftBehind)
            left << package;
    // Packages of equal size stay in the report's order, as in the digest's leftBehind list.
    std::stable_sort(left.begin(), left.end(), [](const Package &a, const Package &b) { return sizeOf(a) > sizeOf(b); });
    return left;
}

qint64 PackageReport::largestSize() const
{
    // Starting from 0 makes an empty or wholly unmeasured report give 0.
    qint64 largest = 0;
    for (const Package &package : packages)
        largest = std::max(largest, sizeOf(package));
    return largest;
}

QList<QCollatorSortKey> PackageReport::nameKeys() const
{
    // One collator makes all the keys, which is needed because keys from collators with different
    // settings cannot be compared. Its settings are those of fileManagerCompare().
    QCollator collator{QLocale()};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QCollatorSortKey> keys;
    keys.reserve(packages.size());
    for (const Package &package : packages)
        keys << collator.sortKey(package.name);
    return keys;
}

bool PackageReport::matches(const Package &package, const QString &query)
{
    const QString words = packageQueriesTrimmedQuery(query);
    // Blank queries match everything. Name and summary are searched one by one, so words cannot
    // match across the two.
    return words.isEmpty() || package.name.contains(words, Qt::CaseInsensitive)
        || (package.summary && package.summary->contains(words, Qt::CaseInsensitive));
}

QString PackageReport::searchText(const Package &package)
{
    // A line feed between them, which no typed text holds: a match never spans the two.
    const QString text = package.name + QLatin1Char('\n') + package.summary.value_or(QString());
    // "Node" with the summary "JS runtime" becomes "node\njs runtime"; without a summary the line
    // feed still ends the text.
    return text.toCaseFolded();
}

QString PackageReport::queryWords(const QString &query)
{
    // Case is left as typed, so whoever searches in searchText() has to fold the words first.
    return packageQueriesTrimmedQuery(query);
}

QList<int> PackageReport::shownIndexes(std::optional<PackageTool> tool, std::optional<Why> why, const QString &query,
                                       Column column, bool reversed, const QList<QCollatorSortKey> *nameKeys,
                                       const QList<int> *nameRanks, const QStringList *searchTexts) const
{
    const QString words = packageQueriesTrimmedQuery(query);
    // Texts are used only when there is one per package; otherwise name and summary are searched
    // directly. They must already be folded, as searchText() returns them.
    const bool folded = searchTexts && searchTexts->size() == packages.size();
    const QString foldedWords = words.toCaseFolded();
    QList<int> shown;
    shown.reserve(packages.size());
    for (int i = 0; i < packages.size(); ++i) {
        const Package &package = packages[i];
        if (tool && package.tool != *tool)
            continue;
        if (why && package.why() != *why)
            continue;
        if (!words.isEmpty()) {
            if (folded ? !(*searchTexts)[i].contains(foldedWords)
                       : !package.name.contains(words, Qt::CaseInsensitive)
                             && !(package.summary && package.summary->contains(words, Qt::CaseInsensitive)))
                continue;
        }
        shown << i;
    }
    // The column's own order as one number per row, worked out once, not per comparison.
    std::vector<qint64> primary(packages.size(), 0);
    // The list has a place for every package, since the comparison looks up by package index, but
    // only the rows that passed the filters are filled in.
    for (const int i : std::as_const(shown)) {
        const Package &package = packages[i];
        switch (column) {
        case Column::name: break;
        case Column::tool: primary[i] = qint64(package.tool); break;
        case Column::why: primary[i] = qint64(package.why()); break;
        case Column::installed:
            // Newest first; undated last.
            primary[i] = package.installed ? -package.installed->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
            break;
        case Column::size: primary[i] = -sizeOf(package); break;
        }
    }
    // Ranks, keys and direct comparison are three ways to the same order by name, tried from the
    // cheapest on. A list of the wrong length is passed over.
    const bool keyed = nameKeys && nameKeys->size() == packages.size();
    const bool ranked = nameRanks && nameRanks->size() == packages.size();
    std::stable_sort(shown.begin(), shown.end(), [&](int x, int y) {
        if (primary[x] != primary[y])
            return primary[x] < primary[y];
        if (ranked)
            return (*nameRanks)[x] < (*nameRanks)[y];
        if (keyed)
            return (*nameKeys)[x].compare((*nameKeys)[y]) < 0;
        return PackageFiles::fileManagerCompare(packages[x].name, packages[y].name) < 0;
    });
    // Reversing after the sort turns ties around as well, so rows of equal value then run
    // backwards by name.
    if (reversed)
        std::reverse(shown.begin(), shown.end());
    return shown;
}

QList<Package> PackageReport::shown(std::optional<PackageTool> tool, std::optional<Why> why, const QString &query,
                                    Column column, bool reversed) const
{
    QList<Package> rows;
    for (const int index : shownIndexes(tool, why, query, column, reversed))
        rows << packages[index];
    return rows;
}

QList<Package> PackageReport::chosen(PackageTool tool) const
{
    QList<Package> list;
    for (const Package &package : packages)
        if (package.tool == tool && package.isChosen())
            list << package;
    // Packages with names that compare equal keep the report's order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Package &a, const Package &b) { return PackageFiles::fileManagerCompare(a.name, b.name) < 0; });
    return list;
}

QList<PackageReport::Idle> PackageReport::notRunLately(const QDateTime &now) const
{
    // In UTC, as the packages' dates are: a local time would be converted again at each comparison.
    const QDateTime cutOff = now.toUTC().addSecs(-kIdleSeconds);
    QList<Idle> idle;
    for (const Package &package : packages) {
        if (!package.isChosen())
            continue;
        // What counts is the last run or, for a package not run since it was installed, the day it
        // was installed; without that date it is left out.
        switch (package.lastRun.kind) {
        case Package::LastRun::Kind::ran:
            // Strictly earlier: a run exactly 90 days ago is not listed.
            if (package.lastRun.date < cutOff)
                idle << Idle{package, package.lastRun.date};
            break;
        case Package::LastRun::Kind::notSinceInstalled:
            if (package.installed && *package.installed < cutOff)
                idle << Idle{package, *package.installed};
            break;
        // Neither kind says when the package was last used, so it is not called idle.
        case Package::LastRun::Kind::script:
        case Package::LastRun::Kind::unknown:
            break;
        }
    }
    // The longest idle come first. Equal dates fall back to plain text order, in which capitals
    // precede small letters, unlike the table's order by name.
    std::stable_sort(idle.begin(), idle.end(), [](const Idle &a, const Idle &b) {
        if (a.since != b.since)
            return a.since < b.since;
        return a.package.name < b.package.name;
    });
    return idle;
}
