/*
 * Follows a top-level widget and its native window through one event filter, and turns what
 * onScreen() finds into immediate or delayed changed() signals.
 */
#include "app/window/WindowShowingReader.h"

#include "platform/Clock.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

WindowShowingReader::WindowShowingReader(QWidget *watched, double patience, QObject *parent)
    : QObject(parent), m_window(watched ? watched->window() : nullptr), m_wait(new ClockTimer(this))
{
    m_wait->setInterval(patience);
    connect(m_wait, &ClockTimer::timeout, this, [this] {
        // By the end of the wait the window may be back or its absence already said; checking both
        // keeps changed(false) from being repeated.
        if (!m_shown || onScreen())
            return;
        m_shown = false;
        Q_EMIT changed(false);
    });
    if (m_window) {
        m_window->installEventFilter(this);
        watchHandle();
    }
    // m_shown starts true, so this emits nothing: a window already off screen just starts its
    // wait.
    update();
}

WindowShowingReader::~WindowShowingReader() = default;

void WindowShowingReader::watchHandle()
{
    // The native window can appear after construction or be replaced, so the filter moves to the
    // current one.
    QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool WindowShowingReader::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
    case QEvent::WinIdChange:
        if (watched == m_window)
            watchHandle();
        update();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool WindowShowingReader::onScreen() const
{
    if (!m_window || !m_window->isVisible() || m_window->isMinimized())
        return false;
    // Until a native window exists, the widget's own state decides.
    return !m_handle || m_handle->isExposed();
}

void WindowShowingReader::update()
{
    if (onScreen()) {
        m_wait->stop();
        if (!m_shown) {
            m_shown = true;
            Q_EMIT changed(true);
        }
        return;
    }
    // Each news while off screen starts the wait again.
    if (m_shown)
        m_wait->start();
}
