/*
 * Turns an Ogg Vorbis theme sound into a WAV held in memory and reads the header fields back at
 * their fixed offsets, then checks that broken or oversized input gives an empty result.
 */
#include "platform/VorbisSound.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

namespace {

// A sound of the fixture's sound theme.
QByteArray vorbisBytes(const char *name)
{
    // locate() gives an empty path when the sound is not found, and opening that fails, so a
    // missing sound comes back as no bytes.
    QFile file(QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                      QStringLiteral("sounds/freedesktop/stereo/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(VorbisSound, AThemeSoundBecomesAPcmWave)
{
    TempHome home;
    const QByteArray ogg = vorbisBytes("trash-empty.oga");
    ASSERT_FALSE(ogg.isEmpty()) << "the fixture's sound theme";
    const QByteArray wav = VorbisSound::wavOf(ogg);
    // The header takes 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the data chunk's
    // head. Anything beyond that is samples.
    ASSERT_GT(wav.size(), 44);
    EXPECT_TRUE(wav.startsWith("RIFF"));
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1); // PCM
    const quint16 channels = qFromLittleEndian<quint16>(wav.constData() + 22);
    const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
    EXPECT_TRUE(channels == 1 || channels == 2);
    EXPECT_GE(rate, 8000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);
    // The byte count of the samples. Divided by 2 bytes, the channels and the rate it gives
    // seconds: 176400 bytes of stereo at 44100 Hz last one second.
    const quint32 data = qFromLittleEndian<quint32>(wav.constData() + 40);
    EXPECT_EQ(data + 44, quint32(wav.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
    // A short sound, not silence.
    EXPECT_LT(data / 2.0 / channels / rate, VorbisSound::kMaxSeconds);
    // Widening to int before abs() keeps -32768 from overflowing.
    int loudest = 0;
    for (qsizetype i = 44; i + 1 < wav.size(); i += 2)
        loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(wav.constData() + i))));
    EXPECT_GT(loudest, 1000);
}

TEST(VorbisSound, WhatIsNoSoundGivesNoWave)
{
    TempHome home;
    const QByteArray ogg = vorbisBytes("trash-empty.oga");
    ASSERT_GT(ogg.size(), 4096);
    QByteArray headerBroken = ogg;
    // Starts after the first page's 28-byte header, so the page is still recognised as Ogg while
    // the Vorbis headers are ruined.
    for (qsizetype i = 28; i < 200; ++i)
        headerBroken[i] = char(0x5a);
    // The last row begins with a whole valid sound, so only its length can be the reason to refuse
    // it.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"not a sound", QByteArray("RIFF....WAVEfmt not ogg at all, just words")},
        {"random bytes", QByteArray(8192, '\x93')},
        {"the first page only", ogg.left(58)},
        {"its headers damaged", headerBroken},
        {"too large to be an interface sound", ogg + QByteArray(VorbisSound::kMaxInputBytes, '\0')},
    };
    for (const auto &row : cases)
        EXPECT_TRUE(VorbisSound::wavOf(row.bytes).isEmpty()) << row.what;
    // Cut short, it gives what it holds, or nothing; never more than the whole.
    const QByteArray whole = VorbisSound::wavOf(ogg);
    const QByteArray cut = VorbisSound::wavOf(ogg.left(ogg.size() / 2));
    EXPECT_LT(cut.size(), whole.size());
}

}
