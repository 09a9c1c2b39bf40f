/*
 * Draws a folder as a back outline, a front and an optional symbol, in one of several looks. A
 * still icon is drawn once by image() and kept under cacheKey(), while a live or partly open one
 * goes through paintLive() each time. paintLive() picks the look and moves the painter to the
 * icon's corner, so the drawing functions work from the origin. Outlines are set in canvas units
 * and scaled by width / 100. The back is painted first, then openingFront() changes the painter
 * for the front and symbol.
 */
#include "settings/FolderIcon.h"

#include "platform/Symbols.h"
#include "platform/SharedInstances.h"
#include "settings/ColourMath.h"
#include "settings/ImageEffects.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"

#include <QCache>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Still icons drawn once and kept; about 200 distinct looks are on screen at most.
constexpr int kCacheSize = 200;

// A reset empties the cache and clears the flag, so the next use registers again. Each image costs
// 1 by default, so the limit is a count of images.
QCache<QString, QImage> &imageCache()
{
    static QCache<QString, QImage> cache(kCacheSize);
    static bool registered = false;
    if (!registered) {
        registered = true;
        SharedInstances::registerReset([] {
            cache.clear();
            registered = false;
        });
    }
    return cache;
}

// --- Outlines on a canvas 100 units wide and 88 high, y downwards ---

// Appends a line towards `corner` and an arc of `radius` tangent to the lines from the
// current point to `corner` and from `corner` to `end` (the tangent arc of a path).
void tangentArc(QPainterPath &path, QPointF corner, QPointF end, double radius)
{
    const QPointF start = path.currentPosition();
    auto unit = [](QPointF v) {
        const double length = std::hypot(v.x(), v.y());
        return length > 0 ? v / length : QPointF();
    };
    const QPointF v1 = unit(start - corner), v2 = unit(end - corner);
    const double cosTheta = std::clamp(v1.x() * v2.x() + v1.y() * v2.y(), -1.0, 1.0);
    const double theta = std::acos(cosTheta);
    // Lines that run along each other have no one tangent circle, so the corner itself is used.
    if (theta < 1e-6 || std::abs(theta - M_PI) < 1e-6) {
        path.lineTo(corner);
        return;
    }
    // At a right angle tan(45°) is 1, so the arc starts and ends one radius from the corner:
    // corner (4, 0) with radius 9 gives (4, 9), (13, 0) and centre (13, 9).
    const double distance = radius / std::tan(theta / 2);
    const QPointF t1 = corner + v1 * distance, t2 = corner + v2 * distance;
    const QPointF centre = corner + unit(v1 + v2) * (radius / std::sin(theta / 2));
    path.lineTo(t1);
    // Qt's angles run counter-clockwise with y upwards.
    const double startAngle = std::atan2(-(t1.y() - centre.y()), t1.x() - centre.x()) * 180 / M_PI;
    const double endAngle = std::atan2(-(t2.y() - centre.y()), t2.x() - centre.x()) * 180 / M_PI;
    double sweep = endAngle - startAngle;
    // Takes the short way round: from -180 to 90 degrees is 270 as a difference and becomes -90.
    while (sweep > 180)
        sweep -= 360;
    while (sweep < -180)
        sweep += 360;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startAngle, sweep);
}

// Runs clockwise from the tab's left end. The left side has no line of its own; closeSubpath()
// adds it from (4, 77) back to (4, 9).
QPainterPath tabbedBack()
{
    QPainterPath p;
    p.moveTo(4, 9);
    tangentArc(p, {4, 0}, {13, 0}, 9);
    p.lineTo(34, 0);
    p.cubicTo(36.6, 0, 38.6, 0.9, 40.4, 2.7);
    p.lineTo(46, 8.3);
    p.cubicTo(47.4, 9.7, 49, 10.3, 51, 10.3);
    p.lineTo(87, 10.3);
    tangentArc(p, {96, 10.3}, {96, 19.3}, 9);
    p.lineTo(96, 77);
    tangentArc(p, {96, 86}, {87, 86}, 9);
    p.lineTo(13, 86);
    tangentArc(p, {4, 86}, {4, 77}, 9);
    p.closeSubpath();
    return p;
}

