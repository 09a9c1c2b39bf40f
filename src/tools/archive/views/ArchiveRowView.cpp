/*
 * Paints an archive row from both ends towards the middle: arrow and icon from the left, figure
 * and lock from the right, and the name in the width that remains. Row data comes through the
 * model's roles, except the figure, which is asked of the model directly. sizeHint and arrowRect
 * share the painter's measures, so the row height and the list's click area match what is drawn.
 */
#include "tools/archive/views/ArchiveRowView.h"

#include "browser/views/ViewLook.h"
#include "platform/Symbols.h"
#include "settings/SystemFolderIcon.h"
#include "tools/archive/ArchiveRowModel.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

// Null when the index has no row; paint() then draws nothing and sizeHint() uses the plain height.
const ArchiveRows::Row *archiveRowOf(const QModelIndex &index)
{
    return static_cast<const ArchiveRows::Row *>(index.data(ArchiveRowModel::RowRole).value<const void *>());
}

// With the 2-point inset, a name at depth 0 starts 2 + 12 + 6 + 16 + 6 = 42 points from the row's
// left edge, and 14 further for each level.
constexpr int kArchiveRowArrow = 12;
constexpr int kArchiveRowSpacing = 6;
constexpr int kArchiveRowIcon = 16;

}

QIcon ArchiveRowView::icon(const Archive::Node &node)
{
    // Shared by all rows and not locked, so it is for the main thread only.
    static QHash<QString, QIcon> icons;
    QString key;
    if (node.isFolder) {
        key = QStringLiteral("/folder"); // no extension holds a slash
    } else {
        const qsizetype dot = node.name.lastIndexOf(u'.');
        // "a.tar.GZ" gives "gz". ".profile" has its dot at 0 and counts as having no extension;
        // "notes." gives an empty key as well, so both share one icon.
        key = dot > 0 ? node.name.mid(dot + 1).toLower() : QString();
    }
    const auto found = icons.constFind(key);
    if (found != icons.constEnd())
        return *found;
    // The icon is asked for by a made-up name such as "file.gz", as the entry itself is not a file
    // on disk.
    QIcon made = node.isFolder ? QIcon::fromTheme(QStringLiteral("folder"))
                               : SystemFolderIcon::fileIconForName(key.isEmpty() ? QString() : QStringLiteral("file.") + key);
    if (made.isNull())
        made = Symbols::icon(node.isFolder ? QStringLiteral("folder") : QStringLiteral("doc"));
    icons.insert(key, made);
    return made;
}

QRect ArchiveRowView::arrowRect(const QRect &rect, int depth)
{
    // At depth 2 the arrow starts 2 * 14 + 2 = 30 points in. paint() works out the same offset on
    // its own, so change both together or clicks miss the arrow.
    return QRect(rect.left() + depth * 14 + 2, rect.top(), kArchiveRowArrow, rect.height() - kGap);
}

QSize ArchiveRowView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ArchiveRows::Row *row = archiveRowOf(index);
    const int height = (row && row->place ? kPlaceRowHeight : kRowHeight) + kGap;
    // 200 stands in while the view has given no width; the height is 27, or 35 with a place.
    return {option.rect.width() > 0 ? option.rect.width() : 200, height};
}

