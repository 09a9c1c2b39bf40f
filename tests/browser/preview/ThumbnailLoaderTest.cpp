/*
 * Checks how thumbnails are made, cached and refused, inside a temporary home that also holds the
 * cache and the thumbnailer entries. Most tests hand make() a file, its modification time and a
 * side in pixels, then look at the image returned and at the PNG left at cachePath() or
 * failPath(), whose text keys carry the file's URI and time. The others ask the shared loader,
 * where a first thumbnail() call comes back empty, ready follows, and a second call has the
 * picture. A view registers its paths with keepOnly() before asking and calls release() at the
 * end, since the loader outlives the test.
 */
#include "GlobalPoolStall.h"
#include "TempHome.h"

#include "browser/preview/ThumbnailLoader.h"
#include "platform/AtomicFile.h"
#include "platform/FirstFrame.h"
#include "platform/WorkerPools.h"
#include "platform/PathText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Writes one flat colour, making the parent folders first because QImage::save does not. Called
// again with the same name it overwrites the file, which is how tests change a picture. A failed
// save is only recorded, as ASSERT macros cannot be used in a function that returns a value.
QString picture(TempHome &home, const QString &relative, QSize size, const char *format)
{
    const QString path = home.path(relative);
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// Whole seconds, the unit the Thumb::MTime key is compared in. Two writes within one second look
// the same here, so tests that change a file also set its time well ahead.
qint64 mtimeOf(const QString &path)
{
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

// Each test gets a new fixture object and so a new home: cache entries, failure notes and
// thumbnailers from one test do not reach the next.
class Thumbnails : public ::testing::Test {
protected:
    TempHome home;
};

// A thumbnailer of the desktop for `mimeType`: a script that notes each run in `runs`, then
// copies `picture` to its output (none: fails).
QString thumbnailer(TempHome &home, const QString &name, const QByteArray &mimeType, const QString &picture = {})
{
    // The script's first run creates this log through `>>`, so a missing log means the script was
    // never started.
    const QString runs = home.path(QStringLiteral("runs-") + name);
    // One line per run holding the input path. The single quotes keep a home path with spaces in
    // one piece.
    QByteArray body = "#!/bin/sh\necho \"$1\" >> '" + QFile::encodeName(runs) + "'\n";
    // Without a picture the script ends with status 1 and writes no output. With one it copies the
    // file as it is, so any scaling is left to the loader.
    body += picture.isEmpty() ? QByteArray("exit 1\n") : "cp '" + QFile::encodeName(picture) + "' \"$2\"\n";
    const QString program = home.file(QStringLiteral("bin/") + name, body);
    // The file has to be executable, as Exec names the script itself and not a shell to run it.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The three placeholders arrive in the script as $1 (input), $2 (output) and $3 (size), in the
    // order written here.
    home.file(QStringLiteral(".local/share/thumbnailers/") + name + QStringLiteral(".thumbnailer"),
              "[Thumbnailer Entry]\nExec=" + QFile::encodeName(program) + " %i %o %s\nMimeType=" + mimeType + ";\n");
    return runs;
}

// Counts newlines, one for each run; a log that cannot be opened counts as 0.
int runsIn(const QString &runs)
{
    QFile file(runs);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

TEST_F(Thumbnails, MadeScaledAndWrittenToTheFreedesktopCache)
{
    const QString photo = picture(home, QStringLiteral("pics/photo.jpg"), QSize(1600, 1200), "JPEG");
    const QImage thumb = ThumbnailLoader::make(photo, mtimeOf(photo), 256);
    ASSERT_FALSE(thumb.isNull());
    // The longer edge is brought to 256 and the shape kept: 256 / 1600 = 0.16, and 1200 × 0.16 =
    // 192.
    EXPECT_EQ(thumb.size(), QSize(256, 192));
    const QString cached = ThumbnailLoader::cachePath(photo, 256);
    EXPECT_TRUE(cached.startsWith(home.path(QStringLiteral(".cache/thumbnails/large/"))));
    ASSERT_TRUE(QFileInfo::exists(cached));
    const QImage stamped(cached);
    EXPECT_EQ(stamped.text(QStringLiteral("Thumb::URI")), QUrl::fromLocalFile(photo).toString(QUrl::FullyEncoded));
    EXPECT_EQ(stamped.text(QStringLiteral("Thumb::MTime")).toLongLong(), mtimeOf(photo));
    // Asked again for the same modification time, the cache answers: the emptied file
    // itself could no longer be decoded.
    const qint64 stampedTime = stamped.text(QStringLiteral("Thumb::MTime")).toLongLong();
    // Truncating can change the file's own time, so the calls below pass the time saved
    // beforehand. With a fresh mtimeOf() the entry could count as stale.
    QFile::resize(photo, 0);
    EXPECT_EQ(ThumbnailLoader::make(photo, stampedTime, 256).size(), QSize(256, 192));
    // The larger entry comes back at its own size, so a caller asking for 128 must be ready for an
    // image of 256.
    EXPECT_EQ(ThumbnailLoader::make(photo, stampedTime, 128).size(), QSize(256, 192)); // a larger entry serves too
    // Masking leaves just the bits for other users, and neither may be set: a thumbnail shows what
    // is in a private file.
    EXPECT_EQ(QFileInfo(cached).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
}

TEST_F(Thumbnails, AStaleCacheEntryIsMadeAgain)
{
    const QString photo = picture(home, QStringLiteral("pics/photo.png"), QSize(400, 400), "PNG");
    ASSERT_FALSE(ThumbnailLoader::make(photo, mtimeOf(photo), 128).isNull());
    // The file changes: its thumbnail must follow, not the old entry.
    picture(home, QStringLiteral("pics/photo.png"), QSize(400, 200), "PNG");
    // Both versions may be written within the same second, which would leave the stamped time
    // matching. A minute ahead makes the two times differ for certain.
    TempHome::setModified(photo, QDateTime::currentDateTimeUtc().addSecs(60));
    const QImage again = ThumbnailLoader::make(photo, mtimeOf(photo), 128);
    ASSERT_FALSE(again.isNull());
    // The shape tells the versions apart: 400 × 200 gives 128 × 64, while the old square entry
    // would come back as 128 × 128.
    EXPECT_EQ(again.size(), QSize(128, 64));
}

TEST_F(Thumbnails, AFullDiskKeepsTheCachedEntryWholeAndStillShowsThePicture)
{
    const QString photo = picture(home, QStringLiteral("pics/photo.png"), QSize(400, 400), "PNG");
    ASSERT_FALSE(ThumbnailLoader::make(photo, mtimeOf(photo), 128).isNull());
    const QString cached = ThumbnailLoader::cachePath(photo, 128);
    QFile entry(cached);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray before = entry.readAll();
    entry.close();
    // Hidden names are listed too, so a temporary file left by the failed write would show up as a
    // difference in the last check.
    const QStringList beside = QDir(QFileInfo(cached).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    picture(home, QStringLiteral("pics/photo.png"), QSize(400, 200), "PNG");
    TempHome::setModified(photo, QDateTime::currentDateTimeUtc().addSecs(60));
    // The hook returns an errno for the step to fail with, or 0 to let it go on. Only the write
    // step fails here, as on a disk with no room left.
    AtomicFile::setFaultForTests([](AtomicFile::Step step, const QString &) { return step == AtomicFile::Step::write ? ENOSPC : 0; });
    const QImage again = ThumbnailLoader::make(photo, mtimeOf(photo), 128);
    // The hook is set through a static call and does not end with the fixture, so it is taken away
    // before an ASSERT can leave the test.
    AtomicFile::setFaultForTests({});
    // The new picture is returned although it could not be stored: 400 × 200 scaled to 128 × 64.
    EXPECT_EQ(again.size(), QSize(128, 64));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), before) << "the entry that was there keeps every byte";
    EXPECT_EQ(QDir(QFileInfo(cached).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), beside);
}

TEST_F(Thumbnails, DamagedOrHugePicturesGiveNoThumbnail)
{
    // The file starts as a JPEG does but has no image behind that, so both its name and its first
    // bytes promise a picture that decoding cannot give.
    const QString broken = home.file(QStringLiteral("pics/broken.jpg"), QByteArray("\xFF\xD8\xFF not really", 14));
    EXPECT_TRUE(ThumbnailLoader::make(broken, mtimeOf(broken), 128).isNull());
    // A PNG header that claims 60,000 × 60,000 pixels: refused, never allocated.
    QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
    png += QByteArray::fromHex("0000EA600000EA60080200000000000000");
    // At 4 bytes a pixel such an image would need 60,000 × 60,000 × 4 = 14.4 billion bytes, from a
    // file of a few dozen.
    const QString huge = home.file(QStringLiteral("pics/huge.png"), png);
    EXPECT_TRUE(ThumbnailLoader::make(huge, mtimeOf(huge), 128).isNull());
    const QString text = home.file(QStringLiteral("pics/notes.txt"), "words");
    EXPECT_TRUE(ThumbnailLoader::make(text, mtimeOf(text), 128).isNull());
}

TEST_F(Thumbnails, ANameThatIsNotUtf8StillGetsItsPictureOrPage)
{
    // Written under a plain name, then given a name whose last byte is Latin-1 "é".
    const QString plainPicture = picture(home, QStringLiteral("pics/plain.png"), QSize(400, 200), "PNG");
    // decode() turns the raw bytes into a QString that encode() must turn back into the very same
    // bytes; the rename and the stat below both depend on that round trip.
    const QString latinPicture = home.path(QStringLiteral("pics/")) + PathText::decode(QByteArray("caf\xe9.png"));
    ASSERT_EQ(::rename(QFile::encodeName(plainPicture).constData(), PathText::encode(latinPicture).constData()), 0);
    struct stat status {};
    // The time comes from stat() on the raw bytes instead of mtimeOf(), so that it does not hang
    // on how QFileInfo encodes a name that is not UTF-8.
    ASSERT_EQ(::stat(PathText::encode(latinPicture).constData(), &status), 0);
    EXPECT_EQ(ThumbnailLoader::make(latinPicture, status.st_mtime, 128).size(), QSize(128, 64));

    const QString plainPdf = home.path(QStringLiteral("pics/plain.pdf"));
    {
        // Locals are destroyed in reverse order: the painter ends first, then the writer closes
        // the file. The block makes both happen before the PDF is renamed and read.
        QPdfWriter pdf(plainPdf);
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("page"));
    }
    const QString latinPdf = home.path(QStringLiteral("pics/")) + PathText::decode(QByteArray("lettr\xe9.pdf"));
    ASSERT_EQ(::rename(QFile::encodeName(plainPdf).constData(), PathText::encode(latinPdf).constData()), 0);
    ASSERT_EQ(::stat(PathText::encode(latinPdf).constData(), &status), 0);
    EXPECT_FALSE(ThumbnailLoader::make(latinPdf, status.st_mtime, 128).isNull());
}

TEST_F(Thumbnails, LoadsOffTheMainThreadAndLetsGoOfWhatIsNotShown)
{
    const QString photo = picture(home, QStringLiteral("pics/a.jpg"), QSize(300, 200), "JPEG");
    ThumbnailLoader &loader = ThumbnailLoader::shared();
    // Connected before anything is asked for, so the signal cannot come unseen.
    QSignalSpy ready(&loader, &ThumbnailLoader::ready);
    // Only the address of this variable is used, to tell one view from another; its value means
    // nothing. It is released before the variable goes out of scope, when another could get the
    // same address.
    int view = 0;
    loader.keepOnly(&view, {photo});
    {
        // Work stuck on the global pool (a dead mount elsewhere) never holds thumbnails up.
        const GlobalPoolStall stall;
        // Nothing is held yet, so the call returns empty at once and sets the work going. The
        // stall lasts until the end of the block, so ready has to come while the global pool is
        // blocked.
        EXPECT_FALSE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
        ASSERT_TRUE(ready.wait(10000));
    }
    EXPECT_TRUE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    // An empty list lets go of the view's pictures, and the same request that was answered a
    // moment ago is empty again.
    loader.keepOnly(&view, {});
    EXPECT_FALSE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    loader.release(&view);
}

TEST_F(Thumbnails, CacheFilesAreNamedByTheMd5OfTheFileUriInTheFolderOfTheirSize)
{
    struct Case {
        QSize pixels;
        int side;
        const char *folder;
    };
    // The longer edge picks the smallest of 128, 256, 512 and 1024 that covers it: 128 stays in
    // "normal", 129 moves to "large", 513 goes to "xx-large". Anything beyond 1024 stays at 1024.
    const Case cases[] = {
        {{64, 64}, 128, "normal"},     {{128, 90}, 128, "normal"},   {{129, 50}, 256, "large"},
        {{200, 256}, 256, "large"},    {{300, 300}, 512, "x-large"}, {{513, 100}, 1024, "xx-large"},
        {{4000, 4000}, 1024, "xx-large"},
    };
    // The URI escapes spaces and non-ASCII bytes, as every program of the desktop does.
    const QString path = home.path(QStringLiteral("My Pictures/caf\u00e9.png"));
    // Only spaces are escaped in the home's own path, so this holds as long as that path has no
    // other character that a URI must escape.
    const QByteArray uri = "file://" + QFile::encodeName(home.path()).replace(' ', "%20")
        + "/My%20Pictures/caf%C3%A9.png";
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(ThumbnailLoader::cacheSide(c.pixels), c.side);
        // The path is worked out from the name alone: neither picture named in this test is ever
        // created.
        EXPECT_EQ(ThumbnailLoader::cachePath(path, c.side),
                  home.path(QStringLiteral(".cache/thumbnails/%1/%2.png").arg(QLatin1String(c.folder), md5)));
    }
    // A name whose bytes are not UTF-8 keeps its own byte in the URI, as other programs write it.
    const QString latin = home.path(QStringLiteral("My Pictures/")) + PathText::decode(QByteArray("caf\xe9.png"));
    // The same letter is %C3%A9 in the UTF-8 name above and %E9 here, so the two files get
    // different hashes and never share an entry.
    const QByteArray latinUri = "file://" + QFile::encodeName(home.path()).replace(' ', "%20") + "/My%20Pictures/caf%E9.png";
    EXPECT_EQ(ThumbnailLoader::cachePath(latin, 128),
              home.path(QStringLiteral(".cache/thumbnails/normal/%1.png")
                            .arg(QString::fromLatin1(QCryptographicHash::hash(latinUri, QCryptographicHash::Md5).toHex()))));
}

TEST_F(Thumbnails, AnotherProgramsThumbnailIsReadWhileItsTimeMatches)
{
    // The file itself cannot be decoded, so a picture can only come from the cache.
    const QString film = home.file(QStringLiteral("films/holiday.mkv"), "not a film");
    const qint64 mtime = mtimeOf(film);
    const QString cached = ThumbnailLoader::cachePath(film, 256);
    // Nothing has been made in this home yet, so the cache folder has to be created before the
    // image can be saved into it.
    QDir().mkpath(QFileInfo(cached).path());
    QImage theirs(256, 144, QImage::Format_ARGB32);
    theirs.fill(Qt::magenta);
    theirs.setText(QStringLiteral("Thumb::URI"), QUrl::fromLocalFile(film).toString(QUrl::FullyEncoded));
    theirs.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    theirs.setText(QStringLiteral("Software"), QStringLiteral("Another File Manager"));
    ASSERT_TRUE(theirs.save(cached, "PNG"));
    struct Case {
        qint64 mtime;
        int side;
        bool found;
    };
    // The entry is 256 wide and stamped with mtime. It serves 256 and the smaller 128, is too
    // small for 512, and is turned down when the time is off by a single second.
    const Case cases[] = {{mtime, 256, true}, {mtime, 128, true}, {mtime, 512, false}, {mtime + 1, 256, false}};
    for (const Case &c : cases) {
        // Traces the difference, 0 or 1, which tells the rows apart better than the full time
        // would.
        SCOPED_TRACE(c.mtime - mtime);
        SCOPED_TRACE(c.side);
        const QImage image = ThumbnailLoader::make(film, c.mtime, c.side);
        EXPECT_EQ(!image.isNull(), c.found);
        if (c.found) {
            // PNG loses nothing, so the colour must match exactly; it shows that the picture is
            // the planted one.
            EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::magenta));
        }
    }
}

