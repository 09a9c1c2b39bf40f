#include "platform/ArchiveStream.h"

#include "platform/ArchiveLibrary.h"
#include "platform/PathText.h"

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArchiveStream {

QString tr(const char *text, const char *comment)
{
    return QCoreApplication::translate("Archive", text, comment);
}

bool ok(int status)
{
    return status >= ARCHIVE_WARN;
}

bool headerOk(int status)
{
    return status == ARCHIVE_OK || status == ARCHIVE_WARN;
}

bool dataOk(int status)
{
    return status >= ARCHIVE_OK;
}

QString errorText(archive *handle)
{
    const char *text = libarchive().archive_error_string(handle);
    return text ? QString::fromUtf8(text) : QString();
}

bool cancelled(const std::atomic_bool *cancel)
{
    return cancel && cancel->load();
}

std::atomic_bool &unavailable()
{
    static std::atomic_bool flag{false};
    return flag;
}

// The file an archive reader reads. Reads go at the file's offset with pread; after a seek
// or skip a read asks for a small block that grows, doubling, to kBlock while the
// reads follow on: a zip's reader jumps to every entry's local header, and whole blocks
// there would copy 64 KB per entry.
struct Source {
    static constexpr int kFirstBlock = 4096;
    int fd = -1;
    qint64 size = 0;
    qint64 offset = 0;
    int block = kBlock;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kBlock);
    ~Source()
    {
        if (fd >= 0)
            ::close(fd);
    }

    static la_ssize_t read(archive *handle, void *data, const void **buffer)
    {
        auto *source = static_cast<Source *>(data);
        ssize_t count;
        do
            count = ::pread(source->fd, source->buffer.get(), size_t(source->block), source->offset);
        while (count < 0 && errno == EINTR);
        if (count < 0) {
            libarchive().archive_set_error(handle, errno, "%s", std::strerror(errno));
            return ARCHIVE_FATAL;
        }
        source->offset += count;
        source->block = std::min(source->block * 2, kBlock);
        *buffer = source->buffer.get();
        return count;
    }
    static la_int64_t skip(archive *, void *data, la_int64_t request)
    {
        auto *source = static_cast<Source *>(data);
        // Never past the end: what is left there is read, and ends the archive.
        const qint64 skipped = std::clamp<qint64>(std::min<qint64>(request, source->size - source->offset), 0, request);
        source->offset += skipped;
        source->block = kFirstBlock;
        return skipped;
    }
    static la_int64_t seek(archive *handle, void *data, la_int64_t offset, int whence)
    {
        auto *source = static_cast<Source *>(data);
        qint64 to = offset;
        if (whence == SEEK_CUR)
            to += source->offset;
        else if (whence == SEEK_END)
            to += source->size;
        if (to < 0) {
            libarchive().archive_set_error(handle, EINVAL, "%s", std::strerror(EINVAL));
            return ARCHIVE_FATAL;
        }
        source->offset = to;
        source->block = kFirstBlock;
        return to;
    }
};

// A compressed stream undone ahead of the format's reader, which reads what comes out.
struct Inflow {
    virtual ~Inflow() = default;
    // The next block of the stream undone; 0 at its end, ARCHIVE_FATAL (with the error set
    // on `reader`) when it is damaged.
    virtual la_ssize_t next(archive *reader, const void **block) = 0;
    // What is left, read to the end; the failure when the stream does not end whole.
    virtual std::optional<QString> drain() = 0;

    static la_ssize_t read(archive *reader, void *data, const void **block)
    {
        return static_cast<Inflow *>(data)->next(reader, block);
    }
};

namespace {

// gzip through zlib, which checks every member's CRC and length at its end, and says when
// the file ends inside a member.
class GzipInflow final : public Inflow {
public:
    explicit GzipInflow(gzFile file) : m_file(file) { gzbuffer(m_file, kBlock); }
    ~GzipInflow() override { gzclose_r(m_file); }

    la_ssize_t next(archive *reader, const void **block) override
    {
        const std::optional<QString> failure = read();
        if (failure) {
            libarchive().archive_set_error(reader, EIO, "%s", failure->toUtf8().constData());
            return ARCHIVE_FATAL;
        }
        *block = m_buffer.get();
        return m_count;
    }
    std::optional<QString> drain() override
    {
        for (;;) {
            if (const std::optional<QString> failure = read())
                return failure;
            if (m_count == 0)
                return std::nullopt;
        }
    }

private:
    std::optional<QString> read()
    {
        const int count = gzread(m_file, m_buffer.get(), unsigned(kBlock));
        int error = Z_OK;
        const char *text = gzerror(m_file, &error);
        if (count < 0 || (error != Z_OK && error != Z_STREAM_END)) {
            m_count = 0;
            return QString::fromUtf8(text ? text : "");
        }
        m_count = count;
        return std::nullopt;
    }

