/*
 * Holds the list behind the Applications page and reads, measures and uninstalls apps, doing the
 * slow disk and process work on a worker pool and changing its own state on the main thread. read
 * lists the apps, showCards puts up cards with the figures already known, measureNext hands out
 * measurements, received and flush merge them, and finish saves the figures and starts a reading
 * asked for meanwhile. A generation number keeps results of an older reading out. An uninstall
 * needs a plan stored beforehand by a measurement or findPlan, and goes through waitForQuit, if
 * the app is open, to moveToTrash.
 */
#include "tools/apps/AppsModel.h"

#include "platform/AssignChanged.h"
#include "platform/Defaults.h"
#include "platform/DiskUsage.h"
#include "platform/ProcessInfo.h"
#include "platform/SharedInstances.h"
#include "platform/Trash.h"
#include "platform/WindowCloser.h"
#include "platform/X11Connection.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <QMutex>
#include <QDateTime>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <numeric>

Q_LOGGING_CATEGORY(lcApps, "quendo.apps")

namespace {

// Whether a program an entry starts is there: a path to an executable file, else a name
// found on the search path. Blocking: workers only.
bool appsProgramFound(const QString &program)
{
    if (program.startsWith(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Four measurements at once; the listing runs there too, before them.
constexpr int kMeasuredAtOnce = 4;
QThreadPool *appsPool()
{
    return WorkerPools::pool(WorkerPools::Pool::Apps);
}

// The time is in seconds with a fraction, the unit the cache keeps, and is compared for exact
// equality later: 1,700,000,000,250 ms gives 1700000000.25. 0 means no file or no valid time.
double appsStamp(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return 0;
    const QDateTime modified = info.lastModified();
    return modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000.0 : 0;
}

QString appsSeconds(const QElapsedTimer &timer)
{
    return QString::number(double(timer.elapsed()) / 1000.0, 'f', 2);
}

}

// The system is reached through functions held in the places, so a model can be given others in
// their stead. Outside an X11 session askToQuit stays empty, and uninstall then reports an open
// app as still open instead of asking it to close.
AppsModel::Places AppsModel::Places::fromEnvironment()
{
    Places places;
    places.sources = InstalledApplications::Sources::fromEnvironment();
    places.running = [](const QList<InstalledApplication> &apps) { return InstalledApplications::runningIDs(apps); };
    places.processes = [](const InstalledApplication &app) { return InstalledApplications::runningProcesses({app}).value(app.id); };
    if (X11Connection::sessionIsX11())
        places.askToQuit = [](const QSet<qint64> &pids) { return WindowCloser::closeWindowsOf(pids); };
    const QString dataHome = places.sources.dataHome;
    places.lastUses = [dataHome] { return InstalledApplications::lastUses(dataHome); };
    places.ownID = QStringLiteral("quendo");
    // A null store turns the cache's load and save into no-ops, so a test run leaves the user's
    // settings alone.
    places.store = ProcessInfo::isRunningTests() ? nullptr : &Defaults::shared();
    places.leftovers = UninstallPlan::Places::fromEnvironment();
    return places;
}

// The lock is let go while the disk is read, so one slow folder does not hold up the other
// workers. Two of them may then measure the same path at once, and the later result replaces the
// earlier. A failed measurement is remembered too and not tried again in this memo's life.
std::optional<qint64> AppsModel::SizeMemo::size(const QString &path)
{
    const QString key = QDir::cleanPath(path);
    {
        QMutexLocker locker(&m_lock);
        const auto found = m_sizes.constFind(key);
        if (found != m_sizes.constEnd())
            return *found;
    }
    const std::optional<qint64> bytes = DiskUsage::allocated(key);
    QMutexLocker locker(&m_lock);
    m_sizes.insert(key, bytes);
    return bytes;
}

// This works like size, under the same lock, but takes the folder's text as the key without
// cleaning it.
QStringList AppsModel::SizeMemo::names(const QString &folder)
{
    {
        QMutexLocker locker(&m_lock);
        const auto found = m_names.constFind(folder);
        if (found != m_names.constEnd())
            return *found;
    }
    const QStringList names = UninstallPlan::list(folder);
    QMutexLocker locker(&m_lock);
    m_names.insert(folder, names);
    return names;
}

namespace {
std::function<AppsModel::Places()> &appsSharedPlaces()
{
    static std::function<AppsModel::Places()> places;
    return places;
}
}

// Call this before shared first makes the model, since the model takes its places only then.
// versionReader asks for them on each call.
void AppsModel::setSharedPlaces(std::function<Places()> places)
{
    appsSharedPlaces() = std::move(places);
}

std::function<std::optional<QString>(const QString &path)> AppsModel::versionReader()
{
    // Only where the apps are looked for is wanted of the places.
    const InstalledApplications::Sources sources =
        appsSharedPlaces() ? appsSharedPlaces()().sources : InstalledApplications::Sources::fromEnvironment();
    // The sources are captured by value, so the returned function needs no model and may outlive
    // one.
    return [sources](const QString &path) -> std::optional<QString> {
        const std::optional<QString> version = InstalledApplications::versionOf(path, sources);
        return version ? std::optional<QString>(AppEntry::shownVersion(*version)) : std::nullopt;
    };
}

// None means that no plan has been stored yet, not that the app has no leftovers.
std::optional<UninstallPlan> AppsModel::plan(const QString &path) const
{
    const auto found = m_plans.constFind(path);
    if (found == m_plans.constEnd())
        return std::nullopt;
    return *found;
}

AppsModel::AppsModel(Places places, QObject *parent)
    : QObject(parent), m_places(std::move(places)), m_cache(m_places.store)
{
    // Each change in a watched folder restarts this timer, so a burst of file changes leads to one
    // reading, half a second after the last of them.
    m_changed.setSingleShot(true);
    m_changed.setInterval(500);
    connect(&m_changed, &QTimer::timeout, this, &AppsModel::read);
}

AppsModel::~AppsModel()
{
    // Tasks still waiting in the pool see the flag and skip their work. They share ownership of
    // it, so it stays valid after the model is gone.
    if (m_cancelled)
        *m_cancelled = true;
    // The watch callbacks hold a plain pointer to this model and must not outlive it.
    for (Watcher::Handle handle : std::as_const(m_watches))
        Watcher::shared().unwatch(handle);
}

AppsModel &AppsModel::shared()
{
    static AppsModel *model = nullptr;
    return SharedInstances::held(model, [] { return new AppsModel(appsSharedPlaces() ? appsSharedPlaces()() : Places::fromEnvironment()); });
}

void AppsModel::setQuery(const QString &query)
{
    assignChanged(this, m_query, query, &AppsModel::queryChanged);
}

void AppsModel::setFilter(AppsList::Filter filter)
{
    assignChanged(this, m_filter, filter, &AppsModel::filterChanged);
}

void AppsModel::setSort(AppsList::Sort sort)
{
    assignChanged(this, m_sort, sort, &AppsModel::sortChanged);
}

QList<AppEntry> AppsModel::shown() const
{
    return AppsList::shown(m_apps, m_query, m_filter, m_sort, QDateTime::currentDateTimeUtc());
}

int AppsModel::count(AppsList::Filter filter) const
{
    return AppsList::count(m_apps, filter, QDateTime::currentDateTimeUtc());
}

void AppsModel::setApps(QList<AppEntry> apps)
{
    // A reading that finds nothing new causes no signal, so the page is not rebuilt for it.
    if (apps == m_apps)
        return;
    m_apps = std::move(apps);
    Q_EMIT appsChanged();
}

void AppsModel::read()
{
    // A reading lasts until its last measurement is in. Calls made meanwhile, however many, lead
    // to one more reading, started by finish.
    if (m_isReading) {
        m_readsAgain = true;
        return;
    }
    m_isReading = true;
    m_readsAgain = false;
    m_lastRead = QDateTime::currentDateTimeUtc();
    Q_EMIT isReadingChanged();
    if (m_cancelled)
        *m_cancelled = true;
    // Each reading gets a flag of its own. Clearing the old one instead would wake up tasks that
    // were told to stop.
    m_cancelled = std::make_shared<std::atomic_bool>(false);
    const quint64 generation = ++m_generation;
    m_started.start();

    QPointer<AppsModel> self(this);
    const InstalledApplications::Sources sources = m_places.sources;
    const auto running = m_places.running;
    const auto cancelled = m_cancelled;
    // The task works on copies and never touches the model. It only carries the guarded pointer
    // along, to be tested on the main thread.
    appsPool()->start([self, generation, sources, running, cancelled] {
        Listing listing;
        if (*cancelled)
            return;
        const QList<InstalledApplication> all = InstalledApplications::read(sources);
        for (const InstalledApplication &app : all) {
            if (!app.shown)
                continue;
            // A launcher of the user's whose program is gone starts nothing: the desktop's
            // menu leaves it out too.
            if (app.source == InstalledApplication::Source::userEntry && !app.command.isEmpty()
                && !appsProgramFound(app.command.first()))
                continue;
            // Records without an ID or a path give no facts and get no card.
            if (std::optional<AppFacts> facts = AppFacts::from(app))
                listing.listed.append({*facts, appsStamp(facts->path)});
        }
        if (running)
            listing.running = running(all);
        // These are the folders where apps come and go, to be watched for changes: "/usr/share"
        // among the data folders gives "/usr/share/applications".
        QStringList folders{sources.dataHome};
        folders << sources.dataDirs;
        for (QString &folder : folders)
            folder = QDir::cleanPath(folder + QStringLiteral("/applications"));
        folders << QDir::cleanPath(sources.home + QStringLiteral("/Applications"));
        for (const QString &flatpak : sources.flatpakFolders)
            folders << QDir::cleanPath(flatpak + QStringLiteral("/app"));
        // Cleaning comes first so that "/usr/share" and "/usr/share/" fold into one. Folders that
        // don't exist are then left out.
        folders.removeDuplicates();
        for (const QString &folder : std::as_const(folders))
            if (QFileInfo(folder).isDir())
                listing.folders << folder;
        // The result is posted to the application object, since the model may be gone by then; the
        // guarded pointer tells once the call runs on the main thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, generation, listing = std::move(listing)] {
            if (self && self->m_generation == generation)
                self->showCards(listing);
        }, Qt::QueuedConnection);
    });
}

// Makes a card from the best figures at hand, each chosen by itself: the one on the previous card,
// else the one in the cache, else none. The previous card's figure is used even if the stamp
// changed, as the measurement that follows replaces it. A cached figure kept at stamp 100 is
// passed over when the file now has stamp 200.
AppEntry AppsModel::card(const AppFacts &facts, double stamp, const AppEntry *previous, const AppsCache::Kept *kept)
{
    AppEntry entry;
    entry.facts = facts;
    entry.source = AppEntry::classify(facts);
    entry.stamp = stamp;
    const bool hit = kept && kept->stamp == stamp;
    entry.appBytes = previous && previous->appBytes ? previous->appBytes : hit ? kept->appBytes : std::nullopt;
    entry.leftBytes = previous && previous->leftBytes ? previous->leftBytes : hit ? kept->leftBytes : std::nullopt;
    if (previous && previous->lastOpened)
        entry.lastOpened = previous->lastOpened;
    else if (hit && kept->lastOpened)
        entry.lastOpened = QDateTime::fromMSecsSinceEpoch(qint64(*kept->lastOpened * 1000.0), Qt::UTC);
    return entry;
}

void AppsModel::showCards(const Listing &listing)
{
    // These pointers lead into m_apps, so the list must stay untouched until the new cards are
    // built; setApps comes after the loop for that reason.
    QHash<QString, const AppEntry *> previous;
    for (const AppEntry &entry : std::as_const(m_apps))
        if (!previous.contains(entry.facts.path))
            previous.insert(entry.facts.path, &entry);
    const QHash<QString, AppsCache::Kept> kept = m_cache.load();
    QList<AppEntry> apps;
    apps.reserve(listing.listed.size());
    for (const Listed &listed : listing.listed) {
        const auto keptAt = kept.constFind(listed.facts.path);
        AppEntry entry = card(listed.facts, listed.stamp, previous.value(listed.facts.path),
                              keptAt == kept.constEnd() ? nullptr : &*keptAt);
        // Whether the app runs and why it can't go are worked out anew for each reading, never
        // carried over from the old card.
        entry.isRunning = listing.running.contains(listed.facts.id);
        entry.whyNot = listed.facts.whyNot(m_places.ownID);
        apps.append(std::move(entry));
    }
    setApps(std::move(apps));
    if (!m_hasRead) {
        m_hasRead = true;
        Q_EMIT hasReadChanged();
    }
    qCDebug(lcApps).noquote() << QStringLiteral("Applications: %1 cards in %2 s").arg(listing.listed.size()).arg(appsSeconds(m_started));
    // The cards are already in place here: measureAll takes its order and its facts from m_apps.
    watch(listing.folders);
    measureAll();
}

// What one reading's measurements share: the order, the others' facts, the memo of
// sizes and when the apps were last used (read once).
struct AppsModel::MeasureRun {
    // Results carry this number back, and received drops them once the model has moved on to
    // another reading.
    quint64 generation = 0;
    std::shared_ptr<std::atomic_bool> cancelled;
    QList<AppFacts> order;
    // The index of the next app in order to hand out. Only the main thread touches it, so it needs
    // no lock.
    qsizetype next = 0;
    // One list shared by all tasks and never changed after the start, so they read it without a
    // lock.
    std::shared_ptr<const QList<AppFacts>> all;
    std::shared_ptr<SizeMemo> memo = std::make_shared<SizeMemo>();
    // An empty optional means the last uses have not been read yet; an empty hash means they were
    // read and nothing was found.
    std::shared_ptr<std::optional<QHash<QString, QDateTime>>> uses = std::make_shared<std::optional<QHash<QString, QDateTime>>>();
    std::shared_ptr<QMutex> usesLock = std::make_shared<QMutex>();
    // What every app's plan reads of `all`, made once by the first task (under usesLock).
    std::shared_ptr<const UninstallPlan::Installed> installed;
};

void AppsModel::measureAll()
{
    // Biggest first, by index: the entries themselves are not copied to be sorted.
    QList<qsizetype> order(m_apps.size());
    // The order comes from the figures the cards already show. Apps without any count as 0 and go
    // last, in list order.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](qsizetype a, qsizetype b) { return m_apps.at(a).totalBytes() > m_apps.at(b).totalBytes(); });
    m_batch.clear();
    // This counts the results still owed and must be set before the first task starts, as received
    // counts it down to know when the reading is over.
    m_waiting = int(order.size());
    m_sinceFlush.start();
    // With no apps no result would ever arrive, so the reading is ended here.
    if (order.isEmpty()) {
        finish(false);
        return;
    }
    auto run = std::make_shared<MeasureRun>();
    run->generation = m_generation;
    run->cancelled = m_cancelled;
    run->order.reserve(order.size());
    for (const qsizetype index : std::as_const(order))
        run->order.append(m_apps.at(index).facts);
    auto all = std::make_shared<QList<AppFacts>>();
    for (const AppEntry &entry : std::as_const(m_apps))
        all->append(entry.facts);
    run->all = all;
    // received goes on through this run, so it has to be in place before the first measureNext.
    m_measureRun = run;
    // Four at a time, biggest first: each result starts the next, so no turn of the main
    // thread hands out a thousand tasks.
    for (int i = 0; i < kMeasuredAtOnce; ++i)
        measureNext();
}

void AppsModel::measureNext()
{
    const std::shared_ptr<MeasureRun> run = m_measureRun;
    // Calls with nothing left to hand out do nothing: with two apps, the last two of the four
    // first calls return here.
    if (!run || run->next >= run->order.size())
        return;
    const AppFacts facts = run->order.at(run->next++);
    QPointer<AppsModel> self(this);
    const auto lastUses = m_places.lastUses;
    const UninstallPlan::Places leftovers = m_places.leftovers;
    appsPool()->start([self, run, lastUses, leftovers, facts] {
        Measured measured{facts.path, {}, {}, {}, {}};
        // A cancelled task still reports back, with the path alone. Its generation is out of date
        // by then, so received ignores it.
        if (!*run->cancelled) {
            QHash<QString, QDateTime> known;
            std::shared_ptr<const UninstallPlan::Installed> installed;
            {
                // The lock is held through both reads on purpose: the first task does the work
                // while the others wait for it, instead of each doing it again. What is taken out
                // here can then be used without the lock.
                QMutexLocker locker(run->usesLock.get());
                if (!*run->uses)
                    *run->uses = lastUses ? lastUses() : QHash<QString, QDateTime>();
                known = **run->uses;
                if (!run->installed)
                    run->installed = std::make_shared<const UninstallPlan::Installed>(*run->all);
                installed = run->installed;
            }
            measured = measure(facts, *installed, leftovers, known, *run->memo);
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, generation = run->generation, measured] {
            if (self)
                self->received(generation, measured);
        }, Qt::QueuedConnection);
    });
}

