/*
 * Feeds a list view from a plain list of rows and turns each new list into removals, inserts and
 * changes, matched by entry id. m_rowOf maps ids to row numbers and is replaced along with the
 * rows, so the picked entry and the copy progress, both kept by id, can find the row to repaint.
 * Picks and progress outlive setRows(), also for entries no longer listed.
 */
#include "tools/archive/ArchiveRowModel.h"

#include <QCoreApplication>

namespace {

QString archiveRowModelTr(const char *text)
{
    return QCoreApplication::translate("ArchiveRowView", text);
}

}

ArchiveRowModel::ArchiveRowModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Counts the runs without touching the model. Going from A B C D to A X C D, B leaving is one run;
// C is then found at row 2 where row 1 was expected, so X coming is a second. New rows after the
// last kept one add a final run. Two is far below kMostRuns, so the change is told step by step.
bool ArchiveRowModel::resetInstead(const QList<ArchiveRows::Row> &rows, const QHash<QString, int> &newRowOf) const
{
    // The rows kept must keep their order, and the runs of rows coming or going be few:
    // each run moves every row after it.
    int last = -1;
    int runs = 0;
    int next = 0; // the new row expected after the last kept one
    bool going = false;
    for (const ArchiveRows::Row &row : m_rows) {
        const auto found = newRowOf.constFind(row.node->id);
        if (found == newRowOf.constEnd()) {
            runs += going ? 0 : 1;
            going = true;
            continue;
        }
        going = false;
        // A kept row that lands before the kept one above it has moved, which removals and inserts
        // of other rows can't express.
        if (*found < last)
            return true;
        if (*found != next)
            ++runs; // new rows come before this one
        last = *found;
        next = last + 1;
    }
    if (next < int(rows.size()))
        ++runs;
    return runs > kMostRuns;
}

void ArchiveRowModel::setRows(QList<ArchiveRows::Row> rows)
{
    QHash<QString, int> newRowOf;
    newRowOf.reserve(rows.size());
    for (int i = 0; i < int(rows.size()); ++i)
        newRowOf.insert(rows.at(i).node->id, i);
    if (m_rows.isEmpty() || resetInstead(rows, newRowOf)) {
        // The first fill is told as an insert; going from empty to empty ends in the reset below.
        if (m_rows.isEmpty() && !rows.isEmpty()) {
            beginInsertRows({}, 0, int(rows.size()) - 1);
            m_rows = std::move(rows);
            m_rowOf = std::move(newRowOf);
            endInsertRows();
            return;
        }
        beginResetModel();
        m_rows = std::move(rows);
        m_rowOf = std::move(newRowOf);
        endResetModel();
        return;
    }
    // Rows that went, from the end so the rows before keep their numbers.
    for (int i = int(m_rows.size()) - 1; i >= 0;) {
        if (newRowOf.contains(m_rows.at(i).node->id)) {
            --i;
            continue;
        }
        const int end = i;
        while (i >= 0 && !newRowOf.contains(m_rows.at(i).node->id))
            --i;
        // Going from A B C to A X C, B is removed here as rows 1 to 1, leaving A C for the pass
        // below.
        beginRemoveRows({}, i + 1, end);
        m_rows.remove(i + 1, end - i);
        endRemoveRows();
    }
    // What is left is in the new order: new rows go in between, changed ones are told.
    int kept = 0;
    int changedFrom = -1;
    // Neighbouring changed rows are told in one signal: with rows 3 to 5 changed and row 6 equal,
    // it is sent for 3 to 5 when row 6 is reached.
    const auto tellChanged = [this, &changedFrom](int to) {
        if (changedFrom >= 0)
            Q_EMIT dataChanged(index(changedFrom), index(to));
        changedFrom = -1;
    };
    for (int j = 0; j < int(rows.size());) {
        if (kept < int(m_rows.size()) && m_rows.at(kept).node->id == rows.at(j).node->id) {
            if (!(m_rows.at(kept) == rows.at(j))) {
                if (changedFrom < 0)
                    changedFrom = kept;
            } else {
                tellChanged(kept - 1);
            }
            m_rows[kept] = rows.at(j); // an equal row too: the earlier listing is let go
            ++kept;
            ++j;
            continue;
        }
        // Told before the insert, so a run of changes never spans rows that were just added.
        tellChanged(kept - 1);
        const int start = j;
        while (j < int(rows.size()) && (kept >= int(m_rows.size()) || rows.at(j).node->id != m_rows.at(kept).node->id))
            ++j;
        // In the same example kept is 1 and one row comes, so X goes in as rows 1 to 1. The blank
        // rows hold no node and must be filled before endInsertRows() lets the view read them.
        beginInsertRows({}, kept, kept + (j - start) - 1);
        m_rows.insert(kept, j - start, ArchiveRows::Row());
        std::copy(rows.cbegin() + start, rows.cbegin() + j, m_rows.begin() + kept);
        endInsertRows();
        kept += j - start;
    }
    tellChanged(kept - 1);
    m_rowOf = std::move(newRowOf); // rowOf answers again from here
}

