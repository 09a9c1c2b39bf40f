/*
 * Draws one tile of an icon grid and supplies the texts and the name frame that go with it.
 * paint() places the icon first, then takes the name line from nameRect() and steps down from it
 * for the kind and detail lines. nameRect() measures with the same callout font that paint() draws
 * with, so a field laid over that frame lines up with the drawn text. The theme is read afresh on
 * each call and nothing is cached here.
 */
#include "browser/views/ItemTile.h"
#include "settings/views/ViewColours.h"

#include "browser/views/SizeText.h"
#include "browser/preview/ThumbnailLoader.h"
#include "browser/views/TilePainter.h"
#include "platform/Counts.h"
#include "platform/FileItem.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace ItemTile {

namespace {

QFont calloutFont()
{
    const ThemePalette palette = ThemePalette::current();
    if (palette.typeface)
        return palette.typeface->font(palette.typeface->size(TextStyle::callout), QFont::Normal);
    return ThemeFonts::systemFont(TextStyle::callout);
}

}

QString kindLine(const FileItem &item)
{
    return item.isFolder ? QCoreApplication::translate("ItemTile", "Folder") : item.kind.text();
}

// A folder whose count is not known yet has an empty optional, which is tested before it is read;
// a known count of zero goes on to Counts::items like any other.
QString detailLine(const FileItem &item)
{
    if (item.isFolder) {
        if (!item.itemCount())
            return QCoreApplication::translate("ItemTile", "Counting…");
        return Counts::items(*item.itemCount());
    }
    return SizeText::itemSize(item.size, item.isDirectoryOnDisk);
}

// Three lines of equal height are centred on the tile as a block and this is the top one. For a
// 200 by 60 tile at the origin, an icon of 48 and a line height of 16, the text starts at x = 4 +
// 48 + 8 = 60, is 136 wide, and the name's top is 30 - 24 = 6.
QRectF nameRect(const QRectF &tile, double icon)
{
    const QRectF inner = tile.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QFontMetricsF metrics(calloutFont());
    const double lineHeight = metrics.height() + 1;
    const double textTop = inner.center().y() - (3 * lineHeight) / 2;
    return QRectF(inner.left() + icon + kSpacing, textTop, inner.width() - icon - kSpacing, lineHeight);
}

void paint(QPainter &painter, const QRectF &tile, const FileItem &item, bool selected, double icon, bool editing, bool loadsPictures)
{
    const ThemePalette palette = ThemePalette::current();
    const QRectF inner = tile.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QRectF iconRect(inner.left(), inner.center().y() - icon / 2, icon, icon);
    // A painter without a device counts as ratio 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (item.isFolder) {
        FolderIcon folder;
        folder.width = icon;
        folder.palette = TilePainter::folderPalette(item.pickedColour());
        folder.symbol = TilePainter::folderSymbol(item);
        folder.flat = palette.flatFolders;
        folder.devicePixelRatio = ratio;
        // The folder's height follows from its width, so it is centred within the square only
        // after the width is set.
        folder.paint(&painter, QPointF(iconRect.left(), iconRect.top() + (icon - folder.height()) / 2));
    } else {
        // An unknown modification time is passed to the loader as 0.
        const qint64 mtime = item.modified ? item.modified->toSecsSinceEpoch() : 0;
        // The thumbnail is asked for in device pixels: an icon of 48 at ratio 2 asks for 96 by 96.
        const QSize pixels = (QSizeF(icon, icon) * ratio).toSize();
        // Pictures show themselves; every other file its type's icon, as the list does.
        const auto thumbnail = loadsPictures && TilePainter::showsThumbnail(item)
            ? ThumbnailLoader::shared().thumbnail(item.path(), mtime, pixels)
            : std::nullopt;
        if (thumbnail) {
            QSizeF size = QSizeF(thumbnail->size()) / ratio;
            // Fits the picture into the icon's square with its proportions kept, enlarging a small
            // one too: 96 by 64 in an icon of 48 becomes 48 by 32.
            size.scale(icon, icon, Qt::KeepAspectRatio);
            painter.drawImage(QRectF(iconRect.center() - QPointF(size.width() / 2, size.height() / 2), size), *thumbnail);
        } else {
            SystemFolderIcon::fileIconForName(item.name).paint(&painter, iconRect.toAlignedRect());
        }
    }

    const QFont font = calloutFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    QRectF line = nameRect(tile, icon);
    if (!editing) {
        // The 6 points taken off are the 3 on each side that the drawing below leaves inside the
        // pill; change them together.
        const QString name = metrics.elidedText(PathText::shown(item.name), Qt::ElideMiddle, line.width() - 6);
        const QRectF pill(line.left(), line.top(), std::min(line.width(), metrics.horizontalAdvance(name) + 6), line.height());
        if (selected) {
            QPainterPath shape;
            const double radius = 4 * palette.roundness;
            shape.addRoundedRect(pill, radius, radius);
            painter.fillPath(shape, ViewColours::readable(palette.accent.color(), palette.onAccent.color()));
        }
        painter.setPen(selected ? palette.onAccent.color() : (palette.text ? palette.text->color() : QColor(Qt::black)));
        painter.drawText(pill.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
    }
    const QColor secondary = palette.secondaryText ? palette.secondaryText->color() : QColor(0x80, 0x80, 0x80);
    painter.setPen(secondary);
    // The line moves down before each text, so the kind and detail keep their places even while
    // the name is left out for editing.
    for (const QString &text : {kindLine(item), detailLine(item)}) {
        line.translate(0, line.height());
        painter.drawText(line.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(text, Qt::ElideRight, line.width() - 6));
    }
    painter.restore();
}

}
