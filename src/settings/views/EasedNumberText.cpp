#include "settings/views/EasedNumberText.h"

#include "settings/EaseWhenMoving.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace {

// How faint the new text starts.
constexpr double kStartOpacity = 0.35;

}

EasedNumberText::EasedNumberText(QLabel *label, double seconds)
    : QObject(label)
    , m_label(label)
    , m_ease(new EaseWhenMoving(seconds, 1, this))
{
    connect(m_ease, &EaseWhenMoving::changed, this, &EasedNumberText::follow);
}

void EasedNumberText::setText(const QString &text, double value)
{
    if (!m_label)
        return;
    m_label->setText(text);
    const bool changed = m_value && *m_value != value;
    m_value = value;
    if (!changed)
        return;
    // The progress of the text's way in, from faint to whole.
    m_ease->jump(0);
    m_ease->setTarget(1);
}

int EasedNumberText::moves() const
{
    return m_ease->moves();
}

void EasedNumberText::follow()
{
    if (!m_label)
        return;
    const double progress = m_ease->value();
    if (progress >= 1) {
        // At rest the label draws directly again.
        if (m_fade)
            m_label->setGraphicsEffect(nullptr);
        return;
    }
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(m_label);
        m_label->setGraphicsEffect(m_fade);
    }
    m_fade->setOpacity(kStartOpacity + (1 - kStartOpacity) * progress);
}
