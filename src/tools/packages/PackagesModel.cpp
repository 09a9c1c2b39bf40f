#include "tools/packages/PackagesModel.h"

#include "platform/AssignChanged.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/ProcessInfo.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

const QString PackagesModel::kCountKey = QStringLiteral("installedCount");

namespace {

// The scan's phases may wait on a slow or dead mount: they run on a pool of the program's own.
QThreadPool *scanPool()
{
    return WorkerPools::pool(WorkerPools::Pool::PackagesScan);
}

// Where replaced reports are freed: one thread of its own, never behind a long scan.
QThreadPool *releasePool()
{
    return WorkerPools::pool(WorkerPools::Pool::PackagesRelease);
}

// Where the parts of a first read are digested: beside the read, never in its way.
QThreadPool *partPool()
{
    return WorkerPools::pool(WorkerPools::Pool::PackagesParts);
}

// Hands `result` to `apply` on the main thread while the model lives. What one thread hands
// over arrives in the order it was handed.
template <typename Apply, typename Result>
void deliver(const QPointer<PackagesModel> &guard, Apply apply, Result result)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, apply = std::move(apply), result = std::move(result)]() mutable {
            if (guard)
                apply(guard.data(), std::move(result));
        },
        Qt::QueuedConnection);
}

// Runs `work` on the scan pool and hands its result to `apply` on the main thread while the
// model lives.
template <typename Work, typename Apply>
void runPhase(PackagesModel *model, QThread::Priority priority, Work work, Apply apply)
{
    QPointer<PackagesModel> guard(model);
    (void)QtConcurrent::run(scanPool(), [guard, priority, work = std::move(work), apply = std::move(apply)]() mutable {
        QThread::currentThread()->setPriority(priority);
        auto result = work();
        QThread::currentThread()->setPriority(QThread::NormalPriority);
        deliver(guard, std::move(apply), std::move(result));
    });
}

}

PackagesModel &PackagesModel::shared()
{
    static PackagesModel *model = nullptr;
    if (!model) {
        model = new PackagesModel([] { return PackageSources::standard(QDir::homePath()); },
                                  ProcessInfo::isRunningTests() ? nullptr : &Defaults::shared());
        SharedInstances::registerReset([] {
            delete model;
            model = nullptr;
        });
    }
    return *model;
}

PackagesModel::PackagesModel(Sources sources, Defaults *countDefaults, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_countDefaults(countDefaults)
    , m_gone(std::make_shared<std::atomic_bool>(false))
{
    // Only a whole number counts: anything else stored there says nothing.
    if (m_countDefaults && m_countDefaults->kind(kCountKey) == Defaults::Kind::Integer)
        m_rememberedCount = m_countDefaults->integer(kCountKey);
}

PackagesModel::~PackagesModel()
{
    m_gone->store(true);
}

std::optional<qint64> PackagesModel::packageCount() const
{
    if (m_report)
        return m_report->packages.size();
    return m_rememberedCount;
}

void PackagesModel::setTool(std::optional<PackageTool> tool)
{
    if (m_tool == tool)
        return;
    m_tool = tool;
    Q_EMIT toolChanged();
    invalidateRows();
}

void PackagesModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    invalidateRows();
}

void PackagesModel::setPicked(const std::optional<QString> &picked)
{
    assignChanged(this, m_picked, picked, &PackagesModel::pickedChanged);
}

void PackagesModel::setWhy(std::optional<PackageWhy> why)
{
    if (m_why == why)
        return;
    m_why = why;
    Q_EMIT whyChanged();
    invalidateRows();
}

void PackagesModel::setLens(std::optional<Lens> lens)
{
    assignChanged(this, m_lens, lens, &PackagesModel::lensChanged);
}

void PackagesModel::setSavesList(bool saves)
{
    assignChanged(this, m_savesList, saves, &PackagesModel::savesListChanged);
}

void PackagesModel::setSources(Sources sources)
{
    m_sources = std::move(sources);
}

void PackagesModel::setReading(bool reading, bool addsCaches)
{
    if (m_isReading == reading && m_addsCaches == addsCaches)
        return;
    m_isReading = reading;
    m_addsCaches = addsCaches;
    Q_EMIT readingChanged();
}

