#pragma once

#include <QSize>
#include <QString>

#include <optional>

struct FileInfo;

// The facts of a sound or video that the Info drawer lists: its length, and for a video the
// picture's size and frame rate, read through Qt Multimedia's metadata.
struct MediaFacts {
    std::optional<double> seconds; // usable lengths only
    std::optional<QSize> resolution;
    std::optional<double> frameRate;

    bool operator==(const MediaFacts &) const = default;

    // A backend that has not answered by then has nothing to say about the file.
    static constexpr int kReadLimitMs = 3000;

    // Opens `path` without playing it and waits, in an event loop of the calling thread, for
    // its metadata or `limitMs`. Blocking: call it off the main thread.
    static MediaFacts read(const QString &path, int limitMs = kReadLimitMs);

    // Adds "Duration", "Resolution" and "Frame rate", those known, after the size (or the
    // kind) and before the later rows. The length is written as the player writes it.
    void addRows(FileInfo &info) const;
    // Whether a file of this MIME type is a sound or a video.
    static bool isMedia(const QString &mimeType);
};
