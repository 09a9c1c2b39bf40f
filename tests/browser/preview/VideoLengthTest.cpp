/*
 * Follows a video tile of the switcher from empty to showing a running time, using media files
 * written on the spot. The tile has no length when built; showing it starts the reading on a
 * worker, and lengthChanged tells when the value is there.
 */
#include "TinyMedia.h"
#include "browser/views/ViewFixture.h"

#include "browser/search/views/SwitcherCells.h"
#include "platform/WorkerPools.h"


namespace {

QuickSwitchItem videoTile(const QString &path, FileCategory category = FileCategory::videos)
{
    QuickSwitchItem item;
    item.kind = QuickSwitchItem::Kind::file;
    item.path = path;
    item.title = QFileInfo(path).fileName();
    item.detail = QStringLiteral("~/Videos");
    item.category = category;
    return item;
}

}

TEST(VideoLength, AVideoTileShowsItsRunningTimeOnceShown)
{
    TempHome home;
    // 75 pictures at 10 a second make the 7.5 seconds expected below.
    const QString clip = home.file(QStringLiteral("Videos/clip.avi"), TinyMedia::avi(QSize(32, 24), 75, 10));
    SwitcherCell tile(videoTile(clip), QuickSwitchSection::Style::tiles, QString(), nullptr);
    EXPECT_FALSE(tile.length().has_value());
    QSignalSpy changed(&tile, &SwitcherCell::lengthChanged);
    tile.resize(tile.sizeHint());
    tile.show();
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(tile.length(), QStringLiteral("0:08")); // 7.5 s, rounded as the tiles write a running time
    EXPECT_FALSE(tile.grab().isNull());
}

TEST(VideoLength, OnlyReadableVideosGetOne)
{
    TempHome home;
    const QString broken = home.file(QStringLiteral("Videos/broken.mp4"), QByteArray(512, 'x'));
    const QString song = home.file(QStringLiteral("Music/song.wav"), TinyMedia::wav(3));
    SwitcherCell brokenTile(videoTile(broken), QuickSwitchSection::Style::tiles, QString(), nullptr);
    SwitcherCell songTile(videoTile(song, FileCategory::audio), QuickSwitchSection::Style::tiles, QString(), nullptr);
    QSignalSpy changed(&brokenTile, &SwitcherCell::lengthChanged);
    brokenTile.show();
    songTile.show();
    // No signal is expected, so there is none to wait for. Draining the pools finishes the reading
    // and processEvents() delivers queued results; without both, the checks could pass merely
    // because nothing had ended yet.
    WorkerPools::drainAll(30000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(brokenTile.length().has_value()); // the play symbol alone
    EXPECT_FALSE(songTile.length().has_value());   // a sound's tile has no badge and reads nothing
    EXPECT_EQ(changed.size(), 0);
}
