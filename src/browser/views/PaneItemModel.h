#pragma once

#include "browser/model/DirectoryModel.h"
#include "browser/model/NameIndex.h"
#include "browser/views/IconGridLayout.h"
#include "browser/views/ListRows.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPointer>

#include <optional>
#include <utility>

// The item model of one pane's browser view, over its DirectoryModel: the icon grid's
// tiles (folders, files or groups, in sections) or the list table's rows (items or
// groups, with the children of folders and groups opened in place). Made once per view
// and reset when the pane's rows change; size and summary patches arrive as dataChanged.
// Rows share the pane's lists (implicitly shared), so a reset of 100,000 items copies
// nothing; nothing per row is built until a row is drawn.
//
// Delegates read rows through itemAt()/groupAt() rather than data(), which serves the
// display texts, tooltips and accessible names.
class PaneItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Layout { icons, list };
    enum Role {
        PathRole = Qt::UserRole + 1, // the item's path, or the group row's identity
        IsGroupRole,
        IsFolderRole,
    };

    explicit PaneItemModel(DirectoryModel *pane, Layout layout, QObject *parent = nullptr);

    DirectoryModel *pane() const { return m_pane; }
    Layout layout() const { return m_layout; }

    // ---- Icons ----
    // The sections in display order, without geometry.
    const QList<IconGrid::Section> &sections() const { return m_sections; }

    // ---- Rows ----
    const FileItem *itemAt(const QModelIndex &index) const;
    const FileGroup *groupAt(const QModelIndex &index) const;
    // The path of an item row or the identity of a group row.
    QString pathAt(const QModelIndex &index) const;
    // The row of a path (or group-row identity) among the shown rows, depth first; invalid
    // when it is not shown.
    QModelIndex indexOfPath(const QString &path) const;
    // Top-level rows (the icon grid's tiles) as paths, in order.
    QString pathOfRow(int row) const;
    int rowOfPath(const QString &path) const;
    // Whether the rows are indexed by path yet (made by the first look-up after new rows).
    bool hasPathIndex() const { return m_pathIndexValid; }
    // Whether a row can open in place in the list (folders while allowed, and groups).
    bool canExpand(const QModelIndex &index) const;
    bool isExpanded(const QModelIndex &index) const;
    // Every expanded row, parents before children.
    QList<QModelIndex> expandedIndexes() const;
    // A list with no row opened: the table's rows are its top rows, in order.
    bool isFlat() const { return m_layout == Layout::list && m_levels.isEmpty(); }
    // The items shown at every level, depth first: the rows a list range is taken over.
    QList<FileItem> flattenedItems() const;
    // The values of a group of this model, taken once per build of its rows.
    const ListRows::GroupFacts &groupFacts(const FileGroup &group) const;
    int groupFactsTaken() const { return m_groupFactsTaken; }

    // ---- QAbstractItemModel ----
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // After every reset: the view re-expands rows and lays out again.
    void rowsRebuilt();

private:
    // The children of one expanded row.
    struct Level {
        int parentLevel = -1; // -1: the parent is a top-level row
        int parentRow = 0;
        QList<FileItem> items;
        QHash<int, int> childLevels; // row → level of its children
    };

    void rebuild();
    void patch(const QList<int> &shownRows);
    void buildIcons();
    void buildList();
    void addLevels(int parentLevel, int parentRow, const QList<FileItem> &items, int depth);
    int childLevelOf(const QModelIndex &index) const;
    const FileItem *topItem(int row) const;
    const FileGroup *topGroup(int row) const;
    void ensurePathIndex() const;

    QPointer<DirectoryModel> m_pane;
    Layout m_layout;
    bool m_grouped = false;
    bool m_lent = false; // m_items handed back to the pane while it changes in place

    // Icons: sections over m_items (non-grouped) or m_items + m_groups (grouped).
    QList<IconGrid::Section> m_sections;
    struct SectionSource {
        bool groups = false;
        int offset = 0; // first index in m_items or m_groups
    };
    QList<SectionSource> m_sources;
    QList<int> m_itemOfShown; // shown position → index in m_items (partitioned order), empty: identity

    // List: top rows are m_items, or m_grouped while groups show.
    QList<FileItem> m_items;
    QList<FileGroup> m_groups;
    QList<DirectoryModel::GroupedRow> m_grouped_rows;
    QList<Level> m_levels;
    QHash<int, int> m_topLevels; // top row → level of its children
    // List, in name order: the top rows that are folders (first, last + 1), which stand
    // together at one end; none when unknown.
    std::optional<std::pair<qsizetype, qsizetype>> m_folderRows;

    mutable QHash<const FileGroup *, ListRows::GroupFacts> m_groupFacts; // cleared with the rows
    mutable int m_groupFactsTaken = 0;
    // Rows by path, keyed as the pane's positions are: an item of the listed folder by its
    // name (the item's own text, no path made for each row), any other row by its path.
    mutable NameIndex m_rowOfName; // rows of the listed folder's items, by name
    mutable QHash<QString, int> m_rowOfPath;
    mutable QString m_indexFolder;
    mutable bool m_pathIndexValid = false;
};
