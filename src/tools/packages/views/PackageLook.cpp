/*
 * Holds the fonts, colours and painting shared by the package views, and the small widgets built
 * from them. Repeated work is stored: tool marks in the global pixmap cache, a card's face in the
 * card itself, both under a key of what they were drawn for, and laid-out texts in two
 * generations. PackageChip measures itself in sizeHint and draws in paintEvent with the same part
 * widths, so those two have to change together.
 */
#include "tools/packages/views/PackageLook.h"

#include "browser/views/LaidOutText.h"
#include "platform/Symbols.h"
#include "settings/ColourMath.h"
#include "settings/ThemePalette.h"
#include "settings/ThemeTypeface.h"
#include "settings/views/ViewColours.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace PackageLook {

QFont font(double points, QFont::Weight weight)
{
    return themedFont(points, weight);
}

QFont monospaced(double points)
{
    return ThemeFonts::systemFont(points, QFont::Normal, FontDesign::monospaced);
}

QColor rgb(quint32 colour)
{
    return QColor::fromRgb((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

QColor primary(const QWidget *widget)
{
    return ViewColours::primary(widget);
}

QColor secondary(const QWidget *widget)
{
    return ViewColours::secondary(widget);
}

QColor tertiary(const QWidget *widget)
{
    return ViewColours::withAlpha(ViewColours::primary(widget), 0.35);
}

QColor accent()
{
    return ViewColours::accent();
}

ReasonLook reasonLook(PackageWhy why)
{
    // In the first pair of each look a pale colour comes before a deep one, in the second the
    // other way round, so the same side of both pairs gives contrast. With no default, a compiler
    // can warn when a new reason has no case.
    switch (why) {
    case PackageWhy::askedFor:
    case PackageWhy::app:
        return {ThemeColour::pair(0xECE8FC, 0x3A3270), ThemeColour::pair(0x4B37B8, 0xD9D0FF)};
    case PackageWhy::cameWith:
        return {ThemeColour::pair(0xEBEBEF, 0x3C3C43), ThemeColour::pair(0x45454C, 0xD8D8DE)};
    case PackageWhy::leftBehind:
        return {ThemeColour::pair(0xFCE8D2, 0x4D3418), ThemeColour::pair(0x8A4300, 0xFFC27A)};
    }
    return {};
}

QColor withAlpha(QColor colour, double alpha)
{
    return ViewColours::withAlpha(colour, alpha);
}

namespace {

QPixmap drawnMark(PackageTool tool, double side, qreal ratio)
{
    const QString key = QStringLiteral("packageMark:%1:%2:%3").arg(int(tool)).arg(side).arg(ratio);
    QPixmap mark;
    if (QPixmapCache::find(key, &mark))
        return mark;
    // Rounded up so that a fraction loses no edge: 18 at ratio 1.25 is 22.5 and gets 23 pixels.
    // Once the ratio is set, the painter works in logical units, from 0 to side.
    mark = QPixmap(QSize(int(std::ceil(side * ratio)), int(std::ceil(side * ratio))));
    mark.setDevicePixelRatio(ratio);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF square(0, 0, side, side);
    const quint32 colour = PackageTools::colour(tool);
    QLinearGradient shade(square.topLeft(), square.bottomRight());
    shade.setColorAt(0, rgb(colour));
    shade.setColorAt(1, rgb(ColourMath::blendRGB(colour, 0x000000, 0.22)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(square, 0.26 * side, 0.26 * side);
    painter.setFont(ThemeFonts::systemFont(0.38 * side, QFont::Bold));
    painter.setPen(Qt::white);
    painter.drawText(square, Qt::AlignCenter, PackageTools::markLetters(tool));
    // Ended before the pixmap is shared with the cache, as it should not be copied while a painter
    // is active on it.
    painter.end();
    QPixmapCache::insert(key, mark);
    return mark;
}

}

void paintMark(QPainter &painter, const QRectF &rect, PackageTool tool)
{
    // Drawn once per tool, side and screen, then reused by every row.
    const double side = std::min(rect.width(), rect.height());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The largest square that fits, centred: a box 40 wide and 16 high gives side 16, moved 12 to
    // the right.
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.drawPixmap(square.topLeft(), drawnMark(tool, side, ratio));
}

void paintCard(QPainter &painter, const QRectF &rect, double radius, const QWidget *widget)
{
    const QColor ink = primary(widget);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow: a few soft rings below the card.
    for (int i = 1; i <= 5; ++i) {
        // Ring i is the card grown by i and moved down 5, with alpha 6.12 / i cut to a whole
        // number: 6, 3, 2, 1, 1. The rings overlap, so the shadow is darkest close to the card.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.12 / 5 / i)));
        painter.drawRoundedRect(rect.adjusted(-i, -i + 5, i, i + 5), radius + i, radius + i);
    }
    // The base goes under the gradient, whose alpha of 0.065 down to 0.02 would by itself let the
    // shadow rings show through the card.
    const QColor base = widget ? widget->palette().color(QPalette::Window) : QColor(Qt::white);
    painter.setBrush(base);
    painter.drawRoundedRect(rect, radius, radius);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, withAlpha(ink, 0.065));
    fill.setColorAt(1, withAlpha(ink, 0.02));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(ink, 0.09), 1));
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

void paintSymbol(QPainter &painter, const QRectF &rect, const QString &name, const QColor &tint)
{
    const int side = int(std::ceil(std::min(rect.width(), rect.height())));
    const QPixmap pixmap = Symbols::pixmap(name, side, tint, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    const QRectF target(rect.center().x() - side / 2.0, rect.center().y() - side / 2.0, side, side);
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

}

PackageMark::PackageMark(PackageTool tool, int side, QWidget *parent) : QWidget(parent), m_tool(tool)
{
    setFixedSize(side, side);
    // Clicks go to the widget beneath, so a mark placed on something clickable does not block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PackageMark::setTool(PackageTool tool)
{
    if (m_tool == tool)
        return;
    m_tool = tool;
    update();
}

void PackageMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PackageLook::paintMark(painter, QRectF(rect()), m_tool);
}

PackageCard::PackageCard(double radius, QWidget *parent) : QWidget(parent), m_radius(radius)
{
}

void PackageCard::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The key lists what can change the face: size, ratio and two colours. A new theme or screen
    // gives another key and one new drawing; otherwise the stored face is just copied. m_radius is
    // not in it, so code that changes the radius later must also clear m_faceKey.
    const QString key = QStringLiteral("%1x%2@%3/%4/%5")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(palette().color(QPalette::Window).rgba())
                            .arg(PackageLook::primary(this).rgba());
    if (key != m_faceKey) {
        m_face = QPixmap((QSizeF(size()) * ratio).toSize());
        m_face.setDevicePixelRatio(ratio);
        m_face.fill(Qt::transparent);
        QPainter face(&m_face);
        // More room is left below, 6 against 1 on the other sides, because the shadow is moved
        // downwards.
        PackageLook::paintCard(face, QRectF(rect()).adjusted(1, 1, -1, -6), m_radius, this);
        m_faceKey = key;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_face);
}

PackageChip::PackageChip(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

// An empty text means that no face was set yet, so a first face equal to the default one is still
// taken. The joined text, such as "Fonts, 12", serves as the accessible name; paintEvent draws
// title and count apart.
void PackageChip::setFace(const Face &face)
{
    // A report arrives many times while a read goes on: an unchanged face lays nothing out.
    if (face == m_face && !text().isEmpty())
        return;
    m_face = face;
    setText(face.count.isEmpty() ? face.title : face.title + QStringLiteral(", ") + face.count);
    setAccessibleName(text());
    updateGeometry();
    update();
}

void PackageChip::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    // setChecked does nothing on a button that is not checkable, hence the order. paintEvent goes
    // by m_on and not by the checked state.
    setCheckable(true);
    setChecked(on);
    update();
}

QSize PackageChip::sizeHint() const
{
    // The title is measured in DemiBold even when it is drawn lighter, so the chip keeps its width
    // when switched on. With inset 10, spacing 6, a title of 40, a mark and a count of 14 there
    // are 3 parts and 2 gaps: 20 + 40 + 16 + 14 + 12 = 102.
    const QFontMetricsF title(PackageLook::font(12, QFont::DemiBold));
    const QFontMetricsF count(PackageLook::font(12));
    double width = 2 * m_face.inset + title.horizontalAdvance(m_face.title);
    int parts = 1;
    if (m_face.swatch) {
        width += 10;
        ++parts;
    }
    if (m_face.mark) {
        width += 16;
        ++parts;
    }
    if (!m_face.symbol.isEmpty()) {
        width += 12;
        ++parts;
    }
    if (!m_face.count.isEmpty()) {
        width += count.horizontalAdvance(m_face.count);
        ++parts;
    }
    width += (parts - 1) * m_face.spacing;
    return QSize(int(std::ceil(width)), 26);
}

void PackageChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A negative radius asks for fully round ends: a chip 26 high has a box of 25 and a radius of
    // 12.5.
    const double radius = m_face.radius < 0 ? box.height() / 2 : m_face.radius;
    const QColor accent = PackageLook::accent();
    painter.setPen(m_on ? QPen(PackageLook::withAlpha(accent, 0.6), 1) : Qt::NoPen);
    painter.setBrush(m_on ? PackageLook::withAlpha(accent, 0.14) : PackageLook::withAlpha(PackageLook::primary(this), 0.05));
    painter.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(PackageLook::withAlpha(accent, 0.9), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    // x moves right past each part that is present, by its width and one spacing, so an absent
    // part leaves no gap.
    double x = m_face.inset;
    const double mid = height() / 2.0;
    if (m_face.swatch) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(PackageLook::rgb(*m_face.swatch));
        painter.drawRoundedRect(QRectF(x, mid - 5, 10, 10), 3, 3);
        x += 10 + m_face.spacing;
    }
    if (m_face.mark) {
        PackageLook::paintMark(painter, QRectF(x, mid - 8, 16, 16), *m_face.mark);
        x += 16 + m_face.spacing;
    }
    if (!m_face.symbol.isEmpty()) {
        PackageLook::paintSymbol(painter, QRectF(x, mid - 6, 12, 12), m_face.symbol, accent);
        x += 12 + m_face.spacing;
    }
    const bool bold = m_face.alwaysBold || (m_on && m_face.boldWhenOn);
    const QFont titleFont = PackageLook::font(12, bold ? QFont::DemiBold : QFont::Normal);
    painter.setFont(titleFont);
    painter.setPen(PackageLook::primary(this));
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(m_face.title);
    painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_face.title);
    x += titleWidth + m_face.spacing;
    if (!m_face.count.isEmpty()) {
        QFont countFont = PackageLook::font(12);
        painter.setFont(countFont);
        painter.setPen(PackageLook::secondary(this));
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_face.count);
    }
}

