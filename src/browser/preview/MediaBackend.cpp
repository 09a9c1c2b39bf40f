/*
 * Sets the backend variable at most once per process; an empty value counts as unset.
 */
#include "browser/preview/MediaBackend.h"

#include <QtGlobal>

#include <mutex>

void MediaBackend::choose()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    });
}
