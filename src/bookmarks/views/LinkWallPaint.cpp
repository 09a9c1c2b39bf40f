// Drawing the wall's cards, headlines, tiles and rows.
#include "bookmarks/views/LinkWall.h"

#include "bookmarks/views/LinkWallLook.h"

#include "bookmarks/BookmarkPictures.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/MasonryLayout.h"
#include "bookmarks/views/BookmarkMenu.h"
#include "platform/Clock.h"
#include "platform/Symbols.h"
#include "platform/SystemLook.h"
#include "settings/MotionStyle.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/Shimmer.h"
#include "settings/views/ViewColours.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <limits>


namespace {

// A theme may leave its card colour unset, and then a built-in pair stands in. The theme is read
// again on each call, so nothing here needs refreshing when it changes.
QColor cardColour()
{
    const ThemePalette palette = ThemePalette::current();
    return palette.card ? palette.card->color() : ThemeColour::pair(0xFFFFFF, 0x2A2A2E).color();
}

QColor wellColour()
{
    const ThemePalette palette = ThemePalette::current();
    return palette.cardWell ? palette.cardWell->color() : ThemeColour::pair(0xF2F2F5, 0x232326).color();
}

// The same amber on light and dark themes; it marks favourites and does not follow the accent.
QColor favouriteColour()
{
    return QColor::fromRgbF(0.96f, 0.70f, 0.0f);
}

// Cuts the text to the rect's width, measured in the same font it is drawn in. The font and pen
// stay set on the painter afterwards, so a shape drawn next has to set its own pen or it gets an
// outline in the text's colour.
void drawText(QPainter &p, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour,
              int flags = Qt::AlignLeft | Qt::AlignVCenter, Qt::TextElideMode elide = Qt::ElideRight)
{
    p.setFont(font);
    p.setPen(colour);
    const QFontMetricsF metrics(font);
    p.drawText(rect, flags, metrics.elidedText(text, elide, rect.width()));
}

// Up to two lines, the second cut at its end.
void drawTwoLines(QPainter &p, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour)
{
    p.setFont(font);
    p.setPen(colour);
    const QFontMetricsF metrics(font);
    const QString first = metrics.elidedText(text, Qt::ElideNone, rect.width());
    QString line1;
    QString rest = text;
    // Break at the last space that fits.
    qsizetype cut = text.size();
    // Cuts back one word at a time until the first line fits. With room for 14 equal letters,
    // "Reading list for May" goes from 20 to 16 to 12, giving "Reading list" and then "for May". A
    // word too long for the line has no space to break at and loses one letter per pass. A space
    // at index 0 does not count, as breaking there would leave the first line empty. The cut
    // shrinks on every pass, so the loop ends.
    while (cut > 0 && metrics.horizontalAdvance(text.left(cut)) > rect.width()) {
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '), cut - 1);
        cut = space > 0 ? space : cut - 1;
    }
    line1 = text.left(cut);
    // The break lands on the space itself, so the second line would start with it if it were not
    // trimmed.
    rest = text.mid(cut).trimmed();
    Q_UNUSED(first);
    const double h = metrics.height();
    p.drawText(QRectF(rect.left(), rect.top(), rect.width(), h), Qt::AlignLeft | Qt::AlignTop, line1);
    if (!rest.isEmpty())
        p.drawText(QRectF(rect.left(), rect.top() + h, rect.width(), h), Qt::AlignLeft | Qt::AlignTop,
                   metrics.elidedText(rest, Qt::ElideRight, rect.width()));
}

QString tagLine(const Bookmark &link)
{
    QStringList shown;
    // Four tags at most; a shorter list is taken whole, and a link without tags gives an empty
    // string.
    for (const QString &tag : link.tags.mid(0, 4))
        shown << QLatin1Char('#') + tag;
    return shown.join(QLatin1Char(' '));
}

QList<BookmarkCollection> chipsOf(const Bookmark &link, const Bookmarks &store)
{
    QList<BookmarkCollection> out;
    // Ids the store does not know are skipped, so the result can be shorter than link.collections,
    // or empty when that is not. Code that asks whether there are chips to show should ask this
    // function and not the link.
    for (const QUuid &id : link.collections) {
        if (const auto c = store.collection(id))
            out << *c;
    }
    return out;
}

// Collection chips from `left`, at most two and "+N"; returns the width used.
double drawChips(QPainter &p, const QPointF &at, double maxWidth, const Bookmark &link, const QWidget *widget,
                 const Bookmarks &store)
{
    const QList<BookmarkCollection> chips = chipsOf(link, store);
    if (chips.isEmpty())
        return 0;
    const QFont font = themedFont(10.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QColor accent = ViewColours::accent();
    const QColor ink = ThemePalette::current().sidebarIcon.color();
    double x = at.x();
    for (int i = 0; i < std::min<int>(2, int(chips.size())); ++i) {
        const QString name = chips.at(i).name;
        // Padding 7, symbol 12, gap 3, the name, padding 7, but no more than what is left of
        // maxWidth. In a width of 240, a name 50 wide makes a chip of 79; the next chip starts at
        // 83 and may take up to 157. A longer name is elided inside its chip.
        const double w = std::min(maxWidth - (x - at.x()), 7 + 12 + 3 + metrics.horizontalAdvance(name) + 7);
        // Padding, symbol and gap take 29 by themselves, so a chip narrower than 30 has no room
        // for a name.
        if (w < 30)
            break;
        const QRectF chip(x, at.y(), w, 18);
        // Set again for each chip, because drawText() leaves its own pen behind and the next chip
        // would be outlined with it.
        p.setPen(Qt::NoPen);
        p.setBrush(ViewColours::withAlpha(accent, 0.12));
        p.drawRoundedRect(chip, 9, 9);
        p.drawPixmap(QRectF(x + 7, at.y() + 3, 12, 12).toRect(), Symbols::pixmap(chips.at(i).shownSymbol(), 12, ink, widget->devicePixelRatioF()));
        drawText(p, chip.adjusted(7 + 12 + 3, 0, -7, 0), name, font, ink);
        x += w + 4;
    }
    if (chips.size() > 2)
        drawText(p, QRectF(x, at.y(), 40, 18), QStringLiteral("+%1").arg(chips.size() - 2), font, ViewColours::secondary(widget));
    return x - at.x();
}

}

QString LinkWallLook::siteText(const Bookmark &link)
{
    // The failure message wins over the site's name, and it counts only once the page has been
    // read. paintPicture() tests the same pair of flags, so the text and the Try Again button
    // appear for the same links.
    if (link.read && link.unreachable)
        return QObject::tr("Couldn’t reach this page");
    return link.siteName ? *link.siteName : link.bareHost();
}

QString LinkWallLook::siteBesideTitle(const Bookmark &link)
{
    // An unreachable page still gets its message even if its title comes from the address, since
    // the message repeats nothing. Otherwise one custom title, page title or site name is enough
    // to show the site. The callers rely on the empty result: a headline then shows the date
    // alone, and a row centres its title.
    if (!(link.read && link.unreachable) && !link.customTitle && !link.pageTitle && !link.siteName)
        return {};
    return LinkWallLook::siteText(link);
}

QString LinkWallLook::tryAgainText()
{
    return QObject::tr("Try Again");
}

// Works in two steps. The first switch paints the parts that belong to no link and returns from
// each of them; the rest look up their link and go to the paint method for their kind. A new part
// without a link must return from the first switch too, or it would reach m_links.at() with an
// index that means nothing for it.
void LinkWall::paintItem(QPainter &p, const Item &item) const
{
    // The index comes from the item's address, so the argument must be a reference into m_items. A
    // copy would give a meaningless index, and hover and focus would go wrong.
    const int index = int(&item - m_items.constData());
    const bool hovered = index == m_hovered;
    const QColor secondary = ViewColours::secondary(this);
    switch (item.part) {
    case Part::heading:
        drawText(p, item.rect.adjusted(8, 14, 0, -4), item.text, themedFont(12, QFont::DemiBold), secondary);
        return;
    case Part::columns: {
        const QFont font = themedFont(11, QFont::DemiBold);
        const QRectF r = item.rect.adjusted(8, 0, -8, -6);
        // The columns are measured from the right edge: 28 kept free, a gap of 12, 96 for Saved,
        // 12, 240 for Collections, 12, and the title gets the rest. A width of 900 leaves the
        // title 500. paintRow() repeats these numbers and the inset of 8, so change both together
        // or the headings drift away from their columns.
        const double right = r.right();
        drawText(p, QRectF(r.left(), r.top(), r.width() - 12 - 240 - 12 - 96 - 12 - 28, r.height()), tr("Title"), font, secondary);
        drawText(p, QRectF(right - 28 - 12 - 96 - 12 - 240, r.top(), 240, r.height()), tr("Collections"), font, secondary);
        drawText(p, QRectF(right - 28 - 12 - 96, r.top(), 96, r.height()), tr("Saved"), font, secondary);
        p.setPen(ViewColours::withAlpha(ViewColours::primary(this), 0.1));
        p.drawLine(QPointF(item.rect.left(), item.rect.bottom() + 0.5), QPointF(item.rect.right(), item.rect.bottom() + 0.5));
        return;
    }
    case Part::pasteTile: {
        QPen pen(ViewColours::withAlpha(ViewColours::primary(this), 0.18), 1.5, Qt::CustomDashLine);
        // Dash lengths are counted in pen widths, hence the division: with a pen of 1.5 the dashes
        // come out 6 long and the gaps 5.
        pen.setDashPattern({6 / 1.5, 5 / 1.5});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Moved in by half the pen's width, so the stroke stays within the tile.
        p.drawRoundedRect(item.rect.adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
        const QPointF c = item.rect.center();
        p.drawPixmap(QRectF(c.x() - 10, c.y() - 40, 20, 20).toRect(), Symbols::pixmap(QStringLiteral("plus"), 20, ViewColours::accent(), devicePixelRatioF()));
        drawText(p, QRectF(item.rect.left(), c.y() - 12, item.rect.width(), 22), tr("Paste Link") + QStringLiteral("  ") + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText),
                 themedFont(13, QFont::DemiBold), ViewColours::primary(this), Qt::AlignCenter);
        drawText(p, QRectF(item.rect.left() + 14, c.y() + 14, item.rect.width() - 28, 18), tr("Copy a link anywhere, then press %1").arg(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)),
                 themedFont(11), secondary, Qt::AlignCenter);
        return;
    }
    case Part::pasteRow: {
        if (hovered) {
            p.setPen(Qt::NoPen);
            p.setBrush(ViewColours::withAlpha(ViewColours::primary(this), 0.05));
            p.drawRoundedRect(item.rect, 8, 8);
        }
        p.drawPixmap(QRectF(item.rect.left() + 12, item.rect.center().y() - 6, 12, 12).toRect(), Symbols::pixmap(QStringLiteral("plus"), 12, ViewColours::accent(), devicePixelRatioF()));
        drawText(p, item.rect.adjusted(38, 0, 0, 0), tr("Paste Link"), themedFont(13, QFont::Medium), ViewColours::primary(this));
        // The shortcut starts 10 after the end of the label, whose width depends on the
        // translation. The measuring font must stay the one the label is drawn in above, or the
        // two overlap or drift apart.
        drawText(p, item.rect.adjusted(38 + QFontMetricsF(themedFont(13, QFont::Medium)).horizontalAdvance(tr("Paste Link")) + 10, 0, 0, 0),
                 QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText), themedFont(11), secondary);
        return;
    }
    default:
        break;
    }
    const Bookmark &link = m_links.at(item.link);
    switch (item.part) {
    case Part::card: paintCard(p, item, link, hovered); break;
    case Part::headline: paintHeadline(p, item, link, hovered); break;
    case Part::tile: paintTile(p, item, link, hovered); break;
    case Part::row: paintRow(p, item, link, hovered); break;
    default: break;
    }
    // Painted after the item, as the item's own background would otherwise cover the ring.
    if (hasFocus() && index == m_current) {
        QPen focus(ViewColours::accent(), 2);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(item.rect.adjusted(1, 1, -1, -1), 8, 8);
    }
}

