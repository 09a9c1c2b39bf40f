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

// Shared by the callbacks of one watch; `handle` and `path` are the watcher's own members.
struct Follow {
    QString folder;
    std::function<void()> onChange;
    quint64 *handle = nullptr;
    QString *path = nullptr;
    QString waitingOn; // the folder above waited on while the folder is gone
};

void follow(const std::shared_ptr<Follow> &state);
void climb(const std::shared_ptr<Follow> &state, const QString &from);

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

QString above(const QString &path)
{
    const QString cleaned = QDir::cleanPath(path);
    const qsizetype slash = cleaned.lastIndexOf(QLatin1Char('/'));
    if (cleaned == QLatin1String("/") || slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : cleaned.left(slash);
}

// Watches the folder again, else waits on the nearest folder above it that can be watched;
// a folder made on the way there moves the wait down.
void follow(const std::shared_ptr<Follow> &state)
{
    climb(state, state->folder);
}

// Watches `from`, else the nearest folder above it that can be watched. A watch asked on a
// worker (a drive that may not answer) stands in until the kernel refuses it; the climb then
// goes on from the folder above it.
void climb(const std::shared_ptr<Follow> &state, const QString &from)
{
    Watcher &watcher = Watcher::shared();
    for (QString candidate = from; !candidate.isEmpty(); candidate = above(candidate)) {
        const bool isFolder = candidate == state->folder;
        if (!isFolder && candidate == state->waitingOn && *state->handle != 0)
            return; // still the nearest one
        auto asked = std::make_shared<Watcher::Handle>(0);
        const Watcher::Handle handle =
            watcher.watch(candidate, isFolder ? folderCallback(state) : aboveCallback(state), [state, asked, candidate] {
                if (*state->handle != *asked)
                    return; // another watch took over since
                *state->handle = 0;
                state->waitingOn.clear();
                climb(state, above(candidate));
            });
        if (handle == 0)
            continue;
        *asked = handle;
        if (*state->handle != 0)
            watcher.unwatch(*state->handle);
        *state->handle = handle;
        state->waitingOn = isFolder ? QString() : candidate;
        return;
    }
}

}

DirectoryWatcher::~DirectoryWatcher()
{
    stop();
}

void DirectoryWatcher::watch(const QString &folder, std::function<void()> onChange, bool large)
{
    stop();
    auto state = std::make_shared<Follow>();
    state->folder = folder;
    state->onChange = std::move(onChange);
    state->handle = &m_handle;
    state->path = &m_path;
    auto asked = std::make_shared<Watcher::Handle>(0);
    const Watcher::Handle handle = Watcher::shared().watch(folder, folderCallback(state), [state, asked] {
        // Refused by a drive that answered late: stopped, as a refusal at once leaves it.
        if (*state->handle != *asked)
            return;
        *state->handle = 0;
        state->path->clear();
    }, large);
    if (handle == 0)
        return;
    *asked = handle;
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
