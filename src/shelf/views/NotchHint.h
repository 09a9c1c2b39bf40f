#pragma once

#include "shelf/NotchSpot.h"

#include <QPainterPath>
#include <QWidget>

class ShelfModel;

// What a notch catcher shows of itself: a faint lip at the top centre where the shelf comes
// out, drawn only while the shelf is not out (the shelf itself stands there then). Stronger
// with Reduce Motion, where nothing moves to say it. Its shape is what a catcher without a
// compositor keeps of its window. Main thread.
class NotchHint : public QWidget {
    Q_OBJECT
public:
    NotchHint(ShelfModel &model, const NotchSpot &spot, QWidget *parent);

    // The lip in the hint's coordinates; empty while the shelf is out.
    QPainterPath shape() const;
    // Drawn opaque: the window it sits in is cut to the shape, with nothing behind to show.
    void setOpaque(bool opaque);

Q_SIGNALS:
    void shapeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ShelfModel &m_model;
    NotchSpot m_spot;
    bool m_opaque = false;
};
