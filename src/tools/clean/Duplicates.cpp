/*
 * Finds files with equal contents and lists the copies beside the one that stays. Candidates
 * narrow in stages, by exact size, by a digest of both ends, then by all their bytes, so the
 * costly reads fall on few files. For each set found, keepsBetter picks the file to keep,
 * storageIdentity shows which copies free nothing and looksLikeSpareCopy decides the ticks. Files
 * travel as indexes into the facts list, and hard links take over the result of the first name of
 * their file. Reading runs on a pool while the caller waits.
 */
#include "tools/clean/Duplicates.h"

#include "platform/Fiemap.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "platform/Sha256.h"
#include "platform/WorkerPools.h"
#include "tools/clean/AppRules.h"
#include "tools/clean/BrushUpTexts.h"
#include "platform/InstallerNames.h"
#include "tools/clean/ScanRoutines.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A copy younger than this is never ticked.
constexpr qint64 kDuplicatesSpareCopyAge = 604'800; // 7 days
// Files of one group compared side by side, at most (each holds a descriptor and a block),
// and the bytes of their blocks together.
constexpr int kDuplicatesComparedAtOnce = 64;
// Shared by the open files of one group; equalContents divides it among them.
constexpr qint64 kDuplicatesCompareBytes = 64 * 1024 * 1024;

QThreadPool *duplicatesHashPool()
{
    return WorkerPools::pool(WorkerPools::Pool::DuplicateHashes);
}

// Stands for "matches nothing". Each failure gets a value of its own, because a fixed one would
// make two unreadable files look equal.
QString duplicatesRandomFingerprint()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

int duplicatesOpenToHash(const QString &path)
{
    const QByteArray bytes = PathText::encode(path);
    // O_NOFOLLOW refuses a link as the last name of the path, and O_NONBLOCK keeps the open of a
    // FIFO from waiting for a writer. Callers still check for a regular file afterwards.
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    return RegularFile::openQuietly(bytes, flags);
}

// One read, repeated just when a signal interrupts it. It can return fewer bytes than asked, 0 at
// the end of the file or -1 on an error. pread takes its own offset, so the descriptor's position
// plays no part.
qint64 duplicatesPreadFully(int fd, char *buffer, qint64 size, qint64 offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size_t(size), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

// `size` bytes at `offset`, in as many reads as it takes; false when a read fails or the
// file ends first.
bool duplicatesReadBlock(const BrushUp::ReadAt &readAt, int fd, char *buffer, qint64 size, qint64 offset)
{
    qint64 filled = 0;
    while (filled < size) {
        const qint64 got = readAt(fd, buffer + filled, size - filled, offset + filled);
        if (got <= 0)
            return false;
        filled += got;
    }
    return true;
}

// How many files of their own (not hard links of one another) a group holds.
int duplicatesDistinctLinks(const QList<int> &group, const QHash<int, QString> &linkOf)
{
    // Indexes 2, 5 and 7, where 2 and 7 are links of one file, count as 2.
    QSet<QString> seen;
    for (int index : group)
        seen.insert(linkOf.value(index));
    return int(seen.size());
}

// Each group split by the files' fingerprints, in the order the prints first come; a part
// stays when it holds at least two files of their own.
QList<QList<int>> duplicatesSplitBy(const QList<QList<int>> &groups, const QList<QString> &prints,
                                    const QHash<int, QString> &linkOf)
{
    QList<QList<int>> parts;
    for (const QList<int> &group : groups) {
        QHash<QString, QList<int>> byPrint;
        // A hash has no fixed order, so the first appearance of each print is noted here. A group
        // 0, 1, 2, 3 with prints A, B, A, B gives the parts 0, 2 and 1, 3 in that order.
        QStringList order;
        for (int index : group) {
            if (!byPrint.contains(prints.at(index)))
                order << prints.at(index);
            byPrint[prints.at(index)].append(index);
        }
        for (const QString &print : std::as_const(order))
            if (duplicatesDistinctLinks(byPrint.value(print), linkOf) >= 2)
                parts.append(byPrint.value(print));
    }
    return parts;
}

std::optional<QDateTime> duplicatesLastUseOf(const BrushUp::FileFacts &file, const BrushUp::Places &places)
{
    // The time of opening goes first; the change date steps in when there is no callback or it
    // knows no date. The result can still be empty.
    if (places.lastOpened)
        if (std::optional<QDateTime> opened = places.lastOpened(file.url))
            return opened;
    return file.modified;
}

}

