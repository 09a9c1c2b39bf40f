#pragma once

#include "browser/preview/PlayerEngine.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The sound or video of the one item picked in a preview pane: which file, whether it
// plays, where it stands and how long it is, and the notes when it cannot play. The pane
// says which item to show, when to pause and when to let go of a file; the media bar shows
// the state and calls toggle() and seek(). Once the user has pressed play, picking another
// playable item starts it at once (auditioning) until the user pauses.
// Observed fields report a real change through changed(); `downloading` on every
// assignment. Main thread; the engine is made through `Maker` so tests drive a double.
class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    struct Download {
        qint64 done = 0;
        std::optional<qint64> total;
        bool operator==(const Download &) const = default;
    };

    explicit PreviewPlayer(PlayerEngine::Maker maker = &PlayerEngine::makeMedia,
                           std::shared_ptr<PlayerCloud> cloud = PlayerCloud::local(), QObject *parent = nullptr);
    ~PreviewPlayer() override;

    const QString &url() const { return m_url; }
    bool isPlaying() const { return m_isPlaying; }
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    bool auditioning() const { return m_auditioning; }
    bool isInCloud() const { return m_isInCloud; }
    std::optional<qint64> cloudSize() const { return m_cloudSize; }
    const std::optional<Download> &downloading() const { return m_downloading; }
    const QString &problem() const { return m_problem; }
    // The note says the file cannot be played at all: pressing play again would do nothing.
    bool cannotPlay() const;
    // The engine of the current item; nullptr while none plays or is paused.
    PlayerEngine *engine() const { return m_engine; }

    // Shows another item (a path, empty for none); the same file given another way is no change.
    void load(const QString &path);
    void toggle();
    void pause();
    void seek(double seconds);
    // Drops the file when the shown item is `target` or lies inside it.
    void letGo(const QString &target);
    // While the user drags the position, the clock does not move it.
    void setScrubbing(bool scrubbing) { m_scrubbing = scrubbing; }
    bool scrubbing() const { return m_scrubbing; }

    // Reads an item's length without playing it and hands it to `done` on the main thread
    // (none when unknown). The standard one reads the file's own facts on a worker.
    using LengthLookup = std::function<void(const QString &path, std::function<void(std::optional<double>)> done)>;
    void setLengthLookup(LengthLookup lookup) { m_lengthLookup = std::move(lookup); }

    // The file's type is one Qt Multimedia can open; without the media library, any sound or
    // video, so that the player shows why it cannot play.
    static bool canPlay(const QString &path);
    // A position or length: "0:59", "59:59", "1:02:05". Whole seconds are counted down, so
    // the length a file shows anywhere is the last second its clock reaches.
    static QString timeText(double seconds);
    // A seconds value counts only when 0 < s < 10^9.
    static bool usable(double seconds);

Q_SIGNALS:
    // An observed field changed (or `downloading` was assigned); the engine may have changed.
    void changed();

private:
    void reset();
    // The engines come from the media library (not a test's).
    bool usesLibrary() const;
    void stop();
    void start();
    void resume();
    void markInCloud();
    void readLength();
    void makeEngine(bool play);
    void download();
    void cancelFetch();
    void fetched(bool ok);
    void progressed(double fraction);

    template <typename T>
    void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }

    PlayerEngine::Maker m_maker;
    std::shared_ptr<PlayerCloud> m_cloud;
    QString m_url;
    bool m_isPlaying = false;
    double m_position = 0;
    double m_duration = 0;
    bool m_auditioning = false;
    bool m_isInCloud = false;
    std::optional<qint64> m_cloudSize;
    std::optional<Download> m_downloading;
    QString m_problem;
    // The media library is missing: the note says so, and nothing plays.
    bool m_noLibrary = false;
    QPointer<PlayerEngine> m_engine;
    bool m_scrubbing = false;
    std::function<void()> m_cancelFetch;
    LengthLookup m_lengthLookup;
    quint64 m_fetchGeneration = 0;
};
