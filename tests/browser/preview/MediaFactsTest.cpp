/*
 * Checks what is learned about a sound or video without showing it: whether its name makes it
 * playable, its length, picture size and frame rate, and a still from a video. MediaFacts::read()
 * and VideoStill::read() are called on a worker while the main thread blocks in result(), so
 * neither may depend on the main event loop. The facts are then followed into the info drawer's
 * rows, and one test drives the media engine directly on a machine without a sound device.
 */
#include "TinyMedia.h"
#include "browser/views/ViewFixture.h"

#include "browser/preview/MediaBackend.h"
#include "browser/preview/MediaFacts.h"
#include "browser/preview/PreviewPlayer.h"
#include "browser/preview/VideoStill.h"
#include "browser/preview/views/PeekInfo.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtConcurrent/QtConcurrentRun>

using TinyMedia::wav;

TEST(MediaFacts, ThePlayerOpensSoundsAndVideosByTheirType)
{
    // Nothing is written to disk here, so the answer comes from the path alone. An upper-case
    // ending counts like a lower-case one, and a name without an ending is not playable.
    const std::pair<const char *, bool> cases[] = {
        {"/m/song.wav", true}, {"/m/SONG.MP3", true}, {"/m/clip.mp4", true}, {"/m/notes.txt", false},
        {"/m/picture.png", false}, {"/m/no-extension", false},
    };
    for (const auto &[path, playable] : cases)
        EXPECT_EQ(PreviewPlayer::canPlay(QString::fromUtf8(path)), playable) << path;
}

TEST(MediaFacts, ASoundsLengthIsReadOffTheMainThreadWithoutAPicture)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("beep.wav"), wav(2.5));
    const MediaFacts facts = QtConcurrent::run([path] { return MediaFacts::read(path); }).result();
    ASSERT_TRUE(facts.seconds.has_value());
    EXPECT_NEAR(*facts.seconds, 2.5, 0.1);
    EXPECT_FALSE(facts.resolution.has_value()); // no video track
    EXPECT_FALSE(facts.frameRate.has_value());
}

TEST(MediaFacts, ANonMediaFileGivesNothingWithinTheLimit)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("fake.wav"), QByteArray(4096, 'x'));
    const MediaFacts facts = QtConcurrent::run([path] { return MediaFacts::read(path, 2000); }).result();
    // Equal to a default MediaFacts: junk behind a sound's name leaves every field unset, not just
    // the length.
    EXPECT_EQ(facts, MediaFacts());
}

TEST(MediaFacts, TheInfoDrawerListsASoundsDurationAfterItsSize)
{
    TempHome home;
    const FileItem item = FileItem::fromPath(home.file(QStringLiteral("beep.wav"), wav(61.5)));
    PeekInfo view;
    // The spy is in place before setItem(), so a quick reading cannot signal unseen.
    QSignalSpy loaded(&view, &PeekInfo::loaded);
    view.setItem(item);
    ASSERT_TRUE(loaded.wait(10000));
    QStringList labels;
    for (const FileInfo::Row &row : view.info()->rows)
        labels << row.label;
    EXPECT_EQ(labels.mid(0, 3), (QStringList{"Kind", "Size", "Duration"}));
    EXPECT_FALSE(labels.contains(QStringLiteral("Resolution")));
    // 61.5 s reads as 1:01: the half second is dropped, not rounded up to 1:02.
    EXPECT_EQ(view.valueOf(QStringLiteral("Duration")), QStringLiteral("1:01"));
}

TEST(MediaFacts, TheRealEngineChecksAndPlaysASoundWhereNoSoundDeviceExists)
{
    MediaBackend::choose();
    // Where a device exists this would be heard: the case that matters is the machine without one.
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "a sound device exists";
    TempHome home;
    const QString path = home.file(QStringLiteral("beep.wav"), wav(2.5));
    // The callbacks below write to these locals by reference. The engine is declared after them
    // and so destroyed first, which keeps a late call from reaching a variable that is gone.
    std::optional<std::pair<bool, double>> checked;
    int ticks = 0;
    PlayerEngine::Events events;
    events.checked = [&](bool playable, double seconds) { checked = std::make_pair(playable, seconds); };
    events.tick = [&](double) { ++ticks; };
    std::unique_ptr<PlayerEngine> engine(PlayerEngine::makeMedia(path, events));
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked.has_value(); }, 10000));
    EXPECT_TRUE(checked->first);
    EXPECT_NEAR(checked->second, 2.5, 0.1);
    engine->play();
    // Several ticks, not one, show that the clock keeps moving with no sound device to drive it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 10000));
    engine->pause();
}

TEST(MediaFacts, AVideosLengthPictureSizeAndFrameRateAreRead)
{
    TempHome home;
    // 30 frames at 10 a second make the 3.0 s expected below.
    const QString path = home.file(QStringLiteral("clip.avi"), TinyMedia::avi(QSize(64, 48), 30, 10));
    const MediaFacts facts = QtConcurrent::run([path] { return MediaFacts::read(path); }).result();
    ASSERT_TRUE(facts.seconds.has_value());
    EXPECT_NEAR(*facts.seconds, 3.0, 0.15);
    EXPECT_EQ(facts.resolution, QSize(64, 48));
    ASSERT_TRUE(facts.frameRate.has_value());
    EXPECT_NEAR(*facts.frameRate, 10.0, 0.01);
}

// A video's picture is its first frame, scaled to fit, read off the main thread; what is no
// video gives none within the limit.
TEST(VideoStill, AVideosPictureIsItsFirstFrameScaledToFit)
{
    TempHome home;
    const QString clip = home.file(QStringLiteral("clip.avi"), TinyMedia::avi(QSize(320, 180), 10, 10));
    const QImage still = QtConcurrent::run([clip] { return VideoStill::read(clip, 160); }).result();
    ASSERT_FALSE(still.isNull());
    // 320 by 180 fitted into 160 is halved both ways, so the proportions stay.
    EXPECT_EQ(still.size(), QSize(160, 90));
    // The first frame's colour (hue 0, TinyMedia's first picture), not black.
    const QColor middle = still.pixelColor(80, 45);
    // Hue 0 is red, so a strong red value tells the first frame from a black picture, whose red
    // would be 0. The middle is sampled to keep clear of the edges.
    EXPECT_GT(middle.red(), 150) << middle.name().toStdString();
    const QString fake = home.file(QStringLiteral("fake.mp4"), QByteArray(4096, 'x'));
    EXPECT_TRUE(QtConcurrent::run([fake] { return VideoStill::read(fake, 160, 2000); }).result().isNull());
}
