#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QtEndian>

// Small media files written by the tests themselves: a PCM WAV and an MJPEG AVI, both
// formats simple enough to lay out by hand and read by Qt Multimedia's FFmpeg backend.
namespace TinyMedia {

inline void putU32(QByteArray &out, quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); }
inline void putU16(QByteArray &out, quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); }

// A mono 8-bit PCM WAV of `seconds` at 8 kHz: a quiet square wave.
inline QByteArray wav(double seconds)
{
    const quint32 rate = 8000;
    const quint32 samples = quint32(seconds * rate);
    QByteArray out;
    out.append("RIFF");
    putU32(out, 36 + samples);
    out.append("WAVEfmt ");
    putU32(out, 16);
    putU16(out, 1); // PCM
    putU16(out, 1); // mono
    putU32(out, rate);
    putU32(out, rate);
    putU16(out, 1);
    putU16(out, 8);
    out.append("data");
    putU32(out, samples);
    for (quint32 i = 0; i < samples; ++i)
        out.append(char((i / 20) % 2 ? 0x90 : 0x70));
    return out;
}

inline QByteArray riffChunk(const char *id, const QByteArray &data)
{
    QByteArray out;
    out.append(id, 4);
    putU32(out, quint32(data.size()));
    out.append(data);
    if (data.size() % 2)
        out.append('\0');
    return out;
}

inline QByteArray riffList(const char *type, const QByteArray &data)
{
    QByteArray out;
    out.append("LIST", 4);
    putU32(out, quint32(data.size() + 4));
    out.append(type, 4);
    out.append(data);
    return out;
}

// A silent MJPEG AVI of `frames` pictures of `size` at `fps` frames a second.
inline QByteArray avi(QSize size, int frames, int fps)
{
    QList<QByteArray> pictures;
    for (int i = 0; i < frames; ++i) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 25) % 360, 200, 220));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 80);
        pictures << jpeg;
    }
    QByteArray avih;
    putU32(avih, quint32(1000000 / fps));
    putU32(avih, 0);
    putU32(avih, 0);
    putU32(avih, 0x10); // has an index
    putU32(avih, quint32(frames));
    putU32(avih, 0);
    putU32(avih, 1);
    putU32(avih, 0);
    putU32(avih, quint32(size.width()));
    putU32(avih, quint32(size.height()));
    for (int i = 0; i < 4; ++i)
        putU32(avih, 0);
    QByteArray strh("vidsMJPG");
    putU32(strh, 0);
    putU16(strh, 0);
    putU16(strh, 0);
    putU32(strh, 0);
    putU32(strh, 1);              // scale
    putU32(strh, quint32(fps));   // rate
    putU32(strh, 0);
    putU32(strh, quint32(frames));
    putU32(strh, 0);
    putU32(strh, 0xFFFFFFFF);
    putU32(strh, 0);
    putU16(strh, 0);
    putU16(strh, 0);
    putU16(strh, quint16(size.width()));
    putU16(strh, quint16(size.height()));
    QByteArray strf;
    putU32(strf, 40);
    putU32(strf, quint32(size.width()));
    putU32(strf, quint32(size.height()));
    putU16(strf, 1);
    putU16(strf, 24);
    strf.append("MJPG");
    putU32(strf, quint32(size.width() * size.height() * 3));
    for (int i = 0; i < 4; ++i)
        putU32(strf, 0);
    const QByteArray hdrl = riffList("hdrl", riffChunk("avih", avih) + riffList("strl", riffChunk("strh", strh) + riffChunk("strf", strf)));
    QByteArray movi;
    QByteArray index;
    for (const QByteArray &jpeg : pictures) {
        index.append("00dc");
        putU32(index, 0x10); // a key frame
        putU32(index, quint32(movi.size() + 4)); // from the "movi" word
        putU32(index, quint32(jpeg.size()));
        movi.append(riffChunk("00dc", jpeg));
    }
    QByteArray body;
    body.append("AVI ", 4);
    body.append(hdrl);
    body.append(riffList("movi", movi));
    body.append(riffChunk("idx1", index));
    QByteArray out;
    out.append("RIFF", 4);
    putU32(out, quint32(body.size()));
    out.append(body);
    return out;
}

}