namespace BrushUp {

QHash<qint64, QList<FileFacts>> groupedBySize(const QList<FileFacts> &facts)
{
    QHash<qint64, QList<FileFacts>> groups;
    for (const FileFacts &fact : facts)
        groups[fact.size].append(fact);
    return groups;
}

QString fingerprint(const FileURL &url, bool partial)
{
    return fingerprint(url, partial, &duplicatesPreadFully);
}

QString fingerprint(const FileURL &url, bool partial, const ReadAt &readAt)
{
    const int fd = duplicatesOpenToHash(url);
    if (fd < 0)
        return duplicatesRandomFingerprint();
    struct stat status;
    // Checked on the open descriptor, so the type and length belong to the very file that is read
    // next.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return duplicatesRandomFingerprint();
    }
    Sha256 digest;
    // A read that fails anywhere makes the file match nothing: a digest of part of a file
    // must never pass for the digest of all of it.
    bool failed = false;
    // The digest covers the first window and, in a longer file, the last one. A file of at most
    // one window is covered entirely by the head. At one and a half windows the two reads overlap,
    // which does no harm because equal files overlap alike.
    if (partial) {
        QByteArray window(int(kFingerprintWindow), Qt::Uninitialized);
        const qint64 length = qint64(status.st_size);
        const qint64 head = readAt(fd, window.data(), kFingerprintWindow, 0);
        // A head shorter than the file's length allows counts as a failed read, as does a short
        // tail below.
        if (head < 0 || head < std::min(length, kFingerprintWindow))
            failed = true;
        else
            digest.addData(QByteArrayView(window.constData(), head));
        if (!failed && length > kFingerprintWindow) {
            const qint64 tail = readAt(fd, window.data(), kFingerprintWindow, length - kFingerprintWindow);
            if (tail != kFingerprintWindow)
                failed = true;
            else
                digest.addData(QByteArrayView(window.constData(), tail));
        }
    } else {
        // Here short reads are fine: the loop goes on from the offset reached until a read returns
        // 0, and the sum is then held against the length seen at the start.
        QByteArray block(int(kFingerprintBlock), Qt::Uninitialized);
        qint64 offset = 0;
        for (;;) {
            const qint64 got = readAt(fd, block.data(), kFingerprintBlock, offset);
            if (got < 0) {
                failed = true;
                break;
            }
            if (got == 0)
                break;
            digest.addData(QByteArrayView(block.constData(), got));
            offset += got;
        }
        if (!failed && offset != qint64(status.st_size))
            failed = true; // the file changed length while it was read
    }
    ::close(fd);
    if (failed)
        return duplicatesRandomFingerprint();
    return hexDigest(digest.result());
}

QList<QList<int>> equalContents(const QStringList &urls, qint64 size)
{
    return equalContents(urls, size, &duplicatesPreadFully);
}

