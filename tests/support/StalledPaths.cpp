/*
 * Defines functions with the names of C library calls, so that a call on a held path can be
 * stopped before the real one runs. Each wrapper finds the real function through real(), asks
 * mayGoOn() about the path, and then either passes the call on or returns its failure value.
 * mayGoOn() compares the absolute path with the held folders, makes workers wait on a condition
 * variable and refuses the main thread. hold() and release() change the shared state in Holds, and
 * an atomic flag lets calls skip the lock while nothing is held.
 */
#include "StalledPaths.h"

#include <QDir>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/inotify.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

// The C library's calls are taken over here, in the test program itself: the program's
// libraries and Qt's look their calls up in the program first.

namespace {

// The mutex guards all the fields below it; g_anyHeld lies outside so that it can be read without
// the lock.
struct Holds {
    std::mutex mutex;
    std::condition_variable released;
    std::vector<std::string> folders; // cleaned, absolute
    quint64 round = 0;                // a new one at each release()
    int waiting = 0;
    int waited = 0;
    QStringList mainThreadCalls;
    pthread_t mainThread{};
};

Holds &holds()
{
    static auto *all = new Holds; // never destroyed: calls may come in as the program ends
    return *all;
}

// Whether anything is held: the calls' quick way past when nothing is.
std::atomic_bool g_anyHeld{false};

// The C library's own function behind each call taken over. Looked up without a lock of our
// own: a call made while the loader runs another thread's library constructors must never
// wait on a thread that waits on the loader.
template <typename Function>
Function real(std::atomic<void *> &slot, const char *name)
{
    // Two threads may both find the slot empty; both then look up the same name and store the same
    // address, so the race does no harm.
    void *found = slot.load(std::memory_order_acquire);
    if (!found) {
        // RTLD_NEXT skips this program's own definition. A plain lookup would find the wrapper
        // again, and it would call itself without end.
        found = ::dlsym(RTLD_NEXT, name);
        slot.store(found, std::memory_order_release);
    }
    return reinterpret_cast<Function>(found);
}

using ReadlinkFunction = ssize_t (*)(const char *, char *, size_t);

// The path a descriptor was opened on, read from its link under /proc/self/fd; empty when the link
// cannot be read. What is no file gives a text such as "pipe:[123]", which callers must tell from
// a path.
std::string pathOfDescriptor(int fd)
{
    static std::atomic<void *> slot{nullptr}; // constant-initialized: no guard
    // The real readlink, since the wrapper below would come back through mayGoOn().
    const auto readlinkReal = real<ReadlinkFunction>(slot, "readlink");
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    // readlink() writes no terminating zero, so the string is built from the length.
    const ssize_t length = readlinkReal(link, target, sizeof target);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// Makes a path absolute as the kernel would, against the working directory or the folder open at
// `dirfd`, but does not clean it. Empty means it could not be told, for example for a null path.
std::string absolute(int dirfd, const char *path)
{
    if (!path)
        return {};
    if (path[0] == '/')
        return path;
    std::string base;
    if (dirfd == AT_FDCWD) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            base = cwd;
    } else {
        base = pathOfDescriptor(dirfd);
    }
    if (base.empty())
        return {};
    // An empty path stands for the descriptor itself, as with AT_EMPTY_PATH.
    return path[0] ? base + '/' + path : base;
}

// Compares texts only: cleanPath() resolves "." and ".." without touching the disk and follows no
// symbolic links. That matters here, because this runs under the lock, and a taken-over call made
// from here would try to lock the same mutex again.
bool isHeld(const std::string &path, const std::vector<std::string> &folders)
{
    const QString cleaned = QDir::cleanPath(QString::fromStdString(path));
    const std::string clean = cleaned.toStdString();
    for (const std::string &folder : folders) {
        // The slash test keeps siblings out: with "/mnt/x" held, "/mnt/x/a" matches and "/mnt/xy"
        // does not.
        if (clean == folder || (clean.size() > folder.size() && clean.compare(0, folder.size(), folder) == 0
                                && clean[folder.size()] == '/'))
            return true;
    }
    return false;
}

// Waits while `path` is held; false (errno EIO) on the main thread, which never waits.
bool mayGoOn(const char *call, int dirfd, const char *path)
{
    // Leaves before any path is built or lock taken, as this runs in every wrapper, for Qt's calls
    // too.
    if (!g_anyHeld.load(std::memory_order_acquire))
        return true;
    const std::string whole = absolute(dirfd, path);
    // With no path to judge, the real call goes ahead and reports its own error.
    if (whole.empty())
        return true;
    Holds &all = holds();
    std::unique_lock guard(all.mutex);
    if (!isHeld(whole, all.folders))
        return true;
    // The main thread is the one that last called hold(). It must not wait, since it is also the
    // one that calls release().
    if (pthread_equal(pthread_self(), all.mainThread)) {
        // Notes the absolute path even for a relative call: "a" asked of a descriptor open on
        // /mnt/x by statx is noted as "statx /mnt/x/a".
        all.mainThreadCalls.append(QString::fromLatin1(call) + u' ' + QString::fromStdString(whole));
        errno = EIO;
        return false;
    }
    // Waiting for the round to change, and not for the folder to be free, lets a worker go on even
    // if the test holds the same folder again before the worker wakes. It also sends spurious
    // wakeups back to sleep.
    const quint64 round = all.round;
    ++all.waiting;
    all.released.wait(guard, [&] { return all.round != round; });
    // The counts change only once the worker has woken and has the lock again, so just after
    // release() waiting() may still count it and waited() may not.
    --all.waiting;
    ++all.waited;
    return true;
}

// For calls that take no folder descriptor: a relative path is read against the working directory.
bool mayGoOn(const char *call, const char *path)
{
    return mayGoOn(call, AT_FDCWD, path);
}

// For calls that name only an open descriptor. A folder opened before the hold is caught too,
// because its path is looked up at each call.
bool mayGoOnDescriptor(const char *call, int fd)
{
    if (!g_anyHeld.load(std::memory_order_acquire))
        return true;
    const std::string path = pathOfDescriptor(fd);
    // Pipes, sockets and the like have no path beginning with a slash; without this test their
    // names would be taken as relative to the working directory.
    return path.empty() || path[0] != '/' || mayGoOn(call, path.c_str());
}

// The optional third argument of the open calls, or 0 when the flags call for none.
mode_t modeOf(int flags, va_list arguments)
{
    // Reading an argument that was not passed is undefined. O_TMPFILE contains the O_DIRECTORY
    // bit, so all its bits are compared; otherwise a plain O_DIRECTORY open would read a mode that
    // is not there.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

}

// Adds to the folders already held. The calling thread becomes the main thread that mayGoOn()
// refuses, so a call from a worker would let the real main thread block.
void StalledPaths::hold(const QString &folder)
{
    Holds &all = holds();
    {
        std::lock_guard guard(all.mutex);
        // Only the first folder of a set clears the notes, so those made while a second one is
        // being added are kept.
        if (all.folders.empty())
            all.mainThreadCalls.clear();
        all.mainThread = pthread_self();
        all.folders.push_back(QDir::cleanPath(folder).toStdString());
    }
    // Set after the folder is in the list: a call that sees the flag then finds the folder as
    // well.
    g_anyHeld.store(true, std::memory_order_release);
}

// Drops all the folders at once, whoever held them: holds do not nest, so the end of an inner Hold
// also frees the folders of an outer one.
void StalledPaths::release()
{
    Holds &all = holds();
    {
        std::lock_guard guard(all.mutex);
        all.folders.clear();
        // This is what the waiting workers test; a notification alone would leave them asleep.
        ++all.round;
        g_anyHeld.store(false, std::memory_order_release);
    }
    // All the workers wait on one condition, whatever their folder, so each must be woken. The
    // lock is already given up, so they need not wait for this thread.
    all.released.notify_all();
}

int StalledPaths::waiting()
{
    std::lock_guard guard(holds().mutex);
    return holds().waiting;
}

// Never set back, not even by hold(): a test that holds more than once should compare with an
// earlier reading.
int StalledPaths::waited()
{
    std::lock_guard guard(holds().mutex);
    return holds().waited;
}

// A copy taken under the lock. The notes outlive release() and can be read until the next set of
// holds begins.
QStringList StalledPaths::mainThreadCalls()
{
    std::lock_guard guard(holds().mutex);
    return holds().mainThreadCalls;
}

// ---- The calls taken over ----

#define STALLED_CALL(result, name, params, check, args)                                                    \
    extern "C" result name params                                                                           \
    {                                                                                                      \
        static std::atomic<void *> slot{nullptr};                                                          \
        const auto next = real<result(*) params>(slot, #name);                                            \
        if (!(check))                                                                                      \
            return result(-1);                                                                             \
        return next args;                                                                                  \
    }
// `check` is an expression over the wrapper's own parameters, and `args` is the bracketed list
// handed to the real function. When the check fails the wrapper returns -1 with the errno that
// mayGoOn() set. The noexcept matches the C library's declarations; a redeclaration that differs
// in it does not compile.
#define STALLED_CALL_NOEXCEPT(result, name, params, check, args)                                           \
    extern "C" result name params noexcept                                                                 \
    {                                                                                                      \
        static std::atomic<void *> slot{nullptr};                                                          \
        const auto next = real<result(*) params>(slot, #name);                                            \
        if (!(check))                                                                                      \
            return result(-1);                                                                             \
        return next args;                                                                                  \
    }

// The plain and the 64 names are separate symbols, and a caller may be bound to either, so both
// are taken over. A new wrapper needs the exact signature of its header. Reads and writes on a
// file already open are not among these calls and do not wait.
STALLED_CALL_NOEXCEPT(int, statx, (int dirfd, const char *path, int flags, unsigned mask, struct statx *buffer),
                      mayGoOn("statx", dirfd, path), (dirfd, path, flags, mask, buffer))
STALLED_CALL_NOEXCEPT(int, stat, (const char *path, struct stat *buffer), mayGoOn("stat", path), (path, buffer))
STALLED_CALL_NOEXCEPT(int, lstat, (const char *path, struct stat *buffer), mayGoOn("lstat", path), (path, buffer))
STALLED_CALL_NOEXCEPT(int, stat64, (const char *path, struct stat64 *buffer), mayGoOn("stat64", path), (path, buffer))
STALLED_CALL_NOEXCEPT(int, lstat64, (const char *path, struct stat64 *buffer), mayGoOn("lstat64", path),
                      (path, buffer))
STALLED_CALL_NOEXCEPT(int, fstatat, (int dirfd, const char *path, struct stat *buffer, int flags),
                      mayGoOn("fstatat", dirfd, path), (dirfd, path, buffer, flags))
STALLED_CALL_NOEXCEPT(int, fstatat64, (int dirfd, const char *path, struct stat64 *buffer, int flags),
                      mayGoOn("fstatat64", dirfd, path), (dirfd, path, buffer, flags))
STALLED_CALL_NOEXCEPT(int, statfs, (const char *path, struct statfs *buffer), mayGoOn("statfs", path),
                      (path, buffer))
STALLED_CALL_NOEXCEPT(int, statfs64, (const char *path, struct statfs64 *buffer), mayGoOn("statfs64", path),
                      (path, buffer))
STALLED_CALL_NOEXCEPT(int, statvfs, (const char *path, struct statvfs *buffer), mayGoOn("statvfs", path),
                      (path, buffer))
STALLED_CALL_NOEXCEPT(int, statvfs64, (const char *path, struct statvfs64 *buffer), mayGoOn("statvfs64", path),
                      (path, buffer))
STALLED_CALL_NOEXCEPT(int, access, (const char *path, int mode), mayGoOn("access", path), (path, mode))
STALLED_CALL_NOEXCEPT(int, faccessat, (int dirfd, const char *path, int mode, int flags),
                      mayGoOn("faccessat", dirfd, path), (dirfd, path, mode, flags))
STALLED_CALL_NOEXCEPT(ssize_t, readlink, (const char *path, char *buffer, size_t size), mayGoOn("readlink", path),
                      (path, buffer, size))
STALLED_CALL_NOEXCEPT(ssize_t, getxattr, (const char *path, const char *name, void *value, size_t size),
                      mayGoOn("getxattr", path), (path, name, value, size))
STALLED_CALL_NOEXCEPT(ssize_t, lgetxattr, (const char *path, const char *name, void *value, size_t size),
                      mayGoOn("lgetxattr", path), (path, name, value, size))
STALLED_CALL_NOEXCEPT(ssize_t, listxattr, (const char *path, char *list, size_t size), mayGoOn("listxattr", path),
                      (path, list, size))
STALLED_CALL_NOEXCEPT(ssize_t, llistxattr, (const char *path, char *list, size_t size),
                      mayGoOn("llistxattr", path), (path, list, size))
STALLED_CALL_NOEXCEPT(int, inotify_add_watch, (int fd, const char *path, uint32_t mask),
                      mayGoOn("inotify_add_watch", path), (fd, path, mask))
STALLED_CALL_NOEXCEPT(ssize_t, getdents64, (int fd, void *buffer, size_t size), mayGoOnDescriptor("getdents64", fd),
                      (fd, buffer, size))

extern "C" char *realpath(const char *path, char *resolved) noexcept
{
    // These calls report failure by a null pointer instead of -1, so they are written out rather
    // than made by the macro; errno is EIO here too.
    static std::atomic<void *> slot{nullptr};
    const auto next = real<char *(*)(const char *, char *)>(slot, "realpath");
    return mayGoOn("realpath", path) ? next(path, resolved) : nullptr;
}

extern "C" DIR *opendir(const char *path)
{
    static std::atomic<void *> slot{nullptr};
    const auto next = real<DIR *(*)(const char *)>(slot, "opendir");
    return mayGoOn("opendir", path) ? next(path) : nullptr;
}

extern "C" FILE *fopen(const char *path, const char *mode)
{
    static std::atomic<void *> slot{nullptr};
    const auto next = real<FILE *(*)(const char *, const char *)>(slot, "fopen");
    return mayGoOn("fopen", path) ? next(path, mode) : nullptr;
}

extern "C" FILE *fopen64(const char *path, const char *mode)
{
    static std::atomic<void *> slot{nullptr};
    const auto next = real<FILE *(*)(const char *, const char *)>(slot, "fopen64");
    return mayGoOn("fopen64", path) ? next(path, mode) : nullptr;
}

// C++ cannot pass a variable argument list on to another variadic function, so the mode is taken
// out and handed over as an ordinary argument. It is read before mayGoOn(), which may wait for
// long.
#define STALLED_OPEN(name)                                                                                 \
    extern "C" int name(const char *path, int flags, ...)                                                  \
    {                                                                                                      \
        static std::atomic<void *> slot{nullptr};                                                          \
        const auto next = real<int (*)(const char *, int, ...)>(slot, #name);                              \
        va_list arguments;                                                                                 \
        va_start(arguments, flags);                                                                        \
        const mode_t mode = modeOf(flags, arguments);                                                      \
        va_end(arguments);                                                                                 \
        return mayGoOn(#name, path) ? next(path, flags, mode) : -1;                                        \
    }
// As above, with relative paths read against `dirfd`: "a" with a descriptor open on /mnt/x is
// checked as /mnt/x/a. An absolute path ignores the descriptor.
#define STALLED_OPENAT(name)                                                                               \
    extern "C" int name(int dirfd, const char *path, int flags, ...)                                       \
    {                                                                                                      \
        static std::atomic<void *> slot{nullptr};                                                          \
        const auto next = real<int (*)(int, const char *, int, ...)>(slot, #name);                         \
        va_list arguments;                                                                                 \
        va_start(arguments, flags);                                                                        \
        const mode_t mode = modeOf(flags, arguments);                                                      \
        va_end(arguments);                                                                                 \
        return mayGoOn(#name, dirfd, path) ? next(dirfd, path, flags, mode) : -1;                          \
    }

STALLED_OPEN(open)
STALLED_OPEN(open64)
STALLED_OPENAT(openat)
STALLED_OPENAT(openat64)
