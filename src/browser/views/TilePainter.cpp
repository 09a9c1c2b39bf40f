/*
 * Lays out and paints the cards and section headers of the icon grid. Metrics::of turns an icon
 * size into fonts and tile sizes, its rect functions split a tile into icon, well, name and
 * buttons, and the paint functions draw by the same spacings, so a margin changed in one has to
 * change in the others. A file card is built from the bottom up: cached background, picture, name
 * strip, then cached corners and outline. chromeFor and kindPagePixmap return references into
 * static caches, which hold until a later call adds an entry or clears the cache. The caches are
 * unlocked and hold pixmaps, so painting belongs on the GUI thread. Thumbnails arrive as ready
 * images; nothing here loads them.
 */
#include "browser/views/TilePainter.h"

#include "browser/model/InstalledFeatures.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/ElidedTexts.h"
#include "browser/views/FolderCaptions.h"
#include "browser/views/ItemNames.h"
#include "browser/views/SizeText.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "platform/Symbols.h"
#include "settings/FolderIcon.h"
#include "settings/FolderStyle.h"
#include "settings/FolderSymbols.h"
#include "settings/SystemFolderIcon.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace TilePainter {

namespace {

// These three enter both the tile sizes in Metrics::of and the rects cut from a tile, so the tile
// grows with them and the parts still fit.
constexpr qreal kCardPadding = 6;
constexpr qreal kIconToName = 6;
constexpr qreal kNameToCaption = 2;

qreal lineHeight(const QFont &font)
{
    return std::ceil(QFontMetricsF(font).lineSpacing());
}

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 with a
// factor of 0.1 ends at 0.05.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(colour.alphaF() * alpha);
    return colour;
}

// The corner radius of a name pill, which follows the theme's roundness but has a floor that
// shrinks with it. With base 16 and cut 6, roundness 1 gives 10, roundness 0.5 gives max(2, 2) =
// 2, and roundness 0 gives max(-6, 0) = 0, so square themes get square pills and the radius is not
// negative.
qreal pillRadius(const ViewLook &look, qreal base, qreal cut)
{
    return std::max(base * look.roundness - cut, 4 * look.roundness);
}

// Text with a soft shadow under it, as written on a folder's face.
void drawFaceText(QPainter &painter, const QRectF &rect, int flags, const QString &text, const QFont &font,
                  const QColor &ink, const QColor &shadow)
{
    painter.setFont(font);
    // A fully transparent shadow skips the second text drawing; paintFace relies on this for dark
    // ink.
    if (shadow.alpha() > 0) {
        painter.setPen(shadow);
        painter.drawText(rect.translated(0, 1), flags, text);
    }
    painter.setPen(ink);
    painter.drawText(rect, flags, text);
}

// The parts of a card that are the same for every card of one size: drawn once into
// pixmaps and then copied, since large antialiased shapes are the dearest thing a grid
// paints. `under` lies below a card's content (shadow, body, well); `over` above it (the
// view's background outside the rounded corners, the outline and the selection ring).
struct Chrome {
    QPixmap under;
    QPixmap over;
};

// Builds or finds the two pixmaps for a card. The returned reference points into the cache, so it
// is for painting the current card and must not be kept across another call, which may clear or
// rehash the table. `wellHeight` matters for file cards; folder cards pass 0.
const Chrome &chromeFor(const QSizeF &size, qreal radius, qreal wellHeight, bool selected, bool fileCard,
                        const ViewLook &look)
{
    static QHash<QString, Chrome> cache;
    const QColor background = look.content.isValid() ? look.content : look.window;
    // The key has to name every input the drawing below reads, the colours and the pixel ratio
    // included. A new colour or size used in the drawing but left out here would show stale
    // pixmaps after a theme or screen change.
    const QString key = QStringLiteral("%1x%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(wellHeight)
                            .arg(selected)
                            .arg(fileCard)
                            .arg(look.card.rgba())
                            .arg(look.cardWell.rgba())
                            .arg(background.rgba())
                            .arg(look.accent.rgba())
                            .arg(look.primary.rgba())
                            .arg(look.devicePixelRatio);
    auto found = cache.find(key);
    if (found != cache.end())
        return *found;
    // Resizing the view makes a new key per width, so old entries pile up. The whole table is
    // dropped once it holds 65, and the cards in view fill it again as they are painted.
    if (cache.size() > 64)
        cache.clear();
    // The pixmaps are allocated in device pixels and tagged with the ratio, so the painters below
    // work in points. One spare pixel each way covers rounding: a 100 × 120 card at ratio 1.5
    // needs 150 × 181.5 with the shadow row and gets 151 × 183.
    const qreal dpr = look.devicePixelRatio;
    const QRectF card(QPointF(0, 0), size);
    // One point of room below for the shadow.
    const QSize pixels = (QSizeF(size.width(), size.height() + 1) * dpr).toSize() + QSize(1, 1);
    Chrome chrome;
    chrome.under = QPixmap(pixels);
    chrome.under.setDevicePixelRatio(dpr);
    chrome.under.fill(Qt::transparent);
    {
        // The painter has its own block so that it has finished with the pixmap before the pixmap
        // is copied into the cache.
        QPainter p(&chrome.under);
        p.setRenderHint(QPainter::Antialiasing);
        if (fileCard) {
            // Drawn before the clip is set, and one point lower than the body. The body then
            // covers all of it but a thin edge at the bottom, which is what remains visible as the
            // shadow.
            NameText::fillRounded(p, card.translated(0, 1), radius, QColor(0, 0, 0, 13));
            QPainterPath shape;
            shape.addRoundedRect(card, radius, radius);
            // The body and the well are plain rectangles; the clip gives them the rounded corners.
            p.setClipPath(shape);
            p.fillRect(card, look.card);
            p.fillRect(QRectF(0, 0, size.width(), wellHeight), look.cardWell);
        } else if (selected) {
            // A selected folder has no card body, just a faint tint behind the icon and name.
            NameText::fillRounded(p, card, radius, withAlpha(look.primary, 0.08));
        }
    }
    chrome.over = QPixmap(pixels);
    chrome.over.setDevicePixelRatio(dpr);
    chrome.over.fill(Qt::transparent);
    {
        QPainter p(&chrome.over);
        p.setRenderHint(QPainter::Antialiasing);
        if (fileCard) {
            // The rectangle minus the rounded shape leaves the four corner pieces, filled with the
            // view's background. They hide the square corners of a picture or tint painted between
            // the two pixmaps, so paintFileCard needs no antialiased clip for each card.
            QPainterPath outside;
            outside.addRect(card);
            QPainterPath shape;
            shape.addRoundedRect(card, radius, radius);
            p.fillPath(outside.subtracted(shape), background);
            QColor outline = look.primary;
            // Sets the alpha outright, unlike withAlpha, so the outline has the same strength
            // whatever alpha the primary colour carries.
            outline.setAlphaF(0.09);
            NameText::strokeRoundedInside(p, card, radius, 1, outline);
        }
        // Comes after the outline so the wider ring covers it.
        if (selected)
            NameText::strokeRoundedInside(p, card, radius, 2.5, look.accent);
    }
    return *cache.insert(key, chrome);
}

// The page-shaped kind icons, drawn once per kind, extension and size.
const QPixmap &kindPagePixmap(FileCategory category, const QString &extension, qreal size, const ViewLook &look);

}

