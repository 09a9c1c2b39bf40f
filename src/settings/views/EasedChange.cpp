/*
 * Fades a widget in from faint when the value it stands for changes. follow() compares the new
 * value with the last one and restarts the ease from 0 towards 1; the ease's changed signal runs
 * fade(), which turns the progress into the opacity of a temporary effect.
 */
#include "settings/views/EasedChange.h"

#include "settings/EaseWhenMoving.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace {

// How faint the new content starts.
constexpr double kStartOpacity = 0.35;

}

EasedChange::EasedChange(QWidget *part, double seconds)
    : QObject(part)
    , m_part(part)
    , m_ease(new EaseWhenMoving(seconds, 1, this))
{
    connect(m_ease, &EaseWhenMoving::changed, this, &EasedChange::fade);
}

void EasedChange::setText(const QString &text, double value)
{
    // A part that is no label, or is already gone, gets no text, but the value is still followed.
    if (auto *label = qobject_cast<QLabel *>(m_part.data()))
        label->setText(text);
    follow(value);
}

void EasedChange::follow(double value)
{
    const bool changed = m_value && *m_value != value;
    m_value = value;
    if (!changed || !m_part)
        return;
    // The progress of the content's way in, from faint to whole.
    m_ease->jump(0);
    m_ease->setTarget(1);
}

int EasedChange::moves() const
{
    return m_ease->moves();
}

void EasedChange::fade()
{
    if (!m_part)
        return;
    const double progress = m_ease->value();
    // Taking the effect off the widget deletes it, which clears the QPointer m_fade, so the next
    // change builds a new one.
    if (progress >= 1) {
        // At rest the part draws directly again.
        if (m_fade)
            m_part->setGraphicsEffect(nullptr);
        return;
    }
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(m_part);
        m_part->setGraphicsEffect(m_fade);
    }
    // Halfway through, the opacity is 0.35 + 0.65 * 0.5 = 0.675.
    m_fade->setOpacity(kStartOpacity + (1 - kStartOpacity) * progress);
}
