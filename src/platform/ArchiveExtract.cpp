#include "platform/Archive.h"

#include "platform/ArchiveLibrary.h"
#include "platform/ArchiveStream.h"
#include "platform/PathText.h"

#include <QScopeGuard>
#include <QSet>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace {

struct ArchiveWriteFree {
    void operator()(archive *handle) const { libarchive().archive_write_free(handle); }
};
using ArchiveWriter = std::unique_ptr<archive, ArchiveWriteFree>;

// The entry's path as the archive holds it, in bytes (the names it makes keep them).
QByteArray entryBytes(const char *path)
{
    return path ? QByteArray(path) : QByteArray();
}

// A path is safe to write under the folder: relative, no ".." part.
bool staysInside(const QByteArray &path)
{
    if (path.isEmpty() || path.startsWith('/'))
        return false;
    for (const QByteArray &part : path.split('/'))
        if (part == "..")
            return false;
    return true;
}

// None of the places on the way to `path` below `root` is a symbolic link; with
// `includingLast` the last part neither.
bool reachesWithoutLinks(const QByteArray &root, const QByteArray &path, bool includingLast)
{
    QList<QByteArray> parts;
    for (const QByteArray &part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    if (!includingLast && !parts.isEmpty())
        parts.removeLast();
    QByteArray at = root;
    for (const QByteArray &part : std::as_const(parts)) {
        at += '/' + part;
        struct stat status;
        if (::lstat(at.constData(), &status) != 0)
            return true; // nothing there yet: it will be made as a folder
        if (S_ISLNK(status.st_mode))
            return false;
    }
    return true;
}

// The cleaned parts of an entry's path in bytes.
QList<QByteArray> bytesParts(const QByteArray &path)
{
    QList<QByteArray> parts;
    for (const QByteArray &part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    return parts;
}

enum class LinkReach : quint8 { inside, toTop, outside };

// Where a symbolic link at `path` leads. Inside: a relative target whose ".." parts all
// come first and climb no higher than the folder's top level (toTop when they reach it).
// A ".." after a name is refused too: the name may itself be a link, and the kernel
// climbs from where that leads.
LinkReach linkReach(const QByteArray &path, const QByteArray &target)
{
    if (target.isEmpty() || target.startsWith('/'))
        return LinkReach::outside;
    const qsizetype depth = bytesParts(path).size() - 1; // folders above the link
    qsizetype climbs = 0;
    bool named = false;
    for (const QByteArray &part : target.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (named)
                return LinkReach::outside;
            ++climbs;
        } else {
            named = true;
        }
    }
    if (climbs > depth)
        return LinkReach::outside;
    return climbs == depth && depth > 0 ? LinkReach::toTop : LinkReach::inside;
}

// Whether a folder above `path` is a link that was left out.
bool underLeftOut(const QByteArray &path, const QSet<QByteArray> &leftOut)
{
    if (leftOut.isEmpty())
        return false;
    QByteArray at;
    const QList<QByteArray> parts = bytesParts(path);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        at += (i ? "/" : "") + parts.at(i);
        if (leftOut.contains(at))
            return true;
    }
    return false;
}

QString outsideText(const QByteArray &path)
{
    return ArchiveStream::tr("It holds “%1”, which would be written outside the unpacked folder.",
                     "Why an archive is not unpacked; the value is the entry's path inside it")
        .arg(QString::fromUtf8(path));
}

}