// The fonts must be set before the heights, which are measured from them. The result holds no
// position; the rect functions take a tile and work from its edges.
Metrics Metrics::of(IconSize size)
{
    Metrics m;
    m.spec = IconGrid::spec(size);
    m.label = ViewLook::font(m.spec.labelSize);
    m.caption = ViewLook::font(10);
    const bool compact = m.spec.compactCard;
    // A mini card takes the label size even when it is also compact, because that test comes
    // first.
    m.fileName = ViewLook::font(m.spec.miniCard ? m.spec.labelSize : compact ? 12 : 13, QFont::Medium);
    m.fileSubtitle = ViewLook::font(compact ? 10.5 : 11.5);
    m.header = ViewLook::captionFont();
    const qreal w = m.spec.folderWidth;
    // The extra width is for the text, which may be wider than the icon: 8 for the label in
    // folderLabelRect, or 14 for the caption under the name in paintFolderCard. A 100-point folder
    // gives 100 + 8 + 12 = 120, or 126 with the caption.
    m.folderTileWidth = w + (m.spec.countUnderName ? 14 : 8) + 2 * kCardPadding;
    // Room for the full number of name lines is reserved even for short names, so tiles of one
    // size share one height and the caption sits at the same level in each.
    m.folderTileHeight = kCardPadding + 0.88 * w + kIconToName + lineHeight(m.label) * IconGrid::kNameLines
        + (m.spec.countUnderName ? kNameToCaption + lineHeight(m.caption) : 0) + kCardPadding;
    if (m.spec.miniCard) {
        // Mini cards have a name and no icon or subtitle below the well. The 6 above the name is
        // the same 6 as in fileNameRect.
        m.fileTileHeight = m.spec.previewHeight + 6 + lineHeight(m.fileName) + 7;
    } else {
        // The strip below the well is as high as the taller of the two text lines and the kind
        // icon. With lines of 16 and 14 the text is 32, more than the 30 of the icon, so a regular
        // card adds 9 + 32 + 10 = 51 to the preview height.
        const qreal text = lineHeight(m.fileName) + 2 + lineHeight(m.fileSubtitle);
        const qreal icon = compact ? 24 : 30;
        m.fileTileHeight = m.spec.previewHeight + (compact ? 7 + 8 : 9 + 10) + std::max(text, icon);
    }
    // Measured with the bold weight that paintSectionHeader uses for the title, and never below 16
    // points.
    QFont bold = m.header;
    bold.setWeight(QFont::DemiBold);
    m.headerHeight = std::max(lineHeight(bold), 16.0);
    return m;
}

QRectF Metrics::folderIconRect(const QRectF &tile) const
{
    const qreal w = spec.folderWidth;
    return QRectF(tile.center().x() - w / 2, tile.top() + kCardPadding, w, 0.88 * w);
}

QRectF Metrics::folderLabelRect(const QRectF &tile) const
{
    const qreal w = spec.folderWidth + 8;
    // Repeats the sums of folderTileHeight from the top down: a 100-point folder starts its label
    // 6 + 88 + 6 = 100 points below the tile's top.
    const qreal top = tile.top() + kCardPadding + 0.88 * spec.folderWidth + kIconToName;
    return QRectF(tile.center().x() - w / 2, top, w, lineHeight(label) * IconGrid::kNameLines);
}