void ArchiveRowView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ArchiveRows::Row *row = archiveRowOf(index);
    if (!row)
        return;
    const ViewLook look = ViewLook::current(option.widget);
    const bool picked = index.data(ArchiveRowModel::PickedRole).toBool();
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Leaves the gap unpainted, so the backgrounds of neighbouring rows do not touch.
    const QRect rect = option.rect.adjusted(0, 0, 0, -kGap);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (picked)
        NameText::fillRounded(*painter, rect, 6, look.accent);
    else if (hovered) {
        QColor hover = look.primary;
        hover.setAlphaF(0.05);
        NameText::fillRounded(*painter, rect, 6, hover);
    }
    QColor secondary = picked ? QColor(255, 255, 255, 204) : look.secondary;
    const QColor primary = picked ? QColor(Qt::white) : look.primary;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    int x = rect.left() + row->depth * 14 + 2;
    const int middle = rect.center().y();
    if (row->node->isFolder && !row->place) {
        const QPixmap arrow = Symbols::pixmap(QStringLiteral("chevron.right"), 9, secondary, dpr);
        painter->save();
        // The origin moves to the arrow's centre, so that the quarter turn for an open folder
        // makes it point down in place.
        painter->translate(x + kArchiveRowArrow / 2.0, middle + 0.5);
        if (row->isOpen)
            painter->rotate(90);
        // The source rectangle is in the pixmap's own pixels, which outnumber the 9 points on a
        // high-density screen.
        painter->drawPixmap(QPointF(-4.5, -4.5), arrow, QRectF(QPointF(0, 0), arrow.size()));
        painter->restore();
    }
    // Advances even when no arrow was drawn, so files and folders of one depth line up.
    x += kArchiveRowArrow + kArchiveRowSpacing;
    icon(*row->node).paint(painter, QRect(x, middle - kArchiveRowIcon / 2, kArchiveRowIcon, kArchiveRowIcon));
    x += kArchiveRowIcon + kArchiveRowSpacing;

    // From the trailing edge: the figure (or the copy's progress), then the lock.
    int right = rect.right() - 6;
    const QVariant progress = index.data(ArchiveRowModel::CopyProgressRole);
    QFont figureFont = ViewLook::font(11);
    // The cast needs the index to come straight from an ArchiveRowModel; a proxy model in between
    // would break it.
    QString figure = static_cast<const ArchiveRowModel *>(index.model())->figure(*row);
    if (progress.isValid()) {
        const double fraction = progress.toDouble();
        // 0.456 shows as 45%, cut off and not rounded; a negative fraction means the size is
        // unknown.
        figure = fraction < 0 ? tr("Copying…") : tr("%1%").arg(int(fraction * 100));
    }
    if (!figure.isEmpty()) {
        painter->setFont(figureFont);
        painter->setPen(secondary);
        const int width = QFontMetrics(figureFont).horizontalAdvance(figure);
        painter->drawText(QRect(right - width, rect.top(), width, rect.height()), Qt::AlignVCenter | Qt::AlignRight, figure);
        right -= width + kArchiveRowSpacing;
    }
    if (row->node->isLocked) {
        const QPixmap lock = Symbols::pixmap(QStringLiteral("lock.fill"), 9, primary, dpr);
        painter->drawPixmap(QPointF(right - 9, middle - 4.5), lock, QRectF(QPointF(0, 0), lock.size()));
        right -= 9 + kArchiveRowSpacing;
    }

    const QFont nameFont = ViewLook::font(12.5);
    const QFontMetrics nameMetrics(nameFont);
    // In a very narrow row the right edge can fall left of x; the width must not go negative.
    const int width = std::max(0, right - x);
    const QString name = nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, width);
    painter->setFont(nameFont);
    painter->setPen(primary);
    if (row->place) {
        const QFont placeFont = ViewLook::font(10.5);
        const QFontMetrics placeMetrics(placeFont);
        const int total = nameMetrics.height() + placeMetrics.height();
        // The name and its place are centred as one block, not each in half the row.
        const int top = middle - total / 2;
        painter->drawText(QRect(x, top, width, nameMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
        painter->setFont(placeFont);
        painter->setPen(picked ? QColor(255, 255, 255, 191) : look.secondary);
        // Cut at the left, so the innermost folder, nearest the hit, stays readable.
        painter->drawText(QRect(x, top + nameMetrics.height(), width, placeMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          placeMetrics.elidedText(*row->place, Qt::ElideLeft, width));
    } else {
        painter->drawText(QRect(x, rect.top(), width, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    }
    if (progress.isValid() && progress.toDouble() >= 0) {
        // More bytes than the stated size would give over 1, so the bar stops at the name's full
        // width; 0.25 of 200 points draws 50.
        const qreal fraction = std::clamp(progress.toDouble(), 0.0, 1.0);
        const QRectF bar(x, rect.bottom() - 3, qreal(width) * fraction, 2);
        painter->fillRect(bar, picked ? QColor(Qt::white) : look.accent);
    }
    painter->restore();
}
