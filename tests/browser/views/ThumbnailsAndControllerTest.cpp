/*
 * Checks how thumbnails are made, cached on disk and handed out, and how PaneController changes a
 * pane's selection. Most thumbnail tests write real files into the temporary home, call
 * ThumbnailLoader::make directly with a path, a modification time and a side, and look at the
 * image or at the cache file it left. The tests of the shared loader take the path a view takes:
 * name the paths to keep, ask and get nothing, wait for the ready signal, ask again. As that
 * loader outlives a test, they release their key at the end. The controller tests run on eight
 * files whose places in the grid are laid out by hand.
 */
#include "ViewFixture.h"

#include "browser/views/PaneController.h"
#include "browser/views/ThumbnailLoader.h"
#include "platform/PathText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QUrl>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Writes a picture of one plain colour and makes its folder if needed. A second call with the same
// relative path replaces the file, which the tests of changed pictures use. A failed save marks
// the test as failed but still returns the path.
QString picture(TempHome &home, const QString &relative, QSize size, const char *format)
{
    const QString path = home.path(relative);
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// Whole seconds, the unit of the cache's Thumb::MTime stamp. Two writes within one second
// therefore look like the same version of a file.
qint64 mtimeOf(const QString &path)
{
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

using Thumbnails = ViewTest;

TEST_F(Thumbnails, MadeScaledAndWrittenToTheFreedesktopCache)
{
    const QString photo = picture(home, QStringLiteral("pics/photo.jpg"), QSize(1600, 1200), "JPEG");
    const QImage thumb = ThumbnailLoader::make(photo, mtimeOf(photo), 256);
    ASSERT_FALSE(thumb.isNull());
    // 1600 × 1200 is fitted into a square of 256 with its shape kept: 1200 × 256 / 1600 = 192.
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
    // Emptying the file also changes its modification time, so the calls below pass the time read
    // from the stamp and not the file's present one.
    QFile::resize(photo, 0);
    EXPECT_EQ(ThumbnailLoader::make(photo, stampedTime, 256).size(), QSize(256, 192));
    EXPECT_EQ(ThumbnailLoader::make(photo, stampedTime, 128).size(), QSize(256, 192)); // a larger entry serves too
    // Other users of the machine may neither read nor write the entry, as a thumbnail shows what
    // is in a private file.
    EXPECT_EQ(QFileInfo(cached).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
}

TEST_F(Thumbnails, AStaleCacheEntryIsMadeAgain)
{
    const QString photo = picture(home, QStringLiteral("pics/photo.png"), QSize(400, 400), "PNG");
    ASSERT_FALSE(ThumbnailLoader::make(photo, mtimeOf(photo), 128).isNull());
    // The file changes: its thumbnail must follow, not the old entry.
    picture(home, QStringLiteral("pics/photo.png"), QSize(400, 200), "PNG");
    // Both writes may fall into the same second, which would leave the old entry matching. Moving
    // the time 60 seconds ahead makes the change certain to be seen.
    TempHome::setModified(photo, QDateTime::currentDateTimeUtc().addSecs(60));
    const QImage again = ThumbnailLoader::make(photo, mtimeOf(photo), 128);
    ASSERT_FALSE(again.isNull());
    // The new picture is 400 × 200 and gives 128 × 64; the old entry would answer with 128 × 128.
    EXPECT_EQ(again.size(), QSize(128, 64));
}

TEST_F(Thumbnails, DamagedOrHugePicturesGiveNoThumbnail)
{
    const QString broken = home.file(QStringLiteral("pics/broken.jpg"), QByteArray("\xFF\xD8\xFF not really", 14));
    EXPECT_TRUE(ThumbnailLoader::make(broken, mtimeOf(broken), 128).isNull());
    // A PNG header that claims 60,000 × 60,000 pixels: refused, never allocated.
    QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
    png += QByteArray::fromHex("0000EA600000EA60080200000000000000");
    const QString huge = home.file(QStringLiteral("pics/huge.png"), png);
    // At 4 bytes a pixel the claimed picture would need 14.4 GB, so the size in the header has to
    // be enough to turn it down.
    EXPECT_TRUE(ThumbnailLoader::make(huge, mtimeOf(huge), 128).isNull());
    const QString text = home.file(QStringLiteral("pics/notes.txt"), "words");
    EXPECT_TRUE(ThumbnailLoader::make(text, mtimeOf(text), 128).isNull());
}

TEST_F(Thumbnails, ANameThatIsNotUtf8StillGetsItsPictureOrPage)
{
    // Written under a plain name, then given a name whose last byte is Latin-1 "é".
    const QString plainPicture = picture(home, QStringLiteral("pics/plain.png"), QSize(400, 200), "PNG");
    const QString latinPicture = home.path(QStringLiteral("pics/")) + PathText::decode(QByteArray("caf\xe9.png"));
    // The C call takes the name as raw bytes. PathText::encode gives back the single byte that
    // decode took in, where Qt's own encoding of the name might write other bytes.
    ASSERT_EQ(::rename(QFile::encodeName(plainPicture).constData(), PathText::encode(latinPicture).constData()), 0);
    struct stat status {};
    // Asks for the time by the raw name too; mtimeOf goes through QFileInfo, which encodes the
    // name in its own way.
    ASSERT_EQ(::stat(PathText::encode(latinPicture).constData(), &status), 0);
    EXPECT_EQ(ThumbnailLoader::make(latinPicture, status.st_mtime, 128).size(), QSize(128, 64));

    const QString plainPdf = home.path(QStringLiteral("pics/plain.pdf"));
    {
        // The block ends the painter and then the writer, so the PDF is complete on disk before it
        // is renamed.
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
    QSignalSpy ready(&loader, &ThumbnailLoader::ready);
    // Only the address of this variable matters: it is the key under which the loader keeps paths
    // for one view.
    int view = 0;
    loader.keepOnly(&view, {photo});
    // The first request finds nothing in memory and returns at once; it is also what starts the
    // loading.
    EXPECT_FALSE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    // Waiting runs the event loop, for ten seconds at most, so the signal can arrive from the work
    // done off this thread.
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    // An empty list for this key lets go of the picture, so the next request has no answer in
    // memory, although the file and its time are unchanged.
    loader.keepOnly(&view, {});
    EXPECT_FALSE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    // The key must be given up before the variable ends, since a later local could get the same
    // address.
    loader.release(&view);
}

TEST_F(Thumbnails, CacheFilesAreNamedByTheMd5OfTheFileUriInTheFolderOfTheirSize)
{
    struct Case {
        QSize pixels;
        int side;
        const char *folder;
    };
    // The longer side decides, and the smallest cache size that holds it is taken: 128 × 90 still
    // fits 128, while 129 × 50 needs 256. Beyond 1024 there is no larger folder, so 4000 × 4000
    // stays at 1024.
    const Case cases[] = {
        {{64, 64}, 128, "normal"},     {{128, 90}, 128, "normal"},   {{129, 50}, 256, "large"},
        {{200, 256}, 256, "large"},    {{300, 300}, 512, "x-large"}, {{513, 100}, 1024, "xx-large"},
        {{4000, 4000}, 1024, "xx-large"},
    };
    // The URI escapes spaces and non-ASCII bytes, as every program of the desktop does.
    const QString path = home.path(QStringLiteral("My Pictures/caf\u00e9.png"));
    // The URI is put together by hand so that the expected name does not depend on the code under
    // test. The hash is taken over the escaped bytes, so a difference in a single escape would
    // give another file name.
    const QByteArray uri = "file://" + QFile::encodeName(home.path()).replace(' ', "%20")
        + "/My%20Pictures/caf%C3%A9.png";
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(ThumbnailLoader::cacheSide(c.pixels), c.side);
        EXPECT_EQ(ThumbnailLoader::cachePath(path, c.side),
                  home.path(QStringLiteral(".cache/thumbnails/%1/%2.png").arg(QLatin1String(c.folder), md5)));
    }
    // A name whose bytes are not UTF-8 keeps its own byte in the URI, as other programs write it.
    const QString latin = home.path(QStringLiteral("My Pictures/")) + PathText::decode(QByteArray("caf\xe9.png"));
    // Here the last letter is the one byte %E9, where the UTF-8 name above has %C3%A9. The two
    // names look alike but get separate cache files.
    const QByteArray latinUri = "file://" + QFile::encodeName(home.path()).replace(' ', "%20") + "/My%20Pictures/caf%E9.png";
    EXPECT_EQ(ThumbnailLoader::cachePath(latin, 128),
              home.path(QStringLiteral(".cache/thumbnails/normal/%1.png")
                            .arg(QString::fromLatin1(QCryptographicHash::hash(latinUri, QCryptographicHash::Md5).toHex()))));
}

TEST_F(Thumbnails, AnotherProgramsThumbnailIsReadWhileItsTimeMatches)
{
    // The file itself cannot be decoded, so a picture can only come from the cache.
    const QString film = home.file(QStringLiteral("films/holiday.mkv"), "not a film");
    // Read once and written into the stamp below, so the cases can match it exactly or miss it by
    // one second.
    const qint64 mtime = mtimeOf(film);
    const QString cached = ThumbnailLoader::cachePath(film, 256);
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
    // The entry is 256 wide. It answers for 256 and for the smaller 128, but not for 512, where it
    // would have to be enlarged, and not for a time one second off. With a film that cannot be
    // decoded, those two give no picture.
    const Case cases[] = {{mtime, 256, true}, {mtime, 128, true}, {mtime, 512, false}, {mtime + 1, 256, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mtime - mtime);
        SCOPED_TRACE(c.side);
        const QImage image = ThumbnailLoader::make(film, c.mtime, c.side);
        EXPECT_EQ(!image.isNull(), c.found);
        if (c.found) {
            // The colour shows that the picture is the one stored above.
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
    // Without the owner's execute permission the script could not be started.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The Exec line fixes the order the script relies on: input, output, size. The entry names
    // only video/mp4, which is why the webm file further down gets nothing.
    home.file(QStringLiteral(".local/share/thumbnailers/vid.thumbnailer"),
              "[Thumbnailer Entry]\nExec=" + QFile::encodeName(program) + " %i %o %s\nMimeType=video/mp4;\n");
    // The space in the name is deliberate. Were the path split there, the script's third argument
    // would be the output path instead of 256, and it would fail.
    const QString clip = home.file(QStringLiteral("films/clip one.mp4"), "frames");
    const QImage thumb = ThumbnailLoader::make(clip, mtimeOf(clip), 256);
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.size(), QSize(256, 144));
    // The program copied a picture without stamps, so these must have been added by the loader.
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
    // A request for 100 × 100 is served from the 128 step, so the square picture comes back as 128
    // × 128, larger than asked.
    ASSERT_EQ(loader.thumbnail(photo, before, QSize(100, 100))->size(), QSize(128, 128));
    picture(home, QStringLiteral("pics/b.png"), QSize(300, 150), "PNG");
    TempHome::setModified(photo, QDateTime::currentDateTimeUtc().addSecs(120));
    // The path is still kept and the old picture was in memory, yet the new time must count as a
    // miss. Otherwise the view would go on showing the old picture and no second ready signal
    // would come.
    EXPECT_FALSE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_EQ(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100))->size(), QSize(128, 64));
    loader.release(&view);
}

// Opens a pane on eight files and describes them to the controller as a grid. The rows and frames
// are built from the list of paths and not from the pane's listing, so the tests know which item
// lies where: 0 to 3 in the upper row, 4 to 7 below them.
class Controller : public ViewTest {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 8; ++i)
            home.file(QStringLiteral("c/f%1.txt").arg(i), "x");
        pane = open(QStringLiteral("c"), ViewMode::icons);
        for (int i = 0; i < 8; ++i)
            paths.append(path(QStringLiteral("c/f%1.txt").arg(i)));
        // Two rows of four.
        for (int i = 0; i < 8; ++i)
            frames.insert(paths.at(i), QRectF((i % 4) * 100, (i / 4) * 100, 90, 90));
        rows.count = int(paths.size());
        // Both functions read the fixture's own list when called, so it has to stay in place while
        // they are in use. A path not in the list gives -1.
        rows.pathAt = [this](int i) { return paths.at(i); };
        rows.indexOf = [this](const QString &p) { return int(paths.indexOf(p)); };
    }
    std::unique_ptr<DirectoryModel> pane;
    QStringList paths;
    GridNavigation::Frames frames;
    GridNavigation::Rows rows;
};

