/*
 * Queues work and runs it once, in the order added, at the first exposed window or at the time
 * limit, whichever comes first. The first add() sets up both triggers, and both end in release().
 */
#include "app/StartUp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace StartUp {

FirstFrameWait::FirstFrameWait(int latestMs, QObject *parent) : QObject(parent), m_latestMs(latestMs) {}

void FirstFrameWait::add(std::function<void()> work)
{
    if (m_released) {
        work();
        return;
    }
    m_waiting.push_back(std::move(work));
    if (m_watching)
        return;
    m_watching = true;
    QCoreApplication::instance()->installEventFilter(this);
    // The limit counts from the first piece of work, not from construction.
    QTimer::singleShot(m_latestMs, this, [this] { release(); });
}

bool FirstFrameWait::eventFilter(QObject *watched, QEvent *event)
{
    // The Expose of a shown window draws it: the work goes after that event is handled.
    if (event->type() == QEvent::Expose && watched->isWindowType() && static_cast<QWindow *>(watched)->isExposed())
        QMetaObject::invokeMethod(this, [this] { release(); }, Qt::QueuedConnection);
    return false;
}

void FirstFrameWait::release()
{
    // The timer and several Expose events may each call this; only the first call counts.
    if (m_released)
        return;
    // Set before the loop, so work that itself calls add() has the new piece run at once.
    m_released = true;
    QCoreApplication::instance()->removeEventFilter(this);
    const std::vector<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const std::function<void()> &work : waiting)
        work();
}

void afterFirstFrame(std::function<void()> work)
{
    static auto *wait = new FirstFrameWait(kLatestMs, QCoreApplication::instance());
    wait->add(std::move(work));
}

}
