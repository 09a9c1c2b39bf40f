#pragma once

#include "browser/panes/GitInfo.h"
#include "platform/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The git state of the folder one path bar shows: the repository (looked up when the folder
// changes) and its last count of uncommitted changes (at most one count at a time, with one
// follow-up for any number of requests made meanwhile), both on a pool of git's own, never
// the global one.
// Recount requests are merged over half a second and kept at least 1.5 s after the last
// count. Results are applied only while the same folder and repository are still shown.
// Main thread; delays go through Clock::shared().
class GitStatus : public QObject {
    Q_OBJECT
public:
    static constexpr double kRecountDelay = 0.5;
    static constexpr double kRecountSpacing = 1.5;

    using ToolsProvider = std::function<GitInfo::Tools()>;
    explicit GitStatus(ToolsProvider tools, QObject *parent = nullptr);
    ~GitStatus() override;

    const std::optional<GitInfo::Project> &project() const { return m_project; }
    const std::optional<GitInfo::ChangesResult> &changes() const { return m_changes; }
    bool isCounting() const { return m_isCounting; }
    // How many counts were started (for tests).
    int countsStarted() const { return m_countsStarted; }

    void show(const QString &folder);
    void count();
    void recountSoon();

Q_SIGNALS:
    void projectChanged();
    void changesChanged();

private:
    void setProject(const std::optional<GitInfo::Project> &project);
    void setChanges(const std::optional<GitInfo::ChangesResult> &changes);
    void recountNow();

    ToolsProvider m_tools;
    std::optional<GitInfo::Project> m_project;
    std::optional<GitInfo::ChangesResult> m_changes;
    std::optional<QString> m_folder;
    quint64 m_lookup = 0;
    bool m_isCounting = false;
    bool m_countsAgain = false;
    Clock::Handle m_soon = 0;
    std::optional<double> m_lastCount;
    int m_countsStarted = 0;
};