// Returns positions in `urls`, grouped by equal contents. A file that cannot be opened, is not
// regular, has another size or equals no other is missing from the result.
QList<QList<int>> equalContents(const QStringList &urls, qint64 size, const ReadAt &readAt)
{
    // `index` is the position in `urls`, which differs from the position in `files` once a file
    // has been skipped. The descriptor stays open until the end of the function.
    struct Opened {
        int index;
        int fd;
        QByteArray block;
    };
    std::vector<Opened> files;
    for (int i = 0; i < urls.size(); ++i) {
        const int fd = duplicatesOpenToHash(urls.at(i));
        if (fd < 0)
            continue;
        struct stat status;
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || qint64(status.st_size) != size) {
            ::close(fd);
            continue;
        }
        files.push_back({i, fd, {}});
    }
    // Two files would get 32 MiB each and 64 files 1 MiB each, before the result is held between
    // the window and the block size. Counting at least one file avoids a division by zero when
    // none could be opened.
    const qint64 blockSize = std::clamp<qint64>(kDuplicatesCompareBytes / qint64(std::max<size_t>(files.size(), 1)),
                                                kFingerprintWindow, kFingerprintBlock);
    for (Opened &file : files)
        file.block.resize(qsizetype(blockSize));
    // Positions in `files` equal so far, in parts of two or more.
    std::vector<std::vector<size_t>> parts;
    // All files start as one part, taken as equal until a block differs. With fewer than two there
    // is nothing to compare, and the code goes straight to closing.
    if (files.size() >= 2) {
        parts.emplace_back(files.size());
        std::iota(parts.front().begin(), parts.front().end(), size_t(0));
    }
    // Stops early once no two files agree any more. With size 0 the loop does not run, and the
    // opened files stay together as equal.
    for (qint64 offset = 0; offset < size && !parts.empty(); offset += blockSize) {
        const qint64 length = std::min(blockSize, size - offset);
        std::vector<std::vector<size_t>> next;
        for (const std::vector<size_t> &part : parts) {
            std::vector<std::vector<size_t>> split;
            for (const size_t k : part) {
                // A read that fails anywhere leaves the file out: part of a file never
                // stands for all of it.
                if (!duplicatesReadBlock(readAt, files[k].fd, files[k].block.data(), length, offset))
                    continue;
                // The first file of each part speaks for it, since the others have already matched
                // its block. Every file has a buffer of its own, so that block is still there to
                // compare. Blocks A, B, A give the parts 0, 2 and 1, and the lone 1 is dropped
                // below.
                const auto same = std::find_if(split.begin(), split.end(), [&](const std::vector<size_t> &other) {
                    return std::memcmp(files[other.front()].block.constData(), files[k].block.constData(), size_t(length)) == 0;
                });
                if (same == split.end())
                    split.push_back({k});
                else
                    same->push_back(k);
            }
            for (std::vector<size_t> &kept : split)
                if (kept.size() >= 2)
                    next.push_back(std::move(kept));
        }
        parts = std::move(next);
    }
    QList<QList<int>> equal;
    for (const std::vector<size_t> &part : parts) {
        QList<int> indexes;
        for (const size_t k : part) {
            // Nothing past the length it had: a file that grew while it was read is not equal.
            char past = 0;
            // Asks for one byte just after the expected end. Only 0, the end of the file, keeps it
            // in; a byte or an error leaves it out.
            if (readAt(files[k].fd, &past, 1, size) == 0)
                indexes.append(files[k].index);
        }
        if (indexes.size() >= 2)
            equal.append(indexes);
    }
    // No return comes between the opening and this point, so each kept descriptor is closed here
    // once.
    for (const Opened &file : files)
        ::close(file.fd);
    return equal;
}

QString baseName(const FileURL &url)
{
    QString name = lastComponent(url);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at the very start is not taken for an extension, so ".profile" stays whole.
    // "Archive.tar.gz" loses its last part and becomes "archive.tar".
    if (dot > 0)
        name.truncate(dot);
    return name.normalized(QString::NormalizationForm_C).toLower();
}

bool isNumberedCopy(const FileURL &a, const FileURL &of)
{
    if (lowerExtension(a) != lowerExtension(of))
        return false;
    const QString mine = baseName(a);
    const QString theirs = baseName(of);
    if (!mine.startsWith(theirs))
        return false;
    // What follows the shared start must be one separator and digits: "photo-2.jpg" is a numbered
    // copy of "photo.jpg", "photo2.jpg" is not. Equal names leave nothing to match and give false.
    static const QRegularExpression numbered(QStringLiteral("^[-_ ]\\d+$"));
    return numbered.match(mine.mid(theirs.size())).hasMatch();
}

