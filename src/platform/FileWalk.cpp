/*
 * Walks folder trees with threads that share one list of folders still to read. Each thread takes
 * a folder, reads it, puts its subfolders on the list and hands the files found to the visitor in
 * one batch, so visits can run at the same time on different threads. The walk ends when the list
 * is empty and no thread is still reading, or when the caller's flag cancels it. A folder that
 * cannot be opened is passed over without an error.
 */
#include "platform/FileWalk.h"

#include "platform/FolderReader.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// More threads than this only queue up on the same disk.
constexpr int kFileWalkMaxThreads = 4;
// One getdents64 read; large folders take several.
constexpr size_t kFileWalkBuffer = 128 * 1024;

struct FileWalkWaiting {
    QByteArray path;
    int rootIndex = 0;
};

// The folders still to read, shared by the walking threads.
class FileWalkQueue {
public:
    FileWalkQueue(int threads, const std::atomic_bool *cancelled) : m_threads(threads), m_cancelled(cancelled) {}

    void push(std::vector<FileWalkWaiting> &&folders)
    {
        if (folders.empty())
            return;
        {
            std::lock_guard guard(m_lock);
            for (FileWalkWaiting &folder : folders)
                m_waiting.push_back(std::move(folder));
        }
        m_wake.notify_all();
    }

    // The next folder, or false when every folder is read (or the walk is cancelled).
    bool take(FileWalkWaiting &next)
    {
        std::unique_lock guard(m_lock);
        // A thread counts as idle from here until it gets a folder. One that is reading may still
        // add subfolders, so an empty list ends the walk only when all are idle: of 4 threads, 3
        // wait, and the fourth to find nothing stops them all.
        ++m_idle;
        for (;;) {
            // Setting the cancel flag wakes nobody, so the first thread to see it here has to
            // rouse the waiting ones.
            if (stopped()) {
                m_stop = true;
                m_wake.notify_all();
                return false;
            }
            if (!m_waiting.empty()) {
                next = std::move(m_waiting.back());
                m_waiting.pop_back();
                --m_idle;
                return true;
            }
            if (m_idle == m_threads || m_stop) {
                m_stop = true;
                m_wake.notify_all();
                return false;
            }
            m_wake.wait(guard);
        }
    }

    bool cancelled() const { return m_cancelled && m_cancelled->load(std::memory_order_relaxed); }

private:
    bool stopped() const { return m_stop || cancelled(); }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<FileWalkWaiting> m_waiting;
    const int m_threads;
    int m_idle = 0;
    bool m_stop = false;
    const std::atomic_bool *m_cancelled;
};

