#pragma once

#include "platform/ComputerDetails.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

// The one model behind About This Computer and the sidebar's computer card. While at least
// one view watches it, it reads the details on a worker at once and every 5 seconds, and
// the displays again whenever the screens change; when the last view goes it stops.
// Main thread only.
class AboutComputerModel : public QObject {
    Q_OBJECT
public:
    static constexpr double kRefreshSeconds = 5;

    using Packages = QList<std::pair<QString, qint64>>;
    using Read = std::function<ComputerDetails(const Packages &, const QList<ComputerDisplay> &)>;

    static AboutComputerModel &shared();
    // A model with fixed details that never reads (reads false), or one that reads.
    explicit AboutComputerModel(std::optional<ComputerDetails> details = std::nullopt, bool reads = true, QObject *parent = nullptr);
    ~AboutComputerModel() override;

    const std::optional<ComputerDetails> &details() const { return m_details; }
    const std::optional<ComputerSecurity> &security() const { return m_security; }
    bool hidesNames() const { return m_hidesNames; }
    void setHidesNames(bool hides);
    bool isWatching() const { return m_loop != 0; }
    int viewers() const { return m_viewers; }
    int readsStarted() const { return m_readsStarted; }

    void startWatching();
    void stopWatching();
    // Copy as Text: the listing on the clipboard; nothing before the first details.
    void copyAsText();
    QString text() const;

    // The package counts per tool, taken on the main thread before each read, and the
    // start of their scan (the packages page installs them); the read itself (tests).
    void setPackageCounts(std::function<Packages()> counts, std::function<void()> startScan);
    // The same for the shared model, now and after a reset.
    static void setSharedPackageCounts(std::function<Packages()> counts, std::function<void()> startScan);
    void setRead(Read read) { m_read = std::move(read); }
    // The screens changed: the displays are read again at once.
    void displaysDidChange();

Q_SIGNALS:
    void detailsChanged();
    void securityChanged();
    void hidesNamesChanged();

private:
    void readNow();
    void watchScreens(bool watch);

    std::optional<ComputerDetails> m_details;
    std::optional<ComputerSecurity> m_security;
    bool m_hidesNames = false;
    bool m_reads = true;
    quint64 m_loop = 0;
    int m_viewers = 0;
    int m_readsStarted = 0;
    quint64 m_generation = 0;
    bool m_reading = false;
    Read m_read;
    std::function<Packages()> m_packageCounts;
    std::function<void()> m_startPackageScan;
    QList<QMetaObject::Connection> m_screenWatch;
};