// Gathers one app's size, last use, plan and leftover bytes. It is called on workers and touches
// no model state, just its arguments and the shared memo.
AppsModel::Measured AppsModel::measure(const AppFacts &facts, const UninstallPlan::Installed &all, const UninstallPlan::Places &places,
                                       const QHash<QString, QDateTime> &lastUses, SizeMemo &memo)
{
    Measured measured;
    measured.path = facts.path;
    const InstalledApplication &app = facts.app;
    // A package's files are spread over the system, so its size comes from the package record. For
    // other apps the sizes of their paths are added up; a path that can't be measured is skipped,
    // and if none can, the size stays none rather than 0.
    if (app.source == InstalledApplication::Source::package) {
        measured.appBytes = app.packageBytes;
    } else {
        for (const QString &path : app.sizePaths)
            if (const std::optional<qint64> bytes = DiskUsage::allocated(path))
                measured.appBytes = measured.appBytes.value_or(0) + *bytes;
    }
    const auto used = lastUses.constFind(facts.id);
    if (used != lastUses.constEnd())
        measured.lastOpened = *used;
    // Both callbacks borrow the memo by reference, so folders that several apps' plans look into
    // are measured and listed once per reading.
    measured.plan = UninstallPlan::find(facts, all, places, [&memo](const QString &path) { return memo.size(path); },
                                        [&memo](const QString &folder) { return memo.names(folder); });
    qint64 left = 0;
    // Leftovers in any state are counted, not just those that may move, and one without a size
    // adds 0. The sum is therefore always set: 0 says measured and nothing found.
    for (const Leftover &item : measured.plan->items)
        left += memo.size(item.path).value_or(0);
    measured.leftBytes = left;
    return measured;
}