int openFolderForWalk(const QByteArray &path)
{
    // O_NOFOLLOW keeps the walk out of a folder that was replaced by a link after its parent was
    // read.
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    // Reading a folder moves its access time; O_NOATIME is allowed on what the user owns.
    int fd = ::open(path.constData(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(path.constData(), flags);
    return fd;
}

// Reads one folder: its files into `folder`, its subfolders into `children`.
void readFolderForWalk(const FileWalkWaiting &waiting, dev_t device, const FileWalk::Options &options,
                       FolderReader::Buffer &buffer, FileWalk::Folder &folder, std::vector<FileWalkWaiting> &children)
{
    const int fd = openFolderForWalk(waiting.path);
    if (fd < 0)
        return;
    struct stat own;
    // Another device means something else is mounted here; the walk stays on the device of its
    // root.
    if (::fstat(fd, &own) != 0 || own.st_dev != device) {
        ::close(fd);
        return;
    }
    const unsigned mask = FileWalk::statxMask();
    const int statFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC;
    auto childPath = [&](const char *name) {
        QByteArray path;
        path.reserve(waiting.path.size() + qsizetype(std::strlen(name)) + 1);
        path.append(waiting.path);
        if (!path.endsWith('/'))
            path.append('/');
        path.append(name);
        return path;
    };
    FolderReader::each(fd, buffer, [&](const char *name, unsigned char type) {
        if (name[0] == '.' && options.skipHidden)
            return 0;
        if (type == DT_DIR) {
            children.push_back({childPath(name), waiting.rootIndex});
            return 0;
        }
        // Some file systems do not fill in the type, so an entry of unknown type goes on to statx
        // and may still turn out to be a folder.
        if (type != DT_REG && type != DT_UNKNOWN)
            return 0; // links, devices, pipes and sockets are no files to count
        struct statx status;
        if (::statx(fd, name, statFlags, mask, &status) != 0)
            return 0;
        if (S_ISDIR(status.stx_mode)) {
            children.push_back({childPath(name), waiting.rootIndex});
            return 0;
        }
        if (!S_ISREG(status.stx_mode))
            return 0;
        FileWalk::Folder::File file;
        file.nameLength = int(std::strlen(name));
        // The names lie end to end in one buffer, each with its closing zero, and a file keeps an
        // offset, which stays valid when the buffer grows. After "a.txt" at 0 the next name starts
        // at 6.
        file.name = folder.names.size();
        folder.names.append(name, file.nameLength + 1);
        file.mode = status.stx_mode;
        file.links = status.stx_nlink;
        file.owner = status.stx_uid;
        file.inode = status.stx_ino;
        file.size = (status.stx_mask & STATX_SIZE) ? qint64(status.stx_size) : 0;
        file.blocks = (status.stx_mask & STATX_BLOCKS) ? qint64(status.stx_blocks) : 0;
        auto time = [&status](unsigned field, const struct statx_timestamp &stamp) {
            FileWalk::Folder::Time t;
            // A stamp of exactly zero counts as unknown too, even when the file system says it
            // filled the field.
            t.known = (status.stx_mask & field) && (stamp.tv_sec != 0 || stamp.tv_nsec != 0);
            t.seconds = stamp.tv_sec;
            t.nanoseconds = stamp.tv_nsec;
            return t;
        };
        file.accessed = time(STATX_ATIME, status.stx_atime);
        file.born = time(STATX_BTIME, status.stx_btime);
        file.changed = time(STATX_CTIME, status.stx_ctime);
        file.modified = time(STATX_MTIME, status.stx_mtime);
        folder.files.push_back(file);
        return 0;
    });
    ::close(fd);
}

}

namespace FileWalk {

unsigned statxMask()
{
    return STATX_TYPE | STATX_MODE | STATX_UID | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_BLOCKS | STATX_ATIME
        | STATX_MTIME | STATX_CTIME | STATX_BTIME;
}

int threadCount(const Options &options)
{
    // A positive count is used as it is, even above the limit of 4. Otherwise 16 hardware threads
    // give 4, and 0, which means the number is unknown, gives 1.
    if (options.threads > 0)
        return options.threads;
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kFileWalkMaxThreads)));
}

bool walk(const QList<QByteArray> &roots, const Options &options, const Visit &visit)
{
    const int threads = threadCount(options);
    // Filled before the threads start and only read afterwards, so it needs no lock. A skipped
    // root keeps 0, which no queued folder refers to.
    std::vector<dev_t> devices(size_t(roots.size()), dev_t(0));
    std::vector<FileWalkWaiting> start;
    for (int i = 0; i < roots.size(); ++i) {
        struct stat status;
        if (::stat(roots.at(i).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        devices[size_t(i)] = status.st_dev;
        start.push_back({roots.at(i), i});
    }
    // The first root is read first (the queue hands out its newest folder).
    std::reverse(start.begin(), start.end());
    FileWalkQueue queue(threads, options.cancelled);
    queue.push(std::move(start));

    auto work = [&](int worker) {
        FolderReader::Buffer buffer(kFileWalkBuffer);
        FileWalkWaiting next;
        while (queue.take(next)) {
            Folder folder;
            folder.path = next.path;
            folder.rootIndex = next.rootIndex;
            std::vector<FileWalkWaiting> children;
            readFolderForWalk(next, devices[size_t(next.rootIndex)], options, buffer, folder, children);
            // Must come before this thread's next take(): counted idle with its subfolders still
            // unqueued, it could end the walk early. Doing it before the visit also lets other
            // threads go on during a slow one.
            queue.push(std::move(children));
            if (!folder.files.empty())
                visit(worker, std::move(folder));
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(work, i);
    // The calling thread is worker 0, so with a count of 1 no thread is started.
    work(0);
    // The helpers use locals of this call by reference, so all must end before it returns.
    for (std::thread &helper : helpers)
        helper.join();
    return !queue.cancelled();
}

}
