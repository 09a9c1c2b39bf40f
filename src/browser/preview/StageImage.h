#pragma once

#include <QImage>
#include <QString>

// Pictures for Peek's image stage.
namespace StageImage {

// Longest side of a picture Peek decodes.
constexpr int kMaxPixelSize = 3200;
// Largest decode, in MB, a picture may ask for.
constexpr int kAllocationLimitMB = 256;

// The picture at `path` turned upright and scaled down while decoding so that its longest
// side is at most `maxPixelSize`; a null image when the file is not a readable picture (or
// not a regular file). Decodes under the program's decoder lock.
// Blocking: call it off the main thread.
QImage load(const QString &path, int maxPixelSize = kMaxPixelSize);

}
