#include "platform/SoundPlayer.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/InterfaceSounds.h"
#include "settings/SoundSynth.h"
#include "support/Eventually.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

namespace {

class InterfaceSoundsTest : public ::testing::Test {
protected:
    void SetUp() override { SystemLook::setShared(&look); }
    void TearDown() override { SystemLook::setShared(nullptr); }
    TempHome home;
    FixedSystemLook look;
};

TEST_F(InterfaceSoundsTest, OwnSoundsAreShortPcmWaves)
{
    for (const QString &name : SoundSynth::names()) {
        const QByteArray wav = SoundSynth::wav(name);
        ASSERT_GT(wav.size(), 44) << qPrintable(name);
        EXPECT_TRUE(wav.startsWith("RIFF")) << qPrintable(name);
        EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt ")) << qPrintable(name);
        const quint32 data = qFromLittleEndian<quint32>(wav.constData() + 40);
        EXPECT_EQ(data + 44, quint32(wav.size())) << qPrintable(name);
        // Under half a second; the window turn's sound lasts as long as its sweep.
        const double limit = name == QLatin1String("TurnSound") ? 2.0 : 0.5;
        EXPECT_LT(data / 2.0 / 44100, limit) << qPrintable(name);
        // Not silent: some sample is loud.
        int loudest = 0;
        for (int i = 44; i + 1 < wav.size(); i += 2)
            loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(wav.constData() + i))));
        EXPECT_GT(loudest, 8000) << qPrintable(name);
    }
    EXPECT_TRUE(SoundSynth::wav(QStringLiteral("SoundNone")).isEmpty());
}

TEST_F(InterfaceSoundsTest, EveryEffectAndClickHasAFile)
{
    for (SoundEffects::Effect effect : SoundEffects::all()) {
        const QString path = SoundEffects::file(effect);
        EXPECT_TRUE(QFile::exists(path)) << int(effect) << qPrintable(path);
    }
    for (ClickSound sound : ClickSounds::all()) {
        if (sound != ClickSound::off) {
            EXPECT_TRUE(QFile::exists(ClickSounds::file(sound))) << int(sound);
        }
    }
    EXPECT_TRUE(ClickSounds::file(ClickSound::off).isEmpty());
    // The program's own sounds land in the cache of the (test) home.
    EXPECT_TRUE(ClickSounds::file(ClickSound::wood).startsWith(home.path()));
}

TEST_F(InterfaceSoundsTest, TheClickNeedsTheSettingsAndTheDesktop)
{
    AppSettings &settings = AppSettings::shared();
    EXPECT_FALSE(ClickSounds::wouldPlayOnOpen()); // off by default
    settings.setClickSound(ClickSound::wood);
    EXPECT_TRUE(ClickSounds::wouldPlayOnOpen());
    look.setEventSoundsOn(false);
    EXPECT_FALSE(ClickSounds::wouldPlayOnOpen());
    look.setEventSoundsOn(true);
    settings.setSoundEffects(false);
    EXPECT_FALSE(ClickSounds::wouldPlayOnOpen());
}

TEST_F(InterfaceSoundsTest, NothingPlaysUnderATestHost)
{
    EXPECT_FALSE(SoundPlayer::play(ClickSounds::file(ClickSound::soft), 0.6));
    SoundEffects::play(SoundEffects::Effect::moved);
    ClickSounds::playOnOpen();
}

// Every sound the program makes, played through the player as the program plays it, with the
// test host's guard lifted. Offscreen tests have no audio output, so each row meets the missing
// device: told so, the player makes nothing; told a device is there, each player meets its
// absence itself, and the program must live on once every sound has started.
TEST_F(InterfaceSoundsTest, EverySoundIsSafeWithoutAnOutputDevice)
{
    // The backend the program itself chooses for its media.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QStringList files;
    for (SoundEffects::Effect effect : SoundEffects::all())
        files << SoundEffects::file(effect);
    for (ClickSound sound : ClickSounds::all())
        if (sound != ClickSound::off)
            files << ClickSounds::file(sound);
    ASSERT_TRUE(std::any_of(files.begin(), files.end(), [](const QString &file) { return file.endsWith(QLatin1String(".oga")); }))
        << "the theme's sounds are among them";
    for (const bool deviceSaidThere : {false, true}) {
        SoundPlayer::setOutputCheckForTests([deviceSaidThere] { return deviceSaidThere; });
        for (const QString &file : std::as_const(files))
            EXPECT_EQ(SoundPlayer::play(file, 0.5), deviceSaidThere) << qPrintable(file);
        ASSERT_EVENTUALLY(std::none_of(files.begin(), files.end(), [](const QString &file) { return SoundPlayer::isReadying(file); }));
    }
    SoundPlayer::setOutputCheckForTests(nullptr);
    EXPECT_FALSE(SoundPlayer::play(files.first(), 0.5));
}

TEST(ClickSoundTitles, TheSystemSoundIsNamedForThisPlatform)
{
    EXPECT_DOUBLE_EQ(ClickSounds::volumeFactor(ClickSound::computer), 0.33);
    EXPECT_DOUBLE_EQ(ClickSounds::volumeFactor(ClickSound::soft), 1.0);
    EXPECT_EQ(ClickSounds::title(ClickSound::wood), QStringLiteral("Wood"));
    EXPECT_FALSE(ClickSounds::title(ClickSound::computer).contains(QStringLiteral("Mac")));
}

}