// The area around the info symbol that paintFace draws, empty when the size shows no details. At
// scale 1 it is 21 points square around a 17-point symbol: the right edges meet, with 4 points
// more on the left and 2 above and below. `systemLook` has to be the value systemLook() gives for
// the look being painted, or the two use different faces.
QRectF Metrics::folderInfoRect(const QRectF &tile, bool systemLook) const
{
    if (!spec.showsDetails)
        return {};
    const QRectF icon = folderIconRect(tile);
    const qreal scale = FolderCaptions::cardScale(spec.folderWidth);
    const QRectF face = FolderCaptions::faceRect(systemLook, spec.folderWidth, SystemFolderIcon::faceRect())
                            .translated(icon.topLeft());
    const qreal side = 17 * scale + 4;
    return QRectF(face.right() - 11 * scale - side, face.top() + 11 * scale - 2, side, side);
}

QRectF Metrics::fileWellRect(const QRectF &tile) const
{
    return QRectF(tile.left(), tile.top(), tile.width(), spec.previewHeight);
}

// The name's line, placed so that name and subtitle are centred as a pair beside the kind icon.
// paintFileCard hangs the subtitle from the bottom of this rect, so moving it moves both.
QRectF Metrics::fileNameRect(const QRectF &tile) const
{
    const qreal top = tile.top() + spec.previewHeight;
    if (spec.miniCard)
        return QRectF(tile.left() + 4, top + 6, tile.width() - 8, lineHeight(fileName));
    const bool compact = spec.compactCard;
    const qreal padTop = compact ? 7 : 9;
    // Edge gap, icon box and gap to the text: 8 + 26 + 6 = 40 on a regular card, 6 + 21 + 5 = 32
    // on a compact one. The first two numbers appear again as the icon box in paintFileCard.
    const qreal leading = (compact ? 6 : 8) + (compact ? 21 : 26) + (compact ? 5 : 6);
    // The same on the right for the menu button, 6 + 24 + 6 = 36 or 4 + 20 + 5 = 29, with the gap
    // and width that fileMenuRect uses.
    const qreal trailing = (compact ? 4 : 6) + (compact ? 20 : 24) + (compact ? 5 : 6);
    const qreal area = tile.bottom() - top - padTop - (compact ? 8 : 10);
    const qreal text = lineHeight(fileName) + 2 + lineHeight(fileSubtitle);
    // When the icon is the taller part, the text moves down by half the difference: text of 28 in
    // an area of 30 starts 1 point lower. The floor of 0 keeps text that is too tall from sliding
    // up into the well.
    const qreal y = top + padTop + std::max<qreal>(0, (area - text) / 2);
    return QRectF(tile.left() + leading, y, tile.width() - leading - trailing, lineHeight(fileName));
}

// Empty on mini cards, which have no button. Otherwise 24 points high and centred in the strip
// below the well.
QRectF Metrics::fileMenuRect(const QRectF &tile) const
{
    if (spec.miniCard)
        return {};
    const bool compact = spec.compactCard;
    const qreal width = compact ? 20 : 24;
    const qreal top = tile.top() + spec.previewHeight;
    const qreal right = tile.right() - (compact ? 4 : 6);
    return QRectF(right - width, top + (tile.bottom() - top) / 2 - 12, width, 24);
}

qreal Metrics::renameFontSize(bool fileCard) const
{
    return fileCard ? spec.renameFontSize : spec.labelSize;
}

// A symbol picked for the folder wins over the automatic one. The result is empty when neither
// exists, and callers then draw no symbol.
QString folderSymbol(const FileItem &item)
{
    if (!item.pickedSymbol().isEmpty())
        return item.pickedSymbol();
    return FolderSymbols::automaticFolderSymbol(item.url(), item.name, item.contents()).first.value_or(QString());
}

// No picked colour gives no palette, which leaves the choice to FolderIcon. A colour exactly equal
// to kPurple takes the ready-made palette; others have theirs derived from the base colour.
std::optional<FolderPalette> folderPalette(std::optional<quint32> pickedColour)
{
    if (!pickedColour)
        return std::nullopt;
    if (*pickedColour == ThemePalette::kPurple)
        return FolderPalette::purple();
    return FolderPalette::fromBase(*pickedColour);
}

// A theme with flat folders overrides the file manager style, so this is false there even when
// that style is set.
bool systemLook(const ViewLook &look)
{
    return FolderStyles::current() == FolderStyle::fileManager && !look.palette.flatFolders;
}

