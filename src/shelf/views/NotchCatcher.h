#pragma once

#include "shelf/NotchSpot.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class NotchHint;
class ShelfModel;

// A transparent window at the top centre of one screen that takes file drops while a file
// is being dragged: entering it opens the shelf on that screen, and files dropped on it are
// held. It is mapped only during a file drag while the shelf is not out, never takes the
// keyboard, and shows the notch hint of where to drop. Main thread.
class NotchCatcher : public QWidget {
    Q_OBJECT
public:
    NotchCatcher(ShelfModel &model, int screen, const NotchSpot &spot, const QRectF &screenFrame,
                 std::function<void()> entered, std::function<void(const QStringList &)> dropped,
                 QWidget *parent = nullptr);

    int screenIndex() const { return m_screen; }
    const NotchSpot &spot() const { return m_spot; }
    // The screen's frame in bottom-left space, as the spot.
    const QRectF &screenFrame() const { return m_screenFrame; }
    NotchHint *hint() const { return m_hint; }
    // Without a compositor a clear window shows black: the window is cut to the hint then.
    void setCutsWindow(bool cut);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void cut();

    NotchHint *m_hint = nullptr;
    bool m_cutsWindow = false;
    int m_screen;
    NotchSpot m_spot;
    QRectF m_screenFrame;
    std::function<void()> m_entered;
    std::function<void(const QStringList &)> m_dropped;
};
