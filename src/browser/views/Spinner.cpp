/*
 * Draws a 270 degree arc whose start angle comes from an endless animation: each new value is
 * stored in m_angle and schedules a repaint. Show and hide events start and stop the animation,
 * and its state is the only record of whether the spinner turns.
 */
#include "browser/views/Spinner.h"

#include "browser/views/ViewLook.h"

#include <QPainter>
#include <QVariantAnimation>

Spinner::Spinner(QWidget *parent, qreal diameter, qreal penWidth)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this))
    , m_diameter(diameter)
    , m_penWidth(penWidth)
{
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble();
        update();
    });
}

bool Spinner::isTurning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

// A hidden spinner (a finished load, a panel put away) wakes nothing.
void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_turn->state() != QAbstractAnimation::Running)
        m_turn->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ViewLook::current(this).secondary, m_penWidth, Qt::SolidLine, Qt::RoundCap));
    const QRectF box(width() / 2.0 - m_diameter / 2, height() / 2.0 - m_diameter / 2, m_diameter, m_diameter);
    // QPainter counts angles anticlockwise in sixteenths of a degree; the minus sign turns the arc
    // clockwise, so 90 becomes -1440.
    painter.drawArc(box, int(-m_angle * 16), 270 * 16);
}