namespace {

// The facts on a folder's face: a count at the top, a caption at the bottom.
void paintFace(QPainter &painter, const QRectF &icon, const QString &count, const QString &caption,
               bool withInfo, bool groupShadow, const Metrics &m, const ViewLook &look)
{
    const qreal w = m.spec.folderWidth;
    const qreal scale = FolderCaptions::cardScale(w);
    const bool system = systemLook(look);
    // Wider than systemLook: flat folders get dark ink too, although they do not use the system
    // icon's face.
    const bool darkInk = look.palette.flatFolders || FolderStyles::current() == FolderStyle::fileManager;
    const QColor ink = darkInk ? QColor(Qt::black) : QColor(Qt::white);
    QColor shadow = groupShadow ? QColor(0, 0, 0) : QColor::fromRgbF(0.12f, 0.06f, 0.35f);
    // Dark ink gets no shadow. An alpha of 0 makes drawFaceText leave it out.
    shadow.setAlphaF(darkInk ? 0 : (groupShadow ? 0.35 : 0.45));
    const QRectF face = FolderCaptions::faceRect(system, w, SystemFolderIcon::faceRect()).translated(icon.topLeft());
    // Insets of the text from the face. The right and top ones, 11 × scale, are also used in
    // folderInfoRect, which must follow if they change.
    const QRectF inner = face.adjusted(13 * scale, 11 * scale, -11 * scale, -10 * scale);
    painter.save();
    QFont countFont = ViewLook::font(13 * scale, QFont::DemiBold);
    // Width kept free at the right of the count so that a long count is cut before it reaches the
    // info symbol: 23 points at scale 1.
    const qreal infoSide = withInfo ? 17 * scale + 6 : 0;
    const QRectF countRect(inner.left(), inner.top(), inner.width() - infoSide, lineHeight(countFont));
    drawFaceText(painter, countRect, Qt::AlignLeft | Qt::AlignTop,
                 QFontMetricsF(countFont).elidedText(count, Qt::ElideRight, countRect.width()), countFont, ink, shadow);
    if (withInfo) {
        const int side = int(std::round(17 * scale));
        const QPixmap info = Symbols::pixmap(QStringLiteral("info.circle"), side, ink, look.devicePixelRatio);
        painter.drawPixmap(QPointF(inner.right() - side, inner.top()), info);
    }
    if (!caption.isEmpty()) {
        QFont captionFont = ViewLook::font(10.5 * scale);
        const qreal h = lineHeight(captionFont);
        const QRectF captionRect(inner.left(), inner.bottom() - h, inner.width(), h);
        drawFaceText(painter, captionRect, Qt::AlignLeft | Qt::AlignBottom,
                     QFontMetricsF(captionFont).elidedText(caption, Qt::ElideRight, captionRect.width()), captionFont,
                     ink, shadow);
    }
    painter.restore();
}

// The glass symbol on a bare folder at the small size.
void paintCompactSymbol(QPainter &painter, const QRectF &icon, const QString &symbol, const ViewLook &look, qreal w)
{
    // The same choice of ink as in paintFace, here with a translucent tint.
    const bool darkInk = look.palette.flatFolders || FolderStyles::current() == FolderStyle::fileManager;
    QColor tint = darkInk ? QColor(0, 0, 0) : QColor(255, 255, 255);
    tint.setAlphaF(darkInk ? 0.45 : 0.6);
    // Never below 6 points: a folder 64 wide gives 10, while one 30 wide would give 5 and gets 6.
    const int side = std::max(6, int(std::round(0.16 * w)));
    const QRectF face = FolderCaptions::faceRect(systemLook(look), w, SystemFolderIcon::faceRect());
    // The face rect is relative to the icon, so the icon's corner is added. The symbol's centre
    // lies 36/53, about two thirds, of the way down the face.
    const QPointF centre = icon.topLeft() + QPointF(w / 2, face.top() + face.height() * 36 / 53);
    const QRectF target(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
    if (!darkInk) {
        const QPixmap shade = Symbols::pixmap(symbol, side, QColor(0, 0, 0, 51), look.devicePixelRatio);
        painter.drawPixmap(target.translated(0, w / 160), shade, QRectF(QPointF(0, 0), shade.deviceIndependentSize()));
    }
    const QPixmap glyph = Symbols::pixmap(symbol, side, tint, look.devicePixelRatio);
    painter.drawPixmap(target, glyph, QRectF(QPointF(0, 0), glyph.deviceIndependentSize()));
}

void paintNameLabel(QPainter &painter, const QRectF &frame, const QString &name, bool selected, const Metrics &m,
                    const ViewLook &look)
{
    // Wrapped to 8 points less than the frame, which matches the 4-point inset on each side when
    // the lines are drawn. If the two differ, wrapped lines no longer fit their space.
    const QStringList lines = NameText::lines(ItemNames::breakableName(name), m.label, frame.width() - 8,
                                              IconGrid::kNameLines);
    const QFontMetricsF metrics(m.label);
    if (selected) {
        const qreal radius = pillRadius(look, 16, 6);
        qreal y = frame.top();
        // One pill per line, each as wide as its own text plus 8 and at most as wide as the frame.
        // A pill is 3 points higher than the line step, so neighbouring pills overlap by 3 and
        // read as one shape.
        for (const QString &line : lines) {
            const qreal width = std::min(frame.width(), metrics.horizontalAdvance(line) + 8);
            const QRectF pill(frame.center().x() - width / 2, y - 1.5, width, metrics.lineSpacing() + 3);
            NameText::fillRounded(painter, pill, std::min(radius, pill.height() / 2), look.selection);
            y += metrics.lineSpacing();
        }
    }
    NameText::drawLines(painter, frame.adjusted(4, 0, -4, 0), lines, m.label, selected ? look.onAccent : look.primary,
                        true);
}

}

// Paints from the back to the front: selection tint, folder, symbol, facts, name, caption,
// selection ring. The painter's state is not saved here, so its font and pen may differ after the
// call.
void paintFolderCard(QPainter &painter, const QRectF &tile, const FileItem &item, bool selected, bool hovered,
                     bool editing, const Metrics &m, const ViewLook &look)
{
    const qreal w = m.spec.folderWidth;
    const qreal radius = 16 * look.roundness;
    // An unselected folder has no chrome and skips the cache. The pointer stays good to the end of
    // the function because nothing in between calls chromeFor again.
    const Chrome *chrome = selected ? &chromeFor(tile.size(), radius, 0, true, false, look) : nullptr;
    if (chrome)
        painter.drawPixmap(tile.topLeft(), chrome->under);
    const QRectF icon = m.folderIconRect(tile);
    // With facts on the face or under the name, the symbol is handed to FolderIcon; on a bare
    // small folder it is drawn by paintCompactSymbol instead. Exactly one of the two receives it,
    // so it is not drawn twice.
    const bool facts = m.spec.showsDetails || m.spec.countUnderName;
    const QString symbol = folderSymbol(item);
    FolderIcon folder;
    folder.width = w;
    folder.palette = folderPalette(item.pickedColour());
    folder.symbol = facts ? symbol : QString();
    folder.flat = look.palette.flatFolders;
    folder.devicePixelRatio = look.devicePixelRatio;
    folder.paint(&painter, icon.topLeft());
    if (!facts && !symbol.isEmpty())
        paintCompactSymbol(painter, icon, symbol, look, w);
    // The count is shown either on the face or under the name, not both.
    if (!m.spec.countUnderName) {
        paintFace(painter, icon, FolderCaptions::countText(item),
                  m.spec.showsDetails ? FolderCaptions::sizeCaption(item) : QString(),
                  // The info button shows the folder in the preview pane.
                  m.spec.showsDetails && InstalledFeatures::has(InstalledFeatures::Feature::previewPane), false, m,
                  look);
    }
    const QRectF label = m.folderLabelRect(tile);
    // At sizes with the count under the name, a selected or hovered card leaves its label out;
    // paintWholeNamePill can draw the full name for the same label rect. While the name is being
    // edited neither is wanted, as an editor takes that place.
    const bool pillShown = m.spec.countUnderName && (selected || hovered) && !editing;
    if (!editing && !pillShown)
        paintNameLabel(painter, label, PathText::shown(item.name), selected, m, look);
    if (m.spec.countUnderName) {
        const QRectF captionRect(tile.center().x() - (w + 14) / 2, label.bottom() + kNameToCaption, w + 14,
                                 lineHeight(m.caption));
        // `whole` serves to measure the full caption and `cut` to shorten it. If the full caption
        // is wider than the rect, the short caption is used instead, and that one is cut in the
        // middle if it is still too wide. Both objects are static and shared by all folder cards.
        static ElidedTexts whole(Qt::ElideNone);
        static ElidedTexts cut(Qt::ElideMiddle);
        const QString caption = FolderCaptions::captionUnderName(item, m.spec.sizeUnderName);
        painter.setFont(m.caption);
        painter.setPen(look.secondary);
        painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop,
                         whole.advance(caption, m.caption, captionRect.width()) > captionRect.width()
                             ? cut.elided(FolderCaptions::shortCaptionUnderName(item), m.caption, captionRect.width())
                             : caption);
    }
    if (chrome)
        painter.drawPixmap(tile.topLeft(), chrome->over);
}

