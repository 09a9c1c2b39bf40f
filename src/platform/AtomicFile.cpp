#include "platform/AtomicFile.h"

#include "platform/Copier.h"
#include "platform/NameFit.h"
#include "platform/PathText.h"

#include <QUuid>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// A file of another kind (a FIFO, a device, a folder) stands at the name: never replaced.
constexpr int kNotRegular = -1;
// Links followed before a chain counts as a loop, as the kernel counts them.
constexpr int kMostLinks = 40;

std::mutex g_faultLock;
std::function<int(Step, const QString &)> g_fault;

int faultAt(Step step, const QByteArray &target)
{
    std::lock_guard lock(g_faultLock);
    return g_fault ? g_fault(step, PathText::decode(target)) : 0;
}

// Runs a system call unless the test fault answers for it; its errno on failure, else 0.
template <typename Call>
int checked(Step step, const QByteArray &target, Call call)
{
    if (const int fault = faultAt(step, target))
        return fault;
    for (;;) {
        if (call() == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray targetBytes(QByteArray path)
{
    for (int hops = 0; hops < kMostLinks; ++hops) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray link(qsizetype(status.st_size > 0 ? status.st_size : 4095) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (length <= 0 || length >= link.size())
            return path;
        link.truncate(length);
        path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
    }
    return path;
}

// Makes the missing folders of `folder` with mode 0700, as the base-folder rules ask.
int makeFolders(const QByteArray &folder)
{
    struct stat status {};
    if (::stat(folder.constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    const QByteArray parent = folderOf(folder);
    if (parent != folder && parent != ".") {
        if (const int error = makeFolders(parent))
            return error;
    }
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

int writeAll(int fd, const QByteArray &bytes, const QByteArray &target)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (const int fault = faultAt(Step::write, target))
            return fault;
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

mode_t currentUmask()
{
    // Read where the kernel shows it: setting and restoring it would race other threads'
    // new files.
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char text[4096];
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n > 0) {
            text[n] = 0;
            if (const char *at = std::strstr(text, "Umask:"))
                return mode_t(std::strtoul(at + 6, nullptr, 8));
        }
    }
    return 022;
}

class Writer {
public:
    Writer(const QByteArray &target, const QByteArray &bytes, const Options &options)
        : m_target(target), m_folder(folderOf(target)), m_name(nameOf(target)), m_bytes(bytes), m_options(options)
    {
    }
    ~Writer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_aside.isEmpty()) {
            ::unlinkat(m_dir, m_aside.constData(), 0);
            if (m_noted)
                Copier::forgetPartial(PathText::decode(m_folder + '/' + m_aside));
        }
        if (m_dir >= 0)
            ::close(m_dir);
    }

    Result run()
    {
        if (m_options.makeFolders) {
            if (const int error = makeFolders(m_folder))
                return failed(error);
        }
        m_dir = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_dir < 0)
            return failed(errno);
        struct stat old {};
        const bool existed = ::fstatat(m_dir, m_name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
        if (existed && !S_ISREG(old.st_mode))
            return failed(kNotRegular);
        if (!stillAsRead())
            return {Outcome::changed, 0, {}, false};
        if (const int error = create(existed ? std::optional<struct stat>(old) : std::nullopt))
            return failed(error);
        if (const int error = writeAll(m_fd, m_bytes, m_target))
            return failed(error);
        if (existed) {
            // The file's own mode, and its owner where the system lets a user give a file away.
            if (::fchmod(m_fd, old.st_mode & 07777) != 0)
                return failed(errno);
            if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid())
                && ::fchown(m_fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
                return failed(errno);
        }
        if (const int error = checked(Step::sync, m_target, [this] { return ::fsync(m_fd); }))
            return failed(error);
        if (!stillAsRead())
            return {Outcome::changed, 0, {}, false};
        if (const int error = place()) {
            if (error == EEXIST && m_options.unchangedSince && !*m_options.unchangedSince)
                return {Outcome::changed, 0, {}, false};
            return failed(error);
        }
        Result result{Outcome::written, 0, {}, true};
        struct stat placed {};
        if (::fstatat(m_dir, m_name.constData(), &placed, AT_SYMLINK_NOFOLLOW) == 0)
            result.stamp = FileStamp::from(placed);
        // Folders whose file system cannot sync them answer EINVAL: nothing more to wait for.
        const int folderError = checked(Step::syncFolder, m_target, [this] { return ::fsync(m_dir); });
        if (folderError != 0 && folderError != EINVAL) {
            result.outcome = Outcome::failed;
            result.error = folderError;
        }
        return result;
    }

private:
    static Result failed(int error) { return {Outcome::failed, error, {}, false}; }

    bool stillAsRead() const
    {
        if (!m_options.unchangedSince)
            return true;
        struct stat now {};
        const bool exists = ::fstatat(m_dir, m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0;
        const std::optional<FileStamp> &expected = *m_options.unchangedSince;
        if (!expected)
            return !exists;
        return exists && FileStamp::from(now) == *expected;
    }

    int create(const std::optional<struct stat> &old)
    {
        // An existing file's mode is given once the bytes are in; a new one takes the
        // caller's mode less the umask, as any new file does.
        const mode_t mode = old ? 0600 : m_options.newMode;
        // A test's EOPNOTSUPP stands for a file system without unnamed files.
        const int fault = faultAt(Step::create, m_target);
        if (fault && fault != EOPNOTSUPP)
            return fault;
        m_fd = fault ? -1 : ::openat(m_dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            m_unnamed = true;
            return 0;
        }
        const int error = fault ? fault : errno;
        if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL && error != ENOENT)
            return error;
        return createNamed(old);
    }

    // Where the file system has no unnamed files: a hidden partial name, noted so that the
    // next start removes it when a kill leaves it.
    int createNamed(const std::optional<struct stat> &old)
    {
        const QString folder = PathText::decode(m_folder);
        const QString prefix =
            Copier::partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-');
        const QString name = NameFit::fitted(
            PathText::decode(m_name), [&prefix](const QString &stem) { return prefix + stem; }, NameFit::maxBytes(folder));
        m_aside = PathText::encode(name);
        // The note is itself written through here: a notes folder without unnamed files
        // would otherwise note its note for ever.
        static thread_local bool noting = false;
        if (!noting) {
            noting = true;
            Copier::notePartial(folder + QLatin1Char('/') + name);
            noting = false;
            m_noted = true;
        }
        m_fd = ::openat(m_dir, m_aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            const int error = errno;
            Copier::forgetPartial(folder + QLatin1Char('/') + name);
            m_noted = false;
            m_aside.clear();
            return error;
        }
        if (!old && ::fchmod(m_fd, m_options.newMode & ~currentUmask()) != 0)
            return errno;
        return 0;
    }

    int place()
    {
        if (const int fault = faultAt(Step::place, m_target))
            return fault;
        if (m_unnamed) {
            // The unnamed file gets a hidden name first, as renaming is what replaces a file
            // in one step; a kill just here is all that can leave it.
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
            const QByteArray aside =
                "." + m_name.left(100) + ".quendo-new-" + QUuid::createUuid().toString(QUuid::Id128).left(12).toLatin1();
            if (::linkat(AT_FDCWD, self.constData(), m_dir, aside.constData(), AT_SYMLINK_FOLLOW) != 0)
                return errno;
            m_aside = aside;
        }
        if (const int error = closeFile())
            return error;
        const bool mustBeNew = m_options.unchangedSince && !*m_options.unchangedSince;
        if (mustBeNew) {
            if (::renameat2(m_dir, m_aside.constData(), m_dir, m_name.constData(), RENAME_NOREPLACE) != 0) {
                if (errno != EINVAL)
                    return errno;
                // A file system without no-replace renames: a link refuses a taken name.
                if (::linkat(m_dir, m_aside.constData(), m_dir, m_name.constData(), 0) != 0)
                    return errno;
                ::unlinkat(m_dir, m_aside.constData(), 0);
            }
        } else if (::renameat(m_dir, m_aside.constData(), m_dir, m_name.constData()) != 0) {
            return errno;
        }
        if (m_noted)
            Copier::forgetPartial(PathText::decode(m_folder + '/' + m_aside));
        m_noted = false;
        m_aside.clear();
        return 0;
    }

    // A network file system may report a failed write only at the close.
    int closeFile()
    {
        const int fault = faultAt(Step::close, m_target);
        const int closed = ::close(m_fd);
        const int error = closed == 0 ? 0 : errno;
        m_fd = -1;
        if (fault)
            return fault;
        return error == EINTR ? 0 : error;
    }

    QByteArray m_target;
    QByteArray m_folder;
    QByteArray m_name;
    const QByteArray &m_bytes;
    const Options &m_options;
    int m_dir = -1;
    int m_fd = -1;
    bool m_unnamed = false;
    bool m_noted = false;
    QByteArray m_aside; // the named file the bytes are in, until it takes the name
};

}

QString Result::reason() const
{
    switch (outcome) {
    case Outcome::written:
        return {};
    case Outcome::changed:
        return QStringLiteral("it was changed by another program since it was read");
    case Outcome::failed:
        break;
    }
    if (error == kNotRegular)
        return QStringLiteral("something that isn't a file is in its place");
    return QString::fromLocal8Bit(std::strerror(error ? error : EIO));
}

QString target(const QString &path)
{
    return PathText::decode(targetBytes(PathText::encode(path)));
}

Result write(const QString &path, const QByteArray &bytes, const Options &options)
{
    return Writer(targetBytes(PathText::encode(path)), bytes, options).run();
}

void setFaultForTests(std::function<int(Step, const QString &)> fault)
{
    std::lock_guard lock(g_faultLock);
    g_fault = std::move(fault);
}

}
