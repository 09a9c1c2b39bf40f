#pragma once

#include <QStyledItemDelegate>

class FileListView;

// Paints the cells of the list table: the icon and name in the Name column, the secondary
// texts of the others; selected rows (the pane's selection and the picked group rows) in
// the on-accent colour over the accent the view paints behind the row.
class ListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListRowDelegate(FileListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Space between the icon and the name.
    static constexpr int kIconGap = 8;

private:
    FileListView *m_view;
};
