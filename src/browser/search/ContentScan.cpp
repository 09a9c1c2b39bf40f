#include "browser/search/ContentScan.h"

#include "browser/search/FolderEntries.h"
#include "browser/search/ScanFilter.h"
#include "platform/PathText.h"
#include "platform/WorkerPools.h"

#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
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
// the largest, and walks on only while it needs more matches. One that reads to the end walks
// first, then reads.
constexpr qsizetype kFirstBatch = 256;
constexpr qsizetype kLargestBatch = 8192;

struct Candidate {
    QByteArray path;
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

// Each reading thread's buffers, kept from file to file.
struct Buffers {
    std::vector<char> bytes;
    std::vector<char> lower;
};

// The first `cap` bytes of the regular file at `path` into `buffer`; how many were read.
qsizetype readStartInto(const char *path, qint64 cap, std::vector<char> &buffer)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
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
    const qsizetype filled = readStartInto(path.constData(), cap, buffer);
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
    const auto readOne = [&](Candidate &file) {
        if (stopped() || enough())
            return;
        ++read;
        thread_local Buffers buffers;
        const qsizetype filled = readStartInto(file.path.constData(), options.bytesPerFile, buffers.bytes);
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
    QList<Candidate> files;
    qsizetype unread = 0; // the first file not handed to the readers yet
    qsizetype batch = options.stopAtLimit ? kFirstBatch : std::numeric_limits<qsizetype>::max();
    const auto readWalked = [&] {
        QtConcurrent::blockingMap(WorkerPools::pool(WorkerPools::Pool::ContentReads), files.begin() + unread, files.end(), readOne);
        unread = files.size();
    };
    const QByteArray root = PathText::encode(options.root);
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
            files.append({path, 0, false});
            ++walked;
            if (files.size() - unread >= batch) {
                readWalked();
                batch = std::min(batch * 2, kLargestBatch);
            }
        }, false, link);
    }
    readWalked();
    result.filesSeen = walked;
    result.filesRead = read;
    if (stopped()) {
        result.cancelled = true;
        return result;
    }
    for (const Candidate &file : files)
        if (file.matched)
            result.hits.append({PathText::decode(file.path), QDateTime::fromMSecsSinceEpoch(file.modifiedMs, Qt::UTC),
                                std::nullopt, false});
    std::stable_sort(result.hits.begin(), result.hits.end(), ComputerSearch::newestFirst);
    if (result.hits.size() > options.limit)
        result.hits.resize(options.limit);
    return result;
}

} // namespace ContentScan
