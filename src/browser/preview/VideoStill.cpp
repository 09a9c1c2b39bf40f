/*
 * Checks the request before handing it to the media functions; an unusable path, a side of zero or
 * less, or absent functions give a null image.
 */
#include "browser/preview/VideoStill.h"

#include "browser/preview/MediaBackend.h"
#include "browser/preview/PreviewMedia.h"
#include "platform/PathText.h"


QImage VideoStill::read(const QString &path, int side, int limitMs)
{
    MediaBackend::choose();
    if (PathText::hasKeptBytes(path) || side <= 0)
        return {};
    const PreviewMedia::Functions *media = PreviewMedia::functions();
    return media ? media->videoStill(path, side, limitMs) : QImage();
}
