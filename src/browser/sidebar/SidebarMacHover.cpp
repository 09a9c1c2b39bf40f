/*
 * Turns raw pointer enter and leave events over the sidebar line and its summary card into a
 * delayed open or close, and keeps the details model reading while the card is wanted. Both
 * setters feed update(), which restarts a single timer held in m_change; close() skips the delay.
 * The text helpers at the end format the card's values and share no state with the hover logic.
 */
#include "browser/sidebar/SidebarMacHover.h"

#include "browser/sidebar/AboutMacModel.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <sys/statvfs.h>

namespace {

QString macText(const char *source, const char *comment)
{
    return QCoreApplication::translate("SidebarMac", source, comment);
}

}

SidebarMacDetails SidebarMacDetails::from(const MacDetails &details)
{
    SidebarMacDetails card;
    card.bootTime = details.bootTime;
    card.setUpDate = details.setUpDate;
    // A memory size of zero or less is not copied, so card.memory keeps its default.
    if (details.memory > 0)
        card.memory = details.memory;
    card.memoryUsed = details.memoryUsed;
    card.diskTotal = details.diskTotal;
    card.diskFree = details.diskFree;
    return card;
}

SidebarMacHover::SidebarMacHover(QObject *parent)
    : SidebarMacHover(AboutMacModel::shared(), parent)
{
}

SidebarMacHover::SidebarMacHover(AboutMacModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    // The model may be the shared one and change on behalf of others, so its signal is passed on
    // only while this hover is reading.
    connect(&m_model, &AboutMacModel::detailsChanged, this, [this] {
        if (m_reading)
            Q_EMIT detailsChanged();
    });
}

SidebarMacHover::~SidebarMacHover()
{
    // Balances a startWatching() still in force. The model is held by reference and must outlive
    // this object.
    stopReading();
}

std::optional<SidebarMacDetails> SidebarMacHover::details() const
{
    if (!m_model.details())
        return std::nullopt;
    return SidebarMacDetails::from(*m_model.details());
}

void SidebarMacHover::setOverLine(bool over)
{
    m_overLine = over;
    update();
}

void SidebarMacHover::setOverSummary(bool over)
{
    m_overSummary = over;
    update();
}

// Moving from the line to the card first reports "left", then "entered"; the second call cancels
// the pending close, so the card stays up across the gap. Reading starts at once rather than after
// kOpensAfter, which gives the details a head start, and goes on until the close delay has passed.
void SidebarMacHover::update()
{
    Clock::shared().cancel(m_change);
    const bool wanted = m_overLine || m_overSummary;
    if (wanted && !m_reading)
        startReading();
    QPointer<SidebarMacHover> self(this);
    m_change = Clock::shared().after(wanted ? kOpensAfter : kClosesAfter, this, [self, wanted] {
        if (!self)
            return;
        self->m_change = 0;
        self->setShows(wanted);
        if (!wanted)
            self->stopReading();
    });
}

void SidebarMacHover::close()
{
    // The pending change has to go first, or a timer set just before would open the card again
    // after it was closed.
    Clock::shared().cancel(m_change);
    m_change = 0;
    m_overLine = false;
    m_overSummary = false;
    stopReading();
    setShows(false);
}

void SidebarMacHover::setShows(bool shows)
{
    if (shows == m_shows)
        return;
    m_shows = shows;
    Q_EMIT showsChanged();
}

void SidebarMacHover::startReading()
{
    m_reading = true;
    ++m_readsStarted;
    m_model.startWatching();
    // Details left from an earlier reading are announced immediately, so the card need not wait
    // for the model's next signal.
    if (m_model.details())
        Q_EMIT detailsChanged();
}

void SidebarMacHover::stopReading()
{
    // The flag pairs each startWatching() with one stopWatching(), however often the timer,
    // close() and the destructor come through here.
    if (!m_reading)
        return;
    m_reading = false;
    m_model.stopWatching();
}

QString SidebarMacTexts::sinceText(qint64 seconds)
{
    struct Unit {
        qint64 seconds;
        const char *one;
        const char *many;
    };
    // Largest unit first, and the first one that fits at least once wins, rounded down: 100000
    // seconds gives "1 day", 7300 gives "2 hours", 59 falls through to the last text. Negative
    // values end there too.
    static const Unit kUnits[] = {
        {86400, QT_TRANSLATE_NOOP("SidebarMac", "1 day"), QT_TRANSLATE_NOOP("SidebarMac", "%1 days")},
        {3600, QT_TRANSLATE_NOOP("SidebarMac", "1 hour"), QT_TRANSLATE_NOOP("SidebarMac", "%1 hours")},
        {60, QT_TRANSLATE_NOOP("SidebarMac", "1 minute"), QT_TRANSLATE_NOOP("SidebarMac", "%1 minutes")},
    };
    for (const Unit &unit : kUnits) {
        const qint64 count = seconds / unit.seconds;
        if (count == 1)
            return QCoreApplication::translate("SidebarMac", unit.one);
        if (count > 1)
            return QCoreApplication::translate("SidebarMac", unit.many).arg(count);
    }
    return macText("less than a minute", "Summary card: how long since the computer last restarted");
}

QString SidebarMacTexts::memoryText(qint64 used, qint64 total)
{
    const QLocale locale;
    return macText("%1 of %2", "Summary card: memory in use of memory installed")
        .arg(locale.formattedDataSize(used, 1, QLocale::DataSizeSIFormat),
             locale.formattedDataSize(total, 0, QLocale::DataSizeSIFormat));
}

std::pair<QString, QString> SidebarMacTexts::splitModelName(const QString &name)
{
    // "Laptop (Gen 3)" has " (" at 6 and 14 characters, so the parts are left(6), "Laptop", and
    // mid(8, 5), "Gen 3". The 3 taken off the length covers the space and both brackets. A name
    // without such an ending comes back whole with an empty second part.
    const qsizetype open = name.indexOf(QStringLiteral(" ("));
    if (!name.endsWith(u')') || open < 0)
        return {name, {}};
    return {name.left(open), name.mid(open + 2, name.size() - open - 3)};
}
