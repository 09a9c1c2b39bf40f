/*
 * Collects links and refusals while one timer runs, then passes them on in a single call. The
 * first of a burst starts the timer and later ones leave it alone, so a steady stream cannot put
 * the delivery off.
 */
#include "bookmarks/LinkHandOffs.h"

#include "bookmarks/LinkInbox.h"
#include "platform/Clock.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHandOffs, "quendo.links")

LinkHandOffs::LinkHandOffs(Deliver deliver, QObject *parent)
    : QObject(parent), m_deliver(std::move(deliver)), m_timer(new ClockTimer(this))
{
    connect(m_timer, &ClockTimer::timeout, this, &LinkHandOffs::deliver);
}

void LinkHandOffs::take(const QUrl &link)
{
    if (m_pending.size() >= LinkIntake::kMaxLinks) {
        ++m_dropped;
        return;
    }
    m_pending.append(link);
    schedule();
}

void LinkHandOffs::refuse()
{
    m_refused = true;
    schedule();
}

void LinkHandOffs::schedule()
{
    if (m_timer->isActive())
        return;
    const double sinceLast = Clock::shared().monotonic() - m_lastDelivery;
    // With the last delivery 0.5 s ago the wait is 1.5 s; with it 5 s ago, or none yet, it is the
    // 0.3 s of kGather.
    m_timer->start(std::max(kGather, kSpacing - sinceLast));
}

void LinkHandOffs::deliver()
{
    if (m_dropped > 0)
        qCInfo(lcHandOffs, "links: %d handed over in one burst beyond the %d of a delivery were dropped", m_dropped,
               LinkIntake::kMaxLinks);
    m_dropped = 0;
    const QList<QUrl> links = std::exchange(m_pending, {});
    const bool refused = std::exchange(m_refused, false);
    m_lastDelivery = Clock::shared().monotonic();
    if ((!links.isEmpty() || refused) && m_deliver)
        m_deliver(links);
}