// Like a folder card, but without selection, hover, editing or an info symbol, and with a palette
// that always comes from the group's base colour.
void paintGroupCard(QPainter &painter, const QRectF &tile, const FileGroup &group, qint64 total, const Metrics &m,
                    const ViewLook &look)
{
    const QRectF icon = m.folderIconRect(tile);
    const bool facts = m.spec.showsDetails || m.spec.countUnderName;
    FolderIcon folder;
    folder.width = m.spec.folderWidth;
    folder.palette = FolderPalette::fromBase(group.paletteBase);
    folder.symbol = facts ? group.symbol : QString();
    folder.flat = look.palette.flatFolders;
    folder.devicePixelRatio = look.devicePixelRatio;
    folder.paint(&painter, icon.topLeft());
    if (!facts && !group.symbol.isEmpty())
        paintCompactSymbol(painter, icon, group.symbol, look, m.spec.folderWidth);
    const QString files = Counts::files(group.items.size());
    if (!m.spec.countUnderName) {
        // A total of 0 leaves the size caption out instead of showing a size of zero.
        paintFace(painter, icon, files, m.spec.showsDetails && total > 0 ? SizeText::byteCount(total) : QString(), false,
                  true, m, look);
    }
    const QRectF label = m.folderLabelRect(tile);
    paintNameLabel(painter, label, group.title, false, m, look);
    if (m.spec.countUnderName) {
        const QRectF captionRect(tile.left(), label.bottom() + kNameToCaption, tile.width(), lineHeight(m.caption));
        painter.setFont(m.caption);
        painter.setPen(look.secondary);
        painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop, files);
    }
}

// Also checked in paintFileCard, so an image passed for one of these kinds is ignored and the card
// shows its icon.
bool showsThumbnail(const FileItem &item)
{
    return item.category != FileCategory::installers && item.category != FileCategory::archives
        && item.category != FileCategory::downloading && !item.isFolder;
}

// Splits the kinds into pictures that are cropped to cover the well and the rest, which are shown
// as a page with a margin. It decides both the size asked for and the way of drawing, so the two
// stay matched.
bool fillsWell(const FileItem &item)
{
    return item.category == FileCategory::images || item.category == FileCategory::screenshots
        || item.category == FileCategory::videos;
}

// Rounds up to steps of 40, so small changes of the card width ask for the same thumbnail size:
// 121 to 160 all give 160. Rounding up also means the size asked for is not narrower than the
// well.
qreal thumbnailBucket(qreal width)
{
    return std::ceil(width / 40.0) * 40.0;
}

// A well 150 wide falls in bucket 160: a picture asks for 160 × 240, a page for 132 × 160. The 28
// is the 14-point margin on both sides, and the floor of 40 keeps the narrowest bucket from asking
// for 12.
QSizeF thumbnailRequest(const FileItem &item, qreal wellWidth)
{
    const qreal b = thumbnailBucket(wellWidth);
    if (fillsWell(item))
        return {b, 1.5 * b};
    return {std::max<qreal>(40, b - 28), b};
}