void PackagesModel::setReport(PackageReport report, PackageDigest digest)
{
    // What the new report replaces is let go on a worker: freeing 50,000 packages' texts
    // and sort keys on the main thread took a frame at each part of a read.
    if (m_report || m_digest)
        releasePool()->start([old = std::move(m_report), oldDigest = std::move(m_digest),
                              oldRows = std::exchange(m_rows, std::nullopt)]() mutable {
            old.reset();
            oldDigest.reset();
            oldRows.reset();
        });
    m_report = std::move(report);
    m_digest = std::move(digest);
    m_matchesMade = false; // another report's matches say nothing of this one's
    // The count is kept once the read is whole.
    if (m_countDefaults && !m_partial)
        m_countDefaults->setInteger(kCountKey, m_report->packages.size());
    Q_EMIT reportChanged();
    invalidateRows();
}

void PackagesModel::setReportForTesting(PackageReport report)
{
    PackageDigest digest = PackageDigest::of(report, Clock::shared().now(), order());
    setReport(std::move(report), std::move(digest));
}

PackageDigest::Order PackagesModel::order() const
{
    return {m_tool, m_why, m_query, m_column, m_reversed};
}

void PackagesModel::invalidateRows()
{
    m_rowsValid = false;
    Q_EMIT rowsChanged();
}

void PackagesModel::scan(bool force)
{
    if (m_isReading)
        return;
    if (!force && m_readAt && m_readAt->secsTo(Clock::shared().now()) < kRescanAfter)
        return;
    setReading(true, false);
    const Sources sources = m_sources;
    // The digest is made beside each phase's report, dated and ordered as the page is now.
    const QDateTime now = Clock::shared().now();
    const PackageDigest::Order order = this->order();
    // With nothing on show yet, what a long read has found so far is shown while it goes on;
    // a report on show stays until the new one is whole.
    const std::optional<qint64> firstPartMs = m_report ? std::nullopt : std::optional<qint64>(m_firstPartMs);
    QPointer<PackagesModel> guard(this);
    runPhase(
        this, QThread::HighPriority,
        [sources, now, order, firstPartMs, guard] {
            const auto digested = [now, order](QList<Package> packages) {
                Phase phase{PackageReport::settle(std::move(packages)), {}};
                phase.digest = PackageDigest::of(PackageReport{phase.packages}, now, order);
                return phase;
            };
            std::optional<PackageReport::Parts> parts;
            // The parts are digested in the order handed, on one thread beside the read, and
            // all handed to the page before the whole report.
            QList<QFuture<PackageDigest>> digesting;
            if (firstPartMs)
                parts.emplace(
                    [&digested, &guard, &digesting](QList<Package> soFar) {
                        digesting << QtConcurrent::run(partPool(), [digested, guard, soFar = std::move(soFar)]() mutable {
                            Phase part = digested(std::move(soFar));
                            PackageDigest digest = part.digest;
                            deliver(guard, [](PackagesModel *model, Phase part) { model->applyPart(std::move(part)); },
                                    std::move(part));
                            return digest;
                        });
                    },
                    *firstPartMs);
            QList<Package> packages = PackageReport::read(sources(), parts ? &*parts : nullptr);
            // A read adds packages only at its end: a last part as long as the whole held these
            // very packages, and its digest is theirs (a read whose last tools found nothing).
            const bool lastPartWhole = parts && !digesting.isEmpty() && parts->handed() == packages.size();
            Phase whole = lastPartWhole ? Phase{PackageReport::settle(std::move(packages)), digesting.last().result()}
                                        : digested(std::move(packages));
            for (QFuture<PackageDigest> &part : digesting)
                part.waitForFinished();
            return whole;
        },
        [](PackagesModel *model, Phase phase) { model->applyPackages(std::move(phase)); });
}

void PackagesModel::applyPart(Phase phase)
{
    // Only in place of nothing or of the parts before it, never over a whole report.
    if (m_report && !m_partial)
        return;
    m_partial = true;
    setReport(PackageReport{std::move(phase.packages)}, std::move(phase.digest));
}

void PackagesModel::applyPackages(Phase phase)
{
    m_partial = false;
    QList<Package> packages = phase.packages;
    // The sizes change no name, tool or reason: their digest keeps this one's keys and orders.
    PackageDigest unsized = phase.digest;
    setReport(PackageReport{std::move(phase.packages)}, std::move(phase.digest));
    if (m_picked && !pickedPackage())
        setPicked(std::nullopt);
    const std::shared_ptr<std::atomic_bool> gone = m_gone;
    const QDateTime now = Clock::shared().now();
    const PackageDigest::Order order = this->order();
    runPhase(
        this, QThread::LowPriority,
        [packages = std::move(packages), unsized = std::move(unsized), gone, now, order] {
            Phase measured{PackageReport::settle(PackageReport::measure(packages, gone.get())), {}};
            measured.digest = PackageDigest::of(PackageReport{measured.packages}, now, order, &unsized);
            return measured;
        },
        [](PackagesModel *model, Phase measured) { model->applySizes(std::move(measured)); });
}

