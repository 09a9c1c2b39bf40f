#pragma once

#include <QObject>
#include <QPointer>

class ClockTimer;
class QWidget;
class QWindow;

// Whether the window holding a widget is on screen: shown, not minimised and exposed (a
// window the window manager reports fully covered or unmapped is not). Showing is said at
// once; not showing only after the window stayed off screen for the whole patience, so a
// quick minimise and restore keeps what the window loaded. Main thread.
class WindowShowingReader : public QObject {
    Q_OBJECT
public:
    static constexpr double kWindowPatience = 10; // seconds, the browser window's

    explicit WindowShowingReader(QWidget *watched, double patience = kWindowPatience, QObject *parent = nullptr);
    ~WindowShowingReader() override;

    // The last state said; true until the window is found off screen for the patience.
    bool isShowing() const { return m_shown; }

Q_SIGNALS:
    void changed(bool showing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchHandle();
    void update();
    bool onScreen() const;

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    ClockTimer *m_wait;
    bool m_shown = true;
};
