#include "support/Eventually.h"
#include "support/TempHome.h"

#include "home/HomeStickers.h"
#include "home/StickerPictures.h"
#include "platform/Defaults.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QString pictureFixture(TempHome &home, const QString &name, QSize size, const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    // The top half red, so the turned picture shows which way is up.
    QPainter(&image).fillRect(QRect(0, 0, size.width(), size.height() / 2), Qt::red);
    const QString path = home.path(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
}

quint32 pictureCrc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

void pictureBigEndian(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

}

TEST(StickerPictures, MakesPhotoCards)
{
    TempHome home;
    StickerPictures pictures(home.path(QStringLiteral("stickers")));
    // A JPEG stored sideways whose Exif orientation asks for a quarter turn.
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage sideways(60, 40, QImage::Format_RGB32);
        sideways.fill(Qt::blue);
        QPainter(&sideways).fillRect(QRect(0, 0, 60, 20), Qt::red);
        sideways.save(&buffer, "JPEG", 95);
        const QByteArray exif = QByteArray("\xFF\xE1\x00\x22" "Exif\x00\x00" "MM\x00\x2A\x00\x00\x00\x08"
                                           "\x00\x01" "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00" "\x00\x00\x00\x00",
                                           36);
        jpeg.insert(2, exif);
    }
    QFile turned(home.path(QStringLiteral("turned.jpg")));
    ASSERT_TRUE(turned.open(QIODevice::WriteOnly));
    turned.write(jpeg);
    turned.close();

    struct PictureSizeCase {
        QString path;
        QSize made;
    };
    const PictureSizeCase cases[] = {
        {pictureFixture(home, QStringLiteral("photo.jpg"), QSize(4000, 3000), "JPEG"), QSize(512, 392)},
        {pictureFixture(home, QStringLiteral("card.png"), QSize(300, 200)), QSize(320, 220)},
        {pictureFixture(home, QStringLiteral("small.png"), QSize(100, 80)), QSize(112, 92)},
        {turned.fileName(), QSize(52, 72)},
    };
    for (const PictureSizeCase &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const StickerPictures::Added added = pictures.add(c.path);
        ASSERT_FALSE(added.refusal);
        EXPECT_TRUE(StickerPictures::isPictureName(added.name));
        const std::optional<QImage> image = pictures.image(added.name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.made);
        // Rounded corners, a white border, the picture inside.
        EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0);
        EXPECT_EQ(QColor(image->pixel(image->width() / 2, 1)).lightness(), 255);
    }
    // The quarter turn stands the picture upright: its red half is now on the right.
    const StickerPictures::Added upright = pictures.add(turned.fileName());
    const QImage image = *pictures.image(upright.name);
    EXPECT_GT(qRed(image.pixel(image.width() - 10, image.height() / 2)), 200);
    EXPECT_LT(qRed(image.pixel(10, image.height() / 2)), 80);
}

TEST(StickerPictures, RefusesWhatIsNoPicture)
{
    TempHome home;
    StickerPictures pictures(home.path(QStringLiteral("stickers")));
    const QString text = home.path(QStringLiteral("notes.png"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some words, not a picture\n");
    }
    const QString empty = home.path(QStringLiteral("empty.png"));
    QFile(empty).open(QIODevice::WriteOnly);

    // The 100 MiB boundary as sparse files: a picture padded to exactly the limit is taken,
    // one byte more is refused without being read.
    const QString atLimit = pictureFixture(home, QStringLiteral("limit.png"), QSize(50, 40));
    ASSERT_TRUE(QFile::resize(atLimit, StickerPictures::kLargestFile));
    const QString overLimit = pictureFixture(home, QStringLiteral("over.png"), QSize(50, 40));
    ASSERT_TRUE(QFile::resize(overLimit, StickerPictures::kLargestFile + 1));

    // A small PNG declaring 30,000 × 30,000 pixels, its header's checksum made right.
    const QString huge = pictureFixture(home, QStringLiteral("huge.png"), QSize(8, 8));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        pictureBigEndian(bytes, 16, 30000);
        pictureBigEndian(bytes, 20, 30000);
        pictureBigEndian(bytes, 29, pictureCrc32(bytes.mid(12, 17)));
        file.seek(0);
        file.write(bytes);
    }
    ASSERT_EQ(QImageReader(huge).size(), QSize(30000, 30000));

    const std::pair<QString, std::optional<StickerPictures::Refusal>> rows[] = {
        {text, StickerPictures::Refusal::notAPicture},
        {empty, StickerPictures::Refusal::notAPicture},
        {home.path(QStringLiteral("gone.png")), StickerPictures::Refusal::notAPicture},
        {huge, StickerPictures::Refusal::notAPicture},
        {atLimit, std::nullopt},
        {overLimit, StickerPictures::Refusal::tooBig},
    };
    for (const auto &[path, refusal] : rows)
        EXPECT_EQ(pictures.add(path).refusal, refusal) << path.toStdString();

    // A stored name that is no <UUID>.png reads nothing, even when such a file exists.
    QDir().mkpath(pictures.folder());
    QFile::copy(atLimit, pictures.folder() + QStringLiteral("/mine.png"));
    for (const char *name : {"mine.png", "../limit.png", "", "A1B2C3D4-0000-0000-0000-000000000000.png/../../limit.png"})
        EXPECT_FALSE(pictures.image(QLatin1String(name))) << name;
}