void AppsModel::received(quint64 generation, const Measured &measured)
{
    // This test must come before the countdown, or a late result of an older reading would end the
    // present one too early.
    if (generation != m_generation)
        return;
    m_batch.append(measured);
    --m_waiting;
    // The next task starts before the page is updated, so the worker isn't idle meanwhile.
    measureNext();
    // Results are shown in batches, since each flush signals the whole list. Results 100, 200 and
    // 260 ms after the last flush all appear at the third. The last one always flushes, and before
    // finish, so that the saved cache is complete.
    if (m_waiting == 0 || m_sinceFlush.elapsed() >= 250)
        flush();
    if (m_waiting == 0)
        finish(false);
}

// Writes a batch into the list by path and returns the list. Results for apps no longer listed are
// dropped, so an app uninstalled during the reading does not come back.
QList<AppEntry> AppsModel::applied(QList<AppEntry> apps, const QList<Measured> &batch)
{
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < apps.size(); ++i)
        if (!at.contains(apps.at(i).facts.path))
            at.insert(apps.at(i).facts.path, i);
    for (const Measured &measured : batch) {
        const auto found = at.constFind(measured.path);
        if (found == at.constEnd())
            continue;
        AppEntry &entry = apps[*found];
        // The new figures replace the old ones even where they are none, so an outdated size does
        // not outlive a measurement that failed.
        entry.appBytes = measured.appBytes;
        entry.lastOpened = measured.lastOpened;
        entry.leftBytes = measured.leftBytes;
    }
    return apps;
}

