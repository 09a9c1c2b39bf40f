/*
 * Holds a shown value and a target and moves the first to the second, at once or through one
 * reused animation whose ticks go through setValue().
 */
#include "settings/EaseWhenMoving.h"

#include "platform/AssignChanged.h"
#include "settings/MotionStyle.h"

#include <QVariantAnimation>

EaseWhenMoving::EaseWhenMoving(double seconds, double value, QObject *parent)
    : QObject(parent)
    , m_seconds(seconds)
    , m_value(value)
    , m_target(value)
    , m_animation(new QVariantAnimation(this))
{
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setValue(v.toDouble()); });
}

void EaseWhenMoving::setTarget(double target)
{
    if (m_target == target)
        return;
    m_target = target;
    m_animation->stop();
    const auto animation = MotionStyles::movingAnimation(m_seconds);
    if (!animation || animation->durationMs() <= 0) {
        setValue(target);
        return;
    }
    // Starting from the value now shown avoids a leap: retargeted at 40 on the way to 100, it goes
    // on from 40.
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->setDuration(animation->durationMs());
    m_animation->setEasingCurve(animation->easingCurve());
    ++m_moves;
    m_animation->start();
}

void EaseWhenMoving::jump(double value)
{
    // Stopped first, or the next tick would overwrite the value.
    m_animation->stop();
    m_target = value;
    setValue(value);
}

void EaseWhenMoving::setValue(double value)
{
    assignChanged(this, m_value, value, &EaseWhenMoving::changed);
}
