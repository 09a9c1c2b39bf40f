#pragma once

#include "tools/archive/ArchiveRows.h"

#include <QAbstractListModel>
#include <QHash>

#include <functional>

// The rows of an archive list for a list view: one item per ArchiveRows::Row, with the
// picked entry and the progress of entries being copied out for a drag. Main thread.
class ArchiveRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        RowRole = Qt::UserRole + 1, // the ArchiveRows::Row, by pointer (const ArchiveRows::Row *)
        PickedRole,                 // bool
        CopyProgressRole,           // double 0…1, -1 while the size is unknown; invalid when none
    };

    explicit ArchiveRowModel(QObject *parent = nullptr);

    // `bytes` writes sizes as the lists do (set once, by the view).
    void setByteText(std::function<QString(qint64)> bytes) { m_bytes = std::move(bytes); }
    // Takes the new rows as inserts, removals and changes of the rows shown, so the view
    // keeps its place and the rows their order; a reset only when rows moved past each
    // other or the change is scattered over very many places.
    void setRows(QList<ArchiveRows::Row> rows);
    // Runs of rows inserted or removed above which setRows resets instead.
    static constexpr int kMostRuns = 64;
    const QList<ArchiveRows::Row> &rows() const { return m_rows; }
    void setPicked(const QString &id);
    QString picked() const { return m_picked; }
    // The row of an entry; -1 when it is not among the rows.
    int rowOf(const QString &id) const;
    // The entry of a row shown; none when it is not among the rows.
    std::optional<Archive::Node> nodeOf(const QString &id) const;
    void setCopyProgress(const QString &id, std::optional<double> fraction);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The figure at the end of a row: a folder's file count, a file's known size.
    QString figure(const ArchiveRows::Row &row) const;

private:
    void changedRow(const QString &id);
    bool resetInstead(const QList<ArchiveRows::Row> &rows, const QHash<QString, int> &newRowOf) const;
    QList<ArchiveRows::Row> m_rows;
    QHash<QString, int> m_rowOf;
    QString m_picked;
    QHash<QString, double> m_progress;
    std::function<QString(qint64)> m_bytes;
};
