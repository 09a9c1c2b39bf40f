#pragma once

#include <QPointer>
#include <QImage>
#include <QWidget>

#include <optional>

class PreviewPlayer;
class QAbstractButton;
class QLabel;
class QProgressBar;
class QSlider;
class QStackedWidget;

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
    // The warning sign of the note row, drawn in the error look.
    QLabel *noteSymbol() const { return m_noteSymbol; }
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
    QLabel *m_noteSymbol = nullptr;
    QLabel *m_elapsed = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_remaining = nullptr;
    bool m_refreshing = false;
};

// The moving picture of the player's current engine in place of a video's thumbnail; it
// follows the engine the player has and leaves it when it goes. Frames arrive in a video
// sink and are painted here, fitted inside the surface with bars as needed and clipped to
// its rounded corners: a plain widget, never a window of its own, so it can move between
// parents and hide like any other. Before the first frame it is clear.
class PreviewVideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit PreviewVideoSurface(PreviewPlayer *player, QWidget *parent = nullptr, qreal cornerRadius = 0);
    ~PreviewVideoSurface() override;

    // Where the engine sends its frames (a video sink of the media library); made on first
    // use. Null without the library.
    QObject *sink();
    // The frame shown, null before the first one and after a change of engine.
    const QImage &frame() const { return m_frame; }
    void setCornerRadius(qreal radius);
    // Hands the picture to the player's current engine, if that is not already done.
    void follow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<PreviewPlayer> m_player;
    QObject *m_sink = nullptr;
    QImage m_frame;
    QPointer<QObject> m_engine;
    qreal m_radius = 0;
};
