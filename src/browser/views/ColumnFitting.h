#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// How wide columns must be to show their texts: the list table's columns (fitted from
// the header) and the column browser's columns (dragged, fitted to their names, or the
// default width).
namespace ColumnFitting {

// One text a list column shows, with the nesting depth of its row (0 for the folder's
// own rows and the header).
struct Entry {
    QString text;
    int depth = 0;
};

// Rows deeper than this are not measured.
constexpr int kMaxFitDepth = 64;
// Indentation per nesting level in the list's Name column.
constexpr qreal kIndentPerLevel = 16;
constexpr qreal kListMaxWidth = 1200;

// The width a list column needs for `entries` in `font`: the widest text (plus 16 per
// level and the icon allowance in the Name column) plus 20, within 0 … 1200.
qreal listColumnWidth(const QList<Entry> &entries, const QFont &font, bool nameColumn, qreal iconWidth);

// A measured width applied within a column's own limits (a maximum below the minimum is
// ignored).
qreal withinColumnLimits(qreal measured, qreal minWidth, qreal maxWidth);

// The column whose right edge lies within 4 points of `x` (the first such), or -1.
int columnAtDivider(const QList<qreal> &rightEdges, qreal x);

// Column browser widths.
constexpr qreal kColumnDefaultWidth = 230;
constexpr qreal kColumnMinWidth = 140;
constexpr qreal kColumnMaxWidth = 800;
// Room beside the longest name for the icon, the chevron and the padding.
constexpr qreal kColumnNameAllowance = 70;

// 70 + the widest of `names` in `font`, within 140 … 800.
qreal fitColumnWidth(const QStringList &names, const QFont &font);

// The widths of one column browser's columns by column key (a folder's standardized
// path, or "group:" and the group's id): a width the user dragged wins for good; else,
// while fitting is on, the width fitted to the column's names, measured again whenever
// those names change (an item added, removed or renamed); else 230. Not stored anywhere.
class ColumnWidths {
public:
    using NamesFunction = std::function<QStringList()>;
    using MeasureFunction = std::function<qreal(const QStringList &)>;

    qreal columnWidth(const QString &key, bool fitting, const NamesFunction &names, const MeasureFunction &measure);
    // Stores a width set by the user, within 140 … 800.
    void setColumnWidth(const QString &key, qreal width);
    bool hasUserWidth(const QString &key) const { return m_widths.contains(key); }

private:
    struct Fitted {
        size_t signature = 0;
        qreal width = 0;
    };
    QHash<QString, qreal> m_widths;
    QHash<QString, Fitted> m_fitted;
};

}
