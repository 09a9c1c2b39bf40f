/*
 * Polls the computer's details while at least one view watches and publishes them through signals.
 * startWatching starts a clock loop whose ticks call readNow, which gathers the package counts and
 * displays on the main thread, runs the read on a worker pool and posts the result back, so
 * m_details is only written on the main thread. Between readings m_details is patched in place,
 * with disk figures from StartupDisk and displays from the screen signals. Calls to startWatching
 * and stopWatching must be paired, since m_viewers decides when the loop ends.
 */
#include "browser/sidebar/AboutComputerModel.h"

#include "browser/sidebar/SidebarComputerFacts.h"

#include "browser/sidebar/ComputerTexts.h"
#include "platform/Clock.h"
#include "platform/SharedInstances.h"
#include "platform/StartupDisk.h"
#include "platform/WorkerPools.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Set by shared() and cleared by its reset, so setHidesNames can tell the shared model from others
// without creating one.
AboutComputerModel *g_sharedModel = nullptr;
// The packages page's hooks, kept for every shared model made in this run.
std::function<AboutComputerModel::Packages()> g_sharedPackageCounts;
std::function<void()> g_sharedPackageScan;
}

void AboutComputerModel::setSharedPackageCounts(std::function<Packages()> counts, std::function<void()> startScan)
{
    g_sharedPackageCounts = std::move(counts);
    g_sharedPackageScan = std::move(startScan);
}

// Built on first use with the hooks stored by then. The reset clears both pointers, so the next
// call builds a new model; a reference kept across a reset dangles.
AboutComputerModel &AboutComputerModel::shared()
{
    static AboutComputerModel *instance = nullptr;
    if (!instance) {
        instance = new AboutComputerModel;
        instance->setPackageCounts(g_sharedPackageCounts, g_sharedPackageScan);
        g_sharedModel = instance;
        SharedInstances::registerReset([] {
            delete instance;
            instance = nullptr;
            g_sharedModel = nullptr;
        });
    }
    return *instance;
}

AboutComputerModel::AboutComputerModel(std::optional<ComputerDetails> details, bool reads, QObject *parent)
    : QObject(parent)
    , m_details(std::move(details))
    , m_reads(reads)
    , m_read([session = std::make_shared<ComputerDetailsReader::Session>()](const Packages &packages, const QList<ComputerDisplay> &displays) {
        // Successive reads use the same session. The copy of m_read taken in readNow shares it
        // through the pointer, which keeps it alive should the model go while the worker runs.
        return session->read(packages, displays);
    })
{
    // The disk's figures are the reading every view of the disk shares.
    connect(&StartupDisk::shared(), &StartupDisk::changed, this, [this] {
        const std::optional<VolumeSpace> space = StartupDisk::shared().space();
        // Nothing is patched before the first details. Equal figures return early, so the ones
        // readNow hands to StartupDisk cause no second detailsChanged when they come back
        // unchanged.
        if (!m_details || !space || (m_details->diskTotal == space->total && m_details->diskFree == space->available))
            return;
        m_details->diskTotal = space->total;
        m_details->diskFree = space->available;
        Q_EMIT detailsChanged();
    });
}

AboutComputerModel::~AboutComputerModel()
{
    if (m_loop)
        Clock::shared().cancel(m_loop);
}

void AboutComputerModel::setHidesNames(bool hides)
{
    if (hides == m_hidesNames)
        return;
    m_hidesNames = hides;
    // The sidebar's computer row hides the host with the page it opens.
    if (this == g_sharedModel)
        SidebarComputerFacts::shared().setHidesNames(hides);
    Q_EMIT hidesNamesChanged();
}

void AboutComputerModel::setPackageCounts(std::function<Packages()> counts, std::function<void()> startScan)
{
    m_packageCounts = std::move(counts);
    m_startPackageScan = std::move(startScan);
}

// Each call counts a viewer, but only one that finds no loop starts the package scan, the clock
// and the screen watch. With m_reads false the viewers are counted and nothing else happens.
void AboutComputerModel::startWatching()
{
    ++m_viewers;
    if (!m_reads || m_loop)
        return;
    if (m_startPackageScan)
        m_startPackageScan();
    QPointer<AboutComputerModel> self(this);
    m_loop = Clock::shared().every(kRefreshSeconds, this, [self] {
        if (self)
            self->readNow();
    });
    watchScreens(true);
    readNow(); // the first details at once
}

