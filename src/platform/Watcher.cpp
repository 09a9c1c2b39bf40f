#include "platform/Watcher.h"

#include "platform/PathText.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Entries created, deleted, renamed in or out, attributes changed (colour and symbol
// attributes of subfolders included), a file written and closed (its size and dates
// changed), and the folder itself deleted or moved. Each write (IN_MODIFY) is left out:
// the close after them says it once.
constexpr quint32 kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

Watcher *s_shared = nullptr;

}

Watcher &Watcher::shared()
{
    return SharedInstances::held(s_shared, [] { return new Watcher(); });
}

struct Watcher::Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd); // drops every kernel watch
    }
};

Watcher::Watcher()
    : m_descriptor(std::make_shared<Descriptor>())
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_descriptor->fd = m_fd;
    if (m_fd < 0) {
        qWarning("Watcher: inotify is not available (errno %d)", errno);
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Watcher::readEvents);
}

Watcher::~Watcher()
{
    delete m_notifier;
    // Closed here, or once the last worker still asking the kernel let go of it.
    m_descriptor.reset();
}

Watcher::Handle Watcher::watch(const QString &folder, Callback callback, Refused refused, bool large)
{
    if (m_fd < 0 || folder.isEmpty())
        return 0;
    if (large || WorkerPools::mayStopAnswering(folder)) {
        // The kernel looks the path up, and a drive that stopped answering holds it there.
        const Handle handle = m_next++;
        m_entries.insert(handle, Entry {kAsking, std::move(callback), std::move(refused), folder});
        ask(handle, folder);
        return handle;
    }
    const QByteArray path = PathText::encode(folder);
    const int descriptor = inotify_add_watch(m_fd, path.constData(), kEvents);
    if (descriptor < 0)
        return 0;
    // The same folder (by inode) gives the same descriptor: the watch is shared.
    const Handle handle = m_next++;
    m_entries.insert(handle, Entry {descriptor, std::move(callback), {}, {}});
    m_byDescriptor[descriptor].append(handle);
    return handle;
}

void Watcher::ask(Handle handle, const QString &folder)
{
    ++m_waiting;
    const QPointer<Watcher> self(this);
    WorkerPools::start(WorkerPools::Pool::PaneDisk, folder,
                       [self, handle, descriptor = m_descriptor, path = PathText::encode(folder)] {
                           const int added = inotify_add_watch(descriptor->fd, path.constData(), kEvents);
                           if (QCoreApplication *app = QCoreApplication::instance())
                               QMetaObject::invokeMethod(
                                   app,
                                   [self, handle, added] {
                                       if (self)
                                           self->answered(handle, added);
                                   },
                                   Qt::QueuedConnection);
                       });
}

void Watcher::answered(Handle handle, int descriptor)
{
    --m_waiting;
    const quint32 early = descriptor >= 0 ? m_eventsWhileAsking.value(descriptor) : 0;
    const bool removed = descriptor >= 0 && m_removedWhileAsking.contains(descriptor);
    if (m_waiting == 0) {
        m_eventsWhileAsking.clear();
        m_removedWhileAsking.clear();
    }
    const auto it = m_entries.find(handle);
    if (it == m_entries.end()) {
        // Unwatched meanwhile: the kernel watch goes unless another handle shares it.
        if (descriptor >= 0 && !m_byDescriptor.contains(descriptor)) {
            inotify_rm_watch(m_fd, descriptor);
            if (m_waiting > 0)
                m_removedWhileAsking.insert(descriptor);
        }
        return;
    }
    if (descriptor < 0) {
        const Refused refused = std::move(it->refused);
        m_entries.erase(it);
        if (refused)
            refused();
        return;
    }
    if (removed && !it->askedAgain) {
        // The watch it shared was removed here while the kernel answered: ask once more.
        it->askedAgain = true;
        ask(handle, it->folder);
        return;
    }
    it->folder.clear();
    it->refused = {};
    if (early & IN_IGNORED) {
        it->descriptor = -1; // the folder went as the watch was made
    } else {
        it->descriptor = descriptor;
        m_byDescriptor[descriptor].append(handle);
    }
    if (early)
        deliver({{handle, early}});
}

void Watcher::unwatch(Handle handle)
{
    const auto it = m_entries.constFind(handle);
    if (it == m_entries.constEnd())
        return;
    const int descriptor = it->descriptor;
    m_entries.erase(it);
    if (descriptor < 0)
        return; // asked on a worker still, or its folder went away (the kernel dropped the watch)
    auto handles = m_byDescriptor.find(descriptor);
    if (handles == m_byDescriptor.end())
        return;
    handles->removeAll(handle);
    if (handles->isEmpty()) {
        m_byDescriptor.erase(handles);
        inotify_rm_watch(m_fd, descriptor);
        if (m_waiting > 0)
            m_removedWhileAsking.insert(descriptor);
    }
}

void Watcher::readEvents()
{
    alignas(struct inotify_event) char buffer[64 * 1024];
    QHash<int, quint32> masks; // descriptor → events of this batch, in order of first arrival
    QList<int> order;
    bool overflow = false;
    QList<int> gone;
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t offset = 0; offset < got;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + offset);
            offset += ssize_t(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflow = true;
                continue;
            }
            if (event->mask & IN_IGNORED) {
                gone.append(event->wd);
                continue;
            }
            if (!masks.contains(event->wd))
                order.append(event->wd);
            masks[event->wd] |= event->mask;
        }
    }
    // A watch being answered on a worker may name one of these descriptors.
    if (m_waiting > 0) {
        for (auto it = masks.cbegin(); it != masks.cend(); ++it)
            m_eventsWhileAsking[it.key()] |= it.value();
        for (int descriptor : std::as_const(gone))
            m_eventsWhileAsking[descriptor] |= IN_IGNORED;
    }

    // The kernel dropped these watches (folder deleted, file system unmounted): their
    // handles are told once (IN_IGNORED) and stay valid but silent afterwards; they must
    // not remove a reused descriptor later.
    QList<std::pair<Handle, quint32>> calls;
    for (int descriptor : std::as_const(order)) {
        for (Handle handle : m_byDescriptor.value(descriptor))
            calls.append({handle, masks.value(descriptor) | (gone.contains(descriptor) ? quint32(IN_IGNORED) : 0u)});
    }
    for (int descriptor : std::as_const(gone)) {
        const bool told = masks.contains(descriptor);
        for (Handle handle : m_byDescriptor.take(descriptor)) {
            auto entry = m_entries.find(handle);
            if (entry != m_entries.end())
                entry->descriptor = -1;
            if (!told)
                calls.append({handle, quint32(IN_IGNORED)});
        }
    }
    if (overflow) {
        calls.clear();
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            calls.append({it.key(), quint32(IN_Q_OVERFLOW)});
    }
    deliver(calls);
}

void Watcher::deliver(const QList<std::pair<Handle, quint32>> &calls)
{
    // A callback may watch or unwatch: look each handle up again before calling it.
    for (const auto &[handle, mask] : std::as_const(calls)) {
        const auto entry = m_entries.constFind(handle);
        if (entry == m_entries.constEnd() || !entry->callback)
            continue;
        const Callback callback = entry->callback;
        callback(mask);
    }
}
