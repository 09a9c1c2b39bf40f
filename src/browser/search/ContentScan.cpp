#include "browser/search/ContentScan.h"

#include "browser/search/FolderEntries.h"
#include "browser/search/ScanFilter.h"
#include "platform/PathText.h"
#include "platform/WorkerPools.h"

#include <QFuture>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ContentScan {

namespace {

// A NUL within this first block marks a binary file.
constexpr qsizetype kSniffBytes = 4096;
// The first read of a file, and the buffers a reading thread keeps between files, at most.
constexpr qsizetype kFirstRead = 64 * 1024;
constexpr size_t kKeptBuffer = 256 * 1024;
// A scan that stops at its limit reads what it walked in batches growing from the first to
// the largest, and walks on only while it needs more matches. One that reads to the end hands
// the largest batches to the readers as it walks.
constexpr qsizetype kFirstBatch = 256;
constexpr qsizetype kLargestBatch = 8192;

struct Candidate {
    QByteArray path;
    qsizetype nameAt = 0; // where its own name begins in `path`
    qint64 modifiedMs = 0;
    bool matched = false;
};

// The words as the readers look for them: folded, and as bytes when all are ASCII.
struct Words {
    QStringList folded;
    QList<QByteArray> ascii; // empty unless every word is ASCII
};

Words wordsOf(const QStringList &folded)
{
    Words words{folded, {}};
    const bool ascii = std::all_of(folded.cbegin(), folded.cend(), [](const QString &word) {
        return std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() < 0x80; });
    });
    if (ascii)
        for (const QString &word : folded)
            words.ascii.append(word.toLatin1());
    return words;
}

// Files one after the other in the walk's order from the same folder, a reader's piece of work.
struct Run {
    Candidate *begin = nullptr;
    Candidate *end = nullptr;
};
// At most this many files a piece, so one large folder is still read in parallel.
constexpr qsizetype kLongestRun = 64;

QList<Run> runsOf(Candidate *begin, Candidate *end)
{
    QList<Run> runs;
    for (Candidate *file = begin; file != end; ++file) {
        const bool sameFolder = !runs.isEmpty() && runs.last().end - runs.last().begin < kLongestRun
            && runs.last().begin->nameAt == file->nameAt
            && QByteArrayView(runs.last().begin->path).first(file->nameAt) == QByteArrayView(file->path).first(file->nameAt);
        if (sameFolder)
            runs.last().end = file + 1;
        else
            runs.append(Run{file, file + 1});
    }
    return runs;
}

// A piece of a walk: the files it met in its order, and the folders it found but did not
// enter yet, the one to enter next last (as a walk's stack holds them).
struct Listing {
    QList<Candidate> files;
    QList<QByteArray> folders;
};
// A piece of a walk ends once it has met this many files or entered this many folders: large
// enough that handing pieces between threads costs little, small enough that a walk's first
// files come at once and its pieces are many.
constexpr qsizetype kPieceFiles = 512;
constexpr int kPieceFolders = 32;

// The walk below `folder`, in the order one thread walking it alone takes: the folder found
// last is entered first, each folder's files in the order it lists them.
Listing walkPiece(const QByteArray &folder, const QByteArray &root, const QString &home, const std::atomic_bool &over)
{
    Listing piece;
    piece.folders.append(folder);
    for (int entered = 0; !piece.folders.isEmpty() && entered < kPieceFolders && piece.files.size() < kPieceFiles
         && !over.load(std::memory_order_relaxed);
         ++entered) {
        const QByteArray at = piece.folders.takeLast();
        // The scope itself may be a link the user went through; nothing below it is followed.
        const FolderEntries::Link link = at == root ? FolderEntries::Link::followed : FolderEntries::Link::notFollowed;
        FolderEntries::read(at, [&](const FolderEntries::Entry &entry) {
            if (entry.type != FolderEntries::Type::folder && entry.type != FolderEntries::Type::file)
                return;
            QByteArray path = FolderEntries::joined(at, entry.name);
            if (entry.type == FolderEntries::Type::folder) {
                if (!skipsWhenScanning(PathText::decode(path) + QStringLiteral("/x"), home))
                    piece.folders.append(std::move(path));
                return;
            }
            // The folder holding it was judged when it was entered: of a file only its own
            // name can still leave it out, without judging its whole path again.
            if (entry.name.startsWith('.') || entry.name == "node_modules")
                return;
            const qsizetype nameAt = path.size() - entry.name.size();
            piece.files.append({std::move(path), nameAt, 0, false});
        }, false, link);
    }
    return piece;
}

