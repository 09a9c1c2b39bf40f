/*
 * Saves, reads, measures and prunes link pictures in a temporary folder. Images are made in
 * memory, turned into PNG bytes by png() and handed to BookmarkPictures, which keeps one file for
 * each link id and sort, with a cache in front. The boolean passed to save, image and filePath
 * picks the icon when true and the picture when false. Prune tests also write files by hand, to
 * stand for those left by earlier runs.
 */
#include "bookmarks/BookmarkPictures.h"

#include "TempHome.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// PNG is lossless, so tests can compare pixel colours exactly after a save and a load.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: it starts with all bits set and is
// inverted at the end. Without a correct one, a changed header could be refused as damaged before
// its size is looked at.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : data) {
        crc ^= quint8(byte);
        // For each bit, 0 - (crc & 1) is all ones when the lowest bit is set and zero otherwise,
        // so the polynomial is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A small PNG whose header claims `width` × `height` pixels.
QByteArray claimingPng(quint32 width, quint32 height)
{
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray bytes = png(small);
    // PNG stores numbers with the highest byte first: i = 0 takes bits 24 to 31, i = 3 the lowest
    // eight.
    auto put = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    // The 8-byte signature, the 4-byte chunk length and the 4-byte chunk type put the width at 16
    // and the height at 20.
    put(16, width);
    put(20, height);
    // The checksum covers the type and the 13 header bytes, 17 in all from offset 12, and stands
    // right behind them at 29. It must be worked out after both sizes are written.
    put(29, crc32(bytes.mid(12, 17)));
    return bytes;
}