void AppsModel::flush()
{
    if (m_batch.isEmpty())
        return;
    bool plansChanged = false;
    // Plans are stored only for apps still in the list, or an app just uninstalled would get its
    // plan back.
    QSet<QString> listed;
    listed.reserve(m_apps.size());
    for (const AppEntry &entry : std::as_const(m_apps))
        listed << entry.facts.path;
    for (Measured &measured : m_batch) {
        if (!measured.plan || !listed.contains(measured.path))
            continue;
        const auto held = m_plans.find(measured.path);
        if (held != m_plans.end() && *held == *measured.plan)
            continue;
        // The plan is moved out of the batch here. The batch is still used below, but applied
        // reads only its figures.
        m_plans.insert(measured.path, std::move(*measured.plan));
        plansChanged = true;
    }
    // The local flag has the same name as the signal, so the signal has to be reached through
    // this.
    if (plansChanged)
        Q_EMIT this->plansChanged();
    // A batch always changes what it measured: no need to compare the whole list.
    m_apps = applied(std::move(m_apps), m_batch);
    Q_EMIT appsChanged();
    m_batch.clear();
    m_sinceFlush.restart();
}

void AppsModel::finish(bool cancelled)
{
    qCDebug(lcApps).noquote() << QStringLiteral("Applications: sizes in %1 s").arg(appsSeconds(m_started));
    if (!cancelled)
        m_cache.save(m_apps);
    // The flag must be down before read is called, or read would only note the wish again and
    // return.
    m_isReading = false;
    Q_EMIT isReadingChanged();
    if (m_readsAgain)
        read();
}

