#include "platform/TreeCopy.h"

#include "platform/FolderReader.h"
#include "platform/TreeRemover.h"
#include "platform/WorkerPools.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {
namespace copywork {

// Helper threads of a tree copy besides the calling thread: small files gain from having
// their system calls overlap; more threads would mostly wait on the same disk.
constexpr int kCopyHelpers = 3;
// The walker copies files itself rather than run further ahead of its helpers than this
// many queued files; it lists far faster than files are copied.
constexpr size_t kQueueBound = 2048;
// Folders (two descriptors each) held open for their queued files, well under the usual
// limit of 1024 descriptors; past it the walker copies the queue out before going on.
constexpr int kOpenFoldersBound = 128;

ssize_t realRange(int in, int out, size_t length)
{
    return ::copy_file_range(in, nullptr, out, nullptr, length, 0);
}

ssize_t realSend(int out, int in, size_t length)
{
    return ::sendfile(out, in, nullptr, length);
}

int realClone(int out, int in)
{
    return ::ioctl(out, FICLONE, in);
}

constexpr TreeCopy::KernelCopies kRealCopies {&realRange, &realSend, &realClone};
std::atomic<const TreeCopy::KernelCopies *> kernelCopies {&kRealCopies};

// Extended attributes of every namespace we may write (ACLs come as system.posix_acl_*),
// read and written through open descriptors. Attributes the target refuses (no
// permission, no support) are left behind quietly.
void copyAttributesFd(int from, int to)
{
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(size_t(size) + 1, 0);
    const ssize_t got = ::flistxattr(from, names.data(), names.size() - 1);
    if (got <= 0)
        return;
    std::vector<char> value;
    for (const char *name = names.data(); name < names.data() + got; name += strlen(name) + 1) {
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(size_t(length) + 1);
        const ssize_t read = ::fgetxattr(from, name, value.data(), size_t(length));
        if (read < 0)
            continue;
        ::fsetxattr(to, name, value.data(), size_t(read), 0);
    }
}

// The same for a symbolic link, which has no descriptor to read them through: reached by
// its name inside its folder's descriptor (/proc/self/fd/N/name), never by a path that
// could lead elsewhere.
QByteArray linkPathIn(int folder, const QByteArray &name)
{
    return folder == AT_FDCWD ? name : "/proc/self/fd/" + QByteArray::number(folder) + '/' + name;
}

void copyLinkAttributes(const QByteArray &from, const QByteArray &to)
{
    const ssize_t size = ::llistxattr(from.constData(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(size_t(size) + 1, 0);
    const ssize_t got = ::llistxattr(from.constData(), names.data(), names.size() - 1);
    if (got <= 0)
        return;
    std::vector<char> value;
    for (const char *name = names.data(); name < names.data() + got; name += strlen(name) + 1) {
        const ssize_t length = ::lgetxattr(from.constData(), name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(size_t(length) + 1);
        const ssize_t read = ::lgetxattr(from.constData(), name, value.data(), size_t(length));
        if (read < 0)
            continue;
        ::lsetxattr(to.constData(), name, value.data(), size_t(read), 0);
    }
}

struct CopyJob;

// A source folder and its copy, both open. The copy gets the source's mode and times
// when the last of its entries is done (its last reference goes), unless the copy failed.
struct FolderPair {
    std::shared_ptr<CopyJob> job;
    std::shared_ptr<FolderPair> parent; // finished after this one
    int from = AT_FDCWD;
    int to = AT_FDCWD;
    bool borrowed = false; // the top pair's folders are the caller's: never closed here
    struct stat status {};
    bool finish = false;
    gid_t newGroup = 0;   // the group an entry made in `to` gets
    QByteArray fromPath;  // empty for the pair of the top item: names are then whole paths
    QByteArray toPath;

    ~FolderPair();
    QByteArray sourcePath(const QByteArray &name) const { return fromPath.isEmpty() ? name : fromPath + '/' + name; }
    QByteArray copyPath(const QByteArray &name) const { return toPath.isEmpty() ? name : toPath + '/' + name; }
};

struct FileTask {
    std::shared_ptr<FolderPair> folder;
    QByteArray name;
};

// One copy of a file, link or tree, shared by the calling thread and its helpers (a
// helper that starts late still finds it alive). Progress goes to the caller's function
// on the calling thread only, at most every 0.1 s and once at the end.
struct CopyJob {
    const Copier::Options *options = nullptr; // used on the calling thread only
    const std::atomic_bool *cancelled = nullptr;
    std::atomic<qint64> done {0};
    std::atomic_int error {0};
    std::atomic_bool cloneRefused {false};
    std::atomic_bool rangeRefused {false};
    std::atomic_int openFolders {0};
    TreeRemover::Mount rootMount; // the tree's own: a folder on another is not entered
    uid_t user = ::geteuid();
    gid_t group = ::getegid();

    std::mutex lock;
    std::condition_variable wake; // helpers: work came, or the walk ended
    std::condition_variable idle; // the caller: the last busy helper finished
    std::deque<FileTask> queue;
    int busy = 0;
    bool walked = false;

    std::chrono::steady_clock::time_point lastReport;
    bool reported = false;

    bool stopped() const
    {
        return error.load(std::memory_order_relaxed) != 0 || (cancelled && cancelled->load(std::memory_order_relaxed));
    }
    void fail(int value)
    {
        int expected = 0;
        error.compare_exchange_strong(expected, value);
    }
    int outcome() const
    {
        const int value = error.load();
        if (value != 0)
            return value;
        return cancelled && cancelled->load() ? ECANCELED : 0;
    }
    void report(bool force)
    {
        if (!options || !options->progress)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!force && reported && now - lastReport < std::chrono::milliseconds(100))
            return;
        lastReport = now;
        reported = true;
        options->progress(done.load());
    }
};

FolderPair::~FolderPair()
{
    if (finish && !job->stopped()) {
        ::fchmod(to, status.st_mode & 07777);
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        ::futimens(to, times);
    }
    if (from >= 0 && !borrowed)
        ::close(from);
    if (to >= 0 && !borrowed)
        ::close(to);
    if (finish)
        job->openFolders.fetch_sub(1, std::memory_order_relaxed);
}

bool refusesClone(int error)
{
    return error == EOPNOTSUPP || error == ENOTTY || error == EXDEV || error == EINVAL || error == ENOSYS
        || error == EBADF || error == EPERM;
}

bool refusesRange(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
}

// The data of one file: a clone, else an in-kernel copy, else reads and writes, in chunks
// with the cancel checked before each. `size` is the source's size when it was opened:
// the copy ends there (or earlier, at its end), so a file that grows meanwhile is copied
// as it was; an empty size reads to the end (files that report no size).
int copyData(int in, int out, qint64 size, CopyJob &job, bool onCaller)
{
    const TreeCopy::KernelCopies &kernel = *kernelCopies.load();
    if (size > 0 && !job.cloneRefused.load(std::memory_order_relaxed)) {
        if (kernel.clone(out, in) == 0) {
            job.done.fetch_add(size, std::memory_order_relaxed);
            return 0;
        }
        if (refusesClone(errno))
            job.cloneRefused.store(true, std::memory_order_relaxed);
    }
    const auto advance = [&](qint64 bytes) {
        job.done.fetch_add(bytes, std::memory_order_relaxed);
        if (onCaller)
            job.report(false);
    };
    qint64 copied = 0;
    bool useRange = !job.rangeRefused.load(std::memory_order_relaxed);
    bool useSendfile = true;
    while (size == 0 || copied < size) {
        if (job.stopped())
            return ECANCELED;
        const size_t chunk = size_t(size == 0 ? Copier::kChunk : std::min(Copier::kChunk, size - copied));
        // An in-kernel copy that answers 0 may only mean it cannot go on here (some file
        // systems stop short, others report no size): only read() is trusted with the end.
        if (useRange) {
            const ssize_t put = kernel.range(in, out, chunk);
            if (put > 0) {
                copied += put;
                advance(put);
                continue;
            }
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0 && !refusesRange(errno))
                return errno;
            if (put < 0) // not offered between these files
                job.rangeRefused.store(true, std::memory_order_relaxed);
            useRange = false;
            continue;
        }
        if (useSendfile) {
            const ssize_t put = kernel.send(out, in, chunk);
            if (put > 0) {
                copied += put;
                advance(put);
                continue;
            }
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0 && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return errno;
            useSendfile = false;
            continue;
        }
        static thread_local std::vector<char> buffer(size_t(1) << 20);
        const ssize_t got = ::read(in, buffer.data(), std::min(buffer.size(), chunk));
        if (got == 0) {
            if (size == 0)
                return 0;
            // The end came before the size the file had when it was opened: whole only
            // when the file has shrunk to what was copied.
            struct stat now;
            return ::fstat(in, &now) == 0 && now.st_size == copied ? 0 : EIO;
        }
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(out, buffer.data() + written, size_t(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            written += put;
        }
        copied += got;
        advance(got);
    }
    return 0;
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// The owner and group of the source where we may give them; else the group alone (one
// of ours), else what the copy got. Nothing to do when the copy already has both.
void copyOwner(int to, const struct stat &status, const FolderPair &folder)
{
    if (status.st_uid == folder.job->user && status.st_gid == folder.newGroup)
        return;
    if (::fchown(to, status.st_uid, status.st_gid) != 0 && errno == EPERM && status.st_gid != folder.newGroup)
        (void)::fchown(to, uid_t(-1), status.st_gid);
}

int copyFileAt(const FolderPair &folder, const QByteArray &fromName, const QByteArray &toName, bool onCaller)
{
    CopyJob &job = *folder.job;
    if (job.stopped())
        return ECANCELED;
    // Non-blocking: a pipe that took the file's place must not hold the copy up.
    Fd in(::openat(folder.from, fromName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (in.get() < 0)
        return errno;
    struct stat status;
    if (::fstat(in.get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return EAGAIN; // something else took the file's place while the copy ran
    Fd out(::openat(folder.to, toName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return errno;
    if (const int error = copyData(in.get(), out.get(), status.st_size, job, onCaller))
        return error;
    copyOwner(out.get(), status, folder); // before the attributes: a new owner drops capabilities
    copyAttributesFd(in.get(), out.get());
    ::fchmod(out.get(), status.st_mode & 07777);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    ::futimens(out.get(), times);
    // A write error the file system kept back until now.
    if (::close(out.release()) != 0 && errno != EINTR)
        return errno;
    return 0;
}

int copyLinkAt(const FolderPair &folder, const QByteArray &fromName, const QByteArray &toName)
{
    struct stat status;
    if (::fstatat(folder.from, fromName.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    std::vector<char> target(size_t(PATH_MAX) + 1, 0);
    const ssize_t length = ::readlinkat(folder.from, fromName.constData(), target.data(), target.size() - 1);
    if (length < 0)
        return errno;
    target[size_t(length)] = 0;
    if (::symlinkat(target.data(), folder.to, toName.constData()) != 0)
        return errno;
    if (status.st_uid != folder.job->user || status.st_gid != folder.newGroup)
        (void)::fchownat(folder.to, toName.constData(), status.st_uid, status.st_gid, AT_SYMLINK_NOFOLLOW);
    copyLinkAttributes(linkPathIn(folder.from, fromName), linkPathIn(folder.to, toName));
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(folder.to, toName.constData(), times, AT_SYMLINK_NOFOLLOW);
    return 0;
}

int copyFifoAt(const FolderPair &folder, const QByteArray &fromName, const QByteArray &toName)
{
    struct stat status;
    if (::fstatat(folder.from, fromName.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISFIFO(status.st_mode))
        return EAGAIN;
    if (::mkfifoat(folder.to, toName.constData(), 0600) != 0)
        return errno;
    if (status.st_uid != folder.job->user || status.st_gid != folder.newGroup)
        (void)::fchownat(folder.to, toName.constData(), status.st_uid, status.st_gid, AT_SYMLINK_NOFOLLOW);
    ::fchmodat(folder.to, toName.constData(), status.st_mode & 07777, 0);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(folder.to, toName.constData(), times, AT_SYMLINK_NOFOLLOW);
    return 0;
}

// Hands queued files to this thread: a helper's until the queue is empty and the walk
// has ended; the caller's until no more than `leave` files wait.
void helpWith(const std::shared_ptr<CopyJob> &job, bool onCaller, size_t leave = 0)
{
    std::unique_lock guard(job->lock);
    for (;;) {
        if (!onCaller)
            job->wake.wait(guard, [&] { return !job->queue.empty() || job->walked; });
        if (job->queue.size() <= leave)
            return;
        FileTask task = std::move(job->queue.front());
        job->queue.pop_front();
        ++job->busy;
        guard.unlock();
        if (!job->stopped()) {
            if (const int error = copyFileAt(*task.folder, task.name, task.name, onCaller))
                job->fail(error);
        }
        task.folder.reset(); // may finish the folder: before the job counts this file done
        guard.lock();
        if (--job->busy == 0 && job->queue.empty())
            job->idle.notify_all();
    }
}

class Walker {
public:
    explicit Walker(const std::shared_ptr<CopyJob> &job) : m_job(job) {}

    int copyFolderAt(const std::shared_ptr<FolderPair> &parent, const QByteArray &fromName, const QByteArray &toName)
    {
        CopyJob &job = *m_job;
        if (job.stopped())
            return ECANCELED;
        Fd from(::openat(parent->from, fromName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (from.get() < 0)
            return errno;
        // Checked on the open folder itself: a drive or bind mount inside the tree is
        // another file system's, and the whole copy is refused rather than cross into it.
        const std::optional<TreeRemover::Mount> mount = TreeRemover::mountAt(from.get(), "");
        if (!mount)
            return errno;
        if (!mount->sameAs(job.rootMount))
            return TreeRemover::kOtherFileSystem;
        auto folder = std::make_shared<FolderPair>();
        folder->job = m_job;
        folder->parent = parent;
        if (::fstat(from.get(), &folder->status) != 0)
            return errno;
        if (::mkdirat(parent->to, toName.constData(), 0700) != 0)
            return errno;
        const int to = ::openat(parent->to, toName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (to < 0)
            return errno;
        folder->from = from.release();
        folder->to = to;
        folder->finish = true;
        job.openFolders.fetch_add(1, std::memory_order_relaxed);
        folder->fromPath = parent->sourcePath(fromName);
        folder->toPath = parent->copyPath(toName);
        copyOwner(to, folder->status, *parent);
        copyAttributesFd(folder->from, to);
        struct stat made;
        folder->newGroup = ::fstat(to, &made) == 0 && (made.st_mode & S_ISGID) ? made.st_gid : job.group;
        return walk(folder);
    }

    int walk(const std::shared_ptr<FolderPair> &folder)
    {
        FolderReader::Buffer buffer;
        std::vector<FileTask> batch;
        const int error = FolderReader::each(folder->from, buffer, [&](const char *entryName, unsigned char type) -> int {
            if (m_job->stopped())
                return ECANCELED;
            const QByteArray name(entryName);
            if (type == DT_UNKNOWN) {
                struct stat status;
                if (::fstatat(folder->from, entryName, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    return errno;
                type = FolderReader::typeOf(status.st_mode);
            }
            switch (type) {
            case DT_REG:
                batch.push_back({folder, name});
                if (batch.size() >= 64)
                    flush(batch);
                return 0;
            case DT_DIR:
                flush(batch);
                return copyFolderAt(folder, name, name);
            case DT_LNK:
                return copyLinkAt(*folder, name, name);
            case DT_FIFO:
                return copyFifoAt(*folder, name, name);
            default:
                return EOPNOTSUPP; // devices and sockets are not copied
            }
        });
        flush(batch);
        m_job->report(false);
        return error;
    }

private:
    void flush(std::vector<FileTask> &batch)
    {
        if (batch.empty())
            return;
        CopyJob &job = *m_job;
        bool crowded = false;
        bool manyOpen = false;
        {
            std::lock_guard guard(job.lock);
            for (FileTask &task : batch)
                job.queue.push_back(std::move(task));
            manyOpen = job.openFolders.load(std::memory_order_relaxed) > kOpenFoldersBound;
            crowded = manyOpen || job.queue.size() > kQueueBound;
        }
        batch.clear();
        job.wake.notify_all();
        // Too many folders held open for their files: all of them are copied first. Else
        // the helpers keep half while the walk goes on.
        if (crowded)
            helpWith(m_job, true, manyOpen ? 0 : kQueueBound / 2);
    }

    std::shared_ptr<CopyJob> m_job;
};

QThreadPool *copyHelpers()
{
    return WorkerPools::pool(WorkerPools::Pool::CopyHelpers);
}

// Copies `from` of the open folder `fromFolder` to the new name `to` of the open folder
// `toFolder` (AT_FDCWD: names are paths).
int copyItem(int fromFolder, const QByteArray &from, int toFolder, const QByteArray &to, const Copier::Options &options)
{
    auto job = std::make_shared<CopyJob>();
    job->options = &options;
    job->cancelled = options.cancelled;
    if (job->stopped())
        return ECANCELED;
    struct stat status;
    if (::fstatat(fromFolder, from.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    auto top = std::make_shared<FolderPair>();
    top->job = job;
    top->from = fromFolder;
    top->to = toFolder;
    top->borrowed = true;
    // The group the copy gets in its folder: the folder's own when it passes it on.
    struct stat into;
    bool folderKnown = false;
    if (toFolder == AT_FDCWD) {
        const qsizetype slash = to.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : to.left(slash);
        folderKnown = ::stat(folder.constData(), &into) == 0;
    } else {
        folderKnown = ::fstat(toFolder, &into) == 0;
    }
    top->newGroup = folderKnown && (into.st_mode & S_ISGID) ? into.st_gid : job->group;
    int error = 0;
    if (S_ISREG(status.st_mode)) {
        error = copyFileAt(*top, from, to, true);
    } else if (S_ISLNK(status.st_mode)) {
        error = copyLinkAt(*top, from, to);
    } else if (S_ISFIFO(status.st_mode)) {
        error = copyFifoAt(*top, from, to);
    } else if (S_ISDIR(status.st_mode)) {
        if (const std::optional<TreeRemover::Mount> mount = TreeRemover::mountAt(fromFolder, from.constData()))
            job->rootMount = *mount;
        else
            return errno;
        const int helpers = std::min(kCopyHelpers, std::max(QThread::idealThreadCount() - 1, 0));
        for (int i = 0; i < helpers; ++i) {
            if (!copyHelpers()->tryStart([job] { helpWith(job, false); }))
                break;
        }
        Walker walker(job);
        error = walker.copyFolderAt(top, from, to);
        if (error)
            job->fail(error);
        {
            std::unique_lock guard(job->lock);
            job->walked = true;
        }
        job->wake.notify_all();
        helpWith(job, true);
        std::unique_lock guard(job->lock);
        while (job->busy > 0 || !job->queue.empty()) {
            job->idle.wait_for(guard, std::chrono::milliseconds(100));
            guard.unlock();
            job->report(false);
            guard.lock();
        }
    } else {
        error = EOPNOTSUPP; // devices and sockets are not copied
    }
    if (error)
        job->fail(error);
    top.reset();
    error = job->outcome();
    if (!error)
        job->report(true);
    return error;
}

// The bytes of the regular files under an open folder of the mount `root`; the
// listing's types spare a stat of every folder and link.
qint64 bytesUnder(int folderFd, const TreeRemover::Mount &root, int depth)
{
    qint64 total = 0;
    FolderReader::Buffer buffer;
    FolderReader::each(folderFd, buffer, [&](const char *name, unsigned char type) {
        if (type == DT_REG || type == DT_UNKNOWN) {
            struct stat status;
            if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return 0;
            if (S_ISREG(status.st_mode)) {
                total += status.st_size;
                return 0;
            }
            type = S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type != DT_DIR || depth >= 4096)
            return 0;
        const int child = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            return 0;
        const std::optional<TreeRemover::Mount> mount = TreeRemover::mountAt(child, "");
        if (mount && mount->sameAs(root))
            total += bytesUnder(child, root, depth + 1);
        ::close(child);
        return 0;
    });
    return total;
}

}
}

qint64 TreeCopy::bytesUnder(int folderFd)
{
    const std::optional<TreeRemover::Mount> root = TreeRemover::mountAt(folderFd, "");
    return root ? copywork::bytesUnder(folderFd, *root, 0) : 0;
}

int TreeCopy::copy(const QByteArray &from, const QByteArray &to, const Copier::Options &options)
{
    return copywork::copyItem(AT_FDCWD, from, AT_FDCWD, to, options);
}

int TreeCopy::copyAt(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName,
                     const Copier::Options &options)
{
    return copywork::copyItem(fromFolder, fromName, toFolder, toName, options);
}

TreeRemover::Outcome TreeCopy::removePartial(const QByteArray &path)
{
    TreeRemover::Options ours;
    ours.opensOwnFolders = true;
    return TreeRemover::remove(path, ours);
}

void TreeCopy::setKernelCopies(const KernelCopies *copies)
{
    copywork::kernelCopies.store(copies ? copies : &copywork::kRealCopies);
}
