/*
 * Paints list cells from the view's item model and the pane's selection, one cell per call. A cell
 * stands for either a file item or a group row; the name column draws an icon and a name, the
 * others one text from ListRows. Texts go through a cache of laid-out text tied to one font, and
 * dates through a second cache that beginPaint() must refresh before a paint. Both caches and the
 * set of thumbnail paths are mutable, because Qt's paint() is const.
 */
#include "browser/views/ListRowDelegate.h"
#include "browser/views/WindowShowing.h"

#include "browser/model/DirectoryModel.h"
#include "browser/views/FileListView.h"
#include "browser/views/LaidOutText.h"
#include "browser/views/PaneItemModel.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/TilePainter.h"
#include "browser/views/ViewLook.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include <cmath>
#include <utility>

namespace {

// A file's kind icon; a one-colour (symbolic) one takes the selection's text colour on a
// selected row, where the theme's grey would vanish into the accent.
void paintKindIcon(QPainter *painter, const QIcon &icon, const QRect &box, bool selected, const QColor &onSelection)
{
    if (!selected) {
        icon.paint(painter, box);
        return;
    }
    // The icon is rendered at device resolution so that the pixels tested and tinted are the ones
    // shown.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage image = icon.pixmap(box.size(), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    // The first pass averages the colour of pixels at least 60% opaque (153 of 255), so that faint
    // edge pixels do not sway the result.
    int red = 0, green = 0, blue = 0, solid = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb pixel = image.pixel(x, y); qAlpha(pixel) >= 153)
                red += qRed(pixel), green += qGreen(pixel), blue += qBlue(pixel), ++solid;
    // An icon with no such pixel is not treated as one colour; this also keeps the divisions by
    // `solid` below from running with zero.
    bool oneColour = solid > 0;
    for (int y = 0; y < image.height() && oneColour; ++y)
        for (int x = 0; x < image.width() && oneColour; ++x)
            if (const QRgb pixel = image.pixel(x, y); qAlpha(pixel) >= 153)
                oneColour = std::abs(qRed(pixel) - red / solid) + std::abs(qGreen(pixel) - green / solid)
                                + std::abs(qBlue(pixel) - blue / solid) <= 60;
    if (oneColour) {
        QPainter tint(&image);
        // SourceIn replaces the colour but keeps the image's alpha, so the shape and its soft
        // edges stay. The tinting painter ends with this block, before the image is drawn.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), onSelection);
    }
    painter->drawImage(QRectF(box), image);
}

}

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

// The returned reference points into a hash that the next call may change or clear, so use it
// before calling again.
const QStaticText &ListRowDelegate::laidOut(const QString &text, const QFont &font) const
{
    // The key is the text alone, so a layout made for another font must not survive a font change.
    if (font != m_textsFont) {
        m_texts.clear();
        m_olderTexts.clear();
        m_textsFont = font;
    }
    auto found = m_texts.find(text);
    if (found != m_texts.end())
        return *found;
    // Two generations instead of one big cache: dropping a small older half keeps every
    // scroll step cheap, where clearing thousands of laid-out texts at once cost a frame.
    if (m_texts.size() >= kTextsPerGeneration)
        m_olderTexts = std::exchange(m_texts, {});
    // A text still in use is copied into the newer half, so it outlasts the next drop of the older
    // one. Each half holds at most kTextsPerGeneration texts.
    auto older = m_olderTexts.constFind(text);
    if (older != m_olderTexts.constEnd())
        return *m_texts.insert(text, *older);
    return *m_texts.insert(text, LaidOutText::make(text, font));
}

void ListRowDelegate::drawText(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font,
                               bool trailing, Qt::TextElideMode elide) const
{
    // The full text is laid out first for its width. A cut text is cached under its own wording,
    // and `laid` is pointed at it because the second call may have invalidated the first
    // reference.
    const QStaticText *laid = &laidOut(text, font);
    if (laid->size().width() > rect.width()) {
        const QString cut = QFontMetricsF(font).elidedText(text, elide, rect.width());
        laid = &laidOut(cut, font);
    }
    LaidOutText::draw(*painter, rect, *laid, trailing ? Qt::AlignRight : Qt::AlignLeft);
}