// The pieces of a walk listed ahead of it on the search pool's threads, the one the walk
// needs soonest first, while the walk takes each in its own order (one nobody has begun it
// lists itself, so a busy pool never stalls it): it finds what one thread walking alone
// finds, in that order. Shared with the helpers, which may end a piece after the walk ended.
class WalkAhead : public std::enable_shared_from_this<WalkAhead> {
public:
    struct Folder {
        explicit Folder(QByteArray folderPath) : path(std::move(folderPath)) {}
        enum class State : quint8 { waiting, listing, listed };
        QByteArray path;
        State state = State::waiting;
        Listing listing;
    };
    using FolderPtr = std::shared_ptr<Folder>;

    WalkAhead(QByteArray root, QString home, int mostAhead)
        : m_root(std::move(root)), m_home(std::move(home)), m_mostAhead(mostAhead)
    {
    }

    // Folders the walk will enter, the last one first; helpers start on them.
    void push(const QList<QByteArray> &paths)
    {
        bool idle = false;
        {
            const std::lock_guard lock(m_mutex);
            for (const QByteArray &path : paths)
                m_stack.push_back(std::make_shared<Folder>(path));
            idle = m_idle > 0;
        }
        if (idle)
            m_work.notify_all();
        startHelpers();
    }
    // The listing of the folder last pushed and not taken yet; none when there is none.
    std::optional<Listing> take()
    {
        std::unique_lock lock(m_mutex);
        if (m_stack.empty())
            return std::nullopt;
        const FolderPtr folder = std::move(m_stack.back());
        m_stack.pop_back();
        if (folder->state == Folder::State::waiting) {
            folder->state = Folder::State::listing;
            lock.unlock();
            return walkPiece(folder->path, m_root, m_home, m_over);
        }
        m_waiting = true;
        m_listed.wait(lock, [&] { return folder->state == Folder::State::listed; });
        m_waiting = false;
        --m_ahead;
        const bool idle = m_idle > 0;
        lock.unlock();
        if (idle)
            m_work.notify_one();
        return std::move(folder->listing);
    }
    // The walk is over: helpers stop before their next folder, and within the one they list.
    void end()
    {
        m_over = true;
        m_work.notify_all();
    }

private:
    // At most this many helpers.
    static constexpr int kHelpers = 3;
    // A helper with nothing to list waits this long for more before it gives its thread back.
    static constexpr auto kIdle = std::chrono::milliseconds(2);

    // The waiting folder the walk needs soonest, within the folders it may list ahead.
    FolderPtr nextLocked()
    {
        if (m_ahead >= m_mostAhead)
            return nullptr;
        int passed = 0;
        for (auto it = m_stack.rbegin(); it != m_stack.rend() && passed <= m_mostAhead + kHelpers; ++it, ++passed)
            if ((*it)->state == Folder::State::waiting)
                return *it;
        return nullptr;
    }
    void startHelpers()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_helpers >= kHelpers || m_over || !nextLocked())
                return;
            ++m_helpers;
        }
        WorkerPools::start(WorkerPools::Pool::Search, [self = shared_from_this()] { self->help(); });
    }
    void help()
    {
        std::unique_lock lock(m_mutex);
        while (!m_over) {
            const FolderPtr folder = nextLocked();
            if (!folder) {
                ++m_idle;
                const bool more = m_work.wait_for(lock, kIdle, [&] { return m_over.load() || nextLocked(); });
                --m_idle;
                if (!more)
                    break;
                continue;
            }
            folder->state = Folder::State::listing;
            ++m_ahead;
            lock.unlock();
            Listing listing = walkPiece(folder->path, m_root, m_home, m_over);
            lock.lock();
            folder->listing = std::move(listing);
            folder->state = Folder::State::listed;
            if (m_waiting)
                m_listed.notify_one();
        }
        --m_helpers;
    }

    const QByteArray m_root;
    const QString m_home;
    const int m_mostAhead; // pieces listed ahead of the walk and not taken yet, at most
    std::mutex m_mutex;
    std::condition_variable m_listed;
    std::condition_variable m_work;
    std::vector<FolderPtr> m_stack; // the walk's: the folder it enters next last
    int m_ahead = 0;
    int m_helpers = 0;
    int m_idle = 0;         // helpers waiting for a folder to list
    bool m_waiting = false; // the walk waits for a listing
    std::atomic_bool m_over = false;
};

// Each reading thread's buffers, kept from file to file.
struct Buffers {
    std::vector<char> bytes;
    std::vector<char> lower;
};

// Whether the file system holding the open folder `folder` gives every regular file's true
// length, so a file of length 0 holds nothing: the disk file systems and tmpfs do, where
// procfs, sysfs and FUSE may give 0 for a file that reads as text.
bool lengthsAreTrue(int folder)
{
    struct statfs system {};
    if (folder < 0 || ::fstatfs(folder, &system) != 0)
        return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0x01021994UL: // tmpfs
    case 0xF2F52010UL: // f2fs
        return true;
    default:
        return false;
    }
}

