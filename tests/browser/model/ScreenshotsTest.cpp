/*
 * Checks the signs that mark a picture as a screenshot: a known word at the start of its name, a
 * fitting extension, and a comment in its Exif data. The first two are judged from the name alone.
 * The comment needs real files, so a helper saves a tiny JPEG and then writes the comment into it.
 */
#include "browser/model/Screenshots.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QImage>

#include <exiv2/exiv2.hpp>

namespace {

// A small JPEG whose Exif user comment is `comment` (none when empty).
QString pictureWithComment(TempHome &home, const QString &name, const std::string &comment)
{
    const QString path = home.path(name);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a function
    // that returns a path.
    EXPECT_TRUE(image.save(path, "JPEG"));
    if (!comment.empty()) {
        auto picture = Exiv2::ImageFactory::open(path.toStdString());
        // The metadata is read before it is changed, so that writing it back keeps what the file
        // already had.
        picture->readMetadata();
        // Exiv2 takes a leading "charset=…" as the encoding of the comment; the text proper starts
        // after it.
        picture->exifData()["Exif.Photo.UserComment"] = comment;
        picture->writeMetadata();
    }
    return path;
}

TEST(Screenshots, NamesStartWithAScreenshotWord)
{
    // The two French rows differ only in the apostrophe, typographic or plain, and both must
    // match.
    const struct {
        const char *name;
        bool marked;
    } cases[] = {
        {"Screenshot 2024-05-01 at 09.12.33.png", true},
        {"SCREENSHOT_1.png", true},
        {"Screen Shot 2019.png", true},
        {"CleanShot 2024.png", true},
        {"Bildschirmfoto.png", true},
        {"Capture d\u2019\u00e9cran 2024.png", true},
        {"Capture d'\u00e9cran 2024.png", true},
        {"Captura de pantalla 1.png", true},
        {"\u30b9\u30af\u30ea\u30fc\u30f3\u30b7\u30e7\u30c3\u30c8 1.png", true},
        {"\u622a\u5c4f 1.png", true},
        {"Screenshots.png", false}, // the first matching word decides: a letter follows
        {"Screenshot", false},      // nothing follows
        {"My Screenshot.png", false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Screenshots::hasScreenshotName(QString::fromUtf8(row.name)), row.marked) << row.name;
}

TEST(Screenshots, ExtensionsOfPicturesThatCanBeCaptures)
{
    EXPECT_TRUE(Screenshots::hasScreenshotExtension(QStringLiteral("a.PNG")));
    EXPECT_TRUE(Screenshots::hasScreenshotExtension(QStringLiteral("a.heic")));
    EXPECT_FALSE(Screenshots::hasScreenshotExtension(QStringLiteral("a.gif")));
    // Without a dot, "png" is a whole name and not an extension.
    EXPECT_FALSE(Screenshots::hasScreenshotExtension(QStringLiteral("png")));
}

TEST(Screenshots, FindsTheWordInTheExifUserComment)
{
    TempHome home;
    // Case and surrounding space are ignored, but the word must be the entire comment: "Screenshot
    // of a page" doesn't count.
    const struct {
        const char *file;
        std::string comment;
        bool screenshot;
    } cases[] = {
        {"a.jpg", "charset=Ascii Screenshot", true},
        {"b.jpg", "charset=Ascii   screenshot \n", true},
        {"c.jpg", "charset=Unicode SCREENSHOT", true},
        {"d.jpg", "charset=Ascii Holiday", false},
        {"e.jpg", "charset=Ascii Screenshot of a page", false},
        {"f.jpg", "", false},
    };
    for (const auto &row : cases) {
        const QString path = pictureWithComment(home, QString::fromUtf8(row.file), row.comment);
        EXPECT_EQ(Screenshots::isScreenshotPicture(path), row.screenshot) << row.file;
    }
    // A broken or missing file gives false rather than an exception.
    EXPECT_FALSE(Screenshots::isScreenshotPicture(home.file(QStringLiteral("fake.jpg"), "not a picture")));
    EXPECT_FALSE(Screenshots::isScreenshotPicture(home.path(QStringLiteral("missing.jpg"))));
    // The comment in a.jpg doesn't count as the attribute: the two signs are looked up separately.
    EXPECT_FALSE(Screenshots::hasScreenCaptureAttribute(home.path(QStringLiteral("a.jpg"))));
}

}
