#include "browser/preview/PlayerEngine.h"

#include "browser/preview/MediaBackend.h"
#include "platform/PathText.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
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
        // then a video plays silent and a sound keeps its clock without being heard.
        if (!QMediaDevices::audioOutputs().isEmpty())
            m_player.setAudioOutput(&m_audio);
        m_clock.setInterval(kMediaTickMs);
        connect(&m_clock, &QTimer::timeout, this, [this] {
            if (m_events.tick)
                m_events.tick(double(m_player.position()) / 1000.0);
        });
        connect(&m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
            if (state == QMediaPlayer::PlayingState)
                m_clock.start();
            else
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
            m_player.setSource(QUrl::fromLocalFile(path));
        m_made = true;
    }

    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void seek(double seconds) override { m_player.setPosition(qint64(seconds * 1000.0)); }
    void setVideoOutput(QObject *output) override
    {
        m_output = output;
        m_player.setVideoOutput(output);
    }
    QObject *videoOutput() const override { return m_output; }

private:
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
    QObject *m_output = nullptr;
    bool m_made = false;
    bool m_reported = false;
    bool m_playable = false;
};

}

PlayerEngine *PlayerEngine::makeMedia(const QString &path, Events events)
{
    MediaBackend::choose();
    return new MediaEngine(path, std::move(events));
}
