#pragma once

#include <QObject>
#include <QPointF>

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
