#include "platform/Watcher.h"

#include "platform/PathText.h"
#include "platform/SharedInstances.h"

#include <QFile>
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

Watcher::Watcher()
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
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
    if (m_fd >= 0)
        ::close(m_fd); // drops every kernel watch
}

Watcher::Handle Watcher::watch(const QString &folder, Callback callback)
{
    if (m_fd < 0 || folder.isEmpty())
        return 0;
    const QByteArray path = PathText::encode(folder);
    const int descriptor = inotify_add_watch(m_fd, path.constData(), kEvents);
    if (descriptor < 0)
        return 0;
    // The same folder (by inode) gives the same descriptor: the watch is shared.
    const Handle handle = m_next++;
    m_entries.insert(handle, Entry {descriptor, std::move(callback)});
    m_byDescriptor[descriptor].append(handle);
    return handle;
}

void Watcher::unwatch(Handle handle)
{
    const auto it = m_entries.constFind(handle);
    if (it == m_entries.constEnd())
        return;
    const int descriptor = it->descriptor;
    m_entries.erase(it);
    if (descriptor < 0)
        return; // its folder went away; the kernel dropped the watch already
    auto handles = m_byDescriptor.find(descriptor);
    if (handles == m_byDescriptor.end())
        return;
    handles->removeAll(handle);
    if (handles->isEmpty()) {
        m_byDescriptor.erase(handles);
        inotify_rm_watch(m_fd, descriptor);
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
    // A callback may watch or unwatch: look each handle up again before calling it.
    for (const auto &[handle, mask] : std::as_const(calls)) {
        const auto entry = m_entries.constFind(handle);
        if (entry == m_entries.constEnd() || !entry->callback)
            continue;
        const Callback callback = entry->callback;
        callback(mask);
    }
}
