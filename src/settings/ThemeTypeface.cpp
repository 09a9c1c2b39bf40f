/*
 * Builds the fonts views draw with, from the palette's typeface or, without one, from the
 * desktop's fonts. themedFont picks the source, and both ways end in setPoints, which turns a
 * logical size into font points and multiplies in the text scale. ThemeTypeface::font also notes
 * the requested size under the finished font's key; themeWeight reads it back to rebuild the font
 * at another weight. The text scale is one process-wide value, which a ScaleOverride replaces on
 * its own thread while it lives.
 */
#include "settings/ThemeTypeface.h"

#include "settings/ThemePalette.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace {

struct StyleRow {
    TextStyle style;
    const char *name;
    double systemPoints; // the desktop's size for the style
    QFont::Weight systemWeight;
};

// Sizes as the other platform's text styles have them, in points used as logical pixels.
constexpr std::array<StyleRow, 11> kStyles{{
    {TextStyle::largeTitle, "largeTitle", 26, QFont::Normal},
    {TextStyle::title, "title", 22, QFont::Normal},
    {TextStyle::title2, "title2", 17, QFont::Normal},
    {TextStyle::title3, "title3", 15, QFont::Normal},
    {TextStyle::headline, "headline", 13, QFont::Bold},
    {TextStyle::body, "body", 13, QFont::Normal},
    {TextStyle::callout, "callout", 12, QFont::Normal},
    {TextStyle::subheadline, "subheadline", 11, QFont::Normal},
    {TextStyle::footnote, "footnote", 10, QFont::Normal},
    {TextStyle::caption, "caption", 10, QFont::Normal},
    {TextStyle::caption2, "caption2", 10, QFont::Normal},
}};

const StyleRow &rowOf(TextStyle style)
{
    for (const StyleRow &row : kStyles) {
        if (row.style == style)
            return row;
    }
    // A style that is not in the table is treated as body, the row at index 5, so reordering the
    // rows changes this fallback.
    return kStyles[5];
}

// Fonts made by a typeface, by QFont::key(), with their size. Main thread only.
QHash<QString, double> &fontSizes()
{
    static QHash<QString, double> sizes;
    return sizes;
}

// A face named the way the other platform names it ("Tahoma-Bold", "Menlo-Regular") as a
// family with a weight; a missing family falls back through fontconfig.
QFont faceFont(const QString &face, double points, QFont::Weight weight, bool fixed)
{
    QString family = face;
    QFont::Weight faceWeight = weight;
    // Only what follows the last dash is tested, and only Bold and Regular are split off.
    // "Menlo-Regular" becomes family Menlo at Normal; a name with another suffix is looked up
    // whole, at the weight passed in.
    const int dash = face.lastIndexOf(QLatin1Char('-'));
    if (dash > 0) {
        const QString suffix = face.mid(dash + 1);
        if (suffix == QLatin1String("Bold")) {
            family = face.left(dash);
            faceWeight = QFont::Bold;
        } else if (suffix == QLatin1String("Regular")) {
            family = face.left(dash);
            faceWeight = QFont::Normal;
        }
    }
    QFont font(family);
    font.setWeight(faceWeight);
    if (fixed) {
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    ThemeFonts::setPoints(font, points);
    return font;
}

bool isBoldWeight(QFont::Weight weight)
{
    // Medium lies below DemiBold, so it takes the regular face.
    return weight >= QFont::DemiBold;
}

}

double ThemeTypeface::size(TextStyle style) const
{
    return sizes.value(ThemeFonts::styleName(style), 12.0);
}

QFont ThemeTypeface::font(double points, QFont::Weight weight, FontDesign design) const
{
    QFont made;
    // The monospaced design wins over the weight: a bold request still asks for Normal, unless the
    // face's own name ends in "-Bold". Serif and rounded have no face here and go by weight.
    if (design == FontDesign::monospaced)
        made = faceFont(monospaced, points, QFont::Normal, true);
    else if (isBoldWeight(weight))
        made = faceFont(bold, points, QFont::Bold, false);
    else
        made = faceFont(regular, points, QFont::Normal, false);
    // The size is noted without the text scale, so a font rebuilt from it has that scale applied
    // once.
    fontSizes().insert(made.key(), points);
    return made;
}

