#pragma once

#include "browser/preview/MediaFacts.h"
#include "browser/preview/PlayerEngine.h"

#include <QImage>
#include <QStringList>

#include <functional>

// The preview's part of the program's media library (platform/MediaModule.h): playing,
// the facts and stills of sounds and videos, and the sink a video's frames arrive in.
namespace PreviewMedia {

struct Functions {
    PlayerEngine *(*makePlayer)(const QString &path, PlayerEngine::Events events);
    MediaFacts (*readFacts)(const QString &path, int limitMs);
    QImage (*videoStill)(const QString &path, int side, int limitMs);
    // The MIME types the backend decodes.
    QStringList (*playableMimeTypes)();
    // A video sink, a child of `parent`, that hands each frame as a picture to `frames` on
    // the parent's thread. Main thread.
    QObject *(*newVideoSink)(QObject *parent, std::function<void(const QImage &frame)> frames);
};

// Null when the library is missing (MediaModule::problem() says why). Any thread; it may
// wait for the library's opening.
const Functions *functions();

}