TEST(LinkPictures, AreReducedKeepingTheirShapeAndNeverEnlarged)
{
    TempHome home;
    BookmarkPictures pictures(home.path(QStringLiteral("pics")));
    const QUuid id = QUuid::createUuid();
    QImage wide(3000, 2000, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(pictures.save(png(wide), false, id));
    const QImage stored(pictures.filePath(false, id));
    // 3000 goes down to 640, and 2000 × 640 / 3000 is 426.7, hence the tolerance of one for
    // rounding.
    EXPECT_EQ(stored.width(), 640);
    EXPECT_NEAR(stored.height(), 427, 1);
    EXPECT_TRUE(pictures.filePath(false, id).endsWith(id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-picture.png")));
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::green);
    ASSERT_TRUE(pictures.save(png(icon), true, id));
    // Already below the limit, so it keeps its 32 pixels instead of being scaled up.
    EXPECT_EQ(QImage(pictures.filePath(true, id)).size(), QSize(32, 32));
}

// The wall of thousands asks the shapes of its pictures in one go: each link's width over
// height comes from its file (or the cache), 0 where there is none or it is no picture,
// and the answer arrives on the asker's thread.
TEST(LinkPictures, ShapesAreReadInOneGoAndZeroWhereThereIsNoPicture)
{
    TempHome home;
    BookmarkPictures pictures(home.path(QStringLiteral("pics")));
    const QUuid wide = QUuid::createUuid();
    const QUuid tall = QUuid::createUuid();
    const QUuid none = QUuid::createUuid();
    const QUuid broken = QUuid::createUuid();
    QImage a(400, 200, QImage::Format_RGB32);
    a.fill(Qt::blue);
    ASSERT_TRUE(pictures.save(png(a), false, wide));
    QImage b(90, 180, QImage::Format_RGB32);
    b.fill(Qt::red);
    ASSERT_TRUE(pictures.save(png(b), false, tall));
    pictures.image(false, tall); // now in the cache as well
    QDir().mkpath(home.path(QStringLiteral("pics")));
    QFile junk(pictures.filePath(false, broken));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    // Lives on this thread, so it stands for the asker to whom the answer is delivered.
    QObject context;
    std::optional<QHash<QUuid, double>> got;
    Qt::HANDLE thread = nullptr;
    // The lambda writes to locals by reference, so the test must stay in this scope until it has
    // run.
    pictures.shapes({wide, tall, none, broken}, &context, [&](const QHash<QUuid, double> &ratios) {
        got = ratios;
        thread = QThread::currentThreadId();
    });
    QElapsedTimer waited;
    waited.start();
    // The answer needs this thread's event loop, so the wait handles events instead of sleeping,
    // and gives up after five seconds.
    while (!got && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(thread, QThread::currentThreadId());
    // Ids without a picture are in the answer too.
    EXPECT_EQ(got->size(), 4);
    // The default of -1 keeps "not in the answer" apart from the 0 that means "no picture". Here
    // 400 / 200 gives 2.0, and for tall 90 / 180 gives 0.5.
    EXPECT_DOUBLE_EQ(got->value(wide, -1), 2.0);
    EXPECT_DOUBLE_EQ(got->value(tall, -1), 0.5);
    EXPECT_DOUBLE_EQ(got->value(none, -1), 0.0);
    EXPECT_DOUBLE_EQ(got->value(broken, -1), 0.0);
}

TEST(LinkPictures, ANonImageAndAHugeImageAreRefusedAndWriteNothing)
{
    TempHome home;
    BookmarkPictures pictures(home.path(QStringLiteral("pics")));
    const QUuid id = QUuid::createUuid();
    EXPECT_FALSE(pictures.save("<html><body>404 Not Found</body></html>", false, id));
    // The header claims 3.6 billion pixels, over 14 GB at four bytes each, though the file is
    // tiny. The size has to be refused from the header, before memory is taken for the pixels.
    EXPECT_FALSE(pictures.save(claimingPng(60000, 60000), false, id));
    EXPECT_FALSE(QFileInfo::exists(pictures.filePath(false, id)));
    // The same trick with a plausible size still decodes: the refusal is about the size.
    EXPECT_TRUE(pictures.save(claimingPng(4, 4), false, id));
}

TEST(LinkPictures, ANewPictureReplacesTheCachedOne)
{
    TempHome home;
    BookmarkPictures pictures(home.path(QStringLiteral("pics")));
    const QUuid id = QUuid::createUuid();
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(pictures.save(png(red), false, id));
    // This read also puts the red picture in the cache, so the check after the second save would
    // still see red if save replaced only the file.
    EXPECT_EQ(pictures.image(false, id).pixelColor(0, 0), QColor(Qt::red));
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(pictures.save(png(blue), false, id));
    EXPECT_EQ(pictures.image(false, id).pixelColor(0, 0), QColor(Qt::blue));
}

TEST(LinkPictures, PruneDeletesOnlyFilesOfGoneLinksAndNeverOnesSavedThisRun)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("pics"));
    const QUuid kept = QUuid::createUuid();
    const QUuid gone = QUuid::createUuid();
    const QString upper = gone.toString(QUuid::WithoutBraces).toUpper();
    home.file(QStringLiteral("pics/") + upper + QStringLiteral("-picture.png"), "x");
    home.file(QStringLiteral("pics/") + upper + QStringLiteral("-icon.png"), "x");
    home.file(QStringLiteral("pics/") + kept.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-icon.png"), "x");
    home.file(QStringLiteral("pics/notes.txt"), "x");
    BookmarkPictures pictures(folder);
    // A link saved after the prune's list of kept ids was taken: its picture is new.
    const QUuid savedLater = QUuid::createUuid();
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(pictures.save(png(image), false, savedLater));
    // Both files of the gone link go. The text file stays because its name is not that of a link's
    // picture, and the new one because this object saved it.
    pictures.prune({kept});
    QStringList left = QDir(folder).entryList(QDir::Files);
    // The ids are random, so both lists are sorted before they are compared.
    left.sort();
    QStringList expected{kept.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-icon.png"),
                         savedLater.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-picture.png"),
                         QStringLiteral("notes.txt")};
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST(LinkPictures, APictureSavedWhileThePruneRunsIsKept)
{
    TempHome home;
    const QString folder = home.folder(QStringLiteral("pics"));
    // Saved in an earlier run, for a link saved again after the prune took its list of kept
    // ids: the prune has listed the file when the new picture replaces it.
    const QUuid savedMeanwhile = QUuid::createUuid();
    const QString name = savedMeanwhile.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-picture.png");
    home.file(QStringLiteral("pics/") + name, "old");
    const QUuid gone = QUuid::createUuid();
    home.file(QStringLiteral("pics/") + gone.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-icon.png"), "x");
    BookmarkPictures pictures(folder);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    bool saved = false;
    // The hook runs between the listing of the folder and the deleting, which places the save in
    // that gap without a second thread.
    pictures.setAfterPruneListing([&] { saved = pictures.save(png(image), false, savedMeanwhile); });
    pictures.prune({});
    // Shows that the hook ran and its save succeeded; otherwise the checks below would prove
    // nothing about the gap.
    ASSERT_TRUE(saved);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name});
    // The old content was no image, so an image that loads must come from the new save.
    EXPECT_FALSE(pictures.image(false, savedMeanwhile).isNull());
}

TEST(LinkPictures, WithoutAFolderNothingIsFoundAndPruneDoesNothing)
{
    TempHome home;
    BookmarkPictures pictures(home.path(QStringLiteral("absent")));
    EXPECT_TRUE(pictures.image(false, QUuid::createUuid()).isNull());
    pictures.prune({});
    // Neither the read nor the prune may create the folder.
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("absent"))));
}

}