// The first `cap` bytes of the regular file at `path` (below the folder open as `folder`, or
// AT_FDCWD) into `buffer`; how many were read. With `lengthsTrue`, a file of length 0 is not
// opened: most files a home holds may be empty.
qsizetype readStartInto(int folder, const char *path, qint64 cap, std::vector<char> &buffer, bool lengthsTrue = false)
{
    // Opening and closing an empty file would cost two system calls more, on the one table
    // of open files every reading thread shares.
    struct stat seen {};
    if (lengthsTrue && ::fstatat(folder, path, &seen, AT_SYMLINK_NOFOLLOW) == 0 && (!S_ISREG(seen.st_mode) || seen.st_size == 0))
        return 0;
    const int fd = ::openat(folder, path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    // The walk saw a regular file, but a FIFO or device may stand there by now: what was
    // opened is looked at before any read. A regular file's reads do not wait, so it stays
    // non-blocking unless its file system says otherwise.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return 0;
    }
    // A file that grows meanwhile is read as it was opened; one that gives no length (or
    // is empty) up to the cap.
    const qint64 known = qint64(opened.st_size);
    if (known == 0 && lengthsTrue) {
        ::close(fd);
        return 0;
    }
    const qint64 want = known > 0 ? std::min(cap, known) : cap;
    qsizetype filled = 0;
    bool blocking = false;
    while (filled < want) {
        // The first read is one block's worth: a binary file is known by it.
        const qsizetype ask = qsizetype(std::min<qint64>(want - filled, filled == 0 ? kFirstRead : want));
        if (buffer.size() < size_t(filled + ask))
            buffer.resize(size_t(filled + ask));
        const ssize_t got = ::read(fd, buffer.data() + filled, size_t(ask));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN && !blocking) {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
                break;
            blocking = true;
            continue;
        }
        if (got <= 0)
            break;
        filled += got;
        if (filled >= kSniffBytes && std::memchr(buffer.data(), 0, kSniffBytes))
            break;
    }
    ::close(fd);
    return filled;
}

bool holdsAllIn(QByteArrayView bytes, const Words &words, std::vector<char> &lower)
{
    if (bytes.isEmpty() || words.folded.isEmpty()
        || std::memchr(bytes.data(), 0, size_t(std::min(bytes.size(), kSniffBytes))))
        return false;
    if (!words.ascii.isEmpty()) {
        // The common case, without decoding: the bytes lower-cased in one pass that also
        // tells whether all of them are ASCII.
        if (lower.size() < size_t(bytes.size()))
            lower.resize(size_t(bytes.size()));
        unsigned char high = 0;
        const auto *__restrict from = reinterpret_cast<const unsigned char *>(bytes.data());
        auto *__restrict to = reinterpret_cast<unsigned char *>(lower.data());
        const qsizetype count = bytes.size();
        for (qsizetype i = 0; i < count; ++i) {
            const unsigned char c = from[i];
            high |= c;
            to[i] = (unsigned char)(c - 'A') < 26 ? (unsigned char)(c | 0x20) : c;
        }
        if (!(high & 0x80))
            return std::all_of(words.ascii.cbegin(), words.ascii.cend(), [&](const QByteArray &word) {
                return ::memmem(lower.data(), size_t(bytes.size()), word.constData(), size_t(word.size())) != nullptr;
            });
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return ComputerSearch::matchesAll(ComputerSearch::folded(text), words.folded);
}

} // namespace

QByteArray readStart(const QByteArray &path, qint64 cap)
{
    std::vector<char> buffer;
    const qsizetype filled = readStartInto(AT_FDCWD, path.constData(), cap, buffer);
    return QByteArray(buffer.data(), filled);
}

bool holdsAll(const QByteArray &bytes, const QStringList &foldedWords)
{
    std::vector<char> lower;
    return holdsAllIn(bytes, wordsOf(foldedWords), lower);
}

