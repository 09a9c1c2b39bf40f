/*
 * Runs PreviewPlayer with its real engine on small sounds and videos written into a temporary
 * home. load() names the file and toggle() starts it; from there frames, position and failures
 * arrive through the event loop, so the tests wait on a condition with a generous limit instead of
 * sleeping. A failure ends with a message in problem(), no engine and nothing playing, whatever
 * its cause.
 */
#include "TinyMedia.h"
#include "browser/views/ViewFixture.h"

#include "browser/preview/PreviewPlayer.h"
#include "browser/preview/views/PreviewMediaBar.h"
#include "platform/PathText.h"
#include "support/Fifo.h"

#include <QVideoSink>

#include <fstream>

#include <unistd.h>

// The Qt Multimedia engine behind the player, on files the tests write.

TEST(MediaEngine, AVideoPlaysIntoTheSurface)
{
    TempHome home;
    const QString clip = home.file(QStringLiteral("clip.avi"), TinyMedia::avi(QSize(32, 24), 30, 10));
    PreviewPlayer player;
    PreviewVideoSurface surface(&player);
    surface.resize(160, 120);
    player.load(clip);
    player.toggle();
    ASSERT_NE(player.engine(), nullptr);
    // The surface was tied to the player before there was an engine, so this checks that the
    // engine is handed the surface's sink once it exists.
    EXPECT_EQ(player.engine()->videoOutput(), surface.sink());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !surface.frame().isNull(); }, 10000));
    EXPECT_EQ(surface.frame().size(), QSize(32, 24));
    EXPECT_TRUE(player.problem().isEmpty());
}

TEST(MediaEngine, AFileThatCannotBeOpenedSaysSo)
{
    TempHome home;
    // A sound whose name holds a byte that is not UTF-8, written by its bytes.
    const QByteArray keptBytes = PathText::encode(home.path()) + "/caf\xe9.wav";
    {
        // The inner scope closes the stream, so the sound is complete on disk before a player
        // opens it.
        std::ofstream out(keptBytes.constData(), std::ios::binary);
        const QByteArray sound = TinyMedia::wav(1);
        out.write(sound.constData(), sound.size());
        ASSERT_TRUE(out.good());
    }
    const QString kept = PathText::decode(keptBytes);
    // The backend would open it on the main thread and wait there for a writer for good.
    const Fifo fifo(home.path(QStringLiteral("stream.wav")));
    ASSERT_TRUE(fifo.made());
    const struct {
        const char *what;
        QString path;
    } cases[] = {
        {"not a video inside", home.file(QStringLiteral("broken.mp4"), QByteArray(4096, 'x'))},
        {"no such file", home.path(QStringLiteral("gone.wav"))},
        {"a name that is not UTF-8", kept},
        {"a FIFO named like a sound", fifo.path()},
    };
    // Each case gets a new player, so a message left by the one before cannot satisfy the wait.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PreviewPlayer player;
        player.load(c.path);
        player.toggle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !player.problem().isEmpty(); }, 10000));
        EXPECT_EQ(player.problem(), QStringLiteral("Quendo can’t play this file"));
        EXPECT_EQ(player.engine(), nullptr);
        EXPECT_FALSE(player.isPlaying());
    }
    // The temporary folder's clean-up cannot name this file.
    ::unlink(keptBytes.constData());
}

TEST(MediaEngine, ASoundsClockMovesWhilePlayingAndStopsAtItsEnd)
{
    TempHome home;
    const QString tone = home.file(QStringLiteral("tone.wav"), TinyMedia::wav(1));
    PreviewPlayer player;
    player.load(tone);
    player.toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.position() > 0.2; }, 5000)) << player.position();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 5000));
    // Slightly under the 1 s written, to leave room for how the length is reported.
    EXPECT_GT(player.duration(), 0.9);
    // Compared exactly: at the end the position rests on the length itself and does not jump back
    // to 0.
    EXPECT_EQ(player.position(), player.duration());
    EXPECT_TRUE(player.problem().isEmpty());
}
