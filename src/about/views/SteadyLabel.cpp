/*
 * Holds a label in a widget that asks the surrounding layout for room only when a new text calls
 * for it. Both setText and textChanged rely on takeHints to store the new measures and tell
 * whether they differ; resizeEvent places the label by hand.
 */
#include "about/views/SteadyLabel.h"

#include <QLabel>
#include <QResizeEvent>

SteadyLabel::SteadyLabel(QLabel *label, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
{
    m_label->setParent(this);
    setSizePolicy(m_label->sizePolicy());
    takeHints();
}

bool SteadyLabel::hasHeightForWidth() const
{
    return m_label->hasHeightForWidth();
}

int SteadyLabel::heightForWidth(int width) const
{
    return m_label->heightForWidth(width);
}

bool SteadyLabel::takeHints()
{
    // Keeps the larger of old and new in each direction: after 40 × 16, a text needing 30 × 16
    // leaves the hint at 40 × 16.
    const QSize hint = m_label->sizeHint().expandedTo(m_hint);
    const QSize minimum = m_label->minimumSizeHint().expandedTo(m_minimum);
    const int heightAtWidth = hasHeightForWidth() ? m_label->heightForWidth(width()) : -1;
    const bool changed = hint != m_hint || minimum != m_minimum || heightAtWidth != m_heightAtWidth;
    m_hint = hint;
    m_minimum = minimum;
    m_heightAtWidth = heightAtWidth;
    return changed;
}

void SteadyLabel::setText(const QString &text)
{
    if (m_label->text() == text)
        return;
    m_label->setText(text);
    textChanged();
}

void SteadyLabel::textChanged()
{
    if (takeHints()) {
        m_stale = false;
        ++m_requests;
        updateGeometry();
    } else if (hasHeightForWidth()) {
        // Heights the layout measured at other widths may be off now: asked again on a resize.
        m_stale = true;
    }
}

void SteadyLabel::resizeEvent(QResizeEvent *event)
{
    m_label->setGeometry(rect());
    // Keeps the next comparison in takeHints at the present width.
    if (hasHeightForWidth())
        m_heightAtWidth = m_label->heightForWidth(width());
    if (m_stale && event->oldSize().width() != width()) {
        m_stale = false;
        updateGeometry();
    }
}
