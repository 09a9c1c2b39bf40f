#pragma once

#include <QColor>
#include <QImage>

// Pixel effects for drawn icons: blur, tint and the colour filters of the recoloured folder.
// Every function takes any image and returns ARGB32 premultiplied with the same device
// pixel ratio. Safe on any thread.
namespace ImageEffects {

// A Gaussian blur of standard deviation `sigma` pixels (three box passes); the image keeps
// its size, so leave a margin for the spread.
QImage blurred(const QImage &image, double sigma);
// Every pixel in `colour`, keeping the image's coverage (alpha times the colour's alpha).
QImage tinted(const QImage &image, const QColor &colour);
// The colour filters of the CSS filter effects, in the sRGB space: hue rotation by
// `degrees`, saturation by `factor` (0 grey, 1 unchanged), brightness by adding `offset`.
QImage hueRotated(const QImage &image, double degrees);
QImage saturated(const QImage &image, double factor);
QImage brightened(const QImage &image, double offset);

}
