/*
 * Derives two companion shades from a workspace colour and paints them, with the colour itself, as
 * three overlapping glows. CoverShades goes from RGB to HSL, shifts hue, saturation and lightness,
 * and converts back. CoverBand builds a fresh set at each paint, so a new colour or a switch to
 * dark needs only a repaint.
 */
#include "workspaces/views/CoverBand.h"

#include "settings/views/ViewColours.h"
#include "workspaces/views/WorkspaceLook.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

double clampUnit(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

QColor fromUnitRGB(const CoverShades::RGB &rgb)
{
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]));
}

}

CoverShades::CoverShades(quint32 colour, bool dark)
{
    const double r = ((colour >> 16) & 0xFF) / 255.0;
    const double g = ((colour >> 8) & 0xFF) / 255.0;
    const double b = (colour & 0xFF) / 255.0;
    const auto [h, s, l] = hslFromRGB(r, g, b);
    // Warm hues and magentas turn the other way, so the glow stays within the family.
    const double turn = (h >= 300 || h < 100) ? -1 : 1;
    // For example, 0x3366CC is hue 220, saturation 0.6, lightness 0.5. It turns forwards, to 242,
    // 0.57 and 0.62 here and to 228, 0.63 and 0.46 for the deeper shade (0.48 when dark).
    lighterRGB = rgbFromHSL(h + 22 * turn, std::min(0.95 * s, 1.0), clampUnit(l + 0.12));
    deeperRGB = rgbFromHSL(h + 8 * turn, std::min(1.05 * s, 1.0), clampUnit(l - (dark ? 0.02 : 0.04)));
    own = QColor::fromRgbF(float(r), float(g), float(b));
    lighter = fromUnitRGB(lighterRGB);
    deeper = fromUnitRGB(deeperRGB);
}

std::array<double, 3> CoverShades::hslFromRGB(double r, double g, double b)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) / 2;
    // Greys have no hue, and leaving here avoids dividing by a zero d below.
    if (max == min)
        return {0, 0, l};
    const double d = max - min;
    const double s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    double h = 0;
    // The 6 is one full turn and keeps reds that lean to blue positive: r 1, g 0, b 0.5 gives 330
    // rather than -30.
    if (max == r)
        h = 60 * ((g - b) / d + (g < b ? 6 : 0));
    else if (max == g)
        h = 60 * ((b - r) / d + 2);
    else
        h = 60 * ((r - g) / d + 4);
    return {h, s, l};
}

CoverShades::RGB CoverShades::rgbFromHSL(double h, double s, double l)
{
    // fmod keeps the sign of its input, so a hue of -12 needs the added 360 to land on 348.
    const double hue = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0);
    const double a = s * std::min(l, 1 - l);
    auto channel = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12.0);
        return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {channel(0), channel(8), channel(4)};
}

CoverBand::CoverBand(quint32 colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CoverBand::setColour(quint32 colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void CoverBand::paintEvent(QPaintEvent *)
{
    const bool dark = WorkspaceLook::isDark();
    const CoverShades shades(m_colour, dark);
    const QRectF area = rect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, ViewColours::withAlpha(ViewColours::primary(this), dark ? 0.02 : 0.01));
    auto glow = [&](QColor colour, double alpha, QPointF centre, double radius) {
        QRadialGradient gradient(centre, radius);
        QColor start = colour;
        start.setAlphaF(float(alpha));
        // Fades to the same colour at zero alpha, so only the strength changes along the radius.
        colour.setAlphaF(0);
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, colour);
        painter.fillRect(area, gradient);
    };
    glow(shades.own, dark ? 0.62 : 0.34, area.topLeft(), 560);
    glow(shades.lighter, dark ? 0.42 : 0.26, area.topRight(), 460);
    // Centred below the band, at 260 for a height of 200, so only the upper part of this glow
    // shows.
    glow(shades.deeper, dark ? 0.36 : 0.20, QPointF(area.width() * 0.6, area.height() * 1.3), 420);
    painter.setPen(ViewColours::withAlpha(ViewColours::primary(this), 0.12));
    painter.drawLine(QPointF(0, area.bottom() - 0.5), QPointF(area.right(), area.bottom() - 0.5));
}
