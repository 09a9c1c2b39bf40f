/*
 * Looks up the media library's function table by name and version, and makes players through it.
 */
#include "browser/preview/PreviewMedia.h"

#include "browser/preview/MediaBackend.h"
#include "platform/MediaModule.h"

namespace PreviewMedia {

const Functions *functions()
{
    return static_cast<const Functions *>(MediaModule::entry("quendo_media_preview", kMediaModuleVersion));
}

}

PlayerEngine *PlayerEngine::makeMedia(const QString &path, Events events)
{
    // The backend is chosen before the library is asked for. Without the library the caller gets
    // null, which makeEngine() reports as a problem.
    MediaBackend::choose();
    const PreviewMedia::Functions *media = PreviewMedia::functions();
    return media ? media->makePlayer(path, std::move(events)) : nullptr;
}