void PackagesModel::applySizes(Phase phase)
{
    setReport(PackageReport{std::move(phase.packages)}, std::move(phase.digest));
    setReading(true, true);
    const Sources sources = m_sources;
    const std::shared_ptr<std::atomic_bool> gone = m_gone;
    runPhase(
        this, QThread::LowPriority, [sources, gone] { return PackageCache::read(sources(), gone.get()); },
        [](PackagesModel *model, QList<PackageCache> caches) { model->applyCaches(std::move(caches)); });
}

void PackagesModel::applyCaches(QList<PackageCache> caches)
{
    m_caches = std::move(caches);
    Q_EMIT cachesChanged();
    m_readAt = Clock::shared().now();
    m_isReading = false;
    m_addsCaches = false;
    Q_EMIT readingChanged();
}

std::optional<Package> PackagesModel::pickedPackage() const
{
    if (!m_picked || !m_report)
        return std::nullopt;
    for (const Package &package : m_report->packages)
        if (package.id() == *m_picked)
            return package;
    return std::nullopt;
}

const QList<int> &PackagesModel::rowIndexes() const
{
    if (m_rowsValid)
        return m_rowIndexes;
    m_rowIndexes.clear();
    m_rows.reset();
    const PackageDigest::Order now = order();
    if (m_report && m_digest) {
        // The rows the worker made for the filters and sort still in force cost nothing here.
        if (m_digest->order == now) {
            m_rowIndexes = m_digest->rows;
        } else {
            const QString words = PackageReport::queryWords(now.query).toCaseFolded();
            if (!words.isEmpty() && !(m_matchesMade && m_matchWords == words)) {
                // A search typed on looks only at the packages the shorter one matched.
                const bool narrower = m_matchesMade && words.contains(m_matchWords);
                m_matches = m_digest->matching(words, narrower ? &m_matches : nullptr);
                m_matchWords = words;
                m_matchesMade = true;
            }
            // A tool, reason or sort changed under a search keeps its matches.
            m_rowIndexes = m_digest->rowsFor(now, words.isEmpty() ? nullptr : &m_matches);
        }
    }
    m_rowsValid = true;
    return m_rowIndexes;
}

const QList<Package> &PackagesModel::rows() const
{
    const QList<int> &indexes = rowIndexes();
    if (!m_rows) {
        m_rows.emplace();
        m_rows->reserve(indexes.size());
        for (const int index : indexes)
            m_rows->append(m_report->packages[index]);
    }
    return *m_rows;
}

const QList<PackageDouble> &PackagesModel::doubles() const
{
    static const QList<PackageDouble> none;
    return m_digest ? m_digest->doubles : none;
}

const QList<PackageReport::Idle> &PackagesModel::notRunLately() const
{
    static const QList<PackageReport::Idle> none;
    return m_digest ? m_digest->notRunLately : none;
}

void PackagesModel::togglePick(const Package &package)
{
    const QString id = package.id();
    setPicked(m_picked == id ? std::nullopt : std::optional<QString>(id));
}

void PackagesModel::sort(PackageReport::Column column)
{
    if (column == m_column)
        m_reversed = !m_reversed;
    else {
        m_column = column;
        m_reversed = false;
    }
    Q_EMIT sortChanged();
    invalidateRows();
}

void PackagesModel::toggleLens(Lens lens)
{
    setLens(m_lens == lens ? std::nullopt : std::optional<Lens>(lens));
}

QList<PackagesModel::Lens> PackagesModel::lenses()
{
    return {Lens::caches, Lens::doubles, Lens::notRun};
}

QString PackagesModel::lensSymbol(Lens lens)
{
    switch (lens) {
    case Lens::caches: return QStringLiteral("archivebox");
    case Lens::doubles: return QStringLiteral("square.on.square");
    case Lens::notRun: return QStringLiteral("moon.zzz");
    }
    return {};
}

QString PackagesModel::lensTitle(Lens lens)
{
    switch (lens) {
    case Lens::caches:
        return QCoreApplication::translate("Packages", "Caches",
                                           "The Installed page's Tidy up lists: one that shows each tool's cache");
    case Lens::doubles:
        return QCoreApplication::translate("Packages", "Two of the same",
                                           "The Installed page's Tidy up lists: one that shows packages installed twice");
    case Lens::notRun:
        return QCoreApplication::translate("Packages", "Not run lately",
                                           "The Installed page's Tidy up lists: one that shows packages not run lately");
    }
    return {};
}
