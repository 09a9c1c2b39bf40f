/*
 * Blurs, tints and recolours images pixel by pixel, leaving the caller's image untouched. The blur
 * and the tint work on premultiplied pixels, so the hidden colour of clear pixels cannot bleed
 * into their neighbours. The hue, saturation and brightness filters each build a 3×3 matrix or an
 * offset and share one loop, which works on plain channels and premultiplies at the end. No state
 * is kept between calls.
 */
#include "settings/ImageEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// An image already in the format is returned as a shared copy, so a caller that writes to raw
// pixels must detach first.
QImage premultiplied(const QImage &image)
{
    return image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Box sizes whose three passes approximate a Gaussian of `sigma` (Kovesi's rule).
std::array<int, 3> boxSizes(double sigma)
{
    // The ideal width of one box if all three were equal. For sigma 2 it is sqrt(17), about 4.12,
    // so lower is 4, made odd as 3, and upper is 5.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // Only an odd box has a middle pixel; an even one would shift the image by half a pixel.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // How many of the three passes take the smaller box. For sigma 2: -24 / -16 = 1.5, rounded to
    // 2, giving sizes 3, 3 and 5.
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[size_t(i)] = i < m ? lower : upper;
    return sizes;
}

// One box pass along rows (or columns when `vertical`) with edges treated as transparent.
void boxPass(QImage &image, int radius, bool vertical)
{
    if (radius <= 0)
        return;
    const int width = image.width(), height = image.height();
    const int lines = vertical ? width : height;
    const int length = vertical ? height : width;
    const int window = 2 * radius + 1;
    // The line is copied first because the pass writes in place, and the sliding sum still needs
    // the old values of pixels already overwritten.
    std::vector<std::array<int, 4>> line(static_cast<size_t>(length));
    // One detach for the whole pass: scanLine() per pixel would check the sharing each time.
    uchar *const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> QRgb & {
            const int x = vertical ? l : i, y = vertical ? i : l;
            return reinterpret_cast<QRgb *>(bits + qsizetype(y) * bytesPerLine)[x];
        };
        for (int i = 0; i < length; ++i) {
            const QRgb p = pixel(i);
            line[size_t(i)] = {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
        }
        // The sum for pixel 0. Positions outside the line add nothing, which is what makes the
        // edges transparent.
        std::array<int, 4> sum{};
        for (int i = -radius; i <= radius; ++i) {
            if (i >= 0 && i < length) {
                for (int c = 0; c < 4; ++c)
                    sum[size_t(c)] += line[size_t(i)][size_t(c)];
            }
        }
        for (int i = 0; i < length; ++i) {
            // The divisor stays the full window at the edges too, so the image fades there. With
            // radius 1 a lone alpha of 255 becomes 85 on itself and on each neighbour.
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            const int out = i - radius, in = i + radius + 1;
            for (int c = 0; c < 4; ++c) {
                if (out >= 0)
                    sum[size_t(c)] -= line[size_t(out)][size_t(c)];
                if (in < length)
                    sum[size_t(c)] += line[size_t(in)][size_t(c)];
            }
        }
    }
}

// Applies a 3×3 matrix to the unpremultiplied sRGB channels (plus an offset).
QImage colourMatrix(const QImage &image, const std::array<double, 9> &m, double offset)
{
    // Premultiplied channels are scaled by alpha, and an offset or clamp on them would depend on
    // the coverage.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = row[x];
            if (qAlpha(p) == 0)
                continue;
            const double r = qRed(p) / 255.0, g = qGreen(p) / 255.0, b = qBlue(p) / 255.0;
            auto channel = [&](int i) {
                // Row i of the matrix gives output channel i. With the identity matrix and offset
                // 0.2, a channel of 100 becomes 151; results past 0 or 1 are clamped.
                const double v = m[size_t(i * 3)] * r + m[size_t(i * 3 + 1)] * g + m[size_t(i * 3 + 2)] * b + offset;
                return int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            };
            row[x] = qRgba(channel(0), channel(1), channel(2), qAlpha(p));
        }
    }
    QImage converted = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    converted.setDevicePixelRatio(image.devicePixelRatio());
    return converted;
}

}

namespace ImageEffects {

QImage blurred(const QImage &image, double sigma)
{
    QImage result = premultiplied(image);
    if (sigma <= 0.1 || result.isNull())
        return result;
    result.detach();
    // A box blur is separable, so a pass along rows and one along columns equal a square box. A
    // size of 1 has radius 0 and changes nothing.
    for (int size : boxSizes(sigma)) {
        const int radius = (size - 1) / 2;
        boxPass(result, radius, false);
        boxPass(result, radius, true);
    }
    return result;
}

QImage tinted(const QImage &image, const QColor &colour)
{
    // The copy is deep, so the rows written below are not shared with the caller's image.
    QImage result = premultiplied(image).copy();
    result.setDevicePixelRatio(image.devicePixelRatio());
    const QColor rgb = colour.toRgb();
    for (int y = 0; y < result.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Coverage 128 under a colour of alpha 128 gives 128 * 128 / 255 = 64; the image's own
            // colour is dropped.
            const int alpha = qAlpha(row[x]) * rgb.alpha() / 255;
            row[x] = qPremultiply(qRgba(rgb.red(), rgb.green(), rgb.blue(), alpha));
        }
    }
    return result;
}

QImage hueRotated(const QImage &image, double degrees)
{
    // Each matrix row sums to 1 at any angle, so greys keep their value; at 0 degrees the matrix
    // is the identity.
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const std::array<double, 9> m{
        0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928,
        0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283,
        0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072,
    };
    return colourMatrix(image, m, 0);
}

QImage saturated(const QImage &image, double f)
{
    // At f = 0 the three rows are the same luminance weights: pure red turns into grey 54 (0.213 *
    // 255).
    const std::array<double, 9> m{
        0.213 + 0.787 * f, 0.715 - 0.715 * f, 0.072 - 0.072 * f,
        0.213 - 0.213 * f, 0.715 + 0.285 * f, 0.072 - 0.072 * f,
        0.213 - 0.213 * f, 0.715 - 0.715 * f, 0.072 + 0.928 * f,
    };
    return colourMatrix(image, m, 0);
}

QImage brightened(const QImage &image, double offset)
{
    return colourMatrix(image, {1, 0, 0, 0, 1, 0, 0, 0, 1}, offset);
}

}