    gzFile m_file;
    std::unique_ptr<char[]> m_buffer = std::make_unique<char[]>(kBlock);
    int m_count = 0;
};

// Any other compression (xz, bzip2, zstd …) undone by a libarchive handle of its own that
// reads the stream as raw data: the decoders check what their formats carry.
class RawInflow final : public Inflow {
public:
    explicit RawInflow(archive *outer) : m_outer(outer) {}
    ~RawInflow() override { libarchive().archive_read_free(m_outer); }

    la_ssize_t next(archive *reader, const void **block) override
    {
        size_t size = 0;
        la_int64_t offset = 0;
        const int status = libarchive().archive_read_data_block(m_outer, block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return 0;
        if (!dataOk(status)) {
            libarchive().archive_set_error(reader, EIO, "%s", errorText(m_outer).toUtf8().constData());
            return ARCHIVE_FATAL;
        }
        return la_ssize_t(size);
    }
    std::optional<QString> drain() override
    {
        for (;;) {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int status = libarchive().archive_read_data_block(m_outer, &block, &size, &offset);
            if (status == ARCHIVE_EOF)
                return std::nullopt;
            if (!dataOk(status))
                return errorText(m_outer);
        }
    }

private:
    archive *m_outer;
};

bool startsGzip(const Source &source)
{
    unsigned char magic[2] = {0, 0};
    return ::pread(source.fd, magic, 2, 0) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

// The compression ahead of the format, when the file has one; none for a plain archive
// (or a failure to tell, which leaves it to the format's reader to say).
std::shared_ptr<Inflow> inflowOf(const std::shared_ptr<Source> &source)
{
    if (startsGzip(*source)) {
        // zlib reads from the descriptor's offset, which pread never moves.
        const int fd = ::dup(source->fd);
        if (fd < 0)
            return nullptr;
        gzFile file = gzdopen(fd, "rb");
        if (!file) {
            ::close(fd);
            return nullptr;
        }
        return std::make_shared<GzipInflow>(file);
    }
    archive *outer = libarchive().archive_read_new();
    if (!outer)
        return nullptr;
    libarchive().archive_read_support_filter_all(outer);
    libarchive().archive_read_support_format_raw(outer);
    libarchive().archive_read_set_callback_data(outer, source.get());
    libarchive().archive_read_set_read_callback(outer, &Source::read);
    libarchive().archive_read_set_skip_callback(outer, &Source::skip);
    archive_entry *entry = nullptr;
    if (libarchive().archive_read_open1(outer) != ARCHIVE_OK || libarchive().archive_filter_count(outer) < 2
        || libarchive().archive_read_next_header(outer, &entry) != ARCHIVE_OK) {
        libarchive().archive_read_free(outer);
        source->offset = 0;
        source->block = kBlock;
        return nullptr;
    }
    return std::make_shared<RawInflow>(outer);
}

}

void ReadFree::operator()(archive *handle) const
{
    libarchive().archive_read_free(handle);
}

Archive::Result<Reader> open(const QString &path, Ends ends)
{
    // The first read opens libarchive; every later call goes through what opened here.
    if (unavailable().load() || !ArchiveLibrary::opened())
        return Archive::Failure::of(Archive::Failure::Kind::unavailable);
    // Only a regular file is read: opened without blocking, so a FIFO or device named like
    // an archive never holds the reader, then looked at before anything is read.
    auto source = std::make_shared<Source>();
    source->fd = ::open(PathText::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (source->fd < 0)
        return Archive::Failure::unreadable(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status;
    if (::fstat(source->fd, &status) != 0 || !S_ISREG(status.st_mode))
        return Archive::Failure::unreadable({});
    ::fcntl(source->fd, F_SETFL, ::fcntl(source->fd, F_GETFL) & ~O_NONBLOCK);
    source->size = status.st_size;
    std::shared_ptr<Inflow> inflow = ends == Ends::checked ? inflowOf(source) : nullptr;
    Reader handle(libarchive().archive_read_new(), ReadFree{source, inflow});
    if (!handle)
        return Archive::Failure::of(Archive::Failure::Kind::unavailable);
    libarchive().archive_read_support_filter_all(handle.get());
    libarchive().archive_read_support_format_all(handle.get());
    if (inflow) {
        libarchive().archive_read_set_callback_data(handle.get(), inflow.get());
        libarchive().archive_read_set_read_callback(handle.get(), &Inflow::read);
    } else {
        libarchive().archive_read_set_callback_data(handle.get(), source.get());
        libarchive().archive_read_set_read_callback(handle.get(), &Source::read);
        libarchive().archive_read_set_skip_callback(handle.get(), &Source::skip);
        libarchive().archive_read_set_seek_callback(handle.get(), &Source::seek);
    }
    if (!ok(libarchive().archive_read_open1(handle.get())))
        return Archive::Failure::unreadable(errorText(handle.get()));
    return handle;
}

std::optional<Archive::Failure> finish(const Reader &reader)
{
    if (!reader.get_deleter().inflow)
        return std::nullopt;
    if (const std::optional<QString> failure = reader.get_deleter().inflow->drain())
        return Archive::Failure::unreadable(*failure);
    return std::nullopt;
}

Archive::Result<std::optional<Header>> nextHeader(archive *handle)
{
    archive_entry *raw = nullptr;
    const int status = libarchive().archive_read_next_header(handle, &raw);
    if (status == ARCHIVE_EOF)
        return std::optional<Header>();
    if (!headerOk(status) || !raw)
        return Archive::Failure::unreadable(errorText(handle));
    Header entry;
    entry.raw = raw;
    // The entry's own bytes (the program runs in a UTF-8 locale): a byte that is not UTF-8
    // is kept by PathText, so two names differing only there stay two. The library's UTF-8
    // only when it has no bytes to give, which spares a conversion per entry.
    if (const char *plain = libarchive().archive_entry_pathname(raw)) {
        entry.path = PathText::decode(plain, qsizetype(std::strlen(plain)));
    } else {
        const char *utf8 = libarchive().archive_entry_pathname_utf8(raw);
        entry.path = utf8 ? QString::fromUtf8(utf8) : QString();
    }
    switch (libarchive().archive_entry_filetype(raw) & 0xF000) {
    case 0x8000: entry.kind = HeaderKind::file; break;
    case 0x4000: entry.kind = HeaderKind::folder; break;
    case 0: entry.kind = entry.path.endsWith(QLatin1Char('/')) ? HeaderKind::folder : HeaderKind::other; break;
    default: entry.kind = HeaderKind::other; break;
    }
    // A hard link is a file whose type the archive does not give (a tar stores only the link).
    if (const char *linked = libarchive().archive_entry_hardlink(raw)) {
        entry.hardlink = PathText::decode(linked, qsizetype(std::strlen(linked)));
        entry.kind = HeaderKind::file;
    }
    if (libarchive().archive_entry_size_is_set(raw))
        entry.size = libarchive().archive_entry_size(raw);
    if (libarchive().archive_entry_mtime_is_set(raw))
        entry.seconds = libarchive().archive_entry_mtime(raw);
    entry.isLocked = libarchive().archive_entry_is_encrypted(raw) != 0;
    return std::optional<Header>(std::move(entry));
}

Archive::Failure dataFailure(archive *handle)
{
    const QString text = errorText(handle);
    if (text.contains(QLatin1String("passphrase"), Qt::CaseInsensitive))
        return Archive::Failure::of(Archive::Failure::Kind::locked);
    return Archive::Failure::unreadable(text);
}

RawHeader rawHeader(archive_entry *raw)
{
    RawHeader entry;
    entry.path = libarchive().archive_entry_pathname(raw);
    if (!entry.path)
        entry.path = libarchive().archive_entry_pathname_utf8(raw);
    if (!entry.path)
        entry.path = "";
    entry.length = std::strlen(entry.path);
    switch (libarchive().archive_entry_filetype(raw) & 0xF000) {
    case 0x8000: entry.kind = HeaderKind::file; break;
    case 0x4000: entry.kind = HeaderKind::folder; break;
    case 0:
        entry.kind = entry.length > 0 && entry.path[entry.length - 1] == '/' ? HeaderKind::folder : HeaderKind::other;
        break;
    default: entry.kind = HeaderKind::other; break;
    }
    // A hard link is listed as the file it is (its size is the link's: unpacked, it adds none).
    if (libarchive().archive_entry_hardlink(raw))
        entry.kind = HeaderKind::file;
    if (libarchive().archive_entry_size_is_set(raw))
        entry.size = libarchive().archive_entry_size(raw);
    if (libarchive().archive_entry_mtime_is_set(raw))
        entry.seconds = libarchive().archive_entry_mtime(raw);
    entry.isLocked = libarchive().archive_entry_is_encrypted(raw) != 0;
    return entry;
}

bool bytePathParts(const char *path, size_t length, std::vector<std::string_view> &parts)
{
    parts.clear();
    size_t start = 0;
    for (size_t at = 0; at <= length; ++at) {
        if (at < length && path[at] != '/')
            continue;
        const std::string_view part(path + start, at - start);
        start = at + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "__MACOSX")
            return false;
        parts.push_back(part);
    }
    if (parts.empty())
        return false;
    const std::string_view last = parts.back();
    return !(last.substr(0, 2) == "._" || last == ".DS_Store");
}

std::optional<Archive::Failure> eachRawHeader(const QString &archivePath, const std::atomic_bool *cancel,
                                              const std::function<bool(const RawHeader &)> &visit)
{
    auto opened = open(archivePath);
    if (auto *failure = std::get_if<Archive::Failure>(&opened))
        return *failure;
    const Reader handle = std::move(std::get<Reader>(opened));
    for (;;) {
        archive_entry *raw = nullptr;
        const int status = libarchive().archive_read_next_header(handle.get(), &raw);
        if (status == ARCHIVE_EOF)
            return std::nullopt;
        if (!headerOk(status) || !raw)
            return Archive::Failure::unreadable(errorText(handle.get()));
        if (cancelled(cancel))
            return Archive::Failure::of(Archive::Failure::Kind::cancelled);
        if (!visit(rawHeader(raw)))
            return std::nullopt;
    }
}

}
