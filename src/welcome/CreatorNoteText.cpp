/*
 * Supplies the note's text pieces, signature paths and animation progress as plain functions that
 * keep no state. A caller passes the time since the note showed and gets back a share from 0 to 1.
 */
#include "welcome/CreatorNoteText.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace CreatorNoteText {

namespace {

// One cubic: two control points and the end. It starts where the previous one ended, so the order
// of the entries matters.
struct SignatureSegment {
    double c1x, c1y, c2x, c2y, x, y;
};

// A hand-drawn signature of 19 cubic segments in the 320 × 120 design space, from (10, 84):
// a looped capital, a run of small letters, and a closing swash.
constexpr std::array<SignatureSegment, 19> kSignatureName{{
    {14, 60, 22, 30, 34, 22},    {44, 16, 48, 30, 40, 46},    {32, 62, 22, 80, 30, 82},
    {40, 84, 52, 62, 60, 58},    {66, 55, 64, 72, 72, 72},    {80, 72, 86, 56, 94, 56},
    {100, 56, 98, 70, 106, 70},  {114, 70, 118, 50, 126, 42}, {132, 36, 134, 48, 128, 62},
    {124, 72, 132, 74, 140, 66}, {148, 58, 152, 56, 156, 62}, {160, 68, 166, 70, 172, 62},
    {178, 54, 186, 54, 186, 62}, {186, 70, 178, 72, 176, 64}, {174, 56, 190, 56, 198, 64},
    {206, 72, 212, 60, 218, 52}, {224, 44, 230, 56, 236, 62}, {244, 70, 258, 60, 270, 48},
    {280, 38, 292, 36, 300, 40},
}};
constexpr std::array<SignatureSegment, 2> kSignatureLine{{{100, 92, 200, 88, 290, 74}, {296, 73, 298, 76, 292, 79}}};

constexpr double kSignatureSlant = 0.2493280028431807; // tan 14°

}

QList<Piece> pieces(const QString &paragraph)
{
    QList<Piece> result;
    const QStringList split = paragraph.split(u'*');
    // Odd pieces stood after an opening asterisk: "a *b* c" gives "a ", "b" and " c", with only
    // "b" italic. An unclosed asterisk sets the rest up to the end in italics.
    for (qsizetype i = 0; i < split.size(); ++i) {
        if (!split.at(i).isEmpty())
            result.append({split.at(i), i % 2 == 1});
    }
    return result;
}

QPainterPath signature(Stroke stroke, const QRectF &rect)
{
    QPainterPath path;
    if (stroke == Stroke::name) {
        path.moveTo(10, 84);
        for (const SignatureSegment &s : kSignatureName)
            path.cubicTo(s.c1x, s.c1y, s.c2x, s.c2y, s.x, s.y);
    } else {
        path.moveTo(28, 98);
        for (const SignatureSegment &s : kSignatureLine)
            path.cubicTo(s.c1x, s.c1y, s.c2x, s.c2y, s.x, s.y);
    }
    // The smaller ratio keeps the proportions: a 640 × 120 rectangle gives 1, with the spare width
    // left on the right.
    const double scale = std::min(rect.width() / 320.0, rect.height() / 120.0);
    // x − tan 14° × y + 14, then the scale, then the rectangle's origin.
    QTransform slant(1, 0, -kSignatureSlant, 1, 14, 0);
    QTransform fit = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(rect.x(), rect.y());
    // Qt applies the left factor first, so the slant works in design units: (10, 84) moves to
    // about (3.06, 84) before scaling.
    return (slant * fit).map(path);
}

double arrival(double t, double at)
{
    // The clamp holds 0 before the start and 1 after the end; halfway, the result is already
    // 0.875.
    const double x = std::clamp((t - at) / kArrivalSeconds, 0.0, 1.0);
    return 1 - (1 - x) * (1 - x) * (1 - x);
}

double strokeDrawn(Stroke stroke, double t)
{
    if (stroke == Stroke::name) {
        // Slow at both ends and exactly half drawn at 4.05 seconds.
        const double x = std::clamp((t - kNameFrom) / kNameSeconds, 0.0, 1.0);
        return x * x * (3 - 2 * x);
    }
    // Starts fast and slows down: 0.75 is drawn at half time.
    const double x = std::clamp((t - kLineFrom) / kLineSeconds, 0.0, 1.0);
    return 1 - (1 - x) * (1 - x);
}

}
