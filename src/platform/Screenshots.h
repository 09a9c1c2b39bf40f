#pragma once

#include <QString>
#include <QtGlobal>
#include <QStringList>

// How a picture is recognised as a screen capture. There is no screen-capture attribute
// on this platform, so a capture is known by its name (the words below) or by the word
// "Screenshot" in its Exif user comment (read with exiv2). All functions are thread-safe.
namespace Screenshots {

// The name beginnings that mark a capture, in order ("screenshot", "screen shot", ...).
const QStringList &names();
// Lower-case extensions of pictures that can be captures: png, jpg, jpeg, heic.
const QStringList &extensions();
bool hasScreenshotExtension(const QString &fileName);

// True when `name` (composed, lower-cased) begins with one of `prefixes` and the
// character after the first matching prefix exists and is not a letter.
bool nameStartsWithWord(const QString &name, const QStringList &prefixes);
// nameStartsWithWord with names().
bool hasScreenshotName(const QString &fileName);

// The folder the desktop's screenshot tool saves into: "Screenshots" in the user's
// Pictures folder (empty when that folder is not set).
QString screenshotsFolder();
// A picture (by its name) that is a capture by name, or lies below `folderBelow` (a folder
// path ending in "/"; empty: no folder counts). The one rule of the folder view and the
// Home page's Screenshots chip.
bool isScreenshotPath(const QString &path, const QString &folderBelow);
// isScreenshotPath with screenshotsFolder().
bool isScreenshotPath(const QString &path);
// Whether `path` lies below screenshotsFolder().
bool isInScreenshotsFolder(const QString &path);

// The system's screen-capture mark. Does not exist here: always false.
bool hasScreenCaptureAttribute(const QString &path);

// Pictures above this size are never parsed: no capture is that large, and the parser
// would map and walk all of it.
constexpr qint64 kMaxPictureBytes = qint64(64) * 1024 * 1024;

// True when the picture's Exif user comment, trimmed, is "Screenshot" in any letter case.
// False for anything that cannot be read and for pictures above kMaxPictureBytes; reads
// only the metadata, never the pixels. PNG, JPEG and (where the installed exiv2 reads
// them) HEIC pictures.
bool isScreenshotPicture(const QString &path);

}
