#pragma once

#include <QColor>

// Colour arithmetic on packed 0xRRGGBB values, shared by the theme and the folder icons.
namespace ColourMath {

// An opaque sRGB colour of a packed value.
QColor fromRGB(quint32 rgb);
// The packed value of a colour (its alpha dropped), each channel rounded half away from 0.
quint32 toRGB(const QColor &colour);

// Each channel of `a` moved towards `b` by `t`, rounded half away from zero: t 0 gives a,
// t 1 gives b.
quint32 blendRGB(quint32 a, quint32 b, double t);

// WCAG 2 relative luminance (0.03928 threshold) and the contrast ratio of two colours.
double relativeLuminance(quint32 rgb);
double contrastRatio(quint32 a, quint32 b);

// `a` mixed towards `b` by `t` in a perceptual space (OKLab), alpha mixed linearly.
QColor mixPerceptual(const QColor &a, const QColor &b, double t);

}
