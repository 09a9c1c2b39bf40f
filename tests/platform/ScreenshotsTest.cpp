/*
 * Checks the signs by which a picture is taken for a screenshot: the start of its name, its
 * extension, and the user comment in its Exif data. Real JPEGs are written into a temporary home
 * and marked through Exiv2, then read back through the code under test. Other tests cover what
 * surrounds that reading: files that hold no picture, files above the size cap, several threads at
 * once, and HEIC support that depends on the installed library.
 */
#include "platform/Screenshots.h"
#include "support/TempHome.h"
#include "support/MappedLibraries.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include <exiv2/exiv2.hpp>

namespace {

// A small JPEG whose Exif user comment is `comment` (none when empty).
QString pictureWithComment(TempHome &home, const QString &name, const std::string &comment)
{
    const QString path = home.path(name);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_TRUE(image.save(path, "JPEG"));
    if (!comment.empty()) {
        // The picture has to be saved first, since Exiv2 edits an existing file. Its metadata is
        // read before the comment is added, so that writing it back keeps what the file already
        // held.
        auto picture = Exiv2::ImageFactory::open(path.toStdString());
        picture->readMetadata();
        // Exiv2 takes a leading "charset=" word as the comment's character code, so "charset=Ascii
        // Screenshot" stores just "Screenshot" as the text.
        picture->exifData()["Exif.Photo.UserComment"] = comment;
        picture->writeMetadata();
    }
    return path;
}

TEST(Screenshots, NamesStartWithAScreenshotWord)
{
    // Case doesn't matter and both kinds of apostrophe are accepted. The word must be followed by
    // something that is not a letter: the space, underscore and full stop in these rows all do.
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
    // Without a dot the whole name is "png", which is no extension.
    EXPECT_FALSE(Screenshots::hasScreenshotExtension(QStringLiteral("png")));
}

TEST(Screenshots, FindsTheWordInTheExifUserComment)
{
    TempHome home;
    // The comment must be the word alone, in any case and with blanks around it ignored: "
    // screenshot \n" counts, "Screenshot of a page" does not.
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
    EXPECT_FALSE(Screenshots::isScreenshotPicture(home.file(QStringLiteral("fake.jpg"), "not a picture")));
    EXPECT_FALSE(Screenshots::isScreenshotPicture(home.path(QStringLiteral("missing.jpg"))));
    // a.jpg is left over from the first row. Its Exif comment marks it as a screenshot, but the
    // capture attribute is a separate sign and isn't set by it.
    EXPECT_FALSE(Screenshots::hasScreenCaptureAttribute(home.path(QStringLiteral("a.jpg"))));
}

// A file named like a picture that holds none is no capture, told by its first bytes: the
// metadata library (megabytes to map) is opened only by a real picture. Run in a fresh
// process of its own, since another test in this one may have opened it already.
TEST(Screenshots, FilesThatHoldNoPictureLeaveTheMetadataLibraryClosed)
{
    TempHome home;
    const QString fakes[] = {home.file(QStringLiteral("fake.jpg"), "not a picture"),
                             home.file(QStringLiteral("fake.png"), QByteArray(4096, 'q')),
                             home.file(QStringLiteral("empty.heic"))};
    const QString real = pictureWithComment(home, QStringLiteral("real.jpg"), "charset=Ascii Screenshot");
    // In this style the test binary is started again for the statement below, instead of only
    // being forked, so libraries mapped by earlier tests are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells how far the child came: 1 means the library was mapped from the start, 2
    // that a fake passed as a screenshot or mapped it, 3 that the real picture wasn't recognised
    // or didn't map it, and 0 that all went well.
    EXPECT_EXIT(
        {
            int step = 1;
            if (!mappedLibrary("libquendo_exif")) {
                step = 2;
                bool any = false;
                for (const QString &fake : fakes)
                    any = any || Screenshots::isScreenshotPicture(fake);
                if (!any && !mappedLibrary("libquendo_exif")) {
                    step = 3;
                    if (Screenshots::isScreenshotPicture(real) && mappedLibrary("libquendo_exif"))
                        step = 0;
                }
            }
            std::_Exit(step);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Screenshots, PicturesAboveTheSizeCapAreNotParsed)
{
    TempHome home;
    const QString path = pictureWithComment(home, QStringLiteral("big.jpg"), "charset=Ascii Screenshot");
    // Shows that the picture is recognised at its normal size, so the refusal below can only come
    // from the added length.
    ASSERT_TRUE(Screenshots::isScreenshotPicture(path));
    QFile file(path);
    ASSERT_TRUE(file.resize(Screenshots::kMaxPictureBytes + 1)); // sparse: takes no disk space
    EXPECT_FALSE(Screenshots::isScreenshotPicture(path));
}

TEST(Screenshots, PicturesAreReadFromSeveralThreadsAtOnce)
{
    TempHome home;
    const QString marked = pictureWithComment(home, QStringLiteral("a.jpg"), "charset=Ascii Screenshot");
    const QString plain = pictureWithComment(home, QStringLiteral("b.jpg"), "charset=Ascii Holiday");
    std::atomic<int> right {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                right += (Screenshots::isScreenshotPicture(marked) && !Screenshots::isScreenshotPicture(plain)) ? 1 : 0;
        });
    for (std::thread &thread : threads)
        thread.join();
    // Eight threads with twenty rounds each make 160, so a single wrong answer in any round shows.
    EXPECT_EQ(right.load(), 160);
}

TEST(Screenshots, HeicPicturesAreReadWhereTheLibraryCanReadThem)
{
#ifdef EXV_ENABLE_BMFF
    // The lengths 24 and 8 given with the literals below are needed because they contain zero
    // bytes, at which QByteArray would otherwise stop reading.
    TempHome home;
    // The file-type box of a HEIC picture and some free space: enough for the library to
    // tell its kind.
    QByteArray box = QByteArray("\0\0\0\x18" "ftyp" "heic" "\0\0\0\0" "mif1" "heic", 24)
                     + QByteArray("\0\0\0\x08" "free", 8) + QByteArray(100, '\0');
    const QString path = home.file(QStringLiteral("IMG_0001.heic"), box);
    EXPECT_FALSE(Screenshots::isScreenshotPicture(path)); // nothing to read in it, but the library is set up
    // Asked after the call above, so that any set-up done there is in place when the library names
    // the kind.
    EXPECT_EQ(Exiv2::ImageFactory::getType(path.toStdString()), Exiv2::ImageType::bmff);
#else
    GTEST_SKIP() << "the installed exiv2 reads no HEIC pictures";
#endif
}

}
