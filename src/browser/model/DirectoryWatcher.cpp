#include "browser/model/DirectoryWatcher.h"

#include "platform/Watcher.h"

#include <QDir>

#include <memory>
#include <sys/inotify.h>

// When the watched folder goes away (deleted, renamed away, replaced), the owner is told and
// the watcher keeps its folder: it watches a new folder at the same path at once, or waits
// on the nearest folder above that still exists (its handle then stands in the watcher's
// handle) and watches the folder again when it comes back, telling the owner then too. A
// watch that followed a folder renamed elsewhere is dropped: it would report another
// folder's changes.

namespace {

// The folder at the path is no longer the one watched.
constexpr quint32 kFolderLost = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// Shared by the callbacks of one watch; `handle` is the watcher's own handle member.
struct Follow {
    QString folder;
    std::function<void()> onChange;
    quint64 *handle = nullptr;
    QString waitingOn; // the folder above waited on while the folder is gone
};

void follow(const std::shared_ptr<Follow> &state);

void tell(const std::shared_ptr<Follow> &state)
{
    if (state->onChange) {
        const std::function<void()> onChange = state->onChange; // it may stop or restart the watcher
        onChange();
    }
}

Watcher::Callback folderCallback(const std::shared_ptr<Follow> &state)
{
    return [state](quint32 events) {
        if (events & kFolderLost) {
            Watcher::shared().unwatch(*state->handle);
            *state->handle = 0;
            follow(state);
        }
        tell(state);
    };
}

Watcher::Callback aboveCallback(const std::shared_ptr<Follow> &state)
{
    return [state](quint32 events) {
        if (events & kFolderLost) {
            // The folder waited on went too: wait further up.
            Watcher::shared().unwatch(*state->handle);
            *state->handle = 0;
            state->waitingOn.clear();
        }
        follow(state);
        if (state->waitingOn.isEmpty() && *state->handle != 0)
            tell(state); // the folder is back
    };
}

// Watches the folder again, else waits on the nearest folder above it that can be watched;
// a folder made on the way there moves the wait down.
void follow(const std::shared_ptr<Follow> &state)
{
    Watcher &watcher = Watcher::shared();
    if (const Watcher::Handle handle = watcher.watch(state->folder, folderCallback(state))) {
        if (*state->handle != 0)
            watcher.unwatch(*state->handle);
        *state->handle = handle;
        state->waitingOn.clear();
        return;
    }
    QString above = QDir::cleanPath(state->folder);
    while (above != QLatin1String("/")) {
        const qsizetype slash = above.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return;
        above = slash == 0 ? QStringLiteral("/") : above.left(slash);
        if (above == state->waitingOn && *state->handle != 0)
            return; // still the nearest one
        if (const Watcher::Handle handle = watcher.watch(above, aboveCallback(state))) {
            if (*state->handle != 0)
                watcher.unwatch(*state->handle);
            *state->handle = handle;
            state->waitingOn = above;
            return;
        }
    }
}

}

DirectoryWatcher::~DirectoryWatcher()
{
    stop();
}

void DirectoryWatcher::watch(const QString &folder, std::function<void()> onChange)
{
    stop();
    auto state = std::make_shared<Follow>();
    state->folder = folder;
    state->onChange = std::move(onChange);
    state->handle = &m_handle;
    const Watcher::Handle handle = Watcher::shared().watch(folder, folderCallback(state));
    if (handle == 0)
        return;
    m_handle = handle;
    m_path = folder;
}

void DirectoryWatcher::stop()
{
    // The handle is the folder's, or the one waited on while the folder is gone; the
    // callbacks, and with them the watch's state, go with it.
    if (m_handle != 0)
        Watcher::shared().unwatch(m_handle);
    m_handle = 0;
    m_path.clear();
}