bool namedAsCopy(const FileURL &a, const FileURL &b, bool sameNameCounts)
{
    if (lowerExtension(a) != lowerExtension(b))
        return false;
    const QString mine = baseName(a);
    const QString theirs = baseName(b);
    // The caller decides whether an equal name is a sign of a copy, as it can be for files in
    // different folders.
    if (sameNameCounts && mine == theirs)
        return true;
    if (isNumberedCopy(a, b))
        return true;
    const QRegularExpressionMatch match = InstallerMatching::copyPattern().match(mine);
    if (!match.hasMatch())
        return false;
    // Cuts the copy mark out of the name; what remains must be the other file's name exactly.
    QString rest = mine;
    rest.remove(match.capturedStart(), match.capturedLength());
    return rest == theirs;
}

// True when `a` should stay rather than `b`. The tests run from the strongest sign to the weakest,
// and the first one that tells the two apart decides, so changing their order changes which file
// is kept.
bool keepsBetter(const FileFacts &a, const FileFacts &b, const Places &places)
{
    const bool looseA = isRightInDownloadsOrDesktop(a.url, places);
    const bool looseB = isRightInDownloadsOrDesktop(b.url, places);
    // Exactly one of them lies loose here, so `a` stays if `b` is the loose one. The copy mark
    // below works the same way.
    if (looseA != looseB)
        return looseB;
    const bool copyA = InstallerMatching::copyPattern().match(baseName(a.url)).hasMatch();
    const bool copyB = InstallerMatching::copyPattern().match(baseName(b.url)).hasMatch();
    if (copyA != copyB)
        return copyB;
    if (isNumberedCopy(b.url, a.url))
        return true;
    if (isNumberedCopy(a.url, b.url))
        return false;
    // Additions less than a second apart say nothing about which came first: 400 ms apart moves on
    // to the creation date.
    if (a.added && b.added && std::abs(a.added->msecsTo(*b.added)) >= 1000)
        return *a.added < *b.added;
    if (a.created && b.created && *a.created != *b.created)
        return *a.created < *b.created;
    // A file without a known use counts as used in 1970 and so loses to one with a later date.
    const QDateTime useA = duplicatesLastUseOf(a, places).value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    const QDateTime useB = duplicatesLastUseOf(b, places).value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    // The path breaks the last tie, so the choice does not hang on the order of the arguments.
    if (useA == useB)
        return a.url < b.url;
    return useA > useB;
}

bool looksLikeSpareCopy(const FileURL &copy, const FileURL &kept, const Places &places)
{
    if (isRightInDownloadsOrDesktop(copy, places)) {
        // Both lie loose, perhaps one in Downloads and one on the Desktop, so the names have to
        // show the copy; the same name is enough. A loose copy of a file kept elsewhere needs no
        // such sign.
        if (isRightInDownloadsOrDesktop(kept, places))
            return namedAsCopy(copy, kept, true);
        return true;
    }
    if (folderOf(standardized(copy)) != folderOf(standardized(kept)))
        return false;
    // Inside one folder an equal name does not count, since two such files differ just in letter
    // case or in the Unicode form of the name.
    return namedAsCopy(copy, kept, false);
}

QString linkIdentity(const FileURL &url)
{
    struct stat status;
    // A file that cannot be examined gets its own path as identity, so it is not taken for a link
    // of another.
    if (::lstat(PathText::encode(url).constData(), &status) != 0)
        return url;
    return QString::number(qint32(status.st_dev)) + u' ' + QString::number(quint64(status.st_ino));
}

QString storageIdentity(const FileURL &url)
{
    // Clones share their extents; a file that shares none is its own storage.
    if (const std::optional<Fiemap::Facts> map = Fiemap::read(url); map && map->shares && !map->extentKey.isEmpty())
        return QStringLiteral("clone ") + QString::fromLatin1(map->extentKey);
    struct stat status;
    if (::lstat(PathText::encode(url).constData(), &status) != 0)
        return url;
    // The words "file" and "clone" in front keep the two sorts of key from meeting.
    return QStringLiteral("file ") + QString::number(qint32(status.st_dev)) + u' ' + QString::number(quint64(status.st_ino));
}

