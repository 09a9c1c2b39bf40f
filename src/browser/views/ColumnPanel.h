#pragma once

#include "browser/model/FileGroups.h"
#include "browser/views/ViewLook.h"
#include "platform/FileItem.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QDropEvent;
class QLabel;

// One column of the column browser: a list of rows (items, a heading, group rows) drawn
// by its own delegate, the draggable edge at its right and the note shown when it has
// nothing to list. What a click, a key or a drop does is decided by the column browser,
// which the panel calls back.
namespace Columns {

// The highlight of a row.
enum class Highlight { none, onPath, selected };

// A row as the model holds it: items first, then a heading and the group rows. The
// pointers live as long as the model's rows.
struct Row {
    enum class Kind { item, header, group };
    Kind kind = Kind::item;
    const FileItem *itemPtr = nullptr;
    const FileGroup *groupPtr = nullptr;
    QString text; // the heading
    const FileItem &item() const { return *itemPtr; }
    const FileGroup &group() const { return *groupPtr; }
};

// The rows of a column: shares the item list it is given (no copy per row).
class RowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    // Resets the rows; nothing happens when the same lists are given again, and items given
    // again with the same `order` (patched values) only change the rows' data.
    // `order`: the rows' items as indexes into `items` (empty: as they stand).
    void setRows(const QList<FileItem> &items, const QString &header = {}, const QList<FileGroup> &groups = {},
                 const QList<int> &order = {});
    int itemCount() const { return int(m_order.isEmpty() ? m_items.size() : m_order.size()); }
    const FileItem &itemAt(int row) const { return m_items.at(m_order.isEmpty() ? row : m_order.at(row)); }
    std::optional<Row> rowAt(int row) const;
    int rowOfPath(const QString &path) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<FileItem> m_items;
    QList<int> m_order;
    QString m_header;
    QList<FileGroup> m_groups;
    bool m_set = false;
};

// What the panel asks of the browser.
struct ColumnCallbacks {
    std::function<Highlight(const Row &)> highlight;
    std::function<bool(const Row &)> isRenaming;
    std::function<void(const Row &, int clickCount, Qt::KeyboardModifiers)> clickRow;
    std::function<void()> clickEmpty;
    std::function<void(bool keep)> beginBand;
    std::function<void(const QSet<QString> &touched)> updateBand;
    std::function<void()> endBand;
    std::function<void(const Row &)> dragRow;
    std::function<QString(const std::optional<Row> &)> dropFolder; // empty: no drop there
    std::function<void(const std::optional<Row> &, const QPoint &globalPos)> contextMenu;
    std::function<void(qreal width)> setWidth;
    std::function<qreal()> fitWidth;
};

class ListView;

class Column : public QWidget {
    Q_OBJECT
public:
    enum class Role { listing, current, group };

    Column(Role role, const QString &key, QWidget *parent = nullptr);

    Role role() const { return m_role; }
    QString key() const { return m_key; }
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }
    RowsModel *rowsModel() const { return m_model; }
    QListView *list() const;
    void setCallbacks(const ColumnCallbacks &callbacks);
    // Takes a drop of files into `folder` (as the column's dropFolder chose it).
    void setDropHandler(std::function<void(QDropEvent *, const QString &folder)> handler);
    const ColumnCallbacks &callbacks() const { return m_callbacks; }
    // Whether the rubber band works here (the current column).
    bool takesBand() const { return m_role == Role::current; }

    void setRows(const QList<FileItem> &items, const QString &header = {}, const QList<FileGroup> &groups = {},
                 const QList<int> &order = {});
    void setRole(Role role) { m_role = role; }
    void setNote(const QString &note);
    void setColumnWidth(int width);
    // Where a row's name stands in the panel.
    QRect nameRect(int row) const;
    QRect rowRect(int row) const;

    // The colours of the paint under way (read once per paint, not per row).
    const ViewLook &paintLook() const { return m_look; }
    const QFont &rowFont() const { return m_rowFont; }
    void takeLook();

    static constexpr int kRowHeight = 22;
    static constexpr int kRowSpacing = 1;
    static constexpr int kPadding = 4;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Role m_role;
    QString m_key;
    QString m_folder;
    RowsModel *m_model = nullptr;
    ListView *m_list = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_edge = nullptr;
    ColumnCallbacks m_callbacks;
    ViewLook m_look;
    QFont m_rowFont;
};

}
