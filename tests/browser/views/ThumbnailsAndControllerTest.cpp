#include "ViewFixture.h"

#include "browser/views/PaneController.h"
#include "browser/views/ThumbnailLoader.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QUrl>

#include <sys/stat.h>

namespace {

QString picture(TempHome &home, const QString &relative, QSize size, const char *format)
{
    const QString path = home.path(relative);
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    EXPECT_TRUE(image.save(path, format));
    return path;
}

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
    QFile::resize(photo, 0);
    EXPECT_EQ(ThumbnailLoader::make(photo, stampedTime, 256).size(), QSize(256, 192));
    EXPECT_EQ(ThumbnailLoader::make(photo, stampedTime, 128).size(), QSize(256, 192)); // a larger entry serves too
    EXPECT_EQ(QFileInfo(cached).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
}

TEST_F(Thumbnails, AStaleCacheEntryIsMadeAgain)
{
    const QString photo = picture(home, QStringLiteral("pics/photo.png"), QSize(400, 400), "PNG");
    ASSERT_FALSE(ThumbnailLoader::make(photo, mtimeOf(photo), 128).isNull());
    // The file changes: its thumbnail must follow, not the old entry.
    picture(home, QStringLiteral("pics/photo.png"), QSize(400, 200), "PNG");
    TempHome::setModified(photo, QDateTime::currentDateTimeUtc().addSecs(60));
    const QImage again = ThumbnailLoader::make(photo, mtimeOf(photo), 128);
    ASSERT_FALSE(again.isNull());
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
    EXPECT_TRUE(ThumbnailLoader::make(huge, mtimeOf(huge), 128).isNull());
    const QString text = home.file(QStringLiteral("pics/notes.txt"), "words");
    EXPECT_TRUE(ThumbnailLoader::make(text, mtimeOf(text), 128).isNull());
}

TEST_F(Thumbnails, LoadsOffTheMainThreadAndLetsGoOfWhatIsNotShown)
{
    const QString photo = picture(home, QStringLiteral("pics/a.jpg"), QSize(300, 200), "JPEG");
    ThumbnailLoader &loader = ThumbnailLoader::shared();
    QSignalSpy ready(&loader, &ThumbnailLoader::ready);
    int view = 0;
    loader.keepOnly(&view, {photo});
    EXPECT_FALSE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    loader.keepOnly(&view, {});
    EXPECT_FALSE(loader.thumbnail(photo, mtimeOf(photo), QSize(100, 100)).has_value());
    loader.release(&view);
}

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
    controller.moveGridSelection(GridNavigation::ArrowKey::Down, false, rows, frames);
    EXPECT_EQ(pane->selection(), QSet<QString>{paths.at(0)});
    controller.moveGridSelection(GridNavigation::ArrowKey::Down, false, rows, frames);
    EXPECT_EQ(pane->selection(), QSet<QString>{paths.at(4)});
    // A Ctrl-click that takes the cursor's item out: keys go on from the last selected row.
    pane->select(paths.at(1), true);
    pane->select(paths.at(6), true);
    pane->select(paths.at(6), true);
    controller.moveGridSelection(GridNavigation::ArrowKey::Right, false, rows, frames);
    EXPECT_EQ(pane->selection(), QSet<QString>{paths.at(5)});
    EXPECT_EQ(pane->selectionAnchor(), paths.at(5));
}

TEST_F(Controller, BandAddsToTheSelectionOnlyWithAKeyAndNeverMovesTheAnchor)
{
    PaneController controller(pane.get());
    pane->select(paths.at(7), false);
    controller.beginBand(false);
    controller.updateBand({paths.at(0), paths.at(1)});
    EXPECT_EQ(pane->selection(), (QSet<QString>{paths.at(0), paths.at(1)}));
    controller.updateBand({paths.at(0)});
    EXPECT_EQ(pane->selection(), QSet<QString>{paths.at(0)});
    controller.endBand();
    controller.beginBand(true);
    controller.updateBand({paths.at(3)});
    EXPECT_EQ(pane->selection(), (QSet<QString>{paths.at(0), paths.at(3)}));
    controller.endBand();
    EXPECT_EQ(pane->selectionAnchor(), paths.at(7));
    EXPECT_EQ(pane->selectionCursor(), paths.at(7));
}

TEST_F(Controller, ClicksOnTheItemBeingRenamedAreLeftToTheField)
{
    PaneController controller(pane.get());
    pane->startRename(paths.at(2));
    const int keys = pane->keysWanted();
    const std::optional<FileItem> item = pane->selectedItem();
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(controller.click(*item, 1, Qt::NoModifier), ClickAction::Ignore);
    EXPECT_EQ(pane->keysWanted(), keys);
    EXPECT_FALSE(controller.space()); // a space belongs to the name
}

}
