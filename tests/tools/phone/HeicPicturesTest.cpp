#include "HeicFixture.h"

#include "support/TempHome.h"

#include "browser/preview/ThumbnailLoader.h"
#include "platform/HeifPictures.h"
#include "tools/phone/PhonePictures.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>

namespace {

QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(40, 110, 200));
    sky.setColorAt(1, QColor(230, 180, 90));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(20, 120, 40));
    painter.drawEllipse(QRect(width / 4, height / 2, width / 2, height / 3));
    return image;
}

}

// HEIC pictures go through the program's readers of untrusted pictures: scaled for a tile,
// whole for the look, and refused, before anything is decoded, when they claim more pixels
// than the allocation cap holds or are cut short.
TEST(HeicPictures, DecodeThroughThePictureReadersWithinTheirCap)
{
    const QByteArray heic = HeicFixture::encode(photo(640, 480), true);
    ASSERT_FALSE(heic.isEmpty()) << "libheif could not encode";
    const QByteArray huge = HeicFixture::declaring(heic, 30000, 30000);
    EXPECT_EQ(HeifPictures::declaredSize(huge), QSize(30000, 30000));
    EXPECT_EQ(HeifPictures::declaredSize(heic), QSize(640, 480));
    struct Case {
        const char *what;
        QByteArray bytes;
        int pixels;
        QSize size;
    };
    const Case cases[] = {
        {"a tile", heic, 300, QSize(300, 225)},
        {"the look", heic, 1600, QSize(640, 480)},
        {"claims 30,000 x 30,000", huge, 300, QSize()},
        {"cut short", heic.left(heic.size() / 3), 300, QSize()},
        {"a HEIF start and noise", heic.left(32) + QByteArray(4000, '\x7f'), 300, QSize()},
    };
    for (const Case &c : cases) {
        const QImage image = PhonePictures::decode(c.bytes, c.pixels);
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size) << c.what;
    }
    // The colours come through: the sky's top is blue.
    const QImage whole = PhonePictures::decode(heic, 1600);
    ASSERT_FALSE(whole.isNull());
    const QColor top = whole.pixelColor(320, 4);
    EXPECT_GT(top.blue(), top.red()) << top.name().toStdString();
}

// A HEIC photo in a folder gets its thumbnail as a JPEG does.
TEST(HeicPictures, FolderThumbnailsShowHeicPhotos)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("Pictures/IMG_0001.HEIC"), HeicFixture::encode(photo(400, 300)));
    const QImage thumbnail = ThumbnailLoader::make(path, QFileInfo(path).lastModified().toSecsSinceEpoch(), 128);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), QSize(128, 96));
}
