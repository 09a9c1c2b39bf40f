#pragma once

#include <QPointer>
#include <QWidget>

// A ring in the accent colour around whichever control inside `host` has the keyboard
// focus (a toolbar's buttons draw only a faint one of their own). It lies over the host,
// takes no clicks, and follows the focus, the control's moves and the host's size. Text
// fields and editors keep their own frame and get no ring. Main thread.
class ToolbarFocusRing : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarFocusRing(QWidget *host);

    // The control the ring is drawn around now, or none.
    QWidget *target() const { return m_target; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(QWidget *focus);
    void place();

    QWidget *m_host;
    QPointer<QWidget> m_target;
};
