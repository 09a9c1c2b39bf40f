#include "PlayerDouble.h"
#include "TinyMedia.h"

#include "browser/preview/MediaFacts.h"
#include "browser/preview/PreviewPlayer.h"
#include "platform/FileInfo.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

class PreviewPlayerTest : public ::testing::Test {
protected:
    // Declared before player because player's initialiser uses both engines and cloud; members are
    // built in this order and destroyed in reverse.
    EngineMaker engines;
    std::shared_ptr<CloudDouble> cloud = std::make_shared<CloudDouble>();
    PreviewPlayer player{engines.maker(), cloud};
};

TEST(PreviewPlayerTimes, ClockTextsCountWholeSecondsDown)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut, not rounded, so 59.99 stays 0:59. Hours appear from 3600 on, and then
    // minutes take two digits: 3725 is 3600 + 2 × 60 + 5, hence 1:02:05. NaN, negative, infinite
    // and absurdly large lengths all read 0:00.
    const std::pair<double, const char *> cases[] = {
        {0, "0:00"},     {59.99, "0:59"},   {61, "1:01"},      {3599.5, "59:59"}, {3600, "1:00:00"},
        {3725, "1:02:05"}, {std::nan(""), "0:00"}, {-4, "0:00"}, {inf, "0:00"},    {1e9, "0:00"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(PreviewPlayer::timeText(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(PreviewPlayerTimes, TheInfoDrawerWritesALengthAsThePlayerDoes)
{
    // A 59.6 s clip's clock never reaches 1:00, so its length must not read 1:00 either.
    for (const double seconds : {59.6, 3599.4, 3599.5, 3600.0, 0.4 + 61}) {
        FileInfo info;
        info.addRow(QStringLiteral("Kind"), QStringLiteral("Sound"));
        info.addRow(QStringLiteral("Size"), QStringLiteral("3 KB"));
        info.addRow(QStringLiteral("Where"), QStringLiteral("~"));
        MediaFacts facts;
        facts.seconds = seconds;
        facts.addRows(info);
        // Facts with only a length add a single row to the three above. It goes in right after
        // Size, at index 2, and pushes Where down to index 3.
        ASSERT_EQ(info.rows.size(), 4);
        EXPECT_EQ(info.rows.at(2).label, QStringLiteral("Duration"));
        EXPECT_EQ(info.rows.at(2).value, PreviewPlayer::timeText(seconds)) << seconds;
    }
}

TEST(PreviewPlayerTimes, AVideosRowsFollowItsSize)
{
    FileInfo info;
    info.addRow(QStringLiteral("Kind"), QStringLiteral("Video"));
    info.addRow(QStringLiteral("Size"), QStringLiteral("3 MB"));
    info.addRow(QStringLiteral("Created"), QStringLiteral("Today"));
    MediaFacts facts{125.0, QSize(1920, 1080), 29.97};
    facts.addRows(info);
    QStringList labels, values;
    for (const FileInfo::Row &row : info.rows) {
        labels << row.label;
        values << row.value;
    }
    EXPECT_EQ(labels, (QStringList{"Kind", "Size", "Duration", "Resolution", "Frame rate", "Created"}));
    // 125 s is 2 × 60 + 5, and 29.97 is written as the nearest whole rate. mid(2, 3) picks the
    // three rows placed between Size and Created.
    EXPECT_EQ(values.mid(2, 3), (QStringList{"2:05", QStringLiteral("1920 × 1080"), "30 fps"}));
}

TEST_F(PreviewPlayerTest, TheSameFileGivenAnotherWayChangesNothing)
{
    player.load(QStringLiteral("/m/song.wav"));
    player.toggle();
    // Attached after the first load and the toggle, so it counts only what the second load emits.
    QSignalSpy changed(&player, &PreviewPlayer::changed);
    // Without "./" and "x/.." this is /m/song.wav again. The player has to compare tidied paths:
    // taken as written, the two strings differ and the sound being played would be treated as a
    // new item.
    player.load(QStringLiteral("/m/./x/../song.wav"));
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(engines.made.size(), 1);

    // Going from no item to no item is no change either, so nothing is emitted.
    PreviewPlayer empty{engines.maker(), cloud};
    QSignalSpy quiet(&empty, &PreviewPlayer::changed);
    empty.load(QString());
    EXPECT_EQ(quiet.size(), 0);
}

// Auditioning is switched on by toggle and off by pause, and while it is on, load starts the new
// item at once. The number of engines made shows which loads played: a and b bring it to 2, c
// leaves it there, d makes it 3, and e, after the pause, adds none.
TEST_F(PreviewPlayerTest, AuditioningStartsTheNextItemUntilThePause)
{
    player.load(QStringLiteral("/m/a.wav"));
    EXPECT_EQ(engines.made.size(), 0); // loading alone plays nothing
    player.toggle();
    ASSERT_TRUE(engines.last());
    EXPECT_TRUE(engines.last()->playing);
    EXPECT_TRUE(player.auditioning());

    player.load(QStringLiteral("/m/b.wav"));
    ASSERT_EQ(engines.made.size(), 2);
    EXPECT_EQ(engines.last()->path, QStringLiteral("/m/b.wav"));
    EXPECT_TRUE(player.isPlaying());

    // A file kept only online never starts a download by itself.
    cloud->online << QStringLiteral("/m/c.wav");
    player.load(QStringLiteral("/m/c.wav"));
    EXPECT_EQ(engines.made.size(), 2);
    EXPECT_EQ(cloud->fetches, 0);
    EXPECT_TRUE(player.isInCloud());

    // The online item was skipped but did not end auditioning, so d starts without another toggle.
    player.load(QStringLiteral("/m/d.wav"));
    EXPECT_EQ(engines.made.size(), 3);
    player.pause();
    EXPECT_FALSE(player.auditioning());
    player.load(QStringLiteral("/m/e.wav"));
    EXPECT_EQ(engines.made.size(), 3);
    EXPECT_FALSE(player.isPlaying());

    // Switches auditioning on again, so that the empty load is what ends it here and not the
    // earlier pause.
    player.toggle();
    player.load(QString());
    EXPECT_FALSE(player.auditioning());
    EXPECT_TRUE(player.url().isEmpty());
}

TEST_F(PreviewPlayerTest, ToggleNearTheEndRewindsFirst)
{
    player.load(QStringLiteral("/m/a.wav"));
    player.toggle();
    EngineDouble *engine = engines.last();
    // The engine's report that the file can play, with its length; the player takes its duration
    // from it.
    engine->events.checked(true, 120);
    EXPECT_EQ(player.duration(), 120);

    engine->events.ended();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.position(), 120);
    EXPECT_TRUE(player.auditioning()); // the end does not end auditioning
    player.toggle();
    EXPECT_EQ(player.position(), 0);
    // Exactly one seek, to 0: play at the very end would otherwise have nothing left to play.
    EXPECT_EQ(engine->seeks, QList<double>{0});
    EXPECT_TRUE(player.isPlaying());

    player.toggle(); // pause
    // 119.94 is near the end but not near enough to count as finished, so the next toggle must
    // resume there. The list of seeks is emptied first, which leaves only a seek made by toggle
    // itself to be seen.
    player.seek(120 - 0.06);
    engine->seeks.clear();
    player.toggle();
    EXPECT_TRUE(engine->seeks.isEmpty());
    EXPECT_NEAR(player.position(), 119.94, 1e-9);
}

TEST_F(PreviewPlayerTest, SeekAndTheClockKeepToUsableTimes)
{
    player.load(QStringLiteral("/m/a.wav"));
    player.seek(500); // length unknown: anywhere
    EXPECT_EQ(player.position(), 500);
    player.toggle();
    EngineDouble *engine = engines.last();
    engine->events.checked(true, 120);
    // Once the length is known, seeks are held to 0 through 120: -3 becomes 0 and 500 becomes 120.
    // NaN compares false with every number, so it is checked apart from the range, and it ends at
    // 0.
    player.seek(-3);
    EXPECT_EQ(player.position(), 0);
    player.seek(500);
    EXPECT_EQ(player.position(), 120);
    player.seek(std::nan(""));
    EXPECT_EQ(player.position(), 0);

    engine->events.tick(12.5);
    EXPECT_EQ(player.position(), 12.5);
    engine->events.tick(-1);
    EXPECT_EQ(player.position(), 0);
    engine->events.tick(7);
    // While the user drags, the engine's clock must not pull the position away, so neither the
    // tick of 30 nor the infinite one moves it from 7.
    player.setScrubbing(true);
    engine->events.tick(30);
    engine->events.tick(std::numeric_limits<double>::infinity());
    EXPECT_EQ(player.position(), 7);
}

TEST_F(PreviewPlayerTest, AFileThatCannotPlayGetsTheNoteAndNoEngine)
{
    player.load(QStringLiteral("/m/broken.wav"));
    player.toggle();
    // The reports fired after the drop still go through this pointer, so the double has to exist
    // at that point although the player no longer holds it.
    QPointer<EngineDouble> engine = engines.last();
    engine->events.checked(false, 0);
    EXPECT_EQ(player.engine(), nullptr);
    EXPECT_EQ(player.problem(), QStringLiteral("Quendo can’t play this file"));
    // A file that cannot play leaves auditioning on, so the next item still starts by itself. A
    // failed download, tested further down, ends it.
    EXPECT_TRUE(player.auditioning());
    EXPECT_FALSE(player.isPlaying());
    // Reports of the dropped engine change nothing.
    engine->events.tick(40);
    engine->events.checked(true, 90);
    EXPECT_EQ(player.position(), 0);
    EXPECT_EQ(player.duration(), 0);
    // Play again tries a new engine and clears the note.
    player.toggle();
    EXPECT_EQ(engines.made.size(), 2);
    EXPECT_TRUE(player.problem().isEmpty());
}

TEST_F(PreviewPlayerTest, LettingGoKeepsTheItemButDropsPlayback)
{
    // Playback is released when the target is the item itself or a folder above it, with or
    // without a closing slash. The match goes by whole path parts: /media/us is a prefix of the
    // item's text, yet not a folder that holds it.
    const struct {
        QString target;
        bool releases;
    } cases[] = {
        {QStringLiteral("/media/usb"), true},
        {QStringLiteral("/media/usb/"), true},
        {QStringLiteral("/media/usb/music/a.wav"), true},
        {QStringLiteral("/media/us"), false},
        {QStringLiteral("/media/usb-2"), false},
    };
    for (const auto &c : cases) {
        PreviewPlayer p{engines.maker(), cloud};
        p.load(QStringLiteral("/media/usb/music/a.wav"));
        p.toggle();
        // Each round's toggle makes a new engine, so last() is the one belonging to this p.
        engines.last()->events.checked(true, 200);
        engines.last()->events.tick(50);
        p.letGo(c.target);
        EXPECT_EQ(p.engine() == nullptr, c.releases) << c.target.toStdString();
        EXPECT_EQ(p.url(), QStringLiteral("/media/usb/music/a.wav"));
        // The item and its length of 200 survive either way. A release only puts the position back
        // from 50 to 0 and ends auditioning.
        EXPECT_EQ(p.duration(), 200);
        EXPECT_EQ(p.auditioning(), !c.releases);
        EXPECT_EQ(p.position(), c.releases ? 0 : 50);
    }
}

TEST_F(PreviewPlayerTest, AnOnlineOnlyItemDownloadsOnPlayWithProgress)
{
    cloud->online << QStringLiteral("/m/far.mp4");
    cloud->size = 4000;
    player.load(QStringLiteral("/m/far.mp4"));
    EXPECT_TRUE(player.isInCloud());
    EXPECT_EQ(player.cloudSize(), 4000);
    player.toggle();
    ASSERT_TRUE(player.downloading().has_value());
    EXPECT_EQ(player.downloading()->done, 0);

    // Bytes done are the fraction of the cloud size, kept within 0 and that size: 0.3 × 4000 is
    // 1200, 1.3 stops at 4000 and -0.2 gives 0.
    const std::pair<double, qint64> progress[] = {{0.3, 1200}, {1.3, 4000}, {-0.2, 0}};
    for (const auto &[fraction, done] : progress) {
        cloud->progress(fraction);
        EXPECT_EQ(player.downloading()->done, done) << fraction;
    }
    cloud->progress(std::nan(""));
    EXPECT_EQ(player.downloading()->done, 0);

    player.toggle(); // pressing play again during the download does nothing
    EXPECT_EQ(cloud->fetches, 1);
    // The toggle before the download still counts, so the arrival makes the engine and plays it
    // without a second press.
    cloud->arrive(true);
    EXPECT_FALSE(player.downloading().has_value());
    EXPECT_FALSE(player.isInCloud());
    ASSERT_TRUE(engines.last());
    EXPECT_TRUE(engines.last()->playing);
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(PreviewPlayerTest, APauseDuringTheDownloadIsNotUndoneWhenTheFileArrives)
{
    cloud->online << QStringLiteral("/m/far.mp4");
    player.load(QStringLiteral("/m/far.mp4"));
    player.toggle();
    player.pause(); // the pane pauses, say because Peek opened
    // The pause did not cancel the fetch. The arrival still prepares an engine, but must not start
    // it.
    cloud->arrive(true);
    ASSERT_TRUE(engines.last());
    EXPECT_FALSE(engines.last()->playing);
    // A start undone at once would also leave playing false, so the count of plays has to be 0 as
    // well.
    EXPECT_EQ(engines.last()->plays, 0);
    EXPECT_FALSE(player.isPlaying());
    // Play from here plays the file now on this computer.
    player.toggle();
    EXPECT_TRUE(engines.last()->playing);
    EXPECT_EQ(engines.made.size(), 1);
}

TEST_F(PreviewPlayerTest, DownloadNotesEndAuditioningAndKeepTheItemOnline)
{
    struct Case {
        bool offlineAtPlay;
        bool offlineAtEnd;
        QString note;
    };
    // Offline at play, the note comes at once and nothing is fetched. Otherwise the note is chosen
    // when the fetch fails, by whether the cloud is offline at that moment.
    const Case cases[] = {
        {true, true, QStringLiteral("Can’t download: you’re offline")},
        {false, true, QStringLiteral("Can’t download: you’re offline")},
        {false, false, QStringLiteral("Couldn’t download it")},
    };
    for (const Case &c : cases) {
        auto far = std::make_shared<CloudDouble>();
        far->online << QStringLiteral("/m/far.mp4");
        far->offline = c.offlineAtPlay;
        PreviewPlayer p{engines.maker(), far};
        p.load(QStringLiteral("/m/far.mp4"));
        p.toggle();
        // The first case has no fetch running, so there is no end to report.
        if (!c.offlineAtPlay) {
            far->offline = c.offlineAtEnd;
            far->arrive(false);
        }
        EXPECT_EQ(far->fetches, c.offlineAtPlay ? 0 : 1);
        EXPECT_EQ(p.problem(), c.note);
        EXPECT_FALSE(p.auditioning());
        EXPECT_FALSE(p.downloading().has_value());
        EXPECT_TRUE(p.isInCloud());
        EXPECT_EQ(p.engine(), nullptr);
    }
}

TEST_F(PreviewPlayerTest, ALateEndOfAReplacedDownloadChangesNothing)
{
    cloud->online << QStringLiteral("/m/far.mp4") << QStringLiteral("/m/other.mp4");
    player.load(QStringLiteral("/m/far.mp4"));
    player.toggle();
    // A copy of the callback for far.mp4, taken before the next load cancels that fetch. Calling
    // it later plays the part of an end that was already on its way.
    auto finished = cloud->done;
    player.load(QStringLiteral("/m/other.mp4"));
    EXPECT_EQ(cloud->cancels, 1);
    // Taken for other.mp4, this success would mark the wrong item as downloaded and start an
    // engine for it.
    finished(true);
    EXPECT_EQ(engines.made.size(), 0);
    EXPECT_TRUE(player.isInCloud());
    EXPECT_TRUE(player.problem().isEmpty());
}

TEST_F(PreviewPlayerTest, ASoundShowsItsLengthBeforeItPlays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("three.wav"));
    {
        // The inner block closes the file before the player loads it, so the whole sound is on
        // disk by then.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TinyMedia::wav(3.0));
    }
    PreviewPlayer fresh{engines.maker(), cloud};
    fresh.load(path);
    EXPECT_TRUE(engines.made.isEmpty()) << "nothing plays to learn the length";
    // The length arrives some time after load returns, so the event loop has to run until it does,
    // for at most 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.duration() > 0; }, 10000));
    EXPECT_NEAR(fresh.duration(), 3.0, 0.1);
    EXPECT_FALSE(fresh.isPlaying());
}

TEST_F(PreviewPlayerTest, ALengthReadForAnItemNoLongerShownOrAfterTheEnginesIsDropped)
{
    // Keeps each lookup's callback, so the test can answer late, out of order or more than once.
    QList<std::pair<QString, std::function<void(std::optional<double>)>>> asked;
    player.setLengthLookup([&](const QString &path, std::function<void(std::optional<double>)> done) {
        asked.append({path, std::move(done)});
    });
    player.load(QStringLiteral("/m/a.wav"));
    player.load(QStringLiteral("/m/b.wav"));
    ASSERT_EQ(asked.size(), 2);
    asked[0].second(7.0);
    EXPECT_EQ(player.duration(), 0) << "a's length is not b's";
    asked[1].second(std::nullopt);
    EXPECT_EQ(player.duration(), 0);
    // An answer of nothing left the duration at 0 and did not close the matter: a real length for
    // the item still shown is taken.
    asked[1].second(4.0);
    EXPECT_EQ(player.duration(), 4.0);

    player.load(QStringLiteral("/m/c.wav"));
    player.toggle();
    engines.last()->events.checked(true, 9.0);
    // The lookup for c answers after the engine has already reported 9, and must not overwrite it.
    asked.last().second(5.0);
    EXPECT_EQ(player.duration(), 9.0) << "the engine's own length stands";
}