void paintKindPage(QPainter &painter, const QRectF &box, FileCategory category, const QString &extension, qreal size,
                   const ViewLook &look)
{
    const qreal w = 0.78 * size;
    const QRectF page(box.center().x() - w / 2, box.center().y() - size / 2, w, size);
    const qreal fold = w * 0.3;
    // The page outline with its top right corner cut off diagonally, so the fold drawn below has a
    // place.
    QPainterPath path;
    path.moveTo(page.topLeft());
    path.lineTo(page.right() - fold, page.top());
    path.lineTo(page.right(), page.top() + fold);
    path.lineTo(page.bottomRight());
    path.lineTo(page.bottomLeft());
    path.closeSubpath();
    const QColor tint = FileCategories::tint(category).resolved(look.dark);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(tint, 0.9), 1));
    painter.setBrush(look.dark ? QColor(0x3A3A3E) : QColor(Qt::white));
    painter.drawPath(path);
    // Left open on purpose in its diagonal: filling closes the triangle by itself, and that edge
    // is already stroked as part of the page outline.
    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    painter.drawPath(corner);
    if (!extension.isEmpty()) {
        QFont font = ViewLook::font(std::max(5.0, size * 0.22), QFont::Bold);
        painter.setFont(font);
        // The band starts 0.42 × size above the bottom and is 0.3 × size high, so 0.12 × size of
        // page shows below it. At 64 points that is a band of 19.2 with 7.7 below. The 1-point
        // inset leaves the outline visible at the sides.
        const QRectF band(page.left() + 1, page.bottom() - size * 0.42, page.width() - 2, size * 0.3);
        painter.fillRect(band, tint);
        painter.setPen(Qt::white);
        painter.drawText(band, Qt::AlignCenter,
                         QFontMetricsF(font).elidedText(extension.toUpper(), Qt::ElideRight, band.width()));
    }
    painter.restore();
}

QRectF linkBadgeRect(const QRectF &icon, qreal side)
{
    return QRectF(icon.left(), icon.bottom() - side, side, side);
}

void paintLinkBadge(QPainter &painter, const QRectF &icon, qreal side, const ViewLook &look)
{
    const QRectF badge = linkBadgeRect(icon, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 0.75));
    painter.setBrush(Qt::white);
    // Half a point inwards, because the 0.75 pen reaches 0.375 beyond the path and would otherwise
    // spill out of the badge rect.
    painter.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
    const int glyph = std::max(6, int(side * 0.62));
    const QPixmap arrow = Symbols::pixmap(QStringLiteral("arrowshape.turn.up.right"), glyph, QColor(0x23, 0x26, 0x29),
                                          look.devicePixelRatio);
    // The size in points, needed for centring; the pixmap's own size counts device pixels.
    const QSizeF size = QSizeF(arrow.size()) / arrow.devicePixelRatio();
    painter.drawPixmap(QPointF(badge.center().x() - size.width() / 2, badge.center().y() - size.height() / 2), arrow);
    painter.restore();
}

