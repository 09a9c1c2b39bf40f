#include "browser/search/ContentScan.h"

#include "browser/search/FolderEntries.h"
#include "browser/search/ScanFilter.h"
#include "platform/PathText.h"

#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentMap>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ContentScan {

namespace {

// A NUL within this first block marks a binary file.
constexpr qsizetype kSniffBytes = 4096;

struct Candidate {
    QByteArray path;
    qint64 modifiedMs = 0;
    bool matched = false;
};

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

QByteArray readStart(const QByteArray &path, qint64 cap)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    // The walk saw a regular file, but a FIFO or device may stand there by now.
    struct stat opened {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return {};
    }
    QByteArray bytes;
    bytes.resize(qsizetype(std::min<qint64>(cap, 64 * 1024)));
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() >= cap)
                break;
            bytes.resize(qsizetype(std::min<qint64>(cap, qint64(bytes.size()) * 4)));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got <= 0)
            break;
        filled += got;
        // A binary file is known after its first block: read no further.
        if (filled >= kSniffBytes && QByteArrayView(bytes.constData(), kSniffBytes).contains('\0'))
            break;
    }
    ::close(fd);
    bytes.truncate(filled);
    return bytes;
}

bool holdsAll(const QByteArray &bytes, const QStringList &foldedWords)
{
    if (bytes.isEmpty() || foldedWords.isEmpty() || bytes.left(kSniffBytes).contains('\0'))
        return false;
    const bool asciiWords = std::all_of(foldedWords.cbegin(), foldedWords.cend(), [](const QString &word) {
        return std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() < 0x80; });
    });
    if (asciiWords && isAscii(bytes)) {
        // The common case, without decoding: lower-case the bytes and look for each word.
        const QByteArray lower = bytes.toLower();
        return std::all_of(foldedWords.cbegin(), foldedWords.cend(),
                           [&](const QString &word) { return lower.contains(word.toLatin1()); });
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return ComputerSearch::matchesAll(ComputerSearch::folded(text), foldedWords);
}

Result run(const Options &options)
{
    Result result;
    QStringList words;
    for (const QString &word : ComputerSearch::words(options.words.join(u' ')))
        words.append(ComputerSearch::folded(word));
    if (words.isEmpty())
        return result;
    const auto stopped = [&] { return options.cancelled && options.cancelled->load(); };

    // The walk: one thread, cheap (no read of any file yet).
    QList<Candidate> files;
    // Every folder is judged as the parent of what it holds, the root as well.
    if (skipsWhenScanning(options.root + QStringLiteral("/x"), options.home))
        return result;
    const QByteArray root = PathText::encode(options.root);
    QList<QByteArray> folders{root};
    while (!folders.isEmpty() && files.size() < options.maxFiles) {
        if (stopped()) {
            result.cancelled = true;
            return result;
        }
        const QByteArray folder = folders.takeLast();
        // The scope itself may be a link the user went through; nothing below it is followed.
        const FolderEntries::Link link = folder == root ? FolderEntries::Link::followed : FolderEntries::Link::notFollowed;
        FolderEntries::read(folder, [&](const FolderEntries::Entry &entry) {
            if (files.size() >= options.maxFiles)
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
            if (!entry.name.startsWith('.') && entry.name != "node_modules")
                files.append({path, 0, false});
        }, false, link);
    }

    // The reads: in parallel, each file once, up to its cap.
    std::atomic_int read = 0;
    std::atomic_int matched = 0;
    const auto enough = [&] { return options.stopAtLimit && matched.load() >= options.limit; };
    QtConcurrent::blockingMap(files, [&](Candidate &file) {
        if (stopped() || enough())
            return;
        ++read;
        file.matched = holdsAll(readStart(file.path, options.bytesPerFile), words);
        if (file.matched) {
            ++matched;
            FolderEntries::Status status;
            if (FolderEntries::status(file.path, status))
                file.modifiedMs = status.modifiedMs;
        }
    });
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