TEST_F(Controller, ArrowsStartFromTheCursorOrTheLastSelected)
{
    PaneController controller(pane.get());
    // With nothing selected the first arrow only picks the first item. The next Down moves from
    // there to item 4, the one right below.
    controller.moveGridSelection(GridNavigation::ArrowKey::Down, false, rows, frames);
    EXPECT_EQ(pane->selection(), QSet<QString>{paths.at(0)});
    controller.moveGridSelection(GridNavigation::ArrowKey::Down, false, rows, frames);
    EXPECT_EQ(pane->selection(), QSet<QString>{paths.at(4)});
    // A Ctrl-click that takes the cursor's item out: keys go on from the last selected row.
    pane->select(paths.at(1), true);
    pane->select(paths.at(6), true);
    // The second select with the key held takes item 6 out again. Items 1 and 4 remain, 4 is the
    // last of them, and Right leads from it to 5.
    pane->select(paths.at(6), true);
    controller.moveGridSelection(GridNavigation::ArrowKey::Right, false, rows, frames);
    EXPECT_EQ(pane->selection(), QSet<QString>{paths.at(5)});
    EXPECT_EQ(pane->selectionAnchor(), paths.at(5));
}

TEST_F(Controller, BandAddsToTheSelectionOnlyWithAKeyAndNeverMovesTheAnchor)
{
    PaneController controller(pane.get());
    // A plain select sets both anchor and cursor to item 7, the values the end of the test looks
    // for.
    pane->select(paths.at(7), false);
    controller.beginBand(false);
    controller.updateBand({paths.at(0), paths.at(1)});
    EXPECT_EQ(pane->selection(), (QSet<QString>{paths.at(0), paths.at(1)}));
    // Each update gives the whole set under the band, not an addition: item 1 is dropped as the
    // band shrinks.
    controller.updateBand({paths.at(0)});
    EXPECT_EQ(pane->selection(), QSet<QString>{paths.at(0)});
    controller.endBand();
    // With the key, the selection at the start of the band, here item 0, is kept and joined with
    // what the band covers.
    controller.beginBand(true);
    controller.updateBand({paths.at(3)});
    EXPECT_EQ(pane->selection(), (QSet<QString>{paths.at(0), paths.at(3)}));
    controller.endBand();
    // Item 7 left the selection with the first band, yet anchor and cursor still name it; neither
    // can be taken to be a selected item.
    EXPECT_EQ(pane->selectionAnchor(), paths.at(7));
    EXPECT_EQ(pane->selectionCursor(), paths.at(7));
}

TEST_F(Controller, ClicksOnTheItemBeingRenamedAreLeftToTheField)
{
    PaneController controller(pane.get());
    pane->startRename(paths.at(2));
    // Noted before the click, so that the check below can tell whether the click asked for the
    // keyboard, which would take it from the field.
    const int keys = pane->keysWanted();
    const std::optional<FileItem> item = pane->selectedItem();
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(controller.click(*item, 1, Qt::NoModifier), ClickAction::Ignore);
    EXPECT_EQ(pane->keysWanted(), keys);
    EXPECT_FALSE(controller.space()); // a space belongs to the name
}

}