std::optional<Archive::Failure> Archive::extract(const QString &archivePath, const QString &folder, qint64 cap,
                                                 const std::atomic_bool *cancel,
                                                 const std::function<void(const Progress &)> &progress,
                                                 Extracted *extracted)
{
    Extracted ownReport;
    Extracted &report_ = extracted ? *extracted : ownReport;
    report_ = {};
    QSet<QByteArray> leftOutLinks;
    // Links on the way to the folder itself are resolved first, so the checks below see
    // only what the archive made.
    char resolved[PATH_MAX + 1] = {0};
    if (!::realpath(PathText::encode(folder).constData(), resolved))
        return Failure::system(errno);
    const QByteArray root(resolved);
    // The stream is read to its end and checked: a damaged gzip trailer fails the unpack.
    auto opened = ArchiveStream::open(archivePath, ArchiveStream::Ends::checked);
    if (auto *failure = std::get_if<Failure>(&opened))
        return *failure;
    const ArchiveStream::Reader in = std::move(std::get<ArchiveStream::Reader>(opened));
    ArchiveWriter out(libarchive().archive_write_disk_new());
    if (!out)
        return Failure::of(Failure::Kind::unavailable);
    // A failure leaves the entry being written as it is: without this, freeing the writer
    // would finish it, growing a cut-off file to the size its header claims.
    bool whole = false;
    const auto dropOnFailure = qScopeGuard([&] {
        if (!whole)
            libarchive().archive_write_fail(out.get());
    });
    libarchive().archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                                  | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    Progress done;
    qint64 written = 0;
    auto lastReport = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    const auto report = [&](bool force) {
        if (!progress)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - lastReport < std::chrono::milliseconds(100))
            return;
        lastReport = now;
        progress(done);
    };

    for (;;) {
        if (ArchiveStream::cancelled(cancel))
            return Failure::of(Failure::Kind::cancelled);
        auto next = ArchiveStream::nextHeader(in.get());
        if (auto *failure = std::get_if<Failure>(&next))
            return *failure;
        const std::optional<ArchiveStream::Header> &entry = std::get<std::optional<ArchiveStream::Header>>(next);
        if (!entry) {
            if (const std::optional<Failure> damaged = ArchiveStream::finish(in))
                return damaged;
            break;
        }
        archive_entry *raw = entry->raw;
        const char *named = libarchive().archive_entry_pathname(raw);
        const QByteArray path = entryBytes(named ? named : libarchive().archive_entry_pathname_utf8(raw));
        if (!staysInside(path) || underLeftOut(path, leftOutLinks) || !reachesWithoutLinks(root, path, false))
            return Failure::unreadable(outsideText(path));
        const mode_t type = libarchive().archive_entry_filetype(raw) & AE_IFMT;
        if (type == AE_IFLNK && !libarchive().archive_entry_hardlink(raw)) {
            const char *target = libarchive().archive_entry_symlink(raw);
            const LinkReach reach = linkReach(path, entryBytes(target));
            if (reach == LinkReach::outside) {
                ++report_.leftOutLinks;
                leftOutLinks.insert(bytesParts(path).join('/'));
                continue;
            }
            if (reach == LinkReach::toTop)
                report_.linksToTop.append(bytesParts(path).join('/'));
        }
        const char *hardlink = libarchive().archive_entry_hardlink(raw);
        if (hardlink) {
            const QByteArray target = entryBytes(hardlink);
            const QByteArray onDisk = QByteArray(root + '/' + target);
            struct stat status;
            if (!staysInside(target) || !reachesWithoutLinks(root, target, true)
                || ::lstat(onDisk.constData(), &status) != 0 || !S_ISREG(status.st_mode))
                return Failure::unreadable(outsideText(path));
            libarchive().archive_entry_set_hardlink(raw, onDisk.constData());
        } else if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK
                   && !(type == 0 && path.endsWith('/'))) {
            continue; // devices, pipes and sockets are not made
        } else if (type == 0) {
            libarchive().archive_entry_set_filetype(raw, AE_IFDIR);
        }
        if (entry->isLocked)
            return Failure::of(Failure::Kind::locked);
        libarchive().archive_entry_set_pathname(raw, QByteArray(root + '/' + path).constData());
        // Only the permission bits: never set-id or sticky from an archive.
        libarchive().archive_entry_set_perm(raw, libarchive().archive_entry_perm(raw) & 0777);
        done.currentName = QString::fromUtf8(path).section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        report(true);
        if (!ArchiveStream::ok(libarchive().archive_write_header(out.get(), raw)))
            return Failure::unreadable(ArchiveStream::errorText(out.get()));
        for (;;) {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int status = libarchive().archive_read_data_block(in.get(), &block, &size, &offset);
            if (status == ARCHIVE_EOF)
                break;
            if (!ArchiveStream::dataOk(status))
                return ArchiveStream::dataFailure(in.get());
            if (ArchiveStream::cancelled(cancel))
                return Failure::of(Failure::Kind::cancelled);
            written += qint64(size);
            if (written > cap)
                return Failure::of(Failure::Kind::noRoom, written);
            if (libarchive().archive_write_data_block(out.get(), block, size, offset) < ARCHIVE_WARN)
                return Failure::unreadable(ArchiveStream::errorText(out.get()));
            done.bytesDone = written;
            report(false);
        }
        if (!ArchiveStream::ok(libarchive().archive_write_finish_entry(out.get())))
            return Failure::unreadable(ArchiveStream::errorText(out.get()));
        ++done.entriesDone;
    }
    if (!ArchiveStream::ok(libarchive().archive_write_close(out.get())))
        return Failure::unreadable(ArchiveStream::errorText(out.get()));
    whole = true;
    report(true);
    return std::nullopt;
}