Result run(const Options &options)
{
    Result result;
    QStringList folded;
    for (const QString &word : ComputerSearch::words(options.words.join(u' ')))
        folded.append(ComputerSearch::folded(word));
    if (folded.isEmpty())
        return result;
    const Words words = wordsOf(folded);
    const auto stopped = [&] { return options.cancelled && options.cancelled->load(); };
    // Every folder is judged as the parent of what it holds, the root as well.
    if (skipsWhenScanning(options.root + QStringLiteral("/x"), options.home))
        return result;

    // The walk is taken on this thread; the reads run in parallel on the content readers' pool,
    // this thread reading too (so a pool kept busy by other work never stalls the scan), each
    // file once, up to its cap.
    std::atomic_int read = 0;
    std::atomic_int matched = 0;
    const auto enough = [&] { return options.stopAtLimit && matched.load() >= options.limit; };
    const QByteArray root = PathText::encode(options.root);
    const auto readOne = [&](Candidate &file, int folder, bool lengthsTrue) {
        if (stopped() || enough())
            return;
        ++read;
        thread_local Buffers buffers;
        const char *name = folder == AT_FDCWD ? file.path.constData() : file.path.constData() + file.nameAt;
        const qsizetype filled = readStartInto(folder, name, options.bytesPerFile, buffers.bytes, lengthsTrue);
        file.matched = holdsAllIn(QByteArrayView(buffers.bytes.data(), filled), words, buffers.lower);
        if (file.matched) {
            ++matched;
            FolderEntries::Status status;
            if (FolderEntries::status(file.path, status))
                file.modifiedMs = status.modifiedMs;
        }
        // A large file's buffers are not kept on the pool's threads.
        if (buffers.bytes.size() > kKeptBuffer)
            std::vector<char>().swap(buffers.bytes);
        if (buffers.lower.size() > kKeptBuffer)
            std::vector<char>().swap(buffers.lower);
    };
    // The files of one folder are read through the folder opened once: the system looks up
    // each file's own name only, not every folder of its path again. A folder that cannot be
    // opened so has its files opened by their whole paths.
    const auto readRun = [&](const Run &run) {
        if (stopped() || enough())
            return;
        const Candidate &head = *run.begin;
        const QByteArray folderPath = head.nameAt > 1 ? head.path.left(head.nameAt - 1) : head.path.left(head.nameAt);
        // The scope itself may be a link the user went through; nothing below it is followed.
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | (folderPath == root ? 0 : O_NOFOLLOW);
        const int folder = ::open(folderPath.constData(), flags);
        const bool lengthsTrue = lengthsAreTrue(folder);
        for (Candidate *file = run.begin; file != run.end; ++file)
            readOne(*file, folder >= 0 ? folder : AT_FDCWD, lengthsTrue);
        if (folder >= 0)
            ::close(folder);
    };
    QList<Candidate> files;
    qsizetype unread = 0; // the first file not handed to the readers yet
    qsizetype batch = options.stopAtLimit ? kFirstBatch : kLargestBatch;
    // A scan to the end reads each batch while the walk goes on: the time to the end is the
    // longer of the two rather than their sum. A deque keeps the batches handed out in place.
    std::deque<QList<Candidate>> handedOut;
    std::deque<QList<Run>> handedRuns;
    QList<QFuture<void>> reading;
    const auto readWalked = [&] {
        const QList<Run> runs = runsOf(files.data() + unread, files.data() + files.size());
        QtConcurrent::blockingMap(WorkerPools::pool(WorkerPools::Pool::ContentReads), runs.cbegin(), runs.cend(), readRun);
        unread = files.size();
    };
    const auto handOut = [&] {
        if (options.stopAtLimit) {
            readWalked();
            batch = std::min(batch * 2, kLargestBatch);
            return;
        }
        handedOut.push_back(std::exchange(files, {}));
        QList<Candidate> &handed = handedOut.back();
        handedRuns.push_back(runsOf(handed.data(), handed.data() + handed.size()));
        const QList<Run> &runs = handedRuns.back();
        reading.append(QtConcurrent::map(WorkerPools::pool(WorkerPools::Pool::ContentReads), runs.cbegin(), runs.cend(), readRun));
    };
    // The walk takes the pieces listed ahead by the helpers in its own order; a scan that may
    // stop soon lists little ahead of what it reads.
    const auto ahead = std::make_shared<WalkAhead>(root, options.home, options.stopAtLimit ? 2 : 8);
    ahead->push({root});
    int walked = 0;
    while (walked < options.maxFiles && !stopped() && !enough()) {
        std::optional<Listing> listing = ahead->take();
        if (!listing)
            break;
        for (Candidate &file : listing->files) {
            if (walked >= options.maxFiles || enough())
                break;
            files.append(std::move(file));
            ++walked;
            if (files.size() - unread >= batch)
                handOut();
        }
        if (walked < options.maxFiles && !enough())
            ahead->push(listing->folders);
    }
    ahead->end();
    readWalked();
    for (QFuture<void> &batchRead : reading)
        batchRead.waitForFinished();
    result.filesSeen = walked;
    result.filesRead = read;
    if (stopped()) {
        result.cancelled = true;
        return result;
    }
    const auto collect = [&](const QList<Candidate> &batchFiles) {
        for (const Candidate &file : batchFiles)
            if (file.matched)
                result.hits.append({PathText::decode(file.path), QDateTime::fromMSecsSinceEpoch(file.modifiedMs, Qt::UTC),
                                    std::nullopt, false});
    };
    for (const QList<Candidate> &handed : handedOut)
        collect(handed);
    collect(files);
    std::stable_sort(result.hits.begin(), result.hits.end(), ComputerSearch::newestFirst);
    if (result.hits.size() > options.limit)
        result.hits.resize(options.limit);
    return result;
}

} // namespace ContentScan
