/*
 * Handles colours in two ways: as packed integers, channel by channel, for blending and contrast,
 * and as QColor through OKLab for perceptual mixing. mixPerceptual() sends both colours through
 * toOklab(), which undoes the sRGB curve first, interpolates there and comes back through
 * fromOklab(). No state is kept between calls.
 */
#include "settings/ColourMath.h"

#include <cmath>

namespace {

double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c)
{
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

struct Lab {
    double l, a, b;
};

Lab toOklab(const QColor &colour)
{
    const double r = toLinear(colour.redF()), g = toLinear(colour.greenF()), b = toLinear(colour.blueF());
    // Each row of weights sums to 1, so white gives about 1 in all three, and a grey ends with a
    // and b near 0.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QColor fromOklab(const Lab &lab, double alpha)
{
    const double l = std::pow(lab.l + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
    const double m = std::pow(lab.l - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
    const double s = std::pow(lab.l - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
    const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    // A mix may fall outside what sRGB can show, so the linear value is cut to range before the
    // curve is applied.
    auto channel = [](double c) { return std::clamp(fromLinear(std::clamp(c, 0.0, 1.0)), 0.0, 1.0); };
    return QColor::fromRgbF(float(channel(r)), float(channel(g)), float(channel(b)), float(alpha));
}

int channelOf(quint32 rgb, int shift)
{
    return int((rgb >> shift) & 0xFF);
}

double linearChannel(int value)
{
    const double c = value / 255.0;
    // The threshold differs from toLinear()'s, but not the outcome for 8-bit values: 10/255
    // (0.0392) lies below both and 11/255 (0.0431) above both.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}

namespace ColourMath {

QColor fromRGB(quint32 rgb)
{
    return QColor(channelOf(rgb, 16), channelOf(rgb, 8), channelOf(rgb, 0));
}

quint32 toRGB(const QColor &colour)
{
    const QColor srgb = colour.toRgb();
    auto channel = [](float value) { return quint32(std::lround(std::clamp(double(value), 0.0, 1.0) * 255.0)); };
    return (channel(srgb.redF()) << 16) | (channel(srgb.greenF()) << 8) | channel(srgb.blueF());
}

quint32 blendRGB(quint32 a, quint32 b, double t)
{
    quint32 result = 0;
    for (int shift : {16, 8, 0}) {
        const int from = channelOf(a, shift), to = channelOf(b, shift);
        // From 0x10 to 0x21 at t 0.5: 16 + 17 * 0.5 = 24.5, rounded to 25. The clamp below keeps a
        // t outside 0 to 1 from spilling into the neighbouring channels.
        const long value = std::lround(from + (to - from) * t);
        result |= quint32(std::clamp(value, 0L, 255L)) << shift;
    }
    return result;
}

double relativeLuminance(quint32 rgb)
{
    return 0.2126 * linearChannel(channelOf(rgb, 16)) + 0.7152 * linearChannel(channelOf(rgb, 8))
        + 0.0722 * linearChannel(channelOf(rgb, 0));
}

double contrastRatio(quint32 a, quint32 b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of arguments doesn't matter: black and white
    // give 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mixPerceptual(const QColor &a, const QColor &b, double t)
{
    const Lab x = toOklab(a), y = toOklab(b);
    const Lab mixed{x.l + (y.l - x.l) * t, x.a + (y.a - x.a) * t, x.b + (y.b - x.b) * t};
    return fromOklab(mixed, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}