QPainterPath angularBack()
{
    QPainterPath p;
    p.moveTo(4, 82);
    p.lineTo(4, 14);
    tangentArc(p, {4, 10}, {8, 10}, 4);
    p.lineTo(35, 10);
    p.lineTo(42, 18);
    p.lineTo(92, 18);
    tangentArc(p, {96, 18}, {96, 22}, 4);
    p.lineTo(96, 82);
    tangentArc(p, {96, 86}, {92, 86}, 4);
    p.lineTo(8, 86);
    tangentArc(p, {4, 86}, {4, 82}, 4);
    p.closeSubpath();
    return p;
}

// Shares the sides at 4 and 96 and the bottom at 86 with both backs. faceRect() repeats these
// numbers as parts of the width, so the two change together.
QPainterPath front(double radius)
{
    QPainterPath p;
    p.addRoundedRect(QRectF(4, 33, 92, 53), radius, radius);
    return p;
}

// The unit outline scaled to a frame `width` points wide at the origin.
QPainterPath scaled(const QPainterPath &unit, double width)
{
    return QTransform::fromScale(width / 100, width / 100).map(unit);
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    return ColourMath::mixPerceptual(a, b, t);
}

// The gradient covers the icon's whole height, not the shape's. A front starting at 33 of 88 units
// therefore begins 0.375 of the way from top to bottom colour.
QLinearGradient topToBottom(double height, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// Scales the front by 1 + 0.04 opening across and 1 − 0.24 opening down, about the
// frame's bottom centre.
void openingFront(QPainter *painter, double width, double opening)
{
    // The change stays on the painter until the caller's restore(). With opening at 1 and width
    // 100, the front's top moves from 33 to 88 - 55 * 0.76 = 46.2.
    if (opening == 0)
        return;
    const double height = width * 0.88;
    painter->translate(width / 2, height);
    painter->scale(1 + 0.04 * opening, 1 - 0.24 * opening);
    painter->translate(-width / 2, -height);
}

struct SymbolLook {
    QColor colour;
    QColor shadow;     // invalid: none
    double shadowBlur = 0;
    double shadowDrop = 0;
};

enum class Look { glass, plain, flat, classic };

SymbolLook symbolLook(Look look, double width)
{
    const bool small = width < 40;
    switch (look) {
    case Look::glass:
        return {withAlpha(Qt::white, small ? 0.95 : 0.6), withAlpha(Qt::black, 0.2), width / 80, width / 160};
    case Look::plain:
    case Look::flat:
        return {withAlpha(Qt::white, small ? 0.95 : 0.75), withAlpha(Qt::black, 0.15), width / 100, width / 200};
    case Look::classic:
        break;
    }
    return {withAlpha(Qt::black, small ? 0.7 : 0.45), QColor(), 0, 0};
}

// The symbol centred on the front, with its shadow.
void drawSymbol(QPainter *painter, const QString &symbol, double width, Look look)
{
    if (symbol.isEmpty())
        return;
    const SymbolLook style = symbolLook(look, width);
    // A symbol glyph at a font size is about that size; the theme's icons carry a margin around theirs.
    const int side = std::max(1, int(std::ceil(FolderIcon::symbolPointSize(width) * 1.4)));
    const qreal dpr = std::max<qreal>(1, painter->device()->devicePixelRatioF());
    const QImage glyph = Symbols::image(symbol, side, QColor(Qt::white), dpr);
    if (glyph.isNull())
        return;
    // 0.676 of 0.88 is 0.595 of the width, the middle of the front, which runs from 33 to 86
    // units.
    const QPointF centre(0.5 * width, 0.6761363636 * 0.88 * width);
    const QRectF target(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
    if (style.shadow.isValid()) {
        // Drawn into a larger image so the blur has room to spread.
        const int margin = int(std::ceil(style.shadowBlur * 2 * dpr)) + 1;
        QImage padded(glyph.width() + 2 * margin, glyph.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
        padded.fill(Qt::transparent);
        {
            QPainter p(&padded);
            p.drawImage(QPointF(margin, margin), ImageEffects::tinted(glyph, style.shadow));
        }
        const QImage shadow = ImageEffects::blurred(padded, style.shadowBlur * dpr / 2);
        // Back from device pixels to points, so the shadow lies behind the glyph: a margin of 6 at
        // ratio 2 widens the target by 3 on each side.
        const double m = margin / dpr;
        painter->drawImage(target.adjusted(-m, -m, m, m).translated(0, style.shadowDrop), shadow);
    }
    painter->drawImage(target, ImageEffects::tinted(glyph, style.colour));
}

void drawPapers(QPainter *painter, double width, double rise)
{
    struct Paper {
        double x, y, degrees;
        quint32 rgb;
    };
    // Painted in this order, so the last sheet lies on top. x and y place the sheet's top-left
    // corner before it turns.
    static constexpr Paper papers[] = {{17, 19, 5, 0xE9E6F7}, {18, 17, 8.5, 0xF3F1FB}, {19, 15, 12, 0xFFFFFF}};
    painter->save();
    painter->translate(0, -rise);
    painter->scale(width / 100, width / 100);
    for (const Paper &paper : papers) {
        painter->save();
        painter->translate(paper.x, paper.y + 54); // the bottom-left corner
        painter->rotate(paper.degrees);           // clockwise with y downwards
        QPainterPath sheet;
        sheet.addRoundedRect(QRectF(0, -54, 64, 54), 3, 3);
        painter->fillPath(sheet, ColourMath::fromRGB(paper.rgb));
        painter->restore();
    }
    painter->restore();
}

void drawGlass(QPainter *painter, const FolderPalette &palette, const FolderIcon &icon)
{
    const double width = icon.width, height = icon.height();
    const qreal dpr = std::max<qreal>(1, painter->device()->devicePixelRatioF());
    const QPainterPath back = scaled(tabbedBack(), width);
    const QPainterPath frontPath = scaled(front(9), width);
    const double rise = 0.08 * width * icon.opening;

    // Layers 1 and 2 into an image, drawn as they are and again frosted behind the front.
    QImage behind(int(std::ceil(width * dpr)), int(std::ceil(height * dpr)), QImage::Format_ARGB32_Premultiplied);
    behind.setDevicePixelRatio(dpr);
    behind.fill(Qt::transparent);
    {
        QPainter p(&behind);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(back, topToBottom(height, palette.backTop, palette.backBottom));
        drawPapers(&p, width, rise);
    }
    painter->drawImage(QRectF(0, 0, width, height), behind);

    painter->save();
    openingFront(painter, width, icon.opening);
    painter->save();
    // The clip ends with the inner restore(); left on, it would cut off the outer half of the
    // outline.
    painter->setClipPath(frontPath, Qt::IntersectClip);
    painter->drawImage(QRectF(0, 0, width, height), ImageEffects::blurred(behind, 0.032 * width * dpr));
    painter->restore();

    // Slants from upper left to lower right and grows less see-through on the way, so the frosted
    // papers show most near the top.
    QLinearGradient glass(QPointF(0.04 * width, 0.375 * height), QPointF(0.36 * width, 0.98 * height));
    glass.setColorAt(0, withAlpha(palette.glassTop, 0.6));
    glass.setColorAt(0.55, withAlpha(palette.glassMid, 0.75));
    glass.setColorAt(1, withAlpha(palette.glassBottom, 0.93));
    painter->fillPath(frontPath, glass);
    painter->strokePath(frontPath, QPen(withAlpha(Qt::white, 0.5), std::max(0.006 * width, 0.5)));
    drawSymbol(painter, icon.symbol, width, Look::glass);
    painter->restore();
}

// Both fills are mixed from backTop, and the palette's glass colours are not used. The back is
// filled before openingFront(), so it holds still while the front tips.
void drawPlain(QPainter *painter, const FolderPalette &palette, const FolderIcon &icon)
{
    const double width = icon.width, height = icon.height();
    const QColor c = palette.backTop;
    painter->fillPath(scaled(tabbedBack(), width), mix(c, Qt::black, 0.14));
    painter->save();
    openingFront(painter, width, icon.opening);
    const QPainterPath frontPath = scaled(front(9), width);
    painter->fillPath(frontPath, topToBottom(height, mix(c, Qt::white, 0.32), mix(c, Qt::white, 0.06)));
    painter->strokePath(frontPath, QPen(withAlpha(Qt::white, 0.22), std::max(0.006 * width, 0.5)));
    drawSymbol(painter, icon.symbol, width, Look::plain);
    painter->restore();
}

void drawFlat(QPainter *painter, const FolderPalette &palette, const FolderIcon &icon)
{
    const double width = icon.width;
    const QColor c = palette.backTop;
    painter->fillPath(scaled(tabbedBack(), width), c);
    painter->save();
    openingFront(painter, width, icon.opening);
    painter->fillPath(scaled(front(9), width), mix(c, Qt::white, 0.3));
    drawSymbol(painter, icon.symbol, width, Look::flat);
    painter->restore();
}

// Reached through the icon's flat member, not FolderStyle::flat, which leads to drawFlat(). It has
// its own angular back and 4-unit corners, and draws its lines at classicLineWidth().
void drawClassic(QPainter *painter, const FolderPalette &palette, const FolderIcon &icon)
{
    const double width = icon.width, height = icon.height();
    const double k = FolderIcon::classicLineWidth(width);
    const QPainterPath back = scaled(angularBack(), width);
    painter->fillPath(back, topToBottom(height, palette.glassBottom, mix(palette.backTop, Qt::black, 0.1)));
    painter->strokePath(back, QPen(mix(palette.backBottom, Qt::black, 0.1), k));
    painter->save();
    openingFront(painter, width, icon.opening);
    const QPainterPath frontPath = scaled(front(4), width);
    painter->fillPath(frontPath, topToBottom(height, mix(palette.glassTop, Qt::white, 0.5), palette.glassBottom));
    painter->strokePath(frontPath, QPen(mix(palette.backTop, Qt::black, 0.12), k));
    drawSymbol(painter, icon.symbol, width, Look::classic);
    painter->restore();
}

// Looked up at each call, so an icon without a style of its own follows a change of the current
// one.
FolderStyle styleOf(const FolderIcon &icon)
{
    return icon.style.value_or(FolderStyles::current());
}

// The tint of the recoloured look: the given palette's base, else the folder colour,
// else the theme's folder colour.
std::optional<quint32> fileManagerTint(const FolderIcon &icon)
{
    if (icon.palette)
        return icon.palette->base;
    return FolderPalette::defaultBase();
}

}

// The share drops at 40: a 39-wide icon gets 14.04 points, a 40-wide one 8.
double FolderIcon::symbolPointSize(double width)
{
    return width < 40 ? 0.36 * width : 0.2 * width;
}

// Stays at 0.75 up to a width of 36, is 1 at 48, and stops growing at 72.
double FolderIcon::classicLineWidth(double width)
{
    return std::clamp(width / 48, 0.75, 1.5);
}

// The shortest form still reads back as the same number, so unequal widths get unequal text. Whole
// numbers gain a decimal: 64 becomes 64.0, 1.5 stays.
QString FolderIcon::keyNumber(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}

// A palette with an empty id gets no key, so its icon is drawn anew each time. The flat member
// outranks any style: id a, symbol b, width 64 and ratio 2 give a|b|64.0|classic|2.0. Neither
// opening nor live is in the key, so image() must leave such icons out.
std::optional<QString> FolderIcon::cacheKey() const
{
    const FolderPalette used = palette.value_or(FolderPalette::defaultPalette());
    if (used.id.isEmpty())
        return std::nullopt;
    QString stylePart;
    if (flat) {
        stylePart = QStringLiteral("classic");
    } else if (styleOf(*this) == FolderStyle::fileManager) {
        const auto tint = fileManagerTint(*this);
        stylePart = QStringLiteral("finder-") + (tint ? QString::number(*tint, 16) : QStringLiteral("own"));
    } else {
        stylePart = FolderStyles::rawValue(styleOf(*this));
    }
    return used.id + QLatin1Char('|') + symbol + QLatin1Char('|') + keyNumber(width) + QLatin1Char('|') + stylePart
        + QLatin1Char('|') + keyNumber(devicePixelRatio);
}

void FolderIcon::paintLive(QPainter *painter, const QPointF &topLeft) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(topLeft);
    const FolderPalette used = palette.value_or(FolderPalette::defaultPalette());
    if (flat) {
        drawClassic(painter, used, *this);
    } else {
        switch (styleOf(*this)) {
        case FolderStyle::glass:
            drawGlass(painter, used, *this);
            break;
        case FolderStyle::plain:
            drawPlain(painter, used, *this);
            break;
        case FolderStyle::flat:
            drawFlat(painter, used, *this);
            break;
        case FolderStyle::fileManager:
            // This look takes a tint, not a palette, and is handed opening since openingFront() is
            // not applied here.
            SystemFolderIcon::paint(painter, width, fileManagerTint(*this), symbol, opening);
            break;
        }
    }
    painter->restore();
}

QImage FolderIcon::image() const
{
    const auto key = (live || opening != 0) ? std::nullopt : cacheKey();
    if (key) {
        if (const QImage *cached = imageCache().object(*key))
            return *cached;
    }
    // No finer than one pixel a point, as the drawing itself takes it (a scaled-down view
    // would otherwise get a picture cut short).
    const qreal dpr = std::max(devicePixelRatio, 1.0);
    // Rounded up so a part pixel is not cut off: 33 points at 1.5 is 49.5, so 50. At least 1,
    // because a painter cannot open on an empty image.
    QImage made(std::max(1, int(std::ceil(width * dpr))), std::max(1, int(std::ceil(height() * dpr))),
                QImage::Format_ARGB32_Premultiplied);
    made.setDevicePixelRatio(dpr);
    made.fill(Qt::transparent);
    {
        QPainter painter(&made);
        paintLive(&painter, QPointF(0, 0));
    }
    // The cache owns its copy and may drop it on a later insert, so made itself is returned.
    if (key)
        imageCache().insert(*key, new QImage(made));
    return made;
}

QPixmap FolderIcon::pixmap() const
{
    return QPixmap::fromImage(image());
}

void FolderIcon::paint(QPainter *painter, const QPointF &topLeft) const
{
    if (live || opening != 0) {
        paintLive(painter, topLeft);
        return;
    }
    painter->save();
    // The image is made for the icon's devicePixelRatio, which can differ from the painter's;
    // smooth scaling covers the difference.
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(topLeft, QSizeF(width, height())), image());
    painter->restore();
}

void FolderIcon::clearCache()
{
    imageCache().clear();
}

int FolderIcon::cachedCount()
{
    return imageCache().count();
}

// systemFace is in fractions of a square 1.08 times as wide as the frame and centred on it: at w
// 100 the square is 108 wide with its corner at (-4, -10). Otherwise the answer is the front's
// outline with the folder closed, at (4, 33) and 92 by 53.
QRectF FolderIcon::faceRect(bool systemLook, double w, const QRectF &systemFace)
{
    if (systemLook) {
        const double m = 1.08 * w;
        return QRectF((w - m) / 2 + systemFace.x() * m, (0.88 * w - m) / 2 + systemFace.y() * m, systemFace.width() * m,
                      systemFace.height() * m);
    }
    return QRectF(0.04 * w, 0.33 * w, 0.92 * w, 0.53 * w);
}