// A null or empty `thumbnail` is fine and gives the icon instead. The order matters: picture,
// badge, tint and text go between the two chrome pixmaps, and `over` must come last.
void paintFileCard(QPainter &painter, const QRectF &tile, const FileItem &item, bool selected, bool editing,
                   const QImage &thumbnail, const Metrics &m, const ViewLook &look)
{
    const qreal radius = 12 * look.roundness;
    const QRectF well = m.fileWellRect(tile);
    const Chrome &chrome = chromeFor(tile.size(), radius, well.height(), selected, true, look);
    painter.save();
    painter.drawPixmap(tile.topLeft(), chrome.under);

    const bool drawThumb = !thumbnail.isNull() && thumbnail.width() > 0 && thumbnail.height() > 0
        && showsThumbnail(item);
    if (drawThumb) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF t = thumbnail.deviceIndependentSize();
        // The crops below are worked out in points, but drawImage takes its source rect in image
        // pixels. An image 512 pixels wide with ratio 2 is 256 points wide, so the factor is 2.
        const qreal pixelsPerPoint = thumbnail.width() / std::max<qreal>(1, t.width());
        if (fillsWell(item)) {
            // Filled and cropped: the part of the picture that covers the well.
            const QSizeF shown = well.size().scaled(t, Qt::KeepAspectRatio);
            // `shown` is the largest rect of the well's shape that fits in the picture, and it is
            // taken from the middle. For a 160 × 120 well and a 400 × 200 picture it is 266.7 ×
            // 200, so 66.7 is cut from the left and the right.
            const QRectF source((t.width() - shown.width()) / 2, (t.height() - shown.height()) / 2, shown.width(),
                                shown.height());
            painter.drawImage(well, thumbnail,
                              QRectF(source.topLeft() * pixelsPerPoint, source.size() * pixelsPerPoint));
        } else {
            QRectF target;
            QRectF source(QPointF(0, 0), t);
            // Clearly wide pages are fitted whole inside a 14-point margin. Upright and nearly
            // square ones go to the other branch, where they get a fixed width and may run out of
            // the well at the bottom.
            if (t.width() > 1.1 * t.height()) {
                const QSizeF fitted = t.scaled(well.adjusted(14, 14, -14, -14).size(), Qt::KeepAspectRatio);
                target = QRectF(well.center().x() - fitted.width() / 2, well.center().y() - fitted.height() / 2,
                                fitted.width(), fitted.height());
            } else {
                const qreal width = 0.72 * well.width();
                const qreal height = t.height() / std::max<qreal>(1, t.width()) * width;
                target = QRectF(well.center().x() - width / 2, well.top() + 14, width, height);
                // A tall page is cut at the well's bottom.
                if (target.bottom() > well.bottom()) {
                    // Source and target lose the same share, so the page is cut and not squashed.
                    // In a 160 × 120 well a 200 × 280 page is drawn 115.2 × 161.3 from 14 down;
                    // 106 / 161.3 = 0.657 of it fits, so the upper 184 of its 280 points are used.
                    const qreal kept = (well.bottom() - target.top()) / target.height();
                    source.setHeight(t.height() * kept);
                    target.setBottom(well.bottom());
                }
            }
            painter.fillRect(target.translated(0, 1).adjusted(-1, 0, 1, 1), QColor(0, 0, 0, 30));
            painter.drawImage(target, thumbnail,
                              QRectF(source.topLeft() * pixelsPerPoint, source.size() * pixelsPerPoint));
            painter.setPen(QPen(QColor(0, 0, 0, 26), 0.5));
            painter.setBrush(Qt::NoBrush);
            // Inset by half the pen width, so the line lies on the picture's edge and not outside
            // it.
            painter.drawRect(target.adjusted(0.25, 0.25, -0.25, -0.25));
        }
    } else {
        // No usable thumbnail: the system's icon for the file name is used, and the drawn page
        // stands in when there is none.
        const qreal side = m.spec.miniCard ? 32 : m.spec.compactCard ? 48 : 64;
        const QIcon icon = SystemFolderIcon::fileIconForName(item.name);
        const QRectF target(well.center().x() - side / 2, well.center().y() - side / 2, side, side);
        if (!icon.isNull())
            icon.paint(&painter, target.toAlignedRect());
        else
            painter.drawPixmap(target.topLeft(), kindPagePixmap(item.category, QFileInfo(item.name).suffix(), side, look));
    }
    if (item.isSymbolicLink) {
        const qreal side = m.spec.miniCard ? 12 : 18;
        paintLinkBadge(painter, well.adjusted(8, 8, -8, -8), side, look);
    }

    // The name area.
    const QRectF area(tile.left(), well.bottom(), tile.width(), tile.bottom() - well.bottom());
    // A plain rectangle under the text. Its square bottom corners are covered when `over` is
    // drawn.
    if (selected)
        painter.fillRect(area, withAlpha(look.accent, 0.1));
    const QRectF nameRect = m.fileNameRect(tile);
    // Just the name gives way to the editor; the subtitle, icon and menu dots are still painted.
    if (!editing) {
        static ElidedTexts names(Qt::ElideMiddle);
        const QString shown = PathText::shown(item.name);
        // The 8 is the 4-point inset on each side used when the name is drawn below.
        const QString name = names.elided(shown, m.fileName, nameRect.width() - 8);
        if (selected) {
            const qreal width = std::min(nameRect.width(), names.advance(shown, m.fileName, nameRect.width() - 8) + 8);
            const QRectF pill(nameRect.left(), nameRect.top() - 1.5, width, nameRect.height() + 3);
            // Capped at half the height, beyond which the corners would overlap. At roundness 1
            // the wanted radius is 6, or 8 on mini cards.
            NameText::fillRounded(painter, pill, std::min(pill.height() / 2,
                                                          pillRadius(look, 12, m.spec.miniCard ? 4 : 6)),
                                  look.selection);
        }
        painter.setFont(m.fileName);
        painter.setPen(selected ? look.onAccent : look.primary);
        painter.drawText(nameRect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    if (!m.spec.miniCard) {
        const bool compact = m.spec.compactCard;
        const qreal iconSize = compact ? 24 : 30;
        // Narrower than the icon's pixmap, which is 24 or 30 wide. The page in it takes just 0.78
        // of that, 18.7 or 23.4, so the visible part fits the box and the clear margins hang over.
        const QRectF iconBox(tile.left() + (compact ? 6 : 8), area.top(), compact ? 21 : 26, area.height());
        // A reference into the cache, used at once and not kept past the next call.
        const QPixmap &page = kindPagePixmap(item.category, QFileInfo(item.name).suffix(), iconSize, look);
        painter.drawPixmap(QPointF(iconBox.center().x() - iconSize / 2, iconBox.center().y() - iconSize / 2), page);
        const QString subtitle = ItemNames::shortKind(item.kind) + QStringLiteral(" · ")
            + SizeText::itemSize(item.size, item.isDirectoryOnDisk);
        const QRectF subtitleRect(nameRect.left() + 4, nameRect.bottom() + 2, nameRect.width() - 8,
                                  lineHeight(m.fileSubtitle));
        painter.setFont(m.fileSubtitle);
        painter.setPen(look.secondary);
        static ElidedTexts subtitles(Qt::ElideRight);
        painter.drawText(subtitleRect, Qt::AlignLeft | Qt::AlignVCenter,
                         subtitles.elided(subtitle, m.fileSubtitle, subtitleRect.width()));
        // The "More" button opens the item menu, so it shows only when the program has one.
        if (BrowserHooks::menuFiller()) {
            // The space for this button is part of the name's trailing margin even when no dots
            // are drawn, so the text has the same width either way.
            const QRectF menu = m.fileMenuRect(tile);
            const int glyph = 13;
            const QPixmap dots =
                Symbols::pixmap(QStringLiteral("ellipsis"), glyph, look.secondary, look.devicePixelRatio);
            painter.drawPixmap(QRectF(menu.center().x() - glyph / 2.0, menu.center().y() - glyph / 2.0, glyph, glyph),
                               dots, QRectF(QPointF(0, 0), dots.deviceIndependentSize()));
        }
    }
    painter.drawPixmap(tile.topLeft(), chrome.over);
    painter.restore();
}

namespace {

// The extension is lowered in the key because the page shows it in capitals anyway, so "PDF" and
// "pdf" share an entry. Theme darkness is in the key since it changes both the paper and the tint.
// Anything else that paintKindPage comes to read from `look` has to be added.
const QPixmap &kindPagePixmap(FileCategory category, const QString &extension, qreal size, const ViewLook &look)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QString::number(int(category)) + QLatin1Char('|') + extension.toLower() + QLatin1Char('|')
        + QString::number(size) + QLatin1Char('|') + QString::number(look.dark) + QLatin1Char('|')
        + QString::number(look.devicePixelRatio);
    auto found = cache.find(key);
    if (found != cache.end())
        return *found;
    // Extensions are open-ended, so the table is emptied once it has passed 256 entries;
    // references given out before then are no longer valid.
    if (cache.size() > 256)
        cache.clear();
    QPixmap pixmap((QSizeF(size, size) * look.devicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(look.devicePixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paintKindPage(painter, QRectF(0, 0, size, size), category, extension, size, look);
    }
    return *cache.insert(key, pixmap);
}

}

// Wraps at the same width as paintNameLabel, so the text does not shift sideways when it replaces
// the label. The height follows the number of lines, so the pill can reach below `labelRect` and
// has to be painted after whatever lies there.
void paintWholeNamePill(QPainter &painter, const QRectF &labelRect, const QString &name, bool selected,
                        const Metrics &m, const ViewLook &look)
{
    const QStringList lines = NameText::lines(ItemNames::breakableName(name), m.label, labelRect.width() - 8, 0);
    const qreal height = NameText::height(m.label, int(lines.size())) + 2;
    const QRectF pill(labelRect.left(), labelRect.top() - 1, labelRect.width(), height);
    const qreal radius = std::min(pill.height() / 2, pillRadius(look, 16, 6));
    // An unselected pill has the window's colour, so a shadow sets it off from the background; the
    // selection colour needs none.
    if (!selected)
        NameText::fillRounded(painter, pill.translated(0, 1).adjusted(-1, -1, 1, 2), radius, QColor(0, 0, 0, 50));
    NameText::fillRounded(painter, pill, radius, selected ? look.selection : look.window);
    NameText::drawLines(painter, pill.adjusted(4, 1, -4, -1), lines, m.label, selected ? look.onAccent : look.primary,
                        true);
}

// The "IconGrid" context is part of the key under which translations are found, so renaming it
// would lose them.
QString sectionTitle(const IconGrid::Section &section, GroupMode groupMode)
{
    switch (section.kind) {
    case IconGrid::Section::Kind::folders: return QCoreApplication::translate("IconGrid", "Folders");
    case IconGrid::Section::Kind::files: return QCoreApplication::translate("IconGrid", "Files");
    case IconGrid::Section::Kind::groups:
        return groupMode == GroupMode::kind ? QCoreApplication::translate("IconGrid", "By kind")
                                            : QCoreApplication::translate("IconGrid", "By date added");
    }
    return {};
}

void paintSectionHeader(QPainter &painter, const QRectF &rect, const IconGrid::Section &section, const QString &title,
                        const Metrics &m, const ViewLook &look)
{
    painter.save();
    QFont bold = m.header;
    bold.setWeight(QFont::DemiBold);
    qreal x = rect.left();
    // Just the folders section can fold, so it alone gets a chevron, and its title starts 16
    // points further right.
    if (section.kind == IconGrid::Section::Kind::folders) {
        const int side = 9;
        const QPixmap chevron = Symbols::pixmap(QStringLiteral("chevron.right"), side, look.secondary,
                                                look.devicePixelRatio);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the chevron's centre so that it turns in place: it points right when
        // folded and down when open.
        painter.translate(x + 5, rect.center().y());
        if (!section.folded)
            painter.rotate(90);
        painter.drawPixmap(QRectF(-side / 2.0, -side / 2.0, side, side), chevron,
                           QRectF(QPointF(0, 0), chevron.deviceIndependentSize()));
        painter.restore();
        // The chevron's 10-point slot and a gap of 6, the same 16 that foldingHeaderHitRect starts
        // with.
        x += 10 + 6;
    }
    painter.setFont(bold);
    painter.setPen(look.secondary);
    painter.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    // The count follows the title, which is measured in the bold font it was drawn in.
    x += QFontMetricsF(bold).horizontalAdvance(title) + 6;
    painter.setFont(m.header);
    painter.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QLocale().toString(section.count));
    painter.restore();
}

// The part of the header that is covered by chevron, title and count, rather than the full row. It
// repeats the steps of paintSectionHeader: a title 50 wide and a count 8 wide give 16 + 50 + 6 + 8
// = 80. `title` and `count` must be the ones painted.
QRectF foldingHeaderHitRect(const QRectF &rect, const QString &title, int count, const Metrics &m)
{
    QFont bold = m.header;
    bold.setWeight(QFont::DemiBold);
    const qreal width = 16 + QFontMetricsF(bold).horizontalAdvance(title) + 6
        + QFontMetricsF(m.header).horizontalAdvance(QLocale().toString(count));
    return QRectF(rect.left(), rect.top(), width, rect.height());
}

}
