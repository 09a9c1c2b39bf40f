#pragma once

#include "tools/packages/PackageCache.h"
#include "tools/packages/PackageDigest.h"
#include "tools/packages/PackageDouble.h"
#include "tools/packages/PackageReport.h"
#include "tools/packages/PackageSources.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Defaults;

// The state behind the Installed page, one for the program: the last scan's report and the
// tools' caches, the table's filters, sort and search, the picked package, the Tidy up list
// on show and whether the save-list sheet is open. A scan reads the tools' files in three
// phases on a worker (the packages, their sizes, the caches) and applies each on the main
// thread as it arrives. Only the package count outlives the run, under "installedCount".
// Main thread only; `sources` is called on the worker.
class PackagesModel : public QObject {
    Q_OBJECT
public:
    // The Tidy up lists, in order.
    enum class Lens : quint8 { caches, doubles, notRun };

    using Sources = std::function<PackageSources()>;

    // The key the package count is kept under.
    static const QString kCountKey;
    // A scan without force waits this long after the last one ended.
    static constexpr double kRescanAfter = 300;

    // The program's model: the standard places of the user's home, the count kept in the
    // shared store (none under a test host).
    static PackagesModel &shared();

    PackagesModel(Sources sources, Defaults *countDefaults, QObject *parent = nullptr);
    ~PackagesModel() override;

    const std::optional<PackageReport> &report() const { return m_report; }
    std::optional<qint64> rememberedCount() const { return m_rememberedCount; }
    // What the sidebar shows: the report's count, else the remembered one.
    std::optional<qint64> packageCount() const;
    bool isReading() const { return m_isReading; }
    // The report on show is what the first read has found so far; the rest is on its way.
    bool isPartial() const { return m_partial; }
    std::optional<QDateTime> readAt() const { return m_readAt; }
    std::optional<PackageTool> tool() const { return m_tool; }
    QString query() const { return m_query; }
    std::optional<QString> picked() const { return m_picked; }
    std::optional<PackageWhy> why() const { return m_why; }
    PackageReport::Column column() const { return m_column; }
    bool reversed() const { return m_reversed; }
    std::optional<Lens> lens() const { return m_lens; }
    const QList<PackageCache> &caches() const { return m_caches; }
    bool addsCaches() const { return m_addsCaches; }
    bool savesList() const { return m_savesList; }

    void setTool(std::optional<PackageTool> tool);
    void setQuery(const QString &query);
    void setPicked(const std::optional<QString> &picked);
    void setWhy(std::optional<PackageWhy> why);
    void setLens(std::optional<Lens> lens);
    void setSavesList(bool saves);
    // Other folders to read from the next scan on (tests, and a program run elsewhere).
    void setSources(Sources sources);

    // Puts a report in place as a scan's phase does (benchmarks and tests that start from one).
    void setReportForTesting(PackageReport report);
    // The same with the digest made ahead, as a scan's worker makes it.
    void setReportForTesting(PackageReport report, PackageDigest digest) { setReport(std::move(report), std::move(digest)); }
    PackageDigest::Order order() const;
    // What the page shows of the report beside its rows, made with it off the main thread;
    // none before the first report.
    const PackageDigest *digest() const { return m_digest ? &*m_digest : nullptr; }

    // Starts a scan unless one runs or, without force, the last ended under 300 s ago.
    void scan(bool force);
    // How long a first read runs before what it found so far is shown (then at twice each
    // wait before); tests set 0 to see every part.
    static constexpr qint64 kFirstPartMs = 150;
    void setFirstPartWait(qint64 ms) { m_firstPartMs = ms; }

    std::optional<Package> pickedPackage() const;
    // The table's rows: the report through its filters, search and sort. Worked out once
    // per change of any of them; rowIndexes() gives them as places in the report.
    const QList<Package> &rows() const;
    const QList<int> &rowIndexes() const;
    // The report's families installed twice and its packages not run lately: once per report.
    const QList<PackageDouble> &doubles() const;
    const QList<PackageReport::Idle> &notRunLately() const;

    void togglePick(const Package &package);
    void sort(PackageReport::Column column);
    void toggleLens(Lens lens);

    static QList<Lens> lenses();
    static QString lensTitle(Lens lens);
    // The symbol name on a list's chip.
    static QString lensSymbol(Lens lens);

Q_SIGNALS:
    void reportChanged();
    void readingChanged(); // isReading, addsCaches or readAt
    void toolChanged();
    void queryChanged();
    void pickedChanged();
    void whyChanged();
    void sortChanged(); // column or reversed
    void lensChanged();
    void cachesChanged();
    void savesListChanged();
    // The rows the table shows may be others (report, tool, why, query or sort changed).
    void rowsChanged();

private:
    void setReport(PackageReport report, PackageDigest digest);
    void setReading(bool reading, bool addsCaches);
    void invalidateRows();
    struct Phase {
        QList<Package> packages;
        PackageDigest digest;
    };
    void applyPart(Phase phase);
    void applyPackages(Phase phase);
    void applySizes(Phase phase);
    void applyCaches(QList<PackageCache> caches);

    Sources m_sources;
    Defaults *m_countDefaults;
    std::optional<PackageReport> m_report;
    std::optional<qint64> m_rememberedCount;
    bool m_isReading = false;
    bool m_partial = false;
    qint64 m_firstPartMs = kFirstPartMs;
    std::optional<QDateTime> m_readAt;
    std::optional<PackageTool> m_tool;
    QString m_query;
    std::optional<QString> m_picked;
    std::optional<PackageWhy> m_why;
    PackageReport::Column m_column = PackageReport::Column::size;
    bool m_reversed = false;
    std::optional<Lens> m_lens;
    QList<PackageCache> m_caches;
    bool m_addsCaches = false;
    bool m_savesList = false;
    // Stops the walks of a scan whose model went.
    std::shared_ptr<std::atomic_bool> m_gone;

    mutable bool m_rowsValid = false;
    mutable QList<int> m_rowIndexes;
    // Which packages the search words (case folded) match, kept while only the tool,
    // reason or sort change, and narrowed as a search is typed on.
    mutable QString m_matchWords;
    mutable QList<bool> m_matches;
    mutable bool m_matchesMade = false;
    mutable std::optional<QList<Package>> m_rows;
    std::optional<PackageDigest> m_digest;
};