// Draws the link's icon if the cache has it ready, and a globe otherwise. The callback repaints
// the viewport, so a later paint can find the icon. Painting is const while the cache is given a
// plain pointer to the wall, hence the const_cast.
void LinkWall::paintIcon(QPainter &p, const QRectF &square, const Bookmark &link) const
{
    if (link.hasIcon) {
        if (const auto image = BookmarkPictures::shared().cached(true, link.id, const_cast<LinkWall *>(this), [this] { viewport()->update(); })) {
            QPainterPath clip;
            clip.addRoundedRect(square, square.width() * 0.22, square.width() * 0.22);
            // The clip is intersected and then restored because paintPicture() may call this while
            // a card's or tile's rounded clip is in force; replacing that clip would let the icon
            // draw outside the shape.
            p.save();
            p.setClipPath(clip, Qt::IntersectClip);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // The whole icon is shown: one of 32 by 16 in a square of 16 becomes 16 by 8, with 4
            // left free above and below.
            const QSizeF fitted = QSizeF(image->size()).scaled(square.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), *image);
            p.restore();
            return;
        }
    }
    // The globe keeps 8% clear on each side: in a square of 30 that is 2.4, so the symbol is asked
    // for at 25.
    const double pad = square.width() * 0.08;
    p.drawPixmap(square.adjusted(pad, pad, -pad, -pad).toRect(),
                 Symbols::pixmap(QStringLiteral("globe"), int(square.width() - 2 * pad), ViewColours::secondary(this), devicePixelRatioF()));
}

