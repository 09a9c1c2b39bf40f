#pragma once

#include "platform/Archive.h"

#include <QIcon>
#include <QStyledItemDelegate>

// Draws one entry of an archive list: the folder arrow (or its space), the icon, the name
// with a search hit's folder under it, a lock for an entry that needs a password, and a
// folder's file count or a file's size; a picked row in white on the accent colour, and an
// entry being copied out for a drag with its progress. Main thread.
class ArchiveRowView : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A row's height (26, 34 with a place) and the 1-point gap under it.
    static constexpr int kRowHeight = 26;
    static constexpr int kPlaceRowHeight = 34;
    static constexpr int kGap = 1;

    // The icon of an entry, one per extension (and one for folders) for the whole run.
    static QIcon icon(const Archive::Node &node);
    // Where the folder arrow of a row drawn in `rect` takes clicks.
    static QRect arrowRect(const QRect &rect, int depth);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
