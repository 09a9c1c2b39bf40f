#pragma once

#include <QString>

#include <exiv2/exiv2.hpp>

// A picture's metadata read through Exiv2 from a descriptor opened quietly
// (RegularFile::openQuietly), so that reading a picture's facts or its screenshot mark never
// moves its access time; Exiv2 reads it through positioned reads, never by a path of its
// own. Exiv2 is set up once for the program (its XMP toolkit under one lock). Blocking:
// workers only.
class PictureMetadata {
public:
    // Opens `path` when it is a regular file of at most `cap` bytes and reads its metadata.
    PictureMetadata(const QString &path, qint64 cap);
    ~PictureMetadata();
    PictureMetadata(const PictureMetadata &) = delete;
    PictureMetadata &operator=(const PictureMetadata &) = delete;

    // The opened picture with its metadata read; none when it could not be read.
    Exiv2::Image *image() const { return m_image.get(); }

    // Sets Exiv2 up once: quiet, XMP under one lock, HEIC and AVIF where the library can.
    static void setUp();

private:
    Exiv2::Image::AutoPtr m_image;
};
