/*
 * Keeps one child the size of the frame and, on each change of the arrival or resize, moves it by
 * the arrival's offset and fades it. All of it runs through place, which creates the opacity
 * effect when needed and drops it at rest.
 */
#include "browser/views/ArrivalFrame.h"

#include <QGraphicsOpacityEffect>

ArrivalFrame::ArrivalFrame(ArrivalMotion::Options options, QWidget *parent)
    : QWidget(parent), m_arrival(new ArrivalMotion(std::move(options), this))
{
    connect(m_arrival, &ArrivalMotion::changed, this, &ArrivalFrame::place);
}

void ArrivalFrame::setChild(QWidget *child)
{
    // setGraphicsEffect(nullptr) deletes the effect, so the old child is not left half faded.
    if (m_child && m_fade)
        m_child->setGraphicsEffect(nullptr);
    m_fade = nullptr;
    m_child = child;
    place();
}

void ArrivalFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ArrivalFrame::place()
{
    if (!m_child)
        return;
    m_child->setGeometry(rect().translated(m_arrival->offset().toPoint()));
    const double opacity = m_arrival->opacity();
    // From 0.999 up the child counts as opaque, so a last step of 0.9995 already draws without the
    // effect.
    if (opacity < 0.999) {
        if (!m_fade) {
            m_fade = new QGraphicsOpacityEffect(m_child);
            m_child->setGraphicsEffect(m_fade);
        }
        m_fade->setOpacity(opacity);
    } else if (m_fade) {
        // At rest the child draws directly again.
        m_child->setGraphicsEffect(nullptr);
        m_fade = nullptr;
    }
}
