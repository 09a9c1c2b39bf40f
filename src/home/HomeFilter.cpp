/*
 * Keeps one table row per quick chip, and answers the list, the stored text and the title from it,
 * so the three cannot disagree.
 */
#include "home/HomeFilter.h"

#include <QCoreApplication>

#include <array>

namespace HomeFilters {

namespace {

struct FilterRow {
    HomeFilter filter;
    const char *raw;
    const char *title;
};

// Rows must stand in the enum's order, because filterRow uses the enum value as the index: pdfs is
// 3 and so must be the fourth row.
constexpr std::array<FilterRow, 4> kFilterRows = {{
    {HomeFilter::addedThisWeek, "addedThisWeek", QT_TRANSLATE_NOOP("HomeFilter", "Added this week")},
    {HomeFilter::screenshots, "screenshots", QT_TRANSLATE_NOOP("HomeFilter", "Screenshots")},
    {HomeFilter::largeFiles, "largeFiles", QT_TRANSLATE_NOOP("HomeFilter", "Large files")},
    {HomeFilter::pdfs, "pdfs", QT_TRANSLATE_NOOP("HomeFilter", "PDFs")},
}};

const FilterRow &filterRow(HomeFilter filter)
{
    return kFilterRows[size_t(filter)];
}

} // namespace

const QList<HomeFilter> &all()
{
    static const QList<HomeFilter> filters = [] {
        QList<HomeFilter> list;
        for (const FilterRow &row : kFilterRows)
            list.append(row.filter);
        return list;
    }();
    return filters;
}

QString rawValue(HomeFilter filter)
{
    return QString::fromLatin1(filterRow(filter).raw);
}

std::optional<HomeFilter> fromRawValue(const QString &raw)
{
    for (const FilterRow &row : kFilterRows)
        if (raw == QLatin1String(row.raw))
            return row.filter;
    return std::nullopt;
}

QString title(HomeFilter filter)
{
    // Translated at each call; the table holds just the marked source text.
    return QCoreApplication::translate("HomeFilter", filterRow(filter).title);
}

}
