#pragma once

#include <QString>

#include <functional>

// Tells its owner that the entries of one folder changed (created, deleted, renamed,
// attributes changed) or that the folder itself was moved or deleted, so the owner can
// list it again. It does not say what changed and neither delays nor merges reports:
// owners debounce. Runs on the shared inotify descriptor (platform/Watcher); several
// watchers of one folder share one kernel watch. Main thread only.
class DirectoryWatcher {
public:
    DirectoryWatcher() = default;
    ~DirectoryWatcher(); // stops
    DirectoryWatcher(const DirectoryWatcher &) = delete;
    DirectoryWatcher &operator=(const DirectoryWatcher &) = delete;

    // Stops any current watch, then watches `folder`; `onChange` runs on the main thread
    // for every change event. A folder that cannot be watched leaves the watcher stopped
    // (path() empty), silently: at once, or on a drive that may not answer once the kernel
    // refused it on a worker. A `large` folder (many entries) is watched from a worker, as
    // such a drive's is.
    void watch(const QString &folder, std::function<void()> onChange, bool large = false);
    // Safe when not watching.
    void stop();

    bool isWatching() const { return m_handle != 0; }
    // The folder being watched; empty while stopped. Owners compare it with the folder
    // they show before starting again.
    QString path() const { return m_path; }

private:
    quint64 m_handle = 0;
    QString m_path;
};