int ArchiveRowModel::rowOf(const QString &id) const
{
    return m_rowOf.value(id, -1);
}

std::optional<Archive::Node> ArchiveRowModel::nodeOf(const QString &id) const
{
    const int row = rowOf(id);
    // Gives a copy of the entry, so it outlives a later setRows().
    return row < 0 ? std::nullopt : std::optional<Archive::Node>(*m_rows.at(row).node);
}

void ArchiveRowModel::changedRow(const QString &id)
{
    const int row = rowOf(id);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
}

void ArchiveRowModel::setPicked(const QString &id)
{
    if (id == m_picked)
        return;
    const QString old = m_picked;
    // Set before the signals, since a view asks for PickedRole again when told. An id without a
    // row sends no signal.
    m_picked = id;
    changedRow(old);
    changedRow(id);
}

void ArchiveRowModel::setCopyProgress(const QString &id, std::optional<double> fraction)
{
    if (fraction)
        m_progress.insert(id, *fraction);
    else
        m_progress.remove(id);
    changedRow(id);
}

int ArchiveRowModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString ArchiveRowModel::figure(const ArchiveRows::Row &row) const
{
    if (row.node->isFolder)
        return QString::number(row.node->fileCount);
    // A known size of zero still gets its text; an unknown size, or no byte text set, gives an
    // empty figure.
    if (row.node->size && m_bytes)
        return m_bytes(*row.node->size);
    return {};
}

QVariant ArchiveRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const ArchiveRows::Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ArchiveRows::shownName(row.node->name);
    case Qt::AccessibleTextRole: {
        QStringList parts{ArchiveRows::shownName(row.node->name)};
        if (row.place)
            parts << *row.place;
        if (row.node->isFolder)
            parts << (row.isOpen ? archiveRowModelTr("open folder") : archiveRowModelTr("folder"));
        if (row.node->isLocked)
            parts << archiveRowModelTr("Locked");
        const QString end = figure(row);
        if (!end.isEmpty())
            parts << (row.node->isFolder ? (row.node->fileCount == 1 ? archiveRowModelTr("1 file")
                                                                     : archiveRowModelTr("%1 files").arg(end))
                                        : end);
        return parts.join(QStringLiteral(", "));
    }
    case Qt::ToolTipRole:
        if (row.node->isFolder)
            return {};
        return archiveRowModelTr("Double-click to open a copy \u00B7 drag out to copy it");
    case RowRole:
        // Points into m_rows, so it holds only until the next setRows() and must not be kept.
        return QVariant::fromValue(static_cast<const void *>(&row));
    case PickedRole:
        return row.node->id == m_picked;
    case CopyProgressRole: {
        const auto found = m_progress.constFind(row.node->id);
        return found == m_progress.constEnd() ? QVariant() : QVariant(*found);
    }
    default:
        return {};
    }
}

Qt::ItemFlags ArchiveRowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