void AppsModel::watch(const QStringList &folders)
{
    // Unchanged folders keep their watches, so the usual repeated reading sets up nothing anew.
    if (folders == m_watchedFolders)
        return;
    for (Watcher::Handle handle : std::as_const(m_watches))
        Watcher::shared().unwatch(handle);
    m_watches.clear();
    m_watchedFolders = folders;
    // Only a nonzero handle is kept for unwatching later. The callback just restarts the timer,
    // which then calls read.
    for (const QString &folder : folders)
        if (const Watcher::Handle handle = Watcher::shared().watch(folder, [this](quint32) { m_changed.start(); }))
            m_watches << handle;
}

void AppsModel::setAsking(const std::optional<AppEntry> &app)
{
    assignChanged(this, m_asking, app, &AppsModel::askingChanged);
}

// Looks for a listed app by the path asked for or by its resolved form, and opens the question for
// it. An app's location counts as well as its path, so asking about an AppImage finds the desktop
// entry that starts it.
bool AppsModel::askListed(const QString &clean, const QString &resolved)
{
    const auto names = [&clean, &resolved](const QString &file) {
        // Many records have no location, and an empty text must never match an empty resolved
        // path.
        return !file.isEmpty() && (file == clean || (!resolved.isEmpty() && file == resolved));
    };
    for (const AppEntry &entry : std::as_const(m_apps))
        if (names(entry.facts.path) || names(QDir::cleanPath(entry.facts.app.location))) {
            // findPlan works on the app being asked about, so that has to be set first.
            setAsking(entry);
            findPlan();
            return true;
        }
    return false;
}

