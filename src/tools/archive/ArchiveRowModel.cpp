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

void ArchiveRowModel::setRows(QList<ArchiveRows::Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_rowOf.clear();
    m_rowOf.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_rowOf.insert(m_rows.at(i).node.id, i);
    endResetModel();
}

int ArchiveRowModel::rowOf(const QString &id) const
{
    return m_rowOf.value(id, -1);
}

std::optional<Archive::Node> ArchiveRowModel::nodeOf(const QString &id) const
{
    const int row = rowOf(id);
    return row < 0 ? std::nullopt : std::optional<Archive::Node>(m_rows.at(row).node);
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
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString ArchiveRowModel::figure(const ArchiveRows::Row &row) const
{
    if (row.node.isFolder)
        return QString::number(row.node.fileCount);
    if (row.node.size && m_bytes)
        return m_bytes(*row.node.size);
    return {};
}

QVariant ArchiveRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const ArchiveRows::Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ArchiveRows::shownName(row.node.name);
    case Qt::AccessibleTextRole: {
        QStringList parts{ArchiveRows::shownName(row.node.name)};
        if (row.place)
            parts << *row.place;
        if (row.node.isFolder)
            parts << (row.isOpen ? archiveRowModelTr("open folder") : archiveRowModelTr("folder"));
        if (row.node.isLocked)
            parts << archiveRowModelTr("Locked");
        const QString end = figure(row);
        if (!end.isEmpty())
            parts << (row.node.isFolder ? (row.node.fileCount == 1 ? archiveRowModelTr("1 file")
                                                                     : archiveRowModelTr("%1 files").arg(end))
                                        : end);
        return parts.join(QStringLiteral(", "));
    }
    case Qt::ToolTipRole:
        if (row.node.isFolder)
            return {};
        return archiveRowModelTr("Double-click to open a copy \u00B7 drag out to copy it");
    case RowRole:
        return QVariant::fromValue(static_cast<const void *>(&row));
    case PickedRole:
        return row.node.id == m_picked;
    case CopyProgressRole: {
        const auto found = m_progress.constFind(row.node.id);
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
