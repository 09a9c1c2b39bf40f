#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// A picture's metadata (its size, camera, colour profile and comments), read by a library of
// the program's own (libquendo_exif, beside its other libraries) that is opened on first use:
// the metadata reader with its XMP toolkit is then mapped and relocated only in a run that
// reads a picture's facts, on a worker, never before the first window. The file is opened
// quietly (its access time stays) and read by positioned reads. Blocking: workers only.
namespace PictureFacts {

struct Facts {
    int width = 0;
    int height = 0;
    // Exif texts as the picture holds them; empty when absent.
    QString make;
    QString model;
    QString focalLengthIn35mm;
    QString dateTimeOriginal; // "yyyy:MM:dd HH:mm:ss"
    // The colour profile the picture carries; empty when it has none or one above the cap.
    QByteArray colourProfile;
    // The user comment, of the Exif fields and of the XMP packet.
    QString exifComment;
    QString xmpComment;
};

// The metadata of the regular file at `path` when it holds at most `cap` bytes; a colour
// profile is kept up to `profileCap` bytes (0: never). None when the file is no picture the
// reader knows, cannot be read, or the library is missing. Any thread but the main one.
std::optional<Facts> read(const QString &path, qint64 cap, qint64 profileCap);

}

// The library's entry, "quendo_picture_facts": it answers its table for this version only.
inline constexpr int kPictureFactsVersion = 1;
struct PictureFactsTable {
    bool (*read)(const QString &path, qint64 cap, qint64 profileCap, PictureFacts::Facts &into);
};