// Fills the picture area of a card or tile. A picture from the cache comes first; without one the
// well is painted and the link's state decides what goes on it: an offer to try again, a note that
// there is no preview, or the shimmer of a page not read yet.
void LinkWall::paintPicture(QPainter &p, const QRectF &area, const Bookmark &link) const
{
    if (link.hasPicture) {
        if (const auto image = BookmarkPictures::shared().cached(false, link.id, const_cast<LinkWall *>(this), [this] { viewport()->update(); })) {
            p.save();
            p.setClipRect(area, Qt::IntersectClip);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // The picture covers the whole area and its overflow is clipped: 400 by 400 in an area
            // of 300 by 148 is drawn at 300 by 300, with 76 lost at the top and 76 at the bottom.
            // Intersecting the clip keeps the rounded corners the caller has set.
            const QSizeF filled = QSizeF(image->size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(area.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), *image);
            p.restore();
            return;
        }
    }
    p.fillRect(area, wellColour());
    if (link.read && link.unreachable) {
        // The page was never reached: the card offers to read it again.
        const QRectF button = tryAgainRect(area);
        const QPointF c = area.center();
        // With no rect for the button, the icon stands alone in the middle.
        if (button.isEmpty()) {
            paintIcon(p, QRectF(c.x() - 12, c.y() - 12, 24, 24), link);
            return;
        }
        // The icon is 30 high and starts 40 above the button, which leaves a gap of 10 between
        // them.
        paintIcon(p, QRectF(c.x() - 15, button.top() - 40, 30, 30), link);
        p.setPen(Qt::NoPen);
        const QColor fill = ViewColours::withAlpha(ViewColours::accent(), 0.14);
        p.setBrush(fill);
        p.drawRoundedRect(button, button.height() / 2, button.height() / 2);
        // (The picture's own backdrop lies under the pill: a little more is asked.)
        const QColor ink = ViewColours::readable(ViewColours::accent(), ViewColours::over(fill, ViewColours::textBackground(this)), 5.0);
        drawText(p, button, LinkWallLook::tryAgainText(), themedFont(11, QFont::Medium), ink, Qt::AlignCenter);
    } else if (link.read) {
        const QPointF c = area.center();
        paintIcon(p, QRectF(c.x() - 15, c.y() - 24, 30, 30), link);
        drawText(p, QRectF(area.left(), c.y() + 12, area.width(), 16), tr("No preview from this site"), themedFont(11),
                 ViewColours::secondary(this), Qt::AlignCenter);
    } else {
        // Not read yet: the loading shimmer sweeps across the well.
        m_paintedUnread = true;
        if (!isShimmering())
            return;
        const double width = std::max(60.0, 0.45 * area.width());
        // The band starts just outside the left edge and ends just past the right one, so it
        // neither pops in nor out. In an area 300 wide it is 135 wide; its left side is at -135
        // for phase 0 and at 300 for phase 1.
        const QRectF band(area.left() + (area.width() + width) * m_shimmerPhase - width, area.top(), width, area.height());
        QColor white(Qt::white);
        white.setAlphaF(Shimmer::bandAlpha(SystemLook::shared().isDark()));
        QColor clear = white;
        clear.setAlphaF(0);
        QLinearGradient light(band.topLeft(), band.topRight());
        light.setColorAt(0, clear);
        light.setColorAt(0.5, white);
        light.setColorAt(1, clear);
        // Near either end of the sweep the band reaches beyond the area, so only the part inside
        // is filled.
        p.fillRect(band.intersected(area), light);
    }
}