TEST_F(Thumbnails, VideosAreDrawnByTheDesktopsThumbnailer)
{
    QImage frame(640, 360, QImage::Format_RGB32);
    frame.fill(QColor(10, 200, 30));
    const QString still = home.path(QStringLiteral("still.png"));
    ASSERT_TRUE(frame.save(still));
    // The program gets the input and the output as arguments, and the size asked for.
    const QString program = home.file(QStringLiteral("bin/vidthumb"), "#!/bin/sh\n[ \"$3\" = 256 ] || exit 4\ncp '"
                                          + QFile::encodeName(still) + "' \"$2\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only video/mp4 is declared, which is what leaves the .webm file at the end without a
    // producer.
    home.file(QStringLiteral(".local/share/thumbnailers/vid.thumbnailer"),
              "[Thumbnailer Entry]\nExec=" + QFile::encodeName(program) + " %i %o %s\nMimeType=video/mp4;\n");
    // The space in the name matters: were the path split in two, $3 would no longer be 256 and the
    // script would end with status 4.
    const QString clip = home.file(QStringLiteral("films/clip one.mp4"), "frames");
    const QImage thumb = ThumbnailLoader::make(clip, mtimeOf(clip), 256);
    ASSERT_FALSE(thumb.isNull());
    // The script copies the 640 × 360 still unscaled and the loader shrinks it: 256 / 640 = 0.4,
    // and 360 × 0.4 = 144.
    EXPECT_EQ(thumb.size(), QSize(256, 144));
    const QImage stamped(ThumbnailLoader::cachePath(clip, 256));
    EXPECT_EQ(stamped.text(QStringLiteral("Thumb::URI")), QUrl::fromLocalFile(clip).toString(QUrl::FullyEncoded));
    EXPECT_EQ(stamped.text(QStringLiteral("Thumb::MTime")).toLongLong(), mtimeOf(clip));
    // Another kind of video has no thumbnailer here.
    const QString other = home.file(QStringLiteral("films/clip.webm"), "frames");
    EXPECT_TRUE(ThumbnailLoader::make(other, mtimeOf(other), 256).isNull());
}

TEST_F(Thumbnails, ANewModificationTimeAsksAgainInsteadOfServingTheOldPicture)
{
    const QString photo = picture(home, QStringLiteral("pics/b.png"), QSize(300, 300), "PNG");
    ThumbnailLoader &loader = ThumbnailLoader::shared();
    QSignalSpy ready(&loader, &ThumbnailLoader::ready);
    int view = 0;
    loader.keepOnly(&view, {photo});
    const qint64 before = mtimeOf(photo);
    EXPECT_FALSE(loader.thumbnail(photo, before, QSize(100, 100)).has_value());
    ASSERT_TRUE(ready.wait(10000));
    // A request for 100 × 100 is answered from the 128 step, so the 300 × 300 picture comes back
    // as 128 × 128 and not as 100 × 100.
    ASSERT_EQ(loader.thumbnail(photo, before, QSize(100, 100))->size(), QSize(128, 128));
    picture(home, QStringLiteral("pics/b.png"), QSize(300, 150), "PNG");
    // Set after the picture is written, as the write itself would put the current time back.
    TempHome::setModified(photo, QDateTime::currentDateTimeUtc().addSecs(120));
    // The path is still on the view's list and a picture is held for it, but for another time, so
    // the answer is empty until ready comes again.
    EXPECT_FALSE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_EQ(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100))->size(), QSize(128, 64));
    loader.release(&view);
}

}

