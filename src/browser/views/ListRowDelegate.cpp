#include "browser/views/ListRowDelegate.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/FileListView.h"
#include "browser/views/PaneItemModel.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewLook.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

ListRowDelegate::ListRowDelegate(FileListView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const QFont font = ViewLook::font(m_view->labelSize());
    const qreal line = QFontMetricsF(font).lineSpacing();
    return QSize(100, int(std::ceil(std::max<qreal>(m_view->iconWidth(), line))) + 6);
}

void ListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = m_view->itemModel();
    DirectoryModel *pane = m_view->pane();
    if (!pane)
        return;
    const FileItem *item = model->itemAt(index);
    const FileGroup *group = item ? nullptr : model->groupAt(index);
    if (!item && !group)
        return;
    const ViewLook look = ViewLook::current(m_view);
    const bool selected = (item && pane->selection().contains(item->path())) || m_view->isPicked(index);
    const auto column = ListRows::Column(index.column());
    const QFont font = ViewLook::font(m_view->labelSize());
    const QFontMetricsF metrics(font);
    QRectF cell = QRectF(option.rect).adjusted(4, 0, -6, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(font);

    if (column == ListRows::Column::name) {
        const qreal side = m_view->iconWidth();
        const QRectF box(cell.left(), cell.center().y() - side / 2, side, side);
        if (group) {
            FolderIcon folder;
            folder.width = side;
            folder.palette = FolderPalette::fromBase(group->paletteBase);
            folder.symbol = side >= 24 ? group->symbol : QString();
            folder.flat = look.palette.flatFolders;
            folder.devicePixelRatio = look.devicePixelRatio;
            folder.paint(painter, QPointF(box.left(), box.top() + side * 0.06));
        } else if (item->isFolder) {
            FolderIcon folder;
            folder.width = side;
            folder.palette = TilePainter::folderPalette(item->pickedColour);
            folder.symbol = side >= 24 ? TilePainter::folderSymbol(*item) : QString();
            folder.flat = look.palette.flatFolders;
            folder.devicePixelRatio = look.devicePixelRatio;
            folder.paint(painter, QPointF(box.left(), box.top() + side * 0.06));
        } else {
            SystemFolderIcon::fileIconForName(item->name).paint(painter, box.toAlignedRect());
        }
        const bool editing = item && !pane->renamesInPane() && pane->renaming() == item->path();
        if (!editing) {
            const QRectF text = cell.adjusted(side + kIconGap, 0, 0, 0);
            painter->setPen(selected ? look.onAccent : look.primary);
            const QString name = item ? item->name : group->title;
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(name, Qt::ElideMiddle, text.width()));
        }
    } else {
        const QString text = item ? ListRows::itemText(*item, column) : ListRows::groupText(*group, column);
        painter->setPen(selected ? look.onAccent : look.secondary);
        const Qt::Alignment align = column == ListRows::Column::size ? Qt::AlignRight : Qt::AlignLeft;
        painter->drawText(cell, align | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, cell.width()));
    }
    painter->restore();
}