void AppsModel::uninstallPlan(const QString &path)
{
    // The first look uses the path as given and needs no disk, so an app already listed is
    // answered at once.
    const QString clean = QDir::cleanPath(path);
    if (askListed(clean, {}))
        return;
    // Its links resolved and what the file is are read off the main thread (a drive that
    // doesn't answer holds a worker, never the window); then it is found or added.
    QPointer<AppsModel> self(this);
    const QString home = m_places.sources.home.isEmpty() ? QDir::homePath() : m_places.sources.home;
    const auto running = m_places.running;
    const std::optional<QString> ownID = m_places.ownID;
    appsPool()->start([self, path, clean, home, running, ownID] {
        // The canonical path is empty for a file that doesn't exist. The path as given is then
        // tried, and ofFile turns it away.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        std::optional<AppEntry> entry;
        if (const std::optional<AppFacts> facts = AppFacts::ofFile(resolved.isEmpty() ? path : resolved, home)) {
            entry.emplace();
            entry->facts = *facts;
            entry->source = AppEntry::classify(*facts);
            entry->isRunning = running && running({facts->app}).contains(facts->id);
            entry->whyNot = facts->whyNot(ownID);
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, path, clean, resolved, entry] {
            if (!self)
                return;
            // The list may have changed while the worker was busy, and only now is the resolved
            // path known, so the list is searched again.
            if (self->askListed(clean, resolved))
                return;
            if (!entry) {
                Q_EMIT self->notAnApp(path);
                return;
            }
            // The facts carry a path of their own, which may match a card where the two paths
            // above did not; a second card for one path is avoided this way.
            const auto listed = std::find_if(self->m_apps.cbegin(), self->m_apps.cend(),
                                             [&entry](const AppEntry &app) { return app.facts.path == entry->facts.path; });
            if (listed != self->m_apps.cend()) {
                self->setAsking(*listed);
            } else {
                QList<AppEntry> apps = self->m_apps;
                // The new card goes into the list before measureOne and findPlan run, because both
                // take the facts of all apps from it.
                apps.append(*entry);
                self->setApps(std::move(apps));
                self->setAsking(entry);
                self->measureOne(entry->facts);
            }
            self->findPlan();
        }, Qt::QueuedConnection);
    });
}

void AppsModel::findPlan()
{
    // A plan already stored is used as it is. Otherwise one is made at once for the sheet, without
    // waiting for the app's turn in a running reading.
    if (!m_asking || m_plans.contains(m_asking->facts.path))
        return;
    QList<AppFacts> all;
    for (const AppEntry &entry : std::as_const(m_apps))
        all << entry.facts;
    const AppFacts facts = m_asking->facts;
    const UninstallPlan::Places places = m_places.leftovers;
    QPointer<AppsModel> self(this);
    appsPool()->start([self, facts, all, places] {
        const UninstallPlan plan = UninstallPlan::find(facts, all, places, [](const QString &folder) { return DiskUsage::allocated(folder); });
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, plan] {
            if (!self)
                return;
            // If a reading later brings an equal plan for this path, flush leaves this one in
            // place and sends no signal.
            self->m_plans.insert(plan.app.path, plan);
            Q_EMIT self->plansChanged();
        }, Qt::QueuedConnection);
    });
}

void AppsModel::measureOne(const AppFacts &facts)
{
    // An app added to the list outside a reading gets its sizes as a reading's would.
    QList<AppFacts> all;
    for (const AppEntry &entry : std::as_const(m_apps))
        all << entry.facts;
    QPointer<AppsModel> self(this);
    const UninstallPlan::Places places = m_places.leftovers;
    const auto lastUses = m_places.lastUses;
    appsPool()->start([self, facts, all, places, lastUses] {
        // A memo for this single task, gone with it, so that later measurements look at the disk
        // anew.
        SizeMemo memo;
        const Measured measured =
            measure(facts, UninstallPlan::Installed(all), places, lastUses ? lastUses() : QHash<QString, QDateTime>(), memo);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, measured] {
            if (!self)
                return;
            // Only the figures are applied here; the plan the sheet needs is stored by findPlan.
            // If the app has left the list by now, nothing changes and no signal is sent.
            self->setApps(applied(self->m_apps, {measured}));
        }, Qt::QueuedConnection);
    });
}

