#pragma once

#include "browser/model/FolderStatistics.h"
#include "platform/Clock.h"
#include "platform/FileItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The figures of the folder a pane shows: the summary (entries, newest added, kinds) and
// the size of each listed folder, and the free space of the folder's volume.
//
// Folders are measured on the program's pools a few at a time, summaries first and then
// sizes, a folder selected alone next (measureFirst). What is measured is remembered per
// folder path (known()), so a listing made again shows it at once and a quiet reload
// measures only folders whose date moved. Results reach the main thread with the other
// workers' results (Arrivals), are gathered for 0.1 s (the summaries only until the last of
// them is in), and are handed to the pane's listing through the sink in batches of at most
// a thousand.
//
// Main thread only; the workers get plain values and hand their results back through
// queued calls that find this object gone, or the run stopped, and then do nothing. Every
// delay goes through Clock::shared().
class PaneStatistics : public QObject {
    Q_OBJECT
public:
    // Figures waiting for the listing, by folder path.
    struct Results {
        QHash<QString, FolderSummary> summaries;
        QHash<QString, FolderStatsCalculator::Sizes> sizes;
        bool isEmpty() const { return summaries.isEmpty() && sizes.isEmpty(); }
    };
    // What the listing did with a batch: took it; cannot take it now (a worker still reads
    // the listing: it is given again shortly); or takes it on a worker, which ends with
    // landed(). `urgent` asks the listing never to answer `later`.
    enum class Taken : quint8 { taken, later, onWorker };
    using Sink = std::function<Taken(const Results &batch, bool urgent, quint64 batchId)>;

    explicit PaneStatistics(QObject *parent = nullptr);
    ~PaneStatistics() override;

    void setSink(Sink sink) { m_sink = std::move(sink); }

    // True from the start of a run that measures anything until its last figures are in.
    bool isComputingSizes() const { return m_isComputingSizes; }
    // Free bytes on the shown folder's volume; none while unknown.
    std::optional<qint64> availableSpace() const { return m_availableSpace; }
    // What is known of a folder; none when it was never measured.
    std::optional<FolderStats> statsFor(const QString &folder) const;
    const FolderStatsTable &known() const { return m_known; }

    // The folders of a listing that a quiet run measures, found on a worker from what was
    // known then (`knownVersion`): a long listing is not walked on the main thread.
    struct Stale {
        QStringList measure;
        QHash<QString, std::optional<QDateTime>> modified;
        quint64 knownVersion = 0;
    };
    // Any thread.
    static Stale staleFolders(const QList<FileItem> &items, const FolderStatsTable &known,
                              quint64 knownVersion);
    // Moves with every figure learnt.
    quint64 knownVersion() const { return m_knownVersion; }

    // Measures the folders among `items`; `onlyStale`: only those never measured or whose
    // modification date moved since, which `stale` already names when nothing was learnt
    // since it was found. Stops the run before.
    void start(const QList<FileItem> &items, bool onlyStale, const std::optional<Stale> &stale = std::nullopt);
    // Stops measuring; figures not yet handed over are dropped, and a free-space reading
    // under way is not taken. isComputingSizes() stays as it is (a new run follows);
    // abandon() also ends it.
    void stop();
    void abandon();
    // A folder waiting to be measured goes next.
    void measureFirst(const QString &folder);
    // Reads the free space of `folder`'s volume on a worker.
    void readAvailableSpace(const QString &folder);

    // The run whose figures a batch with this id belongs to is still the current one.
    bool expects(quint64 batchId) const { return batchId == m_batchGeneration; }
    // A batch the listing took on a worker is in; `left` is what it could not take (the
    // listing changed meanwhile): those go in the next batch, behind newer figures.
    void landed(quint64 batchId, const Results &left);

Q_SIGNALS:
    void isComputingSizesChanged();
    void availableSpaceChanged();

private:
    // One measuring run: its queues and its cancellation, shared with the worker.
    struct Run;
    using Action = std::function<void(PaneStatistics *, const std::shared_ptr<Run> &)>;
    static void post(const std::shared_ptr<Run> &run, const QPointer<PaneStatistics> &guard, Action action);
    // Room for the figures of a run measuring this many folders.
    void expect(qsizetype folders);
    void takeSummary(const std::shared_ptr<Run> &run, const QString &folder, const FolderSummary &summary);
    // The run's summaries are all in: those waiting go now.
    void takeLastSummary(const std::shared_ptr<Run> &run);
    void takeSizes(const std::shared_ptr<Run> &run, const QString &folder, const FolderStatsCalculator::Sizes &sizes,
                   const std::optional<QDateTime> &modified);
    void finish(const std::shared_ptr<Run> &run);
    void finishAfterFlush();
    void scheduleFlush();
    void flush();
    void flushRestNextTurn();
    Results takeSlice();
    void setComputing(bool computing);

    Sink m_sink;
    bool m_isComputingSizes = false;
    void setAvailableSpace(std::optional<qint64> space);

    std::optional<qint64> m_availableSpace;
    std::optional<quint64> m_device; // the volume of the folder, once read
    quint64 m_spaceGeneration = 0;
    std::shared_ptr<Run> m_run;
    FolderStatsTable m_known;
    quint64 m_knownVersion = 0;
    Results m_pending;
    Clock::Handle m_flushTimer = 0;
    // A batch taken on a worker; one at a time.
    bool m_batchOnWorker = false;
    bool m_restPosted = false; // a flush of results left over is posted for the next turn
    quint64 m_batchGeneration = 0;
    std::shared_ptr<Run> m_finishAfterFlush;
    // Since when results have waited for the listing to be free (monotonic seconds), so
    // as to change it in place rather than on a worker; below 0 when none wait.
    double m_waitingSince = -1;
};
