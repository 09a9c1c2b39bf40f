#pragma once

#include <QByteArray>

// An Ogg Vorbis sound (the desktop's sound theme ships them) made into a WAV that
// QSoundEffect plays: 16-bit PCM at the sound's own rate and channels. Decoded by
// libvorbisfile (in the media library, platform/MediaModule.h) from bytes in memory, so a
// damaged or hostile file can only fail; empty without that library. Any thread.
namespace VorbisSound {

// Interface sounds are a few seconds long; a file or a sound past these is not one.
constexpr qsizetype kMaxInputBytes = 4 << 20;
constexpr double kMaxSeconds = 20.0;

// The WAV file's bytes; empty when `ogg` is not a Vorbis sound, is damaged, has more than
// two channels, or is longer than the caps.
QByteArray wavOf(const QByteArray &ogg);

}
