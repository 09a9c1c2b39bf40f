#include "platform/VorbisSound.h"

#include "platform/MediaModule.h"

QByteArray VorbisSound::wavOf(const QByteArray &ogg)
{
    // Decoded by the media library: without it no theme sound plays.
    const MediaModule::Platform *media = MediaModule::platform();
    return media ? media->wavOfVorbis(ogg) : QByteArray();
}
