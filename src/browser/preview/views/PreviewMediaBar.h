#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class PreviewPlayer;
class QAbstractButton;
class QLabel;
class QProgressBar;
class QSlider;
class QStackedWidget;
class QVideoWidget;

// The one-line control under the picture of a sound or video in the preview pane: a round
// play/pause button and beside it the position scrubber with the elapsed and remaining
// times, the download of an item that is not on this computer, that state, or the player's
// note. It holds no playback state beyond the position being dragged. Main thread.
class PreviewMediaBar : public QWidget {
    Q_OBJECT
public:
    enum class Row { downloading, note, inCloud, scrubber };

    explicit PreviewMediaBar(PreviewPlayer *player, QWidget *parent = nullptr);

    Row row() const { return m_row; }
    QAbstractButton *playButton() const;
    QSlider *scrubber() const { return m_slider; }
    QProgressBar *progress() const { return m_progress; }
    QString elapsedText() const;
    QString remainingText() const;
    // The status text of the downloading, note and cloud rows.
    QString statusText() const;
    // The position the user is dragging to; none between drags.
    std::optional<double> held() const { return m_held; }

    // The drag of the scrubber, as the slider reports it (also used by tests).
    void dragTo(double seconds);
    void endDrag();

private:
    void refresh();
    double shown() const;

    QPointer<PreviewPlayer> m_player;
    Row m_row = Row::scrubber;
    std::optional<double> m_held;
    QAbstractButton *m_button = nullptr;
    QStackedWidget *m_rows = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status[3] = {};
    QLabel *m_elapsed = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_remaining = nullptr;
    bool m_refreshing = false;
};

// The moving picture of the player's current engine in place of a video's thumbnail; it
// follows the engine the player has and leaves it when it goes.
class PreviewVideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit PreviewVideoSurface(PreviewPlayer *player, QWidget *parent = nullptr);
    ~PreviewVideoSurface() override;

    QVideoWidget *video() const { return m_video; }
    // Hands the picture to the player's current engine, if that is not already done.
    void follow();

private:
    QPointer<PreviewPlayer> m_player;
    QVideoWidget *m_video = nullptr;
    QPointer<QObject> m_engine;
};