// A favourite shows its star at all times, other links only under the pointer, and the More button
// only under the pointer. On a picture the star gets a disc behind it, as the image below can be
// of any colour. Rows do not use this: paintRow() puts the star after the title.
void LinkWall::paintStarAndMore(QPainter &p, const Item &item, const Bookmark &link, bool hovered, bool onPicture) const
{
    if (link.isFavourite || hovered) {
        const QRectF star = starRect(item);
        if (onPicture) {
            p.setPen(Qt::NoPen);
            p.setBrush(ViewColours::withAlpha(cardColour(), 0.85));
            p.drawEllipse(star);
        }
        const int size = onPicture ? 11 : 12;
        p.drawPixmap(QRectF(star.center() - QPointF(size / 2.0, size / 2.0), QSizeF(size, size)).toRect(),
                     Symbols::pixmap(link.isFavourite ? QStringLiteral("star.fill") : QStringLiteral("star"), size,
                                     link.isFavourite ? favouriteColour() : ViewColours::secondary(this), devicePixelRatioF()));
    }
    if (hovered) {
        const QRectF more = moreRect(item);
        p.setPen(Qt::NoPen);
        p.setBrush(ViewColours::withAlpha(cardColour(), 0.85));
        p.drawEllipse(more);
        p.drawPixmap(QRectF(more.center() - QPointF(5.5, 5.5), QSizeF(11, 11)).toRect(),
                     Symbols::pixmap(QStringLiteral("ellipsis"), 11, ViewColours::primary(this), devicePixelRatioF()));
    }
}

