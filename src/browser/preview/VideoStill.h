#pragma once

#include <QImage>
#include <QString>

// One picture of a video, as its players show it: the first frame Qt Multimedia decodes
// (the backend the preview pane plays with), scaled to fit a square. Blocking: it waits, in
// an event loop of the calling thread, for the frame or `limitMs`; call it off the main
// thread. Null when the file cannot be decoded in time.
namespace VideoStill {

inline constexpr int kLimitMs = 4000;

QImage read(const QString &path, int side, int limitMs = kLimitMs);

}
