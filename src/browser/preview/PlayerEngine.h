#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One opened sound or video, as the preview player drives it: play, pause, seek and the
// place its moving picture goes. What it learns arrives through `Events` on the main
// thread: the clock every 0.2 s while playing, the end of the item, and once whether the
// file can be played and how long it is. The real one wraps Qt Multimedia; tests give a
// double. Deleted with deleteLater(), so a report may still be on its way when it goes.
class PlayerEngine : public QObject {
    Q_OBJECT
public:
    struct Events {
        std::function<void(double seconds)> tick;
        std::function<void()> ended;
        // seconds: the item's length when known and usable, else 0.
        std::function<void(bool playable, double seconds)> checked;
    };

    using Maker = std::function<PlayerEngine *(const QString &path, Events events)>;

    using QObject::QObject;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(double seconds) = 0;
    // Where the picture goes: a QVideoSink; nullptr: nowhere.
    virtual void setVideoOutput(QObject *output) = 0;
    virtual QObject *videoOutput() const = 0;

    // The Qt Multimedia engine for `path`.
    static PlayerEngine *makeMedia(const QString &path, Events events);
};

// Where the content of a file lives. Files whose content is kept only online, and their
// download on play, do not exist on this platform: the local answer says every file is
// here and the network never goes away; the player keeps the rules for the day a layer
// answers otherwise.
class PlayerCloud {
public:
    virtual ~PlayerCloud() = default;
    // The content is not on this computer.
    virtual bool isCloudOnly(const QString &path) const = 0;
    // The logical size of such an item, when known.
    virtual std::optional<qint64> cloudSize(const QString &path) const = 0;
    virtual bool isOffline() const = 0;
    // Starts fetching the content; `progress` (0…1) and `done` (true: the file is here now)
    // come on the main thread; the returned call cancels, after which neither comes.
    virtual std::function<void()> fetch(const QString &path, std::function<void(double fraction)> progress,
                                        std::function<void(bool ok)> done) = 0;

    // The answer of this platform: everything is local.
    static std::shared_ptr<PlayerCloud> local();
};
