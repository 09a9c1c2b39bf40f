/*
 * Turns a whole Ogg Vorbis file in memory into a WAV file in memory, or into an empty array when
 * it is not an acceptable sound. libvorbisfile reads the input through three callbacks that share
 * a VorbisSource, the bytes and a position in them. The decoded 16-bit samples are gathered first,
 * because the WAV header written before them holds their length.
 */
#include "media/MediaParts.h"
#include "platform/VorbisSound.h"

#include <QtEndian>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace {

// Reads of libvorbisfile from a byte array instead of a FILE.
struct VorbisSource {
    // Borrowed: the array has to outlive the OggVorbis_File that reads through it.
    const QByteArray *bytes = nullptr;
    qsizetype at = 0;
};

// Works like fread: only whole items are copied, and their number is returned. With 10 bytes left,
// 5 items of 4 bytes asked for give 2 items and move the position by 8.
size_t vorbisSourceRead(void *into, size_t size, size_t count, void *data)
{
    auto *source = static_cast<VorbisSource *>(data);
    if (size == 0)
        return 0;
    const qsizetype left = source->bytes->size() - source->at;
    const size_t items = std::min(count, size_t(left) / size);
    std::memcpy(into, source->bytes->constData() + source->at, items * size);
    source->at += qsizetype(items * size);
    return items;
}

int vorbisSourceSeek(void *data, ogg_int64_t offset, int whence)
{
    auto *source = static_cast<VorbisSource *>(data);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = source->at;
    else if (whence == SEEK_END)
        base = source->bytes->size();
    const qint64 to = base + offset;
    // The position just past the last byte is allowed, since the library seeks to the end to learn
    // the length. A refused seek leaves the position alone.
    if (to < 0 || to > source->bytes->size())
        return -1;
    source->at = qsizetype(to);
    return 0;
}

long vorbisSourceTell(void *data)
{
    return long(static_cast<VorbisSource *>(data)->at);
}

void vorbisPut32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void vorbisPut16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

}

QByteArray wavOfVorbis(const QByteArray &ogg)
{
    if (ogg.isEmpty() || ogg.size() > VorbisSound::kMaxInputBytes)
        return {};
    VorbisSource source{&ogg, 0};
    // There is no close callback, as the bytes belong to the caller.
    const ov_callbacks callbacks{&vorbisSourceRead, &vorbisSourceSeek, nullptr, &vorbisSourceTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
        return {};
    QByteArray pcm;
    const vorbis_info *info = ov_info(&file, -1);
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    // Missing info gives 0 channels, which fails here; the loop is then skipped but the file is
    // still cleared below.
    bool sound = channels >= 1 && channels <= 2 && rate >= 8000 && rate <= 192000;
    // Two bytes a sample: stereo at 44100 Hz takes 176400 bytes for each second allowed.
    const qsizetype maxBytes = qsizetype(VorbisSound::kMaxSeconds * double(rate) * channels * 2);
    char buffer[4096];
    int section = 0;
    while (sound) {
        // Asks for little-endian, 16-bit, signed samples, the form WAV stores. It may fill less
        // than the buffer; 0 is the end of the stream.
        const long got = ov_read(&file, buffer, int(sizeof buffer), 0, 2, 1, &section);
        if (got == 0)
            break;
        const vorbis_info *now = ov_info(&file, section);
        // A hole in the stream (OV_HOLE), a damaged page, or a chained part in another
        // shape than the first: not a sound to play.
        if (got < 0 || !now || now->channels != channels || now->rate != rate || pcm.size() + got > maxBytes) {
            sound = false;
            break;
        }
        pcm.append(buffer, qsizetype(got));
    }
    // Every path after a successful open comes through here, so the decoder's memory is freed for
    // refused sounds too.
    ov_clear(&file);
    if (!sound || pcm.isEmpty())
        return {};
    QByteArray wav;
    wav.reserve(44 + pcm.size());
    wav.append("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes, so it is the 44-byte header less 8, plus the
    // samples: 1000 bytes of them give 1036.
    vorbisPut32(wav, quint32(36 + pcm.size()));
    wav.append("WAVEfmt ", 8);
    vorbisPut32(wav, 16);
    vorbisPut16(wav, 1); // PCM
    vorbisPut16(wav, quint16(channels));
    vorbisPut32(wav, quint32(rate));
    // Bytes per second, then bytes per frame of all channels: 176400 and 4 for 16-bit stereo at
    // 44100 Hz.
    vorbisPut32(wav, quint32(rate * channels * 2));
    vorbisPut16(wav, quint16(channels * 2));
    vorbisPut16(wav, 16);
    wav.append("data", 4);
    vorbisPut32(wav, quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}
