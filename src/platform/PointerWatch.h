#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>

#include <memory>
#include <optional>

class QTimer;
class X11Connection;

// The pointer anywhere on the desktop, on X11: where it is and whether the left button is
// down, read with one query when asked; and, while watched, a signal when it moves (XInput2
// raw motion on the root window, at most every 50 ms). The connection is open only while
// reading is on. Nothing it reads is logged or kept. Main thread.
class PointerWatch : public QObject {
    Q_OBJECT
public:
    struct State {
        QPointF position; // logical pixels, Qt's global coordinates
        bool leftDown = false;
    };

    explicit PointerWatch(QObject *parent = nullptr);
    ~PointerWatch() override;

    static bool available();

    void setReading(bool on);
    bool isReading() const { return bool(m_connection); }
    // Raw motion events (needs reading on); off again when reading goes off.
    void setMotionWatched(bool on);
    bool isMotionWatched() const { return m_motion; }
    // None when not reading or the query fails.
    std::optional<State> state();

    // A screen as Qt places it: its geometry (logical pixels; its top-left is where the
    // screen starts in the desktop's own pixels too) and its device pixel ratio.
    struct Screen {
        QRect geometry;
        qreal ratio = 1;
    };
    // A point in the desktop's own pixels in Qt's global coordinates: scaled by the ratio of
    // the screen it lies on (the first screen's when it lies on none).
    static QPointF toLogical(const QPointF &native, const QList<Screen> &screens);

Q_SIGNALS:
    void moved();

private:
    void handle(void *event);
    void selectMotion(bool on);

    std::unique_ptr<X11Connection> m_connection;
    quint8 m_xinputOpcode = 0;
    bool m_motion = false;
    QTimer *m_throttle;
};
