#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// The program's one inotify descriptor. Owners watch a folder through a handle and get
// their callback on the main thread for each batch of events on it: entries created,
// deleted, moved in or out, attributes changed, or the folder itself deleted or moved.
// Several handles on one folder share one kernel watch. After the folder is deleted or
// its file system unmounted, the handle stays valid but silent. On a queue overflow every
// handle is called. Main thread only.
class Watcher : public QObject {
    Q_OBJECT
public:
    using Handle = quint64;
    // The inotify event mask bits of the batch (IN_CREATE, IN_DELETE_SELF …); IN_Q_OVERFLOW on overflow.
    using Callback = std::function<void(quint32 events)>;

    static Watcher &shared();
    ~Watcher() override;

    // 0 when the folder cannot be watched (gone, not a folder, no permission, no inotify).
    Handle watch(const QString &folder, Callback callback);
    void unwatch(Handle handle);

    // Kernel watches in use (for tests).
    int kernelWatchCount() const { return int(m_byDescriptor.size()); }

private:
    Watcher();
    void readEvents();

    struct Entry {
        int descriptor = -1;
        Callback callback;
    };
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    Handle m_next = 1;
    QHash<Handle, Entry> m_entries;
    QHash<int, QList<Handle>> m_byDescriptor;
};