std::optional<QImage> ListRowDelegate::thumbnailOf(const FileItem &item, qreal side, qreal ratio) const
{
    // Only pictures and videos, whose thumbnails read at a row's icon size (a document's page
    // is a blank white square there: it keeps its type's icon); and only while the view and
    // its window show: out of sight the rows let their thumbnails go.
    if (!TilePainter::showsThumbnail(item) || !TilePainter::fillsWell(item) || !m_view->isVisible()
        || !WindowShowing::of(m_view))
        return std::nullopt;
    const QString path = item.path();
    m_thumbnailPaths.insert(path);
    const qint64 mtime = item.modified ? item.modified->toSecsSinceEpoch() : 0;
    // Rounded up to whole device pixels: 17 points at ratio 1.5 is 25.5 and asks for 26.
    const int pixels = qCeil(side * ratio);
    return ThumbnailLoader::shared().thumbnail(path, mtime, QSize(pixels, pixels));
}

void ListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = m_view->itemModel();
    DirectoryModel *pane = m_view->pane();
    // These early returns come before painter->save(), which keeps it paired with the restore() at
    // the end.
    if (!pane)
        return;
    const FileItem *item = model->itemAt(index);
    // From here exactly one of `item` and `group` is set; the code below relies on it when it
    // tests only one.
    const FileGroup *group = item ? nullptr : model->groupAt(index);
    if (!item && !group)
        return;
    const ViewLook &look = m_view->paintLook();
    // Items count as selected by path in the pane's selection; a group row has no item and relies
    // on isPicked().
    const bool selected = (item && pane->selection().contains(item->path())) || m_view->isPicked(index);
    const auto column = ListRows::Column(index.column());
    const QFont font = m_view->font();
    const QFontMetricsF metrics(font);
    QRectF cell = QRectF(option.rect).adjusted(4, 0, -6, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(font);
    // The opacity covers icon, badge and text alike until restore().
    if (item)
        painter->setOpacity(ViewLook::itemOpacity(*item));

    if (column == ListRows::Column::name) {
        const qreal side = m_view->iconWidth();
        const QRectF box(cell.left(), cell.center().y() - side / 2, side, side);
        if (group) {
            FolderIcon folder;
            folder.width = side;
            folder.palette = FolderPalette::fromBase(group->paletteBase);
            // Below 24 points the symbol is left off, for groups and folders alike.
            folder.symbol = side >= 24 ? group->symbol : QString();
            folder.flat = look.palette.flatFolders;
            folder.devicePixelRatio = look.devicePixelRatio;
            // The folder is set down by 6% of the icon's side, about 2 points at 32.
            folder.paint(painter, QPointF(box.left(), box.top() + side * 0.06));
        } else if (item->isFolder) {
            FolderIcon folder;
            folder.width = side;
            folder.palette = TilePainter::folderPalette(item->pickedColour());
            folder.symbol = side >= 24 ? TilePainter::folderSymbol(*item) : QString();
            folder.flat = look.palette.flatFolders;
            folder.devicePixelRatio = look.devicePixelRatio;
            folder.paint(painter, QPointF(box.left(), box.top() + side * 0.06));
        } else if (const std::optional<QImage> thumbnail = thumbnailOf(*item, side, look.devicePixelRatio)) {
            // Scaled to fit the icon's square, as the icon itself stands.
            QSizeF shown = QSizeF(thumbnail->size()).scaled(box.size(), Qt::KeepAspectRatio);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(QRectF(box.center() - QPointF(shown.width(), shown.height()) / 2, shown), *thumbnail);
        } else {
            paintKindIcon(painter, SystemFolderIcon::fileIconForName(item->name), box.toAlignedRect(), selected, look.onAccent);
        }
        if (item && item->isSymbolicLink)
            TilePainter::paintLinkBadge(*painter, box, std::max<qreal>(8, side * 0.5), look);
        // The name is left undrawn only for the item being renamed, and only when renamesInPane()
        // is false.
        const bool editing = item && !pane->actions().renamesInPane() && pane->actions().renaming() == item->path();
        if (!editing) {
            const QRectF text = cell.adjusted(side + kIconGap, 0, 0, 0);
            painter->setPen(selected ? look.onAccent : look.primary);
            drawText(painter, text, item ? item->name : group->title, font, false, Qt::ElideMiddle);
        }
    } else {
        // Item dates use the delegate's cache; group rows format theirs on each paint from the
        // model's facts.
        const QString text = item ? ListRows::itemText(*item, column, &m_dates) : ListRows::groupText(*group, column, model->groupFacts(*group));
        painter->setPen(selected ? look.onAccent : look.secondary);
        drawText(painter, cell, text, font, column == ListRows::Column::size, Qt::ElideRight);
    }
    painter->restore();
}
