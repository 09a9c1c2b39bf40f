/*
 * Hands Exiv2 a picture as an already opened descriptor wrapped in a BasicIo of this code's own.
 * The constructor sets the library up, opens the path, checks the descriptor's type and size, then
 * lets ImageFactory pick a format and read the metadata through the wrapper. A failure along the
 * way leaves m_image empty, which is what image() reports. The descriptor belongs to the
 * constructor until the wrapper is built and to the wrapper's destructor afterwards.
 */
#include "exif/PictureMetadata.h"

#include "platform/PathText.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The XMP toolkit registers namespaces while it parses; with this lock it does so one
// thread at a time.
std::mutex &pictureMetadataXmpMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Exiv2 calls this with true before and false after its XMP work; the unused pointer is the
// nullptr handed to initialize in setUp.
void pictureMetadataLockXmp(void *, bool lock)
{
    if (lock)
        pictureMetadataXmpMutex().lock();
    else
        pictureMetadataXmpMutex().unlock();
}

// Exiv2's reading side over an open descriptor: positioned reads of a file of a known size,
// never written. A whole-file view (what some formats ask for) is read into memory.
class pictureMetadataDescriptorIo : public Exiv2::BasicIo {
public:
    // Takes over `fd`: the destructor closes it, so the caller must not.
    pictureMetadataDescriptorIo(int fd, long size, std::string path) : m_fd(fd), m_size(size), m_path(std::move(path)) {}
    ~pictureMetadataDescriptorIo() override { ::close(m_fd); }

    int open() override
    {
        m_at = 0;
        m_eof = false;
        return 0;
    }
    // Keeps the descriptor, since Exiv2 may open and close an io several times over its life;
    // open() merely rewinds.
    int close() override { return 0; }
    long write(const Exiv2::byte *, long) override { return 0; }
    long write(Exiv2::BasicIo &) override { return 0; }
    int putb(Exiv2::byte) override { return EOF; }
    Exiv2::DataBuf read(long count) override
    {
        // Cut to what is left before allocating: at position 90 of 100, a request for 30 gets a
        // 10-byte buffer, and a negative count gets an empty one.
        Exiv2::DataBuf buffer(std::max(0L, std::min(count, m_size - m_at)));
        const long got = read(buffer.pData_, buffer.size_);
        if (got < 0)
            return Exiv2::DataBuf();
        buffer.size_ = got;
        return buffer;
    }
    long read(Exiv2::byte *into, long count) override
    {
        long done = 0;
        const long wanted = std::max(0L, std::min(count, m_size - m_at));
        while (done < wanted) {
            // pread takes its offset from m_at, so the descriptor's own position plays no part. It
            // may return less than asked, hence the loop.
            const ssize_t n = ::pread(m_fd, into + done, std::size_t(wanted - done), off_t(m_at + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_error = errno;
                break;
            }
            // The file shrank after its size was taken; without this stop the loop would spin on
            // zero-byte reads.
            if (n == 0)
                break;
            done += long(n);
        }
        m_at += done;
        // Measured against the request, not the clamped amount: asking for 30 bytes at 90 of 100
        // returns 10 and sets the flag.
        m_eof = done < count;
        return done;
    }
    int getb() override
    {
        Exiv2::byte one = 0;
        return read(&one, 1) == 1 ? int(one) : EOF;
    }
    void transfer(Exiv2::BasicIo &) override { throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "transfer"); }
    int seek(long offset, Position from) override
    {
        const long base = from == beg ? 0 : from == cur ? m_at : m_size;
        const long to = base + offset;
        // Standing exactly at the end is allowed. A refused seek leaves the position and the end
        // flag as they were.
        if (to < 0 || to > m_size)
            return 1;
        m_at = to;
        m_eof = false;
        return 0;
    }
    Exiv2::byte *mmap(bool writeable) override
    {
        if (writeable)
            return nullptr;
        if (!m_whole) {
            m_whole.reset(new Exiv2::byte[std::size_t(std::max(1L, m_size))]);
            // read() starts at m_at and moves it, so the position is put back afterwards and
            // taking a view does not disturb sequential reading.
            const long at = m_at;
            m_at = 0;
            const long got = read(m_whole.get(), m_size);
            m_at = at;
            m_eof = false;
            // A short read would leave uninitialised bytes at the end of the block, so no view is
            // given at all.
            if (got != m_size) {
                m_whole.reset();
                return nullptr;
            }
        }
        return m_whole.get();
    }
    int munmap() override
    {
        m_whole.reset();
        return 0;
    }
    long tell() const override { return m_at; }
    size_t size() const override { return std::size_t(m_size); }
    bool isopen() const override { return true; }
    int error() const override { return m_error; }
    bool eof() const override { return m_eof; }
    std::string path() const override { return m_path; }

private:
    const int m_fd;
    const long m_size;
    const std::string m_path;
    long m_at = 0;
    bool m_eof = false;
    int m_error = 0;
    std::unique_ptr<Exiv2::byte[]> m_whole;
};

}

void PictureMetadata::setUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(pictureMetadataLockXmp, nullptr); // once, before any thread reads XMP
#if defined(EXV_ENABLE_BMFF) && EXIV2_TEST_VERSION(0, 27, 4)
        Exiv2::enableBMFF(true); // HEIC and AVIF pictures
#endif
    });
}

PictureMetadata::PictureMetadata(const QString &path, qint64 cap)
{
    setUp();
    const QByteArray bytes = PathText::encode(path);
    // O_NONBLOCK: a FIFO put in the file's place cannot hold the reader.
    const int fd = RegularFile::openQuietly(bytes, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat status;
    // Checked on the open descriptor rather than the path, so the answer is about the very file
    // that will be read. Empty files are turned away too.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 || status.st_size > cap) {
        ::close(fd);
        return;
    }
    try {
        // The wrapper now owns `fd` and open() takes the wrapper over, which is why the catch
        // below closes nothing.
        Exiv2::BasicIo::AutoPtr io(new pictureMetadataDescriptorIo(fd, long(status.st_size), bytes.toStdString()));
        m_image = Exiv2::ImageFactory::open(io);
        if (m_image.get())
            m_image->readMetadata();
    } catch (...) {
        // Drops an image that opened but failed while its metadata was read, so callers get none
        // instead of a half-read one.
        m_image.reset();
    }
}

PictureMetadata::~PictureMetadata() = default;
