/*
 * Reads a picture's size, camera details, comments and colour profile through Exiv2, and exports
 * the reader behind a C function. A caller gets the table from that function, then calls the
 * reader through its pointer with its own size limits.
 */
#include "exif/PictureMetadata.h"
#include "platform/PictureFacts.h"

namespace {

// A missing key gives an empty string, the same as an empty field.
QString exifText(const Exiv2::ExifData &exif, const char *key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    return found == exif.end() ? QString() : QString::fromStdString(found->toString());
}

// True means the picture opened, not that each fact was found; false leaves `into` untouched.
bool readPictureFacts(const QString &path, qint64 cap, qint64 profileCap, PictureFacts::Facts &into)
{
    const PictureMetadata picture(path, cap);
    Exiv2::Image *image = picture.image();
    if (!image)
        return false;
    // A damaged field leaves the facts read before it.
    try {
        into.width = image->pixelWidth();
        into.height = image->pixelHeight();
        const Exiv2::ExifData &exif = image->exifData();
        into.make = exifText(exif, "Exif.Image.Make");
        into.model = exifText(exif, "Exif.Image.Model");
        into.focalLengthIn35mm = exifText(exif, "Exif.Photo.FocalLengthIn35mmFilm");
        into.dateTimeOriginal = exifText(exif, "Exif.Photo.DateTimeOriginal");
        const auto comment = exif.findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
        if (comment != exif.end()) {
            // The typed value gives the comment without its character set prefix; any other type
            // falls back to its plain text form.
            const auto *value = dynamic_cast<const Exiv2::CommentValue *>(&comment->value());
            into.exifComment = QString::fromStdString(value ? value->comment() : comment->toString());
        }
        const Exiv2::XmpData &xmp = image->xmpData();
        const auto xmpComment = xmp.findKey(Exiv2::XmpKey("Xmp.exif.UserComment"));
        if (xmpComment != xmp.end())
            into.xmpComment = QString::fromStdString(xmpComment->value().toString(0));
        // A cap of 0 skips the profile. One larger than the cap is left out whole, since a
        // truncated profile would be useless.
        if (profileCap > 0 && image->iccProfileDefined()) {
            const Exiv2::DataBuf *profile = image->iccProfile();
            if (profile && profile->size_ > 0 && profile->size_ <= profileCap)
                into.colourProfile = QByteArray(reinterpret_cast<const char *>(profile->pData_), int(profile->size_));
        }
    } catch (...) {
    }
    return true;
}

}

// The table the program looks up by name after opening the library; it answers only the
// version it was built with.
extern "C" __attribute__((visibility("default"))) const void *quendo_picture_facts(int version)
{
    // Static, so the returned pointer stays valid while the library is loaded.
    static const PictureFactsTable table{&readPictureFacts};
    return version == kPictureFactsVersion ? &table : nullptr;
}