QStringList AppsModel::appItems(const AppFacts &facts)
{
    // The app's own file must stay first: moveToTrash judges by the first item whether the app
    // went. An AppImage without an entry has the same path and location and so yields one item.
    QStringList items{QDir::cleanPath(facts.path)};
    const InstalledApplication &app = facts.app;
    // Another entry may start the same AppImage, or it may be someone else's: only the
    // user's own, named by its full path, goes with its entry.
    const QString location = QDir::cleanPath(app.location);
    if (!app.location.isEmpty() && QDir::isAbsolutePath(location) && app.userOwned && !items.contains(location))
        items << location;
    return items;
}

// Gives the program and its arguments as separate items, with no shell and no quoting. AppImages
// and the user's own entries belong to no package manager and give none, as does a record without
// a package name.
std::optional<QStringList> AppsModel::packageCommand(const AppFacts &facts)
{
    const InstalledApplication &app = facts.app;
    if (app.packageName.isEmpty())
        return std::nullopt;
    switch (app.source) {
    case InstalledApplication::Source::flatpak:
        return QStringList{QStringLiteral("flatpak"), QStringLiteral("uninstall"),
                           app.userInstallation ? QStringLiteral("--user") : QStringLiteral("--system"), app.packageName};
    case InstalledApplication::Source::snap:
        return QStringList{QStringLiteral("snap"), QStringLiteral("remove"), app.packageName};
    case InstalledApplication::Source::package:
        return QStringList{QStringLiteral("pkexec"), QStringLiteral("apt"), QStringLiteral("remove"), app.packageName};
    default:
        return std::nullopt;
    }
}

void AppsModel::uninstall(const AppEntry &app, const QStringList &leftovers, std::function<void(const Outcome &)> finished)
{
    // Only what the sheet could offer moves: never an app that can't go, never a path the
    // plan does not hold as a leftover that may move.
    const std::optional<UninstallPlan> plan = this->plan(app.facts.path);
    // finished is called right here, before uninstall returns; on the other routes it is called
    // later from the event loop.
    if (app.whyNot || !plan || plan->appNeedsPassword) {
        if (finished) {
            Outcome outcome;
            outcome.error = UninstallError::nothingMoved;
            finished(outcome);
        }
        return;
    }
    // Paths are compared in cleaned form, so "/a/b/" from the caller matches "/a/b" in the plan.
    QSet<QString> movable;
    for (const Leftover &item : plan->items)
        if (item.state == Leftover::State::ticked || item.state == Leftover::State::yours)
            movable << QDir::cleanPath(item.path);
    UninstallJob job;
    job.items = appItems(app.facts);
    // This marks where the leftovers begin: with two app items and three leftovers, items 0 and 1
    // are the app and 2 to 4 the leftovers.
    job.appItems = int(job.items.size());
    for (const QString &leftover : leftovers)
        if (movable.contains(QDir::cleanPath(leftover)) && !job.items.contains(QDir::cleanPath(leftover)))
            job.items << QDir::cleanPath(leftover);
    job.installed = app.facts.app;
    job.path = app.facts.path;
    job.finished = std::move(finished);
    const auto running = m_places.running;
    const auto processes = m_places.processes;
    QPointer<AppsModel> self(this);
    // Looking through the processes can take time, so it runs on a worker, and the continuation
    // comes back on the model's thread. The process IDs are looked up only if the app is open.
    QtConcurrent::run(appsPool(), [running, processes, installed = job.installed] {
        const bool open = running && running({installed}).contains(installed.id);
        return std::pair{open, open && processes ? processes(installed) : QSet<qint64>()};
    }).then(this, [self, job](const std::pair<bool, QSet<qint64>> &found) {
        if (!self)
            return;
        if (!found.first) {
            self->moveToTrash(job);
            return;
        }
        // Only the processes proven to be this app are asked.
        const int asked = self->m_places.askToQuit && !found.second.isEmpty() ? self->m_places.askToQuit(found.second) : 0;
        // At least one window must have been asked to close, or waiting would be pointless and the
        // app is reported as still open.
        if (asked > 0) {
            self->waitForQuit(job, QDateTime::currentMSecsSinceEpoch() + self->m_places.quitWaitMs);
        } else if (job.finished) {
            Outcome outcome;
            outcome.error = UninstallError::stillOpen;
            job.finished(outcome);
        }
    });
}