TEST_F(Thumbnails, ADrawingIsDrawnAtTheSizeAskedForNeverScaledUp)
{
    // A 48 px icon: its 512 px thumbnail is drawn at 512, crisp, not enlarged from 48.
    const QString icon = home.file(
        QStringLiteral("icons/disc.svg"),
        "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48' viewBox='0 0 48 48'>"
        "<rect width='48' height='48' fill='white'/><circle cx='24' cy='24' r='20' fill='#2040c0'/></svg>");
    struct Case {
        int side;
        QSize expected;
    };
    // Both sides are larger than the icon's own 48, so a loader that drew it at its natural size
    // would fail both rows.
    const Case cases[] = {{128, {128, 128}}, {512, {512, 512}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.side);
        const QImage thumb = ThumbnailLoader::make(icon, mtimeOf(icon), c.side);
        ASSERT_FALSE(thumb.isNull());
        EXPECT_EQ(thumb.size(), c.expected);
        EXPECT_EQ(QImage(ThumbnailLoader::cachePath(icon, c.side)).size(), c.expected);
        // The circle's edge is sharp: one pixel in from it is already the full colour.
        const int edge = c.side * 4 / 48; // the circle leaves 4 of 48 units at each side
        // Looks straight down from the top of the circle. For 128 the edge is 128 × 4 / 48 = 10,
        // so row 12 is read; for 512 it is 42, so row 44. An icon enlarged from 48 would spread
        // each of its pixels over more than 10 rows there and blur the edge.
        EXPECT_EQ(thumb.pixelColor(c.side / 2, edge + 2).rgb(), QColor(0x20, 0x40, 0xc0).rgb());
    }
}

