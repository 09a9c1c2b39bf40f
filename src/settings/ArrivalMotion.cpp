/*
 * Turns a change of key into a run of one number, the phase, from 0 to 1, out of which opacity,
 * offset and scale are computed on request. play() takes a starting look from the arrival table,
 * sets the phase to 0 and queues animateToRest(), whose animation feeds setPhase(). With no
 * arrival, or beside a table, the phase goes straight to 1.
 */
#include "settings/ArrivalMotion.h"

#include "platform/AssignChanged.h"

#include <QMetaObject>
#include <QVariantAnimation>

#include <algorithm>

ArrivalMotion::ArrivalMotion(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_animation(new QVariantAnimation(this))
{
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        setPhase(value.toDouble());
    });
}

ArrivalMotion::~ArrivalMotion() = default;

void ArrivalMotion::appeared()
{
    m_tableWasShown = m_options.showsTable && m_options.showsTable();
    if (m_options.onAppear)
        play();
}

void ArrivalMotion::setKey(const QVariant &key)
{
    const bool first = !m_key;
    if (!first && *m_key == key)
        return;
    m_key = key;
    if (!first)
        play();
}

void ArrivalMotion::play()
{
    const bool showsTable = m_options.showsTable && m_options.showsTable();
    // Leaving a table counts as well: m_tableWasShown still holds the view before this change, so
    // a switch from table to icons stays still and the next change plays.
    const bool besideTable = showsTable || m_tableWasShown;
    m_tableWasShown = showsTable;
    const auto arrival = m_options.make ? m_options.make(MotionStyles::resolved(m_override)) : std::nullopt;
    // Outdates a start still queued by an earlier play(). It comes before the early returns, so
    // content that is to stay still is not set moving by an older call.
    ++m_generation;
    m_animation->stop();
    if (!arrival) {
        // No arrival: the new content is at rest, not left where an earlier one was.
        m_arrival = MotionArrival::atRest();
        setPhase(1);
        return;
    }
    if (besideTable) {
        m_arrival = MotionArrival::atRest();
        setPhase(1);
        if (m_options.crossFadesBesideTables && m_crossFade)
            m_crossFade();
        return;
    }
    m_arrival = *arrival;
    if (m_options.neverBlank)
        m_arrival.opacity = std::max(0.4, m_arrival.opacity);
    setPhase(0);
    // The starting look is painted first; the move to rest begins on the next turn.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation)
                animateToRest();
        },
        Qt::QueuedConnection);
}

void ArrivalMotion::animateToRest()
{
    const MotionAnimation &animation = m_arrival.animation;
    if (animation.durationMs() <= 0) {
        setPhase(1);
        return;
    }
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(animation.durationMs());
    m_animation->setEasingCurve(animation.easingCurve());
    m_animation->start();
}

void ArrivalMotion::setPhase(double phase)
{
    assignChanged(this, m_phase, phase, &ArrivalMotion::changed);
}

double ArrivalMotion::opacity() const
{
    const double p = 1 - m_phase;
    // A starting opacity of 0.4 at phase 0.5 gives 1 - 0.6 * 0.5 = 0.7. An easing curve that
    // overshoots to phase 1.1 would give 1.06, which the clamp cuts to 1.
    return std::clamp(1 - (1 - m_arrival.opacity) * p, 0.0, 1.0);
}

QPointF ArrivalMotion::offset() const
{
    const double shift = m_arrival.offset * (1 - m_phase);
    return m_options.vertical ? QPointF(0, shift) : QPointF(shift, 0);
}

double ArrivalMotion::scale() const
{
    return 1 + (1 - m_phase) * (m_arrival.scale - 1);
}

bool ArrivalMotion::isMoving() const
{
    return m_phase != 1 || m_animation->state() == QAbstractAnimation::Running;
}
