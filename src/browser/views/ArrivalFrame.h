#pragma once

#include "settings/ArrivalMotion.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;

// Shows one child filling the frame; while the frame's arrival plays the child is drawn off
// its rest and faded as the arrival says, and at rest it draws directly again.
class ArrivalFrame : public QWidget {
    Q_OBJECT
public:
    ArrivalFrame(ArrivalMotion::Options options, QWidget *parent = nullptr);

    ArrivalMotion *arrival() const { return m_arrival; }
    // The child the frame places from now on (a child of the frame); the one before is left
    // as it is, at rest.
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    ArrivalMotion *m_arrival;
    QPointer<QWidget> m_child;
    QPointer<QGraphicsOpacityEffect> m_fade;
};