// The count stops at 0, so a surplus call cannot swallow a later viewer. After two starts, the
// first stop leaves 1 viewer and a running loop, and the second ends it. A read under way is not
// cancelled and still publishes its result.
void AboutComputerModel::stopWatching()
{
    m_viewers = std::max(0, m_viewers - 1);
    if (m_viewers > 0 || !m_loop)
        return;
    Clock::shared().cancel(m_loop);
    m_loop = 0;
    watchScreens(false);
}

// Old connections go first whichever way the call turns, so watching twice never connects a screen
// twice.
void AboutComputerModel::watchScreens(bool watch)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_screenWatch))
        disconnect(connection);
    m_screenWatch.clear();
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!watch || !app)
        return;
    const auto follow = [this](QScreen *screen) {
        m_screenWatch << connect(screen, &QScreen::geometryChanged, this, &AboutComputerModel::displaysDidChange);
        m_screenWatch << connect(screen, &QScreen::physicalSizeChanged, this, &AboutComputerModel::displaysDidChange);
    };
    for (QScreen *screen : QGuiApplication::screens())
        follow(screen);
    m_screenWatch << connect(app, &QGuiApplication::screenAdded, this, [this, follow](QScreen *screen) {
        follow(screen);
        displaysDidChange();
    });
    m_screenWatch << connect(app, &QGuiApplication::screenRemoved, this, [this] {
        // The screen is still listed while it goes.
        QMetaObject::invokeMethod(this, &AboutComputerModel::displaysDidChange, Qt::QueuedConnection);
    });
}

// Updates the displays without waiting for the next full read. The loop is checked because the
// queued call from screenRemoved can arrive after the last view has gone.
void AboutComputerModel::displaysDidChange()
{
    if (!m_loop || !m_details)
        return;
    const QList<ComputerDisplay> displays = ComputerDisplay::all();
    if (displays == m_details->displays)
        return;
    m_details->displays = displays;
    Q_EMIT detailsChanged();
}

void AboutComputerModel::readNow()
{
    // A read still under way (a slow disk) is not stacked upon.
    if (m_reading)
        return;
    m_reading = true;
    ++m_readsStarted;
    const quint64 generation = ++m_generation;
    // The hook and the screen list are read here on the main thread and passed on as copies, so
    // the worker touches no member of the model.
    const Packages packages = m_packageCounts ? m_packageCounts() : Packages();
    const QList<ComputerDisplay> displays = ComputerDisplay::all();
    QPointer<AboutComputerModel> self(this);
    const Read read = m_read;
    (void)QtConcurrent::run(WorkerPools::checks(), [self, read, packages, displays, generation] {
        ComputerDetails details = read(packages, displays);
        // Posted to the application object, as the model may be gone by now. self is tested only
        // once back on the main thread, where the model is used and destroyed.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, details = std::move(details), generation]() mutable {
            if (!self || generation != self->m_generation)
                return;
            self->m_reading = false;
            // Disk encryption is the one protection readable here; it rides with the disk.
            ComputerSecurity security;
            if (details.diskEncrypted)
                security.fileVault = *details.diskEncrypted ? ComputerSecurity::State::on : ComputerSecurity::State::off;
            // Filled before details is moved from below; both figures must be known, or an empty
            // space is handed on.
            std::optional<VolumeSpace> space;
            if (details.diskTotal && details.diskFree)
                space = VolumeSpace{*details.diskTotal, *details.diskFree};
            self->m_details = std::move(details);
            // Shared before it shows, so the sidebar and Home move with this reading.
            if (self->m_reads)
                StartupDisk::shared().take(space);
            Q_EMIT self->detailsChanged();
            if (self->m_security != security) {
                self->m_security = security;
                Q_EMIT self->securityChanged();
            }
        }, Qt::QueuedConnection);
    });
}

// Empty before the first details. The time is passed as UTC, which suits the uptime because that
// is a difference between two instants.
QString AboutComputerModel::text() const
{
    if (!m_details)
        return {};
    return ComputerTexts::aboutComputerText(*m_details, m_hidesNames, m_security, QDateTime::currentDateTimeUtc());
}

void AboutComputerModel::copyAsText()
{
    // Before the first details the clipboard keeps what it holds instead of being overwritten with
    // an empty text.
    if (!m_details)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text());
}
