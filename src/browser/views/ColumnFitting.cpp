/*
 * Measures texts to find column widths and remembers the widths of one column browser.
 * ColumnWidths answers with the user's width first, then the default when fitting is off, then a
 * fitted width cached under a signature of the names.
 */
#include "browser/views/ColumnFitting.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace ColumnFitting {

namespace {
constexpr qreal kListPadding = 20;
constexpr qreal kIconGap = 18 + 8;
constexpr qreal kDividerReach = 4;

size_t namesSignature(const QStringList &names)
{
    // The hash of each name is seeded with the one before, so a changed order gives a new
    // signature too.
    size_t seed = qHash(names.size());
    for (const QString &name : names)
        seed = qHash(name, seed * 31 + 7);
    return seed;
}
}

qreal listColumnWidth(const QList<Entry> &entries, const QFont &font, bool nameColumn, qreal iconWidth)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const Entry &entry : entries) {
        const qreal text = std::ceil(metrics.horizontalAdvance(entry.text));
        widest = std::max(widest, nameColumn ? text + kIndentPerLevel * entry.depth : text);
    }
    // A Name column whose widest text is 100 at depth 2, with icons 16 wide, gives 100 + 32 + 20 +
    // 16 + 26 = 194.
    qreal width = widest + kListPadding;
    if (nameColumn && iconWidth > 0)
        width += iconWidth + kIconGap;
    return std::clamp<qreal>(width, 0, kListMaxWidth);
}

qreal withinColumnLimits(qreal measured, qreal minWidth, qreal maxWidth)
{
    // A maximum below the minimum is raised to it: limits of 100 and 60 give 100 whatever was
    // measured. std::clamp would not allow such limits.
    return std::min(std::max(measured, minWidth), std::max(maxWidth, minWidth));
}

int columnAtDivider(const QList<qreal> &rightEdges, qreal x)
{
    for (int i = 0; i < rightEdges.size(); ++i) {
        if (std::abs(rightEdges.at(i) - x) <= kDividerReach)
            return i;
    }
    return -1;
}

qreal fitColumnWidth(const QStringList &names, const QFont &font)
{
    const QFontMetricsF metrics(font);
    qreal longest = 0;
    for (const QString &name : names)
        longest = std::max(longest, std::ceil(metrics.horizontalAdvance(name)));
    // Short names or none end at the minimum: 70 + 50 = 120 becomes 140.
    return std::clamp(kColumnNameAllowance + longest, kColumnMinWidth, kColumnMaxWidth);
}

qreal ColumnWidths::columnWidth(const QString &key, bool fitting, const NamesFunction &names,
                                const MeasureFunction &measure)
{
    // Checked first, so a dragged column never has its names gathered or measured.
    const auto dragged = m_widths.constFind(key);
    if (dragged != m_widths.cend())
        return dragged.value();
    if (!fitting)
        return kColumnDefaultWidth;
    // Keyed by the names themselves, not their count, so a rename is measured again.
    const QStringList list = names();
    const size_t signature = namesSignature(list);
    const auto cached = m_fitted.constFind(key);
    if (cached != m_fitted.cend() && cached->signature == signature)
        return cached->width;
    const qreal width = measure(list);
    m_fitted.insert(key, {signature, width});
    return width;
}

void ColumnWidths::setColumnWidth(const QString &key, qreal width)
{
    m_widths.insert(key, std::clamp(width, kColumnMinWidth, kColumnMaxWidth));
}

}
