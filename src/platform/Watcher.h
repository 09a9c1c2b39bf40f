#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// The program's one inotify descriptor. Owners watch a folder through a handle and get
// their callback on the main thread for each batch of events on it: entries created,
// deleted, moved in or out, attributes changed, or the folder itself deleted or moved.
// Several handles on one folder share one kernel watch. After the folder is deleted or
// its file system unmounted, the handle stays valid but silent. On a queue overflow every
// handle is called. On a drive that may stop answering (a network share, FUSE, a mount that is
// stalled) the kernel is asked on a worker in that drive's share of the pane pool, so a dead
// drive never holds the caller: such a watch is taken for granted until the kernel answers.
// Main thread only.
class Watcher : public QObject {
    Q_OBJECT
public:
    using Handle = quint64;
    // The inotify event mask bits of the batch (IN_CREATE, IN_DELETE_SELF …); IN_Q_OVERFLOW on overflow.
    using Callback = std::function<void(quint32 events)>;
    // Told on the main thread when the kernel refused a watch asked on a worker; the handle is
    // then gone, as after unwatch(). Never told for a handle unwatched before the answer.
    using Refused = std::function<void()>;

    static Watcher &shared();
    ~Watcher() override;

    // 0 when the folder cannot be watched (gone, not a folder, no permission, no inotify), as
    // far as is known at once; a folder on a drive that may stop answering is refused later,
    // through `refused`.
    // `large`: the folder holds many entries, so the kernel is asked on a worker as well.
    Handle watch(const QString &folder, Callback callback, Refused refused = {}, bool large = false);
    void unwatch(Handle handle);

    // Kernel watches in use (for tests).
    int kernelWatchCount() const { return int(m_byDescriptor.size()); }
    // Watches asked on a worker and not answered yet (for tests).
    int waitingCount() const { return m_waiting; }

private:
    Watcher();
    void readEvents();
    void ask(Handle handle, const QString &folder);
    void answered(Handle handle, int descriptor);
    void deliver(const QList<std::pair<Handle, quint32>> &calls);

    struct Descriptor; // the inotify descriptor, kept open while a worker uses it
    static constexpr int kAsking = -2;
    struct Entry {
        int descriptor = -1; // kAsking while a worker asks the kernel
        Callback callback;
        Refused refused;
        QString folder;          // while asked on a worker
        bool askedAgain = false;
    };
    std::shared_ptr<Descriptor> m_descriptor;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    Handle m_next = 1;
    QHash<Handle, Entry> m_entries;
    QHash<int, QList<Handle>> m_byDescriptor;
    // While watches are asked on workers: the events of every descriptor since (an answer
    // may name a descriptor whose events came before it), and the descriptors removed since.
    int m_waiting = 0;
    QHash<int, quint32> m_eventsWhileAsking;
    QSet<int> m_removedWhileAsking;
};
