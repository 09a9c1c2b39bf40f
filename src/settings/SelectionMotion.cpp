/*
 * Plays the bounce of a newly selected item. setSelected() drops the scale to the style's depth at
 * once, and a queued call then starts an animation whose values reach setScale() until the scale
 * is 1 again. m_generation ties each queued start to the selection that asked for it.
 */
#include "settings/SelectionMotion.h"

#include "platform/AssignChanged.h"

#include <QMetaObject>
#include <QVariantAnimation>

SelectionMotion::SelectionMotion(QObject *parent)
    : QObject(parent)
    , m_animation(new QVariantAnimation(this))
{
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        setScale(value.toDouble());
    });
}

std::optional<MotionAnimation> SelectionMotion::animation() const
{
    return MotionStyles::selectionAnimation(MotionStyles::resolved(m_override), MotionStyles::reduceMotion());
}

void SelectionMotion::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    const auto style = MotionStyles::resolved(m_override);
    const double depth = MotionStyles::selectionBounceDepth(style, MotionStyles::reduceMotion());
    const auto bounce = animation();
    // Deselecting stops here and leaves a running bounce alone, so it still ends at full size.
    if (!selected || depth >= 1 || !bounce)
        return;
    // A start still queued from an earlier bounce now finds another generation and returns;
    // stopping the animation keeps its old values from overwriting the depth set next.
    ++m_generation;
    m_animation->stop();
    setScale(depth);
    // The smaller look is painted first; the bounce back begins on the next turn.
    const quint64 generation = m_generation;
    const MotionAnimation motion = *bounce;
    QMetaObject::invokeMethod(
        this,
        [this, generation, motion, depth] {
            if (generation != m_generation)
                return;
            m_animation->setStartValue(depth);
            m_animation->setEndValue(1.0);
            m_animation->setDuration(std::max(1, motion.durationMs()));
            m_animation->setEasingCurve(motion.easingCurve());
            m_animation->start();
        },
        Qt::QueuedConnection);
}

void SelectionMotion::setScale(double scale)
{
    assignChanged(this, m_scale, scale, &SelectionMotion::changed);
}