TEST_F(Thumbnails, EveryTypeADesktopThumbnailerDeclaresGoesToIt)
{
    QImage cover(300, 400, QImage::Format_RGB32);
    cover.fill(QColor(200, 30, 30));
    const QString still = home.path(QStringLiteral("cover.png"));
    ASSERT_TRUE(cover.save(still));
    struct Case {
        const char *type;
        const char *file;
    };
    const Case cases[] = {
        {"application/epub+zip", "books/novel.epub"},
        {"application/vnd.oasis.opendocument.text", "docs/letter.odt"},
        {"application/x-font-ttf", "fonts/face.ttf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Keeps what follows the slash and drops any plus sign, so "application/epub+zip" gives
        // "epubzip". The name is used for the script, its entry and its log, which keeps the
        // counts of the three types apart.
        const QString name = QString::fromLatin1(c.type).section(QLatin1Char('/'), 1).remove(QLatin1Char('+'));
        const QString runs = thumbnailer(home, name, c.type, still);
        const QString file = home.file(QString::fromLatin1(c.file), "content");
        const QImage thumb = ThumbnailLoader::make(file, mtimeOf(file), 256);
        ASSERT_FALSE(thumb.isNull());
        // The 300 × 400 cover is limited by its height: 256 / 400 = 0.64, and 300 × 0.64 = 192.
        EXPECT_EQ(thumb.size(), QSize(192, 256));
        EXPECT_EQ(runsIn(runs), 1);
    }
}

TEST_F(Thumbnails, AFailureIsNotedSoTheFileIsNotDecodedAgainUntilItChanges)
{
    // No picture is passed, so this thumbnailer fails on each run while still logging it.
    const QString runs = thumbnailer(home, QStringLiteral("bookthumb"), "application/epub+zip");
    const QString book = home.file(QStringLiteral("books/broken.epub"), "not a book");
    EXPECT_TRUE(ThumbnailLoader::make(book, mtimeOf(book), 256).isNull());
    EXPECT_EQ(runsIn(runs), 1);
    const QString note = ThumbnailLoader::failPath(book);
    // Keeps the first two parts of the version, so "1.2.3" would give "1.2". Notes therefore last
    // across versions that differ only after the second part, and a new second part starts with an
    // empty folder.
    const QByteArray version = QByteArray(QUENDO_VERSION).split('.').mid(0, 2).join('.');
    const QByteArray md5 = QCryptographicHash::hash(QUrl::fromLocalFile(book).toEncoded(), QCryptographicHash::Md5).toHex();
    EXPECT_EQ(note, home.path(QStringLiteral(".cache/thumbnails/fail/quendo-%1/%2.png")
                                  .arg(QString::fromLatin1(version), QString::fromLatin1(md5))));
    // The note is itself a PNG that can be read, stamped with the same two keys as a thumbnail;
    // its time is what ends its effect once the file changes.
    const QImage stamped(note);
    ASSERT_FALSE(stamped.isNull());
    EXPECT_EQ(stamped.text(QStringLiteral("Thumb::URI")), QUrl::fromLocalFile(book).toString(QUrl::FullyEncoded));
    EXPECT_EQ(stamped.text(QStringLiteral("Thumb::MTime")).toLongLong(), mtimeOf(book));
    EXPECT_EQ(QFileInfo(QFileInfo(note).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    // Asked again (another visit, another run of the program): not decoded again.
    EXPECT_TRUE(ThumbnailLoader::make(book, mtimeOf(book), 256).isNull());
    // failPath() takes no size, so the failure met at 256 also answers a request for 128 without
    // another run.
    EXPECT_TRUE(ThumbnailLoader::make(book, mtimeOf(book), 128).isNull());
    EXPECT_EQ(runsIn(runs), 1);
    // Changed, it is tried again.
    TempHome::setModified(book, QDateTime::currentDateTimeUtc().addSecs(90));
    EXPECT_TRUE(ThumbnailLoader::make(book, mtimeOf(book), 256).isNull());
    // The later time no longer matches the note, so the script runs a second time and the count
    // goes from 1 to 2.
    EXPECT_EQ(runsIn(runs), 2);

    // A damaged picture is noted too; a file no producer takes is not a failure.
    const QString broken = home.file(QStringLiteral("pics/broken.png"), QByteArray("\x89PNG\r\n\x1a\n garbage", 17));
    EXPECT_TRUE(ThumbnailLoader::make(broken, mtimeOf(broken), 128).isNull());
    EXPECT_TRUE(QFileInfo::exists(ThumbnailLoader::failPath(broken)));
    const QString text = home.file(QStringLiteral("notes.txt"), "words");
    EXPECT_TRUE(ThumbnailLoader::make(text, mtimeOf(text), 128).isNull());
    // If a note were written here, a thumbnailer installed later could not serve the file until
    // the file changed.
    EXPECT_FALSE(QFileInfo::exists(ThumbnailLoader::failPath(text)));
}

namespace {

// The first window is drawn before any picture is decoded for it.
TEST_F(Thumbnails, NoPictureIsDecodedBeforeTheFirstWindowIsDrawn)
{
    const QString photo = picture(home, QStringLiteral("pics/first.jpg"), QSize(300, 200), "JPEG");
    // A 100 × 100 request falls in the 128 step, so this is the entry the loader would write; its
    // absence shows that no decoding has finished.
    const QString cached = ThumbnailLoader::cachePath(photo, ThumbnailLoader::cacheSide(QSize(100, 100)));
    ThumbnailLoader &loader = ThumbnailLoader::shared();
    QSignalSpy ready(&loader, &ThumbnailLoader::ready);
    int view = 0;
    loader.keepOnly(&view, {photo});
    // From here until drawn(), requests may be taken but no decoding may start.
    FirstFrame::expect();
    // Marks the frame as drawn however the test is left, as this state is not part of the fixture.
    // On the usual way out drawn() runs twice.
    const auto drawn = qScopeGuard([] { FirstFrame::drawn(); });
    EXPECT_FALSE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    // Gives anything already queued on this thread its chance to run, so the checks below would
    // catch work that was merely posted for later.
    QCoreApplication::processEvents();
    EXPECT_EQ(WorkerPools::pool(WorkerPools::Pool::Thumbnails)->activeThreadCount(), 0);
    EXPECT_FALSE(QFile::exists(cached)) << "decoded before the first frame";
    EXPECT_EQ(ready.count(), 0);
    FirstFrame::drawn();
    // wait() only notices signals that arrive after it is called, so one that came during drawn()
    // has to be found through the count.
    ASSERT_TRUE(ready.count() > 0 || ready.wait(10000));
    EXPECT_TRUE(QFile::exists(cached));
    loader.release(&view);
}

}
