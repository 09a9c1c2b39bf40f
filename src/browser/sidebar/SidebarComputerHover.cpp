/*
 * Turns pointer movement over the row and its card into a delayed open or close, and watches the
 * shared details model meanwhile. Both pointer setters lead to update, which replaces the pending
 * change with a new one, so the last movement decides. Reading starts at the first entry, before
 * the card opens, and ends when the delayed close runs, on close or on destruction. The text
 * helpers at the end are independent of that state.
 */
#include "browser/sidebar/SidebarComputerHover.h"

#include "browser/sidebar/AboutComputerModel.h"
#include "browser/sidebar/ComputerTexts.h"
#include "platform/AssignChanged.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <sys/statvfs.h>

namespace {

QString computerText(const char *source, const char *comment)
{
    return QCoreApplication::translate("SidebarComputer", source, comment);
}

}

SidebarComputerDetails SidebarComputerDetails::from(const ComputerDetails &details)
{
    SidebarComputerDetails card;
    card.bootTime = details.bootTime;
    card.setUpDate = details.setUpDate;
    // A memory size of zero or less means no figure, so the field stays absent instead of showing
    // 0.
    if (details.memory > 0)
        card.memory = details.memory;
    card.memoryUsed = details.memoryUsed;
    card.diskTotal = details.diskTotal;
    card.diskFree = details.diskFree;
    return card;
}

SidebarComputerHover::SidebarComputerHover(QObject *parent)
    : SidebarComputerHover(AboutComputerModel::shared(), parent)
{
}

SidebarComputerHover::SidebarComputerHover(AboutComputerModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    // The model is shared and may change for other watchers too; its signal is passed on only
    // while this card is reading.
    connect(&m_model, &AboutComputerModel::detailsChanged, this, [this] {
        if (m_reading)
            Q_EMIT detailsChanged();
    });
}

SidebarComputerHover::~SidebarComputerHover()
{
    // Gives back the watch taken in startReading if the object dies while the card is open or
    // about to open.
    stopReading();
}

std::optional<SidebarComputerDetails> SidebarComputerHover::details() const
{
    if (!m_model.details())
        return std::nullopt;
    return SidebarComputerDetails::from(*m_model.details());
}

void SidebarComputerHover::setOverLine(bool over)
{
    m_overLine = over;
    update();
}

void SidebarComputerHover::setOverSummary(bool over)
{
    m_overSummary = over;
    update();
}

void SidebarComputerHover::update()
{
    // At most one change is pending. Leaving the row schedules a close in 0.25 s; reaching the
    // card 0.1 s later cancels it and schedules an open, so the card stays and the reading is not
    // restarted.
    Clock::shared().cancel(m_change);
    const bool wanted = m_overLine || m_overSummary;
    if (wanted && !m_reading)
        startReading();
    QPointer<SidebarComputerHover> self(this);
    m_change = Clock::shared().after(wanted ? kOpensAfter : kClosesAfter, this, [self, wanted] {
        if (!self)
            return;
        // This change has run, so its number is cleared before anything else can try to cancel it.
        self->m_change = 0;
        self->setShows(wanted);
        if (!wanted)
            self->stopReading();
    });
}

void SidebarComputerHover::close()
{
    // The pending change must go first, or an opening already scheduled would bring the card back
    // after the click.
    Clock::shared().cancel(m_change);
    m_change = 0;
    m_overLine = false;
    m_overSummary = false;
    stopReading();
    setShows(false);
}

void SidebarComputerHover::setShows(bool shows)
{
    assignChanged(this, m_shows, shows, &SidebarComputerHover::showsChanged);
}

void SidebarComputerHover::startReading()
{
    m_reading = true;
    ++m_readsStarted;
    m_model.startWatching();
    // Details the model already holds are announced at once, so the card need not wait for the
    // next reading.
    if (m_model.details())
        Q_EMIT detailsChanged();
}

void SidebarComputerHover::stopReading()
{
    // Makes repeated calls harmless: each startWatching is matched by exactly one stopWatching.
    if (!m_reading)
        return;
    m_reading = false;
    m_model.stopWatching();
}

QString SidebarComputerTexts::sinceText(qint64 seconds)
{
    struct Unit {
        qint64 seconds;
        const char *one;
        const char *many;
    };
    static const Unit kUnits[] = {
        {86400, QT_TRANSLATE_NOOP("SidebarComputer", "1 day"), QT_TRANSLATE_NOOP("SidebarComputer", "%1 days")},
        {3600, QT_TRANSLATE_NOOP("SidebarComputer", "1 hour"), QT_TRANSLATE_NOOP("SidebarComputer", "%1 hours")},
        {60, QT_TRANSLATE_NOOP("SidebarComputer", "1 minute"), QT_TRANSLATE_NOOP("SidebarComputer", "%1 minutes")},
    };
    // Units run from largest to smallest and the first with a whole count wins, the rest being cut
    // off: 90000 s gives 1 day, 7199 s gives 1 hour. Below 60, and for a negative span, no unit
    // matches and the last text is used.
    for (const Unit &unit : kUnits) {
        const qint64 count = seconds / unit.seconds;
        if (count == 1)
            return QCoreApplication::translate("SidebarComputer", unit.one);
        if (count > 1)
            return QCoreApplication::translate("SidebarComputer", unit.many).arg(count);
    }
    return computerText("less than a minute", "Summary card: how long since the computer last restarted");
}

QString SidebarComputerTexts::memoryText(qint64 used, qint64 total)
{
    // Memory as About This Computer writes it: binary gigabytes ("4.5 GB of 16 GB").
    return computerText("%1 of %2", "Summary card: memory in use of memory installed")
        .arg(ComputerTexts::memoryText(used), ComputerTexts::memoryText(total));
}

std::pair<QString, QString> SidebarComputerTexts::splitModelName(const QString &name)
{
    // Splits at the first " (" and only when the name ends in ")". For "Name 13 (Gen 4)" open is 7
    // and the size 15, so the parts are the first 7 characters and the 5 from position 9: "Name
    // 13" and "Gen 4". Any other name comes back whole with an empty ending.
    const qsizetype open = name.indexOf(QStringLiteral(" ("));
    if (!name.endsWith(u')') || open < 0)
        return {name, {}};
    return {name.left(open), name.mid(open + 2, name.size() - open - 3)};
}