QList<Item> findDuplicates(const Places &places, const QList<FileFacts> &facts)
{
    // 1–2: candidates by exact size.
    QHash<qint64, QList<int>> bySize;
    for (int i = 0; i < facts.size(); ++i) {
        const FileFacts &fact = facts.at(i);
        // A file without allocated space is left out because removing it would free nothing.
        if (fact.size >= kSmallestDuplicate && fact.allocated >= 1)
            bySize[fact.size].append(i);
    }
    // 3: leave out files in places that hold no documents of the user's. Hard links of one
    // file are one copy: a group needs two files of their own, and each file is read once.
    QHash<QString, bool> memo;
    const QString root = standardized(places.home);
    QHash<int, QString> linkOf;
    QList<QList<int>> sizeGroups;
    for (auto it = bySize.cbegin(); it != bySize.cend(); ++it) {
        if (it->size() < 2)
            continue;
        QList<int> kept;
        for (int index : *it)
            if (!isInsideSkippedPlace(folderOf(facts.at(index).url), root, memo))
                kept.append(index);
        // This cheap test comes before linkIdentity, which has to ask the disk about each file.
        if (kept.size() < 2)
            continue;
        for (int index : std::as_const(kept))
            linkOf.insert(index, linkIdentity(facts.at(index).url));
        if (duplicatesDistinctLinks(kept, linkOf) >= 2)
            sizeGroups.append(kept);
    }
    // The same input gives the same list.
    std::sort(sizeGroups.begin(), sizeGroups.end(),
              [](const QList<int> &a, const QList<int> &b) { return a.first() < b.first(); });
    QList<int> candidates;
    QList<int> readers; // the first file of each link identity
    // Maps each candidate to the file that is read for it. If 4 and 9 are links of one file, 4 is
    // the reader, and both 4 and 9 map to 4.
    QHash<int, int> readerOf;
    for (const QList<int> &group : std::as_const(sizeGroups)) {
        QHash<QString, int> first;
        for (int index : group) {
            candidates << index;
            const auto found = first.constFind(linkOf.value(index));
            if (found == first.cend()) {
                first.insert(linkOf.value(index), index);
                readers << index;
                readerOf.insert(index, index);
            } else {
                readerOf.insert(index, *found);
            }
        }
    }

    // 4: stamps now, so a later move notices a change.
    QHash<int, std::optional<Stamp>> stamps;
    // Taken before any contents are read, so a change made during the comparison shows against the
    // stamp too.
    for (int index : std::as_const(candidates))
        stamps.insert(index, Stamp::read(facts.at(index).url));

    // 5: partial fingerprints, on the pool.
    QList<QString> partial(facts.size());
    // The list already has its full length and each task writes the slot of its own index, so no
    // lock is needed. blockingMap returns when all are done, and the loop below can read the
    // results.
    QtConcurrent::blockingMap(duplicatesHashPool(), readers, [&](int index) { partial[index] = fingerprint(facts.at(index).url, true); });
    for (int index : std::as_const(candidates))
        partial[index] = partial.at(readerOf.value(index));
    const QList<QList<int>> partialGroups = duplicatesSplitBy(sizeGroups, partial, linkOf);

    // 6: what agrees at both ends, compared throughout: a group's files side by side, byte
    // for byte; a group too large to hold open at once by a whole-file digest of each.
    QList<QString> whole(facts.size());
    QList<QList<int>> compared;
    QList<int> digested;
    for (const QList<int> &group : std::as_const(partialGroups)) {
        QList<int> own;
        for (int index : group)
            if (readerOf.value(index) == index)
                own << index;
        // 64 files are still compared side by side; with 65 each gets a digest instead, which
        // needs one descriptor per running task.
        if (own.size() > kDuplicatesComparedAtOnce)
            digested += own;
        else
            compared << own;
    }
    QtConcurrent::blockingMap(duplicatesHashPool(), digested, [&](int index) { whole[index] = fingerprint(facts.at(index).url, false); });
    QtConcurrent::blockingMap(duplicatesHashPool(), compared, [&](const QList<int> &own) {
        QStringList urls;
        for (int index : own) {
            urls << facts.at(index).url;
            // Set before the comparison, so a file that equalContents leaves out keeps a print no
            // other file has.
            whole[index] = QStringLiteral("alone ") + QString::number(index);
        }
        const QList<QList<int>> equal = equalContents(urls, facts.at(own.first()).size);
        for (qsizetype part = 0; part < equal.size(); ++part)
            for (int k : equal.at(part))
                whole[own.at(k)] = QStringLiteral("equal ") + QString::number(part);
    });
    for (const QList<int> &group : std::as_const(partialGroups))
        for (int index : group)
            whole[index] = whole.at(readerOf.value(index));
    const QList<QList<int>> sets = duplicatesSplitBy(partialGroups, whole, linkOf);

    QList<Item> items;
    for (QList<int> set : std::as_const(sets)) {
        std::sort(set.begin(), set.end()); // the order the walk gave them
        // 7: the copy that stays.
        int keeper = set.first();
        // Each file meets the best one so far, and the winner goes on to the next.
        for (int index : std::as_const(set))
            if (index != keeper && keepsBetter(facts.at(index), facts.at(keeper), places))
                keeper = index;
        const FileFacts &kept = facts.at(keeper);
        // 8: the set's card.
        Group group;
        // Built from the kept file's path, so all copies of a set carry the same group id.
        group.id = QStringLiteral("kept:") + kept.url;
        group.title = lastComponent(kept.url);
        group.line = QCoreApplication::translate(
    "SmartClean", "Kept: the one in %1",
    "Smart Clean: which copy of a duplicated file stays; the value is its folder as a path from Home")
                         .arg(placeText(folderOf(kept.url), places.home));
        group.icon = kept.url;
        // 9: identities within the set, each file counted once however many links it has.
        QHash<QString, int> storages;
        QHash<QString, QString> storageOfLink;
        for (int index : std::as_const(set)) {
            const QString link = linkOf.value(index);
            // A second link of a file must not raise the count, or the file would look like a
            // clone of itself.
            if (storageOfLink.contains(link))
                continue;
            const QString storage = storageIdentity(facts.at(index).url);
            storageOfLink.insert(link, storage);
            ++storages[storage];
        }
        // 10: the listed copies: one name for each file other than the kept one.
        QSet<QString> listed{linkOf.value(keeper)};
        for (int index : std::as_const(set)) {
            if (index == keeper)
                continue;
            const FileFacts &copy = facts.at(index);
            if (listed.contains(linkOf.value(index)))
                continue; // a hard link of the kept file or of a copy already listed
            listed.insert(linkOf.value(index));
            Item item;
            item.url = copy.url;
            item.name = lastComponent(copy.url);
            item.place = placeText(folderOf(copy.url), places.home);
            item.group = group;
            item.kept = kept.url;
            item.stamp = stamps.value(index);
            item.keptStamp = stamps.value(keeper);
            // Two or more files of the set share this storage, so removing this one alone frees
            // nothing. If A and B are clones and C has its own blocks, A and B count 2 and C
            // counts 1. The size on disk is still passed on in ownSize.
            if (storages.value(storageOfLink.value(linkOf.value(index))) >= 2) {
                item.bytes = 0;
                item.ownSize = copy.allocated;
                item.reason = QCoreApplication::translate(
                    "SmartClean", "Takes no extra space", "Smart Clean: why a duplicate copy frees nothing");
                item.isAside = true;
            } else {
                const std::optional<QDateTime> newest = newestDate(copy);
                item.bytes = copy.allocated;
                // Exactly 7 days is old enough. A copy with no date at all goes the other way and
                // is not ticked here.
                if (newest && newest->secsTo(places.now) >= kDuplicatesSpareCopyAge) {
                    item.ticked = looksLikeSpareCopy(copy.url, kept.url, places);
                    item.reason = group.line;
                } else {
                    // Tells the user why the copy is left alone, as "Added 3 days ago". Without a
                    // date `now` takes its place, and the text reads "Added today".
                    item.reason = addedText(newest.value_or(places.now), places.now);
                }
                item.isAside = !item.ticked;
            }
            items.append(item);
        }
    }
    sortedBySize(items);
    return items;
}

}
