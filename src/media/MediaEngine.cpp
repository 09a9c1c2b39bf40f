#include "media/MediaParts.h"

#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "platform/WorkerPools.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimer>
#include <QUrl>

namespace {

// The position is read five times a second while playing.
constexpr int kMediaTickMs = 200;

// Qt Multimedia's player for one file: a QMediaPlayer with its sound going to the default
// output, its clock read by a timer while playing.
class MediaEngine final : public PlayerEngine {
public:
    MediaEngine(const QString &path, Events events)
        : m_events(std::move(events))
    {
        // Without any sound device the backend's audio thread writes to nothing and crashes:
        // then a video plays silent and a sound keeps time without being heard.
        m_silent = QMediaDevices::audioOutputs().isEmpty();
        if (!m_silent)
            m_player.setAudioOutput(&m_audio);
        m_clock.setInterval(kMediaTickMs);
        connect(&m_clock, &QTimer::timeout, this, [this] {
            if (silentSound()) {
                tickSilently();
                return;
            }
            if (m_events.tick)
                m_events.tick(double(m_player.position()) / 1000.0);
        });
        connect(&m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
            if (state == QMediaPlayer::PlayingState)
                m_clock.start();
            else if (!(m_silentRunning && silentSound()))
                m_clock.stop();
        });
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            switch (status) {
            case QMediaPlayer::LoadedMedia:
            case QMediaPlayer::BufferedMedia:
                report(true);
                break;
            case QMediaPlayer::InvalidMedia:
                report(false);
                break;
            case QMediaPlayer::EndOfMedia:
                if (silentSound())
                    break; // its own clock says when it ends
                m_silentRunning = false;
                if (m_events.ended)
                    m_events.ended();
                break;
            default:
                break;
            }
        });
        // Some backends learn the length only after the file has loaded.
        connect(&m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
            if (m_reported && m_playable && ms > 0 && m_events.checked)
                m_events.checked(true, double(ms) / 1000.0);
        });
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError)
                report(false);
        });
        // A path whose bytes are not UTF-8 cannot be named to the backend; it is not playable.
        if (PathText::hasKeptBytes(path) || path.isEmpty())
            report(false);
        else
            open(path);
        m_made = true;
    }

    void play() override
    {
        if (!m_opened) {
            m_wantsPlay = true;
            return;
        }
        m_player.play();
        if (m_silent && !m_silentRunning) {
            m_silentRunning = true;
            m_silentClock.start();
            m_clock.start();
        }
    }
    void pause() override
    {
        m_wantsPlay = false;
        if (m_silentRunning) {
            m_silentBase = silentPosition();
            m_silentRunning = false;
        }
        m_clock.stop();
        m_player.pause();
    }
    void seek(double seconds) override
    {
        m_player.setPosition(qint64(seconds * 1000.0));
        m_silentBase = seconds;
        if (m_silentRunning)
            m_silentClock.restart();
    }
    void setVideoOutput(QObject *output) override
    {
        m_output = output;
        m_player.setVideoOutput(output);
    }
    QObject *videoOutput() const override { return m_output; }

private:
    // The backend opens its source on the main thread and would wait there for good on a
    // FIFO named like a sound: a worker looks first, and only a regular file is handed over.
    void open(const QString &path)
    {
        QPointer<MediaEngine> self(this);
        (void)QtConcurrent::run(lookPool(), [self, path] {
            const bool regular = RegularFile::is(path);
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, path, regular] {
                if (!self)
                    return;
                if (!regular) {
                    self->report(false);
                    return;
                }
                self->m_opened = true;
                self->m_player.setSource(QUrl::fromLocalFile(path));
                if (self->m_wantsPlay) {
                    self->m_wantsPlay = false;
                    self->play();
                }
            }, Qt::QueuedConnection);
        });
    }
    static QThreadPool *lookPool()
    {
        return WorkerPools::pool(WorkerPools::Pool::MediaFacts);
    }

    // Without a sound device the backend's clock of a sound does not move: the sound then
    // keeps time by the wall clock, and ends when its length has passed.
    bool silentSound() const { return m_silent && !m_player.hasVideo(); }
    double silentPosition() const
    {
        return m_silentBase + (m_silentRunning ? double(m_silentClock.elapsed()) / 1000.0 : 0.0);
    }
    void tickSilently()
    {
        if (!m_silentRunning)
            return;
        const double length = double(m_player.duration()) / 1000.0;
        const double at = silentPosition();
        if (length > 0 && at >= length) {
            m_silentBase = length;
            m_silentRunning = false;
            m_clock.stop();
            m_player.pause();
            if (m_events.tick)
                m_events.tick(length);
            if (m_events.ended)
                m_events.ended();
            return;
        }
        if (m_events.tick)
            m_events.tick(at);
    }

    void report(bool playable)
    {
        if (m_reported)
            return;
        m_reported = true;
        m_playable = playable;
        // The backend may judge the file while it is being set, before the player holds
        // this engine: the answer waits for the next turn so that it is not lost.
        if (!m_made) {
            QMetaObject::invokeMethod(this, [this] { tell(); }, Qt::QueuedConnection);
            return;
        }
        tell();
    }
    void tell()
    {
        if (m_events.checked)
            m_events.checked(m_playable, m_playable ? double(m_player.duration()) / 1000.0 : 0.0);
    }

    Events m_events;
    QAudioOutput m_audio; // outlives the player that sends to it
    QMediaPlayer m_player;
    QTimer m_clock;
    bool m_silent = false;
    bool m_silentRunning = false;
    double m_silentBase = 0;
    QElapsedTimer m_silentClock;
    QObject *m_output = nullptr;
    bool m_made = false;
    bool m_opened = false;
    bool m_wantsPlay = false;
    bool m_reported = false;
    bool m_playable = false;
};

}

PlayerEngine *makeMediaEngine(const QString &path, PlayerEngine::Events events)
{
    return new MediaEngine(path, std::move(events));
}