namespace ThemeFonts {

QString styleName(TextStyle style)
{
    return QString::fromLatin1(rowOf(style).name);
}

double systemSize(TextStyle style)
{
    return rowOf(style).systemPoints;
}

namespace {
// Read by views on the main thread and by picture workers; set on the main thread.
std::atomic<double> g_scale{1};
// A scale in force on this thread alone (ScaleOverride); 0 while none is.
thread_local double t_override = 0;
}

void setScale(double scale)
{
    // Zero, negative and NaN all fail the test and become 1, which keeps scale() above zero for
    // the divisions in pointsOf.
    g_scale = scale > 0 ? scale : 1;
}

double scale()
{
    return t_override > 0 ? t_override : double(g_scale);
}

// Keeping the earlier override lets overrides nest; they must end in reverse order on the thread
// that made them.
ScaleOverride::ScaleOverride(double scale) : m_before(t_override)
{
    // A bad scale becomes 1 rather than 0, since 0 would mean no override and let the desktop's
    // scale through.
    t_override = scale > 0 ? scale : 1;
}

ScaleOverride::~ScaleOverride()
{
    t_override = m_before;
}

int scaledLength(int length)
{
    const double by = std::max(1.0, scale());
    // The small subtraction absorbs rounding noise: 50 * 1.1 comes out as 55.00000000000001, which
    // would otherwise round up to 56 instead of 55.
    return int(std::ceil(length * by - 1e-6));
}

void setPoints(QFont &font, double points)
{
    // Sizes are points used as logical pixels: 0.75 font points make one pixel at 96 dpi.
    font.setPointSizeF(points * 0.75 * scale());
}

double pointsOf(const QFont &font)
{
    // Undoes setPoints: 13 at scale 1.5 was set as 14.625, and 14.625 / 0.75 / 1.5 is 13 again. A
    // font sized in pixels reports -1 here and takes the line below.
    if (font.pointSizeF() > 0)
        return font.pointSizeF() / 0.75 / scale();
    return font.pixelSize() / scale();
}

QFont systemFont(double points, QFont::Weight weight, FontDesign design)
{
    QFont font;
    switch (design) {
    case FontDesign::monospaced:
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        break;
    case FontDesign::serif:
        font = QFont(QStringLiteral("Noto Serif"));
        font.setFamilies({QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif")});
        font.setStyleHint(QFont::Serif);
        break;
    case FontDesign::standard:
    case FontDesign::rounded:
        font = QGuiApplication::font();
        break;
    }
    // The cases above replace the whole font, so weight and size have to be set after the switch.
    font.setWeight(weight);
    setPoints(font, points);
    return font;
}

QFont systemFont(TextStyle style)
{
    const StyleRow &row = rowOf(style);
    return systemFont(row.systemPoints, row.systemWeight);
}

std::optional<double> recordedSize(const QFont &font)
{
    // The key covers the font's attributes, so a font altered after it was made is no longer
    // found.
    const auto it = fontSizes().constFind(font.key());
    if (it == fontSizes().constEnd())
        return std::nullopt;
    return *it;
}

}

QFont themedFont(double points, QFont::Weight weight, FontDesign design)
{
    const ThemePalette palette = ThemePalette::current();
    // The two scales multiply: 20 points with a typeface scale of 1.1 are recorded as 22, and a
    // text scale of 1.5 then sets 22 * 0.75 * 1.5 = 24.75 font points.
    if (palette.typeface)
        return palette.typeface->font(points * palette.typeface->scale, weight, design);
    return ThemeFonts::systemFont(points, weight, design);
}

QFont themedFont(TextStyle style)
{
    const ThemePalette palette = ThemePalette::current();
    if (palette.typeface) {
        const QFont::Weight weight = style == TextStyle::headline ? QFont::Bold : QFont::Normal;
        return palette.typeface->font(palette.typeface->size(style), weight);
    }
    return ThemeFonts::systemFont(style);
}

QFont themeWeight(const QFont &font, std::optional<QFont::Weight> weight)
{
    const ThemePalette palette = ThemePalette::current();
    if (!palette.typeface) {
        QFont weighted = font;
        if (weight)
            weighted.setWeight(*weight);
        return weighted;
    }
    // The recorded size already holds the typeface's scale, so the font is made directly; going
    // through themedFont would apply that scale twice.
    const double size = ThemeFonts::recordedSize(font).value_or(palette.typeface->size(TextStyle::body));
    return palette.typeface->font(size, weight.value_or(QFont::Normal));
}