// ---- LaidOutTexts

int LaidOutTexts::fontSlot(const QFont &font)
{
    // A font's number is its place in the list; fonts are added at the end here, so keys already
    // in the maps stay right.
    for (int i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return i;
    m_fonts << font;
    return int(m_fonts.size()) - 1;
}

QStaticText LaidOutTexts::laid(const QString &text, const QFont &font)
{
    const std::pair<int, QString> key{fontSlot(font), text};
    auto found = m_texts.find(key);
    if (found != m_texts.end())
        return *found;
    // A full generation becomes the older one and the former older one is dropped, so at most
    // twice kPerGeneration texts are held. A text found in the older one is copied forward and
    // survives the next change. With a limit of 2: A and B fill it, C starts a new one, asking for
    // A copies it there, and D then drops B.
    if (m_texts.size() >= kPerGeneration)
        m_older = std::exchange(m_texts, {});
    auto older = m_older.constFind(key);
    if (older != m_older.constEnd())
        return *m_texts.insert(key, *older);
    return *m_texts.insert(key, LaidOutText::make(text, font));
}

QStaticText LaidOutTexts::fitted(const QString &text, const QFont &font, double width, Qt::TextElideMode mode)
{
    QStaticText whole = laid(text, font);
    if (whole.size().width() <= width)
        return whole;
    // The shortened string is laid under its own key, so widths that cut to the same string share
    // one entry. The whole text stays stored too, as its width is compared at each call.
    return laid(QFontMetricsF(font).elidedText(text, mode, width), font);
}

void LaidOutTexts::draw(QPainter &painter, const QRectF &box, const QStaticText &laid, Qt::Alignment align)
{
    LaidOutText::draw(painter, box, laid, align);
}