// Looks whether the app has quit, again and again, until it has or the deadline passes. The
// deadline is tested only after a look, so there is always at least one. If 1000 ms are allowed
// and the looks took no time, they would come at 200, 400 and so on, and the one at 1000 ms would
// be the last.
void AppsModel::waitForQuit(const UninstallJob &job, qint64 deadline)
{
    // A timer between looks, so nothing spins while the app takes its time.
    QTimer::singleShot(200, this, [this, job, deadline] {
        const auto running = m_places.running;
        QPointer<AppsModel> self(this);
        QtConcurrent::run(appsPool(), [running, installed = job.installed] {
            return running && running({installed}).contains(installed.id);
        }).then(this, [self, job, deadline](bool open) {
            if (!self)
                return;
            if (!open) {
                self->moveToTrash(job);
            } else if (QDateTime::currentMSecsSinceEpoch() < deadline) {
                self->waitForQuit(job, deadline);
            } else if (job.finished) {
                Outcome outcome;
                outcome.error = UninstallError::stillOpen;
                outcome.askedToQuit = true;
                job.finished(outcome);
            }
        });
    });
}

void AppsModel::moveToTrash(const UninstallJob &job)
{
    const auto running = m_places.running;
    QPointer<AppsModel> self(this);
    appsPool()->start([self, job, running] {
        const QStringList &items = job.items;
        const InstalledApplication &installed = job.installed;
        Outcome outcome;
        // This is the last look before files move, as time has passed since uninstall or
        // waitForQuit saw the app closed.
        if (running && running({installed}).contains(installed.id)) {
            outcome.error = UninstallError::stillOpen; // opened again meanwhile
        } else {
            Done done;
            // Sizes are taken before anything moves, because afterwards the items are no longer at
            // these paths.
            QHash<QString, qint64> sizes;
            for (const QString &item : items)
                sizes.insert(QDir::cleanPath(item), DiskUsage::allocated(item).value_or(0));
            bool appWent = false;
            int besides = 0;
            for (qsizetype i = 0; i < items.size(); ++i) {
                // The plan's items by their real paths: no link below the home is followed on
                // the way, and every step goes through the item's opened folder.
                Trash::Reach reach;
                reach.links = ItemPlace::Links::onlyToHome;
                const Trash::Result result = Trash::moveToTrash(items.at(i), {}, reach);
                if (result.ok()) {
                    done.trashed.append({QDir::cleanPath(items.at(i)), result.trashedPath});
                    done.bytes += sizes.value(QDir::cleanPath(items.at(i)));
                    // Only the first item, the app's own file, decides whether the uninstall
                    // counts. Any other item may be refused without stopping the rest, and its
                    // name is then reported.
                    if (i == 0)
                        appWent = true;
                    if (i >= job.appItems)
                        ++besides;
                } else {
                    done.refused << QFileInfo(items.at(i)).fileName();
                }
            }
            // An app that stayed must keep its data, so everything already moved is put back.
            if (!appWent) {
                undo(done);
                outcome.error = UninstallError::nothingMoved;
            } else {
                // The count covers the leftovers alone, while the bytes cover all that moved: an
                // entry, its AppImage and three leftovers give a count of 3 and the size of all
                // five.
                done.count = besides;
                outcome.done = done;
            }
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, path = job.path, outcome, finished = job.finished] {
            // If the model is gone by now, the files stay where they were moved but finished is
            // not called.
            if (!self)
                return;
            if (outcome.done) {
                QList<AppEntry> apps = self->m_apps;
                apps.removeIf([&path](const AppEntry &entry) { return entry.facts.path == path; });
                self->setApps(std::move(apps));
                if (self->m_plans.remove(path) > 0)
                    Q_EMIT self->plansChanged();
                self->setAsking(std::nullopt);
                // A reading under way may have listed the app before it went and could show it
                // again, so another is made to follow.
                if (self->m_isReading)
                    self->m_readsAgain = true;
            }
            if (finished)
                finished(outcome);
        }, Qt::QueuedConnection);
    });
}

QStringList AppsModel::undo(const Done &done)
{
    QStringList failed;
    // Items go back in reverse order, so a folder moved after something inside it returns before
    // that item does. One failure doesn't stop the others; the names of those that failed are
    // returned.
    for (auto it = done.trashed.crbegin(); it != done.trashed.crend(); ++it)
        if (Trash::putBack(it->second) != 0)
            failed << QFileInfo(it->first).fileName();
    return failed;
}
