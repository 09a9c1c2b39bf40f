#include "browser/views/Spinner.h"

#include "browser/views/ViewLook.h"

#include <QPainter>
#include <QVariantAnimation>

Spinner::Spinner(QWidget *parent, qreal diameter, qreal penWidth)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_penWidth(penWidth)
{
    auto *turn = new QVariantAnimation(this);
    turn->setStartValue(0.0);
    turn->setEndValue(360.0);
    turn->setDuration(900);
    turn->setLoopCount(-1);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble();
        update();
    });
    turn->start();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ViewLook::current(this).secondary, m_penWidth, Qt::SolidLine, Qt::RoundCap));
    const QRectF box(width() / 2.0 - m_diameter / 2, height() / 2.0 - m_diameter / 2, m_diameter, m_diameter);
    painter.drawArc(box, int(-m_angle * 16), 270 * 16);
}