// Lays its lines downwards from the top by fixed steps and does not look at the rect's bottom, so
// the layout must have left enough height. The title runs from 182 to 216 below the top; with
// chips at 222 to 240 the tags sit at 246 to 260, and without chips they move up to 222 to 236.
void LinkWall::paintCard(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const
{
    const QRectF r = item.rect;
    const bool highlighted = m_ui.highlighted() == link.id;
    // Shadow, then the card.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, hovered ? 20 : 12));
    // Painted before the card, which covers all but the edge that sticks out below; under the
    // pointer the shadow is darker and lies lower.
    p.drawRoundedRect(r.translated(0, hovered ? 4 : 2).adjusted(1, 1, -1, 1), 14, 14);
    QPainterPath shape;
    shape.addRoundedRect(r, 14, 14);
    p.fillPath(shape, cardColour());
    p.save();
    // Rounds the picture's top corners to match the card. The clip is dropped again before the
    // text is drawn.
    p.setClipPath(shape);
    paintPicture(p, QRectF(r.left(), r.top(), r.width(), LinkWallLook::kCardPicture), link);
    p.restore();
    double y = r.top() + LinkWallLook::kCardPicture + 12;
    const double left = r.left() + 12;
    const double w = r.width() - 24;
    paintIcon(p, QRectF(left, y, 16, 16), link);
    drawText(p, QRectF(left + 22, y, w - 22, 16), LinkWallLook::siteText(link), themedFont(11), ViewColours::secondary(this),
             Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
    y += 16 + 6;
    drawTwoLines(p, QRectF(left, y, w, 34), link.title(), themedFont(13, QFont::DemiBold), ViewColours::primary(this));
    y += 34;
    // Asks chipsOf() and not link.collections, because ids unknown to the store would otherwise
    // leave an empty strip of 24 above the tags.
    if (!chipsOf(link, m_ui.store()).isEmpty()) {
        y += 6;
        drawChips(p, QPointF(left, y), w, link, this, m_ui.store());
        y += 18;
    }
    if (!link.tags.isEmpty())
        drawText(p, QRectF(left, y + 6, w, 14), tagLine(link), themedFont(10.5), ViewColours::secondary(this));
    QPen border = highlighted ? QPen(ViewColours::accent(), 2)
                              : QPen(ViewColours::withAlpha(ViewColours::primary(this), hovered ? 0.16 : 0.09), 1);
    p.setPen(border);
    p.setBrush(Qt::NoBrush);
    // Half the pen's width, 1 for the highlight and 0.5 for the plain border, so both strokes end
    // exactly at the card's edge.
    const double inset = border.widthF() / 2;
    p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), 14, 14);
    paintStarAndMore(p, item, link, hovered, true);
}

