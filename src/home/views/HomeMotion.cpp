/*
 * Moves single numbers over time, and draws a widget faded, shifted or scaled by such numbers. A
 * tween's move starts in animateTo, runs on a linear clock whose ticks pass through step() to
 * setValue(), and ends by setting the exact target and emitting arrived(). The effect knows
 * nothing of tweens: its user connects changed() to the setters, and those for opacity, offset,
 * scale and shadow also decide whether the effect is enabled. The helpers at the end return an
 * animation or, under Reduce Motion, none, which animateTo turns into a jump.
 */
#include "home/views/HomeMotion.h"

#include "home/views/HomeShadow.h"
#include "platform/AssignChanged.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

HomeTween::HomeTween(double value, QObject *parent)
    : QObject(parent), m_animation(new QVariantAnimation(this)), m_value(value), m_target(value)
{
    // The animation runs a linear clock over delay + duration; step() eases the part after the delay.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // Turns progress back into elapsed time. With a 100 ms delay and a 300 ms duration, progress
    // 0.5 is 200 ms, which step() reads as a third of the eased part.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &progress) {
        step(progress.toDouble() * (m_delayMs + m_durationMs));
    });
    // A move cut short by stop() does not emit finished(), so only a move that ran to its end
    // arrives here; jumpTo() emits arrived() itself.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        setValue(m_target);
        Q_EMIT arrived();
    });
}

HomeTween::~HomeTween() = default;

void HomeTween::animateTo(double target, const std::optional<MotionAnimation> &animation, double delay)
{
    if (!animation) {
        jumpTo(target);
        return;
    }
    animateTo(target, animation->easingCurve(), animation->duration, delay);
}

void HomeTween::animateTo(double target, const QEasingCurve &easing, double seconds, double delay)
{
    m_animation->stop();
    // A delayed move to the present value still runs, so that arrived() comes after the delay. A
    // length of zero jumps at once and drops the delay.
    if (seconds <= 0 || (target == m_value && delay <= 0)) {
        jumpTo(target);
        return;
    }
    m_easing = easing;
    // Starting from the present value lets a new target take over in the middle of a move without
    // a visible jump.
    m_from = m_value;
    m_target = target;
    m_delayMs = std::max(0.0, delay * 1000);
    m_durationMs = seconds * 1000;
    m_animation->setDuration(std::max(1, int(m_delayMs + m_durationMs)));
    m_animation->start();
}

void HomeTween::jumpTo(double target)
{
    m_animation->stop();
    m_target = target;
    setValue(target);
    Q_EMIT arrived();
}

void HomeTween::finish()
{
    // A tween that is already stopped stays quiet: no second arrived() is emitted for a move that
    // has ended.
    if (m_animation->state() != QAbstractAnimation::Stopped)
        jumpTo(m_target);
}

bool HomeTween::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void HomeTween::finishAll(QObject *root)
{
    if (!root)
        return;
    // Finishing one move may start another (a fade that ends in a hide); a few rounds settle all.
    for (int round = 0; round < 4; ++round) {
        bool any = false;
        for (HomeTween *tween : root->findChildren<HomeTween *>()) {
            if (tween->isRunning()) {
                tween->finish();
                any = true;
            }
        }
        if (!any)
            return;
    }
}

void HomeTween::step(double elapsedMs)
{
    if (m_durationMs <= 0)
        return;
    // During the delay the fraction is held at 0, so the value waits at the start of the curve.
    const double fraction = std::clamp((elapsedMs - m_delayMs) / m_durationMs, 0.0, 1.0);
    setValue(m_from + (m_target - m_from) * m_easing.valueForProgress(fraction));
}

void HomeTween::setValue(double value)
{
    assignChanged(this, m_value, value, &HomeTween::changed);
}

// ---- HomeMotionEffect ----

HomeMotionEffect::HomeMotionEffect(QObject *parent) : QGraphicsEffect(parent)
{
    standAsideAtRest();
}

void HomeMotionEffect::standAsideAtRest()
{
    // The comparisons are exact: an opacity of 0.999 keeps the effect enabled.
    const bool atRest = m_opacity >= 1 && m_offset.isNull() && m_scale == 1 && !m_shadow.isValid();
    if (isEnabled() == atRest)
        setEnabled(!atRest);
}

void HomeMotionEffect::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    standAsideAtRest();
    update();
}

void HomeMotionEffect::setOffset(QPointF offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    standAsideAtRest();
    update();
}

void HomeMotionEffect::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    standAsideAtRest();
    update();
}

void HomeMotionEffect::setReach(int points)
{
    if (points == m_reach)
        return;
    m_reach = points;
    updateBoundingRect();
}

void HomeMotionEffect::setShadow(const QColor &colour, double radius, QPointF offset, double cornerRadius)
{
    m_shadow = colour;
    m_shadowRadius = radius;
    m_shadowOffset = offset;
    m_corner = cornerRadius;
    standAsideAtRest();
    updateBoundingRect();
    update();
}

QRectF HomeMotionEffect::boundingRectFor(const QRectF &rect) const
{
    // The shadow moves with the widget, so the reach is added to it again. With a spread of 20, a
    // shadow offset of (0, 6) and a reach of 10, the margin is 26 + 10 = 36; without a shadow it
    // is 10.
    const double shadow = m_shadow.isValid() ? HomeShadow::spread(m_shadowRadius) + std::max(std::abs(m_shadowOffset.x()), std::abs(m_shadowOffset.y())) : 0;
    const double reach = std::max<double>(m_reach, shadow) + (m_shadow.isValid() ? m_reach : 0);
    return rect.adjusted(-reach, -reach, reach, reach);
}

void HomeMotionEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0)
        return;
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    if (m_shadow.isValid() && m_shadowRadius > 0) {
        // The blurred shape, moved and scaled with the widget, fading with it.
        painter->save();
        // Scales about the centre, then shifts. With centre (50, 50), scale 0.5 and offset (0,
        // 10), the corner (0, 0) lands on (25, 35).
        painter->translate(m_offset + source.center());
        painter->scale(m_scale, m_scale);
        painter->translate(-source.center());
        QColor shadow = m_shadow;
        shadow.setAlphaF(std::clamp(m_shadow.alphaF() * m_opacity, 0.0, 1.0));
        HomeShadow::paintRoundedRect(*painter, source, m_corner, m_shadowRadius, shadow, m_shadowOffset);
        painter->restore();
    }
    // With only a shadow to add, the widget is drawn directly and needs no pixmap.
    if (m_opacity >= 1 && m_offset.isNull() && m_scale == 1) {
        drawSource(painter);
        return;
    }
    QPoint at;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &at, QGraphicsEffect::NoPad);
    if (picture.isNull())
        return;
    painter->save();
    // Multiplied, so that an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = source.center();
    painter->translate(m_offset);
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->drawPixmap(at, picture);
    painter->restore();
}

namespace HomeMotion {

MotionAnimation easeOut(double seconds)
{
    return MotionAnimation::easeOut(seconds);
}

std::optional<MotionAnimation> springUnlessReduced(double response, double damping)
{
    if (MotionStyles::reduceMotion())
        return std::nullopt;
    return MotionAnimation::spring(response, damping);
}

std::optional<MotionAnimation> easeOutUnlessReduced(double seconds)
{
    if (MotionStyles::reduceMotion())
        return std::nullopt;
    return MotionAnimation::easeOut(seconds);
}

}
