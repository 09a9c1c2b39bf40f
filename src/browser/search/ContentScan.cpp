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
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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

// Each reading thread's buffers, kept from file to file.
struct Buffers {
    std::vector<char> bytes;
    std::vector<char> lower;
};

// The first `cap` bytes of the regular file at `path` (below the folder open as `folder`, or
// AT_FDCWD) into `buffer`; how many were read.
qsizetype readStartInto(int folder, const char *path, qint64 cap, std::vector<char> &buffer)
{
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

    // The walk runs on this thread; the reads in parallel on the global pool, this thread
    // reading too (so a pool kept busy by other work never stalls the scan), each file once,
    // up to its cap.
    std::atomic_int read = 0;
    std::atomic_int matched = 0;
    const auto enough = [&] { return options.stopAtLimit && matched.load() >= options.limit; };
    const QByteArray root = PathText::encode(options.root);
    const auto readOne = [&](Candidate &file, int folder) {
        if (stopped() || enough())
            return;
        ++read;
        thread_local Buffers buffers;
        const char *name = folder == AT_FDCWD ? file.path.constData() : file.path.constData() + file.nameAt;
        const qsizetype filled = readStartInto(folder, name, options.bytesPerFile, buffers.bytes);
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
        for (Candidate *file = run.begin; file != run.end; ++file)
            readOne(*file, folder >= 0 ? folder : AT_FDCWD);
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
    QList<QByteArray> folders{root};
    int walked = 0;
    while (!folders.isEmpty() && walked < options.maxFiles && !stopped() && !enough()) {
        const QByteArray folder = folders.takeLast();
        // The scope itself may be a link the user went through; nothing below it is followed.
        const FolderEntries::Link link = folder == root ? FolderEntries::Link::followed : FolderEntries::Link::notFollowed;
        FolderEntries::read(folder, [&](const FolderEntries::Entry &entry) {
            if (walked >= options.maxFiles || enough())
                return;
            if (entry.type != FolderEntries::Type::folder && entry.type != FolderEntries::Type::file)
                return;
            const QByteArray path = FolderEntries::joined(folder, entry.name);
            if (entry.type == FolderEntries::Type::folder) {
                if (!skipsWhenScanning(PathText::decode(path) + QStringLiteral("/x"), options.home))
                    folders.append(path);
                return;
            }
            // The folder holding it was judged when it was entered: of a file only its own
            // name can still leave it out, without judging its whole path again.
            if (entry.name.startsWith('.') || entry.name == "node_modules")
                return;
            files.append({path, path.size() - entry.name.size(), 0, false});
            ++walked;
            if (files.size() - unread >= batch)
                handOut();
        }, false, link);
    }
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