// One line, shared out by priority: the tags keep up to 200 at the right, the title takes its
// natural width from what is left, and the site and date get the remainder. The right end stays
// clear for the star and More buttons whether or not they are showing, so the text does not move
// on hover.
void LinkWall::paintHeadline(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const
{
    const QRectF r = item.rect;
    if (m_ui.highlighted() == link.id || hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_ui.highlighted() == link.id ? ViewColours::withAlpha(ViewColours::accent(), 0.14)
                                                 : ViewColours::withAlpha(ViewColours::primary(this), 0.05));
        p.drawRoundedRect(r, 8, 8);
    }
    double x = r.left() + 10;
    paintIcon(p, QRectF(x, r.center().y() - 8, 16, 16), link);
    x += 26;
    const double right = r.right() - 10 - 2 * LinkWallLook::kButton - 12;
    const QString tags = tagLine(link);
    const double tagWidth = tags.isEmpty() ? 0 : std::min(200.0, QFontMetricsF(themedFont(10.5)).horizontalAdvance(tags));
    const QFont titleFont = themedFont(13, QFont::DemiBold);
    const double titleWidth = std::min(QFontMetricsF(titleFont).horizontalAdvance(link.title()), right - x - tagWidth - 20);
    drawText(p, QRectF(x, r.top(), titleWidth, r.height()), link.title(), titleFont, ViewColours::primary(this));
    x += titleWidth + 10;
    const QString site = LinkWallLook::siteBesideTitle(link);
    const QString savedOn = BookmarkQueries::savedText(link.saved, Clock::shared().now().toLocalTime());
    const QString detail = site.isEmpty() ? savedOn : tr("%1 · %2").arg(site, savedOn);
    // Cut in the middle, which keeps the start of the site and the date at the end readable. The
    // width is held at zero or more for narrow lines.
    drawText(p, QRectF(x, r.top(), std::max(0.0, right - x - tagWidth - 8), r.height()), detail, themedFont(12),
             ViewColours::secondary(this), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
    if (!tags.isEmpty())
        drawText(p, QRectF(right - tagWidth, r.top(), tagWidth, r.height()), tags, themedFont(10.5), ViewColours::secondary(this));
    paintStarAndMore(p, item, link, hovered, false);
}

void LinkWall::paintTile(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const
{
    const QRectF r = item.rect;
    const double titleHeight = QFontMetricsF(themedFont(12, QFont::DemiBold)).height();
    // The picture gets the height that textHeight() does not claim, so that method has to allow
    // for the gap of 7, the title lines and the tags drawn below.
    const QRectF picture(r.left(), r.top(), r.width(), r.height() - textHeight(link, r.width()));
    QPainterPath shape;
    shape.addRoundedRect(picture, 12, 12);
    p.save();
    p.setClipPath(shape);
    paintPicture(p, picture, link);
    p.restore();
    const bool highlighted = m_ui.highlighted() == link.id;
    p.setPen(highlighted ? QPen(ViewColours::accent(), 2)
                         : QPen(ViewColours::withAlpha(ViewColours::primary(this), hovered ? 0.18 : 0.08), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(picture.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    double y = picture.bottom() + 7;
    paintIcon(p, QRectF(r.left() + 2, y + 1, 14, 14), link);
    drawTwoLines(p, QRectF(r.left() + 22, y, r.width() - 24, titleHeight * 2), link.title(), themedFont(12, QFont::DemiBold),
                 ViewColours::primary(this));
    if (!link.tags.isEmpty())
        drawText(p, QRectF(r.left() + 2, r.bottom() - 14, r.width() - 4, 14), tagLine(link), themedFont(10.5), ViewColours::secondary(this));
    paintStarAndMore(p, item, link, hovered, true);
}

void LinkWall::paintRow(QPainter &p, const Item &item, const Bookmark &link, bool hovered) const
{
    const QRectF r = item.rect;
    const bool highlighted = m_ui.highlighted() == link.id;
    if (highlighted || hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(highlighted ? ViewColours::withAlpha(ViewColours::accent(), 0.14)
                               : ViewColours::withAlpha(ViewColours::primary(this), 0.05));
        p.drawRoundedRect(r, 8, 8);
    }
    const QRectF inner = r.adjusted(8, 6, -8, -6);
    const double right = inner.right();
    // The same column sums as in the headings of paintItem(): the title ends 400 before the inner
    // right edge.
    const double titleRight = right - 28 - 12 - 96 - 12 - 240 - 12;
    paintIcon(p, QRectF(inner.left(), inner.center().y() - 10, 20, 20), link);
    const double x = inner.left() + 30;
    const QFont titleFont = themedFont(13, QFont::Medium);
    // A favourite's title gives up 16 for its star: a gap of 5, the star's 10, and 1 to spare. The
    // star follows the end of the title, so a short title has it close by and a long one is cut to
    // make room.
    double titleWidth = std::min(QFontMetricsF(titleFont).horizontalAdvance(link.title()), titleRight - x - (link.isFavourite ? 16 : 0));
    const QString site = LinkWallLook::siteBesideTitle(link);
    // Without a second line the title sits in the row's middle.
    const double titleTop = site.isEmpty() ? inner.center().y() - 8.5 : inner.top();
    drawText(p, QRectF(x, titleTop, titleWidth, 17), link.title(), titleFont, ViewColours::primary(this));
    if (link.isFavourite)
        p.drawPixmap(QRectF(x + titleWidth + 5, titleTop + 3, 10, 10).toRect(),
                     Symbols::pixmap(QStringLiteral("star.fill"), 10, favouriteColour(), devicePixelRatioF()));
    if (!site.isEmpty())
        drawText(p, QRectF(x, inner.top() + 18, titleRight - x, 14), site, themedFont(11), ViewColours::secondary(this));
    // The column has a fixed width of 240, so the width that drawChips() returns is not needed
    // here.
    drawChips(p, QPointF(right - 28 - 12 - 96 - 12 - 240, inner.center().y() - 9), 240, link, this, m_ui.store());
    QFont saved = themedFont(12);
    drawText(p, QRectF(right - 28 - 12 - 96, inner.top(), 96, inner.height()),
             BookmarkQueries::savedText(link.saved, Clock::shared().now().toLocalTime()), saved, ViewColours::secondary(this));
    if (hovered) {
        const QRectF more = moreRect(item);
        p.setPen(Qt::NoPen);
        p.setBrush(ViewColours::withAlpha(ViewColours::primary(this), 0.08));
        p.drawEllipse(more);
        p.drawPixmap(QRectF(more.center() - QPointF(5.5, 5.5), QSizeF(11, 11)).toRect(),
                     Symbols::pixmap(QStringLiteral("ellipsis"), 11, ViewColours::primary(this), devicePixelRatioF()));
    }
}
