#pragma once

#include <QFont>
#include <QMap>
#include <QString>

#include <optional>

// The text styles views ask fonts for, largest first.
enum class TextStyle : quint8 {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2,
};

// The font designs a view may ask for.
enum class FontDesign : quint8 { standard, monospaced, serif, rounded };

// A theme's own set of font faces with a size per text style.
struct ThemeTypeface {
    QString regular;    // face of regular weights
    QString bold;       // face of semibold, bold, heavy and black
    QString monospaced; // face of the monospaced design
    QMap<QString, double> sizes; // points per text-style name ("body", "title2" …)
    double scale = 1;   // factor on the fixed sizes views ask for

    // The size of a style by its name; a missing name gives 12.
    double size(TextStyle style) const;
    // A font of this fixed size (points): the monospaced face for that design, the bold face
    // for semibold and heavier, else the regular face. Recorded for themeWeight().
    QFont font(double points, QFont::Weight weight, FontDesign design = FontDesign::standard) const;

    bool operator==(const ThemeTypeface &) const = default;
};

namespace ThemeFonts {

// The style's name as typefaces key their sizes ("largeTitle" … "caption2").
QString styleName(TextStyle style);
// The desktop's size of a text style, in points.
double systemSize(TextStyle style);
// The desktop's UI font (or its fixed or serif font) at a size in points.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal, FontDesign design = FontDesign::standard);
QFont systemFont(TextStyle style);
// Sets a size in points, used as logical pixels, times the text scale.
void setPoints(QFont &font, double points);
double pointsOf(const QFont &font);
// The factor every size setPoints sets is multiplied by: the desktop's text scale and font
// size (DesktopSettingsFollower); 1 until it says otherwise.
void setScale(double scale);
double scale();
// A length of the program's that holds text, grown by the text scale (never shrunk), so the
// text it holds still fits.
int scaledLength(int length);
// While it lives, the text sizes made on this thread take `scale` in place of the desktop's:
// a picture drawn as at that scale, then grown or shrunk as a whole.
class ScaleOverride {
public:
    explicit ScaleOverride(double scale);
    ~ScaleOverride();
    ScaleOverride(const ScaleOverride &) = delete;
    ScaleOverride &operator=(const ScaleOverride &) = delete;

private:
    double m_before;
};

// The size a typeface font was made at, when it was made by ThemeTypeface::font.
std::optional<double> recordedSize(const QFont &font);

}

// How a view builds its font: with a typeface in the current palette, the typeface's face
// (fixed sizes times its scale; style sizes as they are, bold for headlines); otherwise the
// desktop's font.
QFont themedFont(double points, QFont::Weight weight = QFont::Normal, FontDesign design = FontDesign::standard);
QFont themedFont(TextStyle style);
// A text's weight set under the theme: without a typeface `font` with that weight (none
// keeps it); with one, the typeface's face at the recorded size of `font` (else its body
// size) and the weight (regular when none).
QFont themeWeight(const QFont &font, std::optional<QFont::Weight> weight);