// Fifteen unused pictures: a sweep keeps the twelve newest and those a sticker uses, also
// when only a value kept aside names them; a file not ending in exactly "png" is never touched.
TEST(StickerPictures, SweepKeepsTheNewestAndTheUsed)
{
    TempHome home;
    StickerPictures pictures(home.path(QStringLiteral("stickers")));
    QDir().mkpath(pictures.folder());
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    QStringList names;
    for (int i = 0; i < 15; ++i) {
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
        QFile file(pictures.folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();
        file.setFileTime(start.addSecs(60 * i), QFileDevice::FileModificationTime);
        names << name;
    }
    for (const char *other : {"notes.txt", "SHOUT.PNG"}) {
        QFile file(pictures.folder() + u'/' + QLatin1String(other));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setFileTime(start.addDays(-30), QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(pictures.recentNames().size(), 12);
    EXPECT_EQ(pictures.recentNames().first(), names.last());

    // The oldest is used by a sticker; the second oldest only by a damaged value kept aside.
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    defaults.setData(HomeStickers::kKey, (R"({"stickers":[{"id":"bad","kind":{"picture":{"_0":")" + names.at(1) + R"("}}}]})").toUtf8());
    HomeStickers store(defaults);
    store.change(store.all().first().id, HomeSticker::Kind::picture(names.at(0)));
    ASSERT_FALSE(store.keptAsideKey().isEmpty());
    pictures.sweep(store.namesToKeep());
    QStringList left = QDir(pictures.folder()).entryList(QDir::Files);
    left.sort();
    QStringList expected = names.mid(3) + QStringList{names.at(0), names.at(1), QStringLiteral("SHOUT.PNG"), QStringLiteral("notes.txt")};
    expected.sort();
    EXPECT_EQ(left, expected);
}

// A stored picture that cannot be read is read once: a truncated PNG, words named .png, an
// empty file and a gone one are each remembered, so neither image() nor a paint reads them
// again, even after a good picture lands under the same name. picture() never reads on the
// caller's thread: it answers "loading" and loaded() follows.
TEST(StickerPictures, RemembersWhatItCannotRead)
{
    TempHome home;
    StickerPictures pictures(home.path(QStringLiteral("stickers")));
    ASSERT_TRUE(QDir().mkpath(pictures.folder()));
    const QString good = pictureFixture(home, QStringLiteral("good.png"), QSize(300, 300));
    QByteArray truncated;
    {
        QFile file(pictureFixture(home, QStringLiteral("big.png"), QSize(1600, 1600)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        truncated = file.readAll();
        truncated.truncate(truncated.size() / 2);
    }
    struct UnreadableCase {
        const char *what;
        std::optional<QByteArray> bytes; // none: no file at all
    };
    const UnreadableCase cases[] = {
        {"truncated", truncated},
        {"words", QByteArray("not a picture\n")},
        {"empty", QByteArray()},
        {"gone", std::nullopt},
    };
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(pictures.folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    for (const UnreadableCase &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool painted : {false, true}) {
            const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
            if (c.bytes)
                write(name, *c.bytes);
            if (painted) {
                QSignalSpy loaded(&pictures, &StickerPictures::loaded);
                EXPECT_EQ(pictures.picture(name).state, StickerPictures::State::loading);
                EXPECT_EQ(pictures.picture(name).state, StickerPictures::State::loading);
                ASSERT_EVENTUALLY(loaded.size() > 0);
                EXPECT_EQ(loaded.size(), 1);
                EXPECT_EQ(loaded.first().first().toString(), name);
            } else {
                EXPECT_FALSE(pictures.image(name));
            }
            write(name, goodBytes);
            EXPECT_EQ(pictures.picture(name).state, StickerPictures::State::failed);
            EXPECT_FALSE(pictures.image(name));
        }
    }
    // A good picture comes through the worker and is then at hand.
    const StickerPictures::Added added = pictures.add(good);
    ASSERT_FALSE(added.refusal);
    QSignalSpy loaded(&pictures, &StickerPictures::loaded);
    EXPECT_EQ(pictures.picture(added.name).state, StickerPictures::State::loading);
    ASSERT_EVENTUALLY(loaded.size() > 0);
    const StickerPictures::Look look = pictures.picture(added.name);
    EXPECT_EQ(look.state, StickerPictures::State::ready);
    EXPECT_EQ(look.image.size(), QSize(320, 320));
}
