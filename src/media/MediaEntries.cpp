#include "browser/preview/PreviewMedia.h"
#include "media/MediaParts.h"

// The tables the program looks up by name after opening the library; each answers only the
// version it was built with.
extern "C" {

__attribute__((visibility("default"))) const void *quendo_media_platform(int version)
{
    static const MediaModule::Platform table{&mediaHasAudioOutput, &newMediaSoundEffect, &openMediaPdf, &wavOfVorbis};
    return version == kMediaModuleVersion ? &table : nullptr;
}

__attribute__((visibility("default"))) const void *quendo_media_preview(int version)
{
    static const PreviewMedia::Functions table{&makeMediaEngine, &readMediaFacts, &readVideoStill,
                                               &decodableMimeTypes, &newMediaVideoSink};
    return version == kMediaModuleVersion ? &table : nullptr;
}

}
