#include "platform/Copier.h"

#include "platform/Mover.h"
#include "platform/NameFit.h"
#include "platform/PathText.h"

#include <QDir>
#include <QFile>
#include <climits>
#include <cstring>
#include <QUuid>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

struct Job {
    const Copier::Options &options;
    qint64 done = 0;

    bool cancelled() const { return options.cancelled && options.cancelled->load(); }
    void advance(qint64 bytes)
    {
        done += bytes;
        if (options.progress)
            options.progress(done);
    }
};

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

private:
    int m_fd;
};

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path) == 0 ? 0 : errno;
}

void removeTree(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode))
        ::nftw(path.constData(), removeEntry, 32, FTW_DEPTH | FTW_PHYS);
    else
        ::unlink(path.constData());
}

// Extended attributes of every namespace we may write (ACLs come as system.posix_acl_*).
// Attributes the target refuses (no permission, no support) are left behind quietly.
void copyAttributes(const QByteArray &from, const QByteArray &to, bool isLink)
{
    auto list = isLink ? ::llistxattr : ::listxattr;
    auto get = isLink ? ::lgetxattr : ::getxattr;
    auto set = isLink ? ::lsetxattr : ::setxattr;
    const ssize_t size = list(from.constData(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(size_t(size) + 1, 0);
    const ssize_t got = list(from.constData(), names.data(), names.size() - 1);
    if (got <= 0)
        return;
    std::vector<char> value;
    for (const char *name = names.data(); name < names.data() + got; name += strlen(name) + 1) {
        const ssize_t length = get(from.constData(), name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(size_t(length) + 1);
        const ssize_t read = get(from.constData(), name, value.data(), size_t(length));
        if (read < 0)
            continue;
        set(to.constData(), name, value.data(), size_t(read), 0);
    }
}

void copyOwnerModeTimes(const QByteArray &to, const struct stat &status, bool isLink)
{
    ::lchown(to.constData(), status.st_uid, status.st_gid); // EPERM when not ours to give: ignored
    if (!isLink)
        ::chmod(to.constData(), status.st_mode & 07777);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(AT_FDCWD, to.constData(), times, isLink ? AT_SYMLINK_NOFOLLOW : 0);
}

int copyData(int in, int out, qint64 size, Job &job)
{
    if (::ioctl(out, FICLONE, in) == 0) {
        job.advance(size);
        return 0;
    }
    bool useRange = true;
    for (;;) {
        if (job.cancelled())
            return ECANCELED;
        if (useRange) {
            const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(Copier::kChunk), 0);
            if (copied > 0) {
                job.advance(copied);
                continue;
            }
            if (copied == 0)
                return 0;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
                return errno;
            // Not offered between these files: plain reads and writes from where we are.
            useRange = false;
        }
        static thread_local std::vector<char> buffer(size_t(1) << 20);
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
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
        job.advance(got);
    }
}

int copyEntry(const QByteArray &from, const QByteArray &to, Job &job)
{
    if (job.cancelled())
        return ECANCELED;
    struct stat status;
    if (::lstat(from.constData(), &status) != 0)
        return errno;
    if (S_ISREG(status.st_mode)) {
        Fd in(::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (in.get() < 0)
            return errno;
        Fd out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (out.get() < 0)
            return errno;
        if (const int error = copyData(in.get(), out.get(), status.st_size, job))
            return error;
        copyAttributes(from, to, false);
        copyOwnerModeTimes(to, status, false);
        return 0;
    }
    if (S_ISLNK(status.st_mode)) {
        std::vector<char> target(size_t(status.st_size > 0 ? status.st_size : PATH_MAX) + 1, 0);
        const ssize_t length = ::readlink(from.constData(), target.data(), target.size() - 1);
        if (length < 0)
            return errno;
        target[size_t(length)] = 0;
        if (::symlink(target.data(), to.constData()) != 0)
            return errno;
        copyAttributes(from, to, true);
        copyOwnerModeTimes(to, status, true);
        return 0;
    }
    if (S_ISDIR(status.st_mode)) {
        if (::mkdir(to.constData(), 0700) != 0)
            return errno;
        // Opened without following a link that took the folder's place since the lstat.
        const int folderFd = ::open(from.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folderFd < 0)
            return errno;
        DIR *stream = ::fdopendir(folderFd);
        if (!stream) {
            const int error = errno;
            ::close(folderFd);
            return error;
        }
        int error = 0;
        errno = 0;
        while (const dirent *entry = ::readdir(stream)) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            error = copyEntry(from + '/' + name, to + '/' + name, job);
            if (error)
                break;
            errno = 0;
        }
        if (!error && errno != 0)
            error = errno;
        ::closedir(stream);
        if (error)
            return error;
        copyAttributes(from, to, false);
        copyOwnerModeTimes(to, status, false); // times last: the entries changed them
        return 0;
    }
    if (S_ISFIFO(status.st_mode)) {
        if (::mkfifo(to.constData(), status.st_mode & 07777) != 0)
            return errno;
        copyOwnerModeTimes(to, status, false);
        return 0;
    }
    return EOPNOTSUPP; // devices and sockets are not copied
}

}

namespace {

// Notes of partial copies in progress, one file each: "<pid>\n<path>".
QString notesFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quendo/partials");
}

QString noteFor(const QString &partial)
{
    const QString name = partial.section(QLatin1Char('/'), -1);
    // The UUID after the prefix names the note.
    return notesFolder() + QLatin1Char('/') + name.mid(Copier::partialPrefix().size(), 36);
}

void writeNote(const QString &partial)
{
    QDir().mkpath(notesFolder());
    QFile note(noteFor(partial));
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        note.write(QByteArray::number(qint64(::getpid())) + '\n' + PathText::encode(partial));
        note.flush();
        ::fsync(note.handle());
    }
}

void forgetNote(const QString &partial)
{
    ::unlink(PathText::encode(noteFor(partial)).constData());
}

bool isRunningQuendo(qint64 pid)
{
    if (pid <= 0 || pid == ::getpid())
        return pid == ::getpid();
    char self[PATH_MAX + 1] = {0};
    char other[PATH_MAX + 1] = {0};
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    return ::readlink("/proc/self/exe", self, PATH_MAX) > 0 && ::readlink(link.constData(), other, PATH_MAX) > 0
        && std::strcmp(self, other) == 0;
}

}

int Copier::copyAside(const QString &from, const QString &to, const Options &options, QString *partialOut)
{
    const QString target = QDir::cleanPath(to);
    struct stat status;
    if (::lstat(PathText::encode(from).constData(), &status) != 0)
        return errno;
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : target.left(std::max<qsizetype>(slash, 1));
    const QString name = target.mid(slash + 1);
    // Built aside under a hidden name, then given its name without replacing anything.
    const QString prefix = partialPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('-');
    const QString partial = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
        + NameFit::fitted(name, [&](const QString &s) -> QString { return prefix + s; }, NameFit::maxBytes(folder));
    const QByteArray partialPath = PathText::encode(partial);
    writeNote(partial);
    Job job {options};
    const int error = copyEntry(PathText::encode(from), partialPath, job);
    if (error) {
        removeTree(partialPath);
        forgetNote(partial);
        return error;
    }
    if (partialOut)
        *partialOut = partial;
    return 0;
}

int Copier::place(const QString &partial, const QString &to)
{
    const int error = Mover::move(partial, QDir::cleanPath(to));
    if (error)
        removeTree(PathText::encode(partial));
    forgetNote(partial);
    return error;
}

void Copier::discard(const QString &partial)
{
    removeTree(PathText::encode(partial));
    forgetNote(partial);
}

void Copier::notePartial(const QString &partial)
{
    writeNote(partial);
}

void Copier::forgetPartial(const QString &partial)
{
    forgetNote(partial);
}

int Copier::clearLeftoverPartials()
{
    int cleared = 0;
    const QDir notes(notesFolder());
    for (const QString &entry : notes.entryList(QDir::Files | QDir::Hidden)) {
        QFile note(notes.filePath(entry));
        if (!note.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = note.read(PATH_MAX + 32);
        note.close();
        const qsizetype newline = text.indexOf('\n');
        const qint64 pid = text.left(newline).toLongLong();
        if (newline < 0 || isRunningQuendo(pid))
            continue;
        const QString partial = PathText::decode(text.mid(newline + 1));
        // Only ever a partial copy by its name, never whatever a damaged note names.
        if (QDir::isAbsolutePath(partial) && partial.section(QLatin1Char('/'), -1).startsWith(partialPrefix())) {
            struct stat status;
            if (::lstat(PathText::encode(partial).constData(), &status) == 0) {
                removeTree(PathText::encode(partial));
                ++cleared;
            }
        }
        ::unlink(PathText::encode(notes.filePath(entry)).constData());
    }
    return cleared;
}

int Copier::copy(const QString &from, const QString &to, const Options &options)
{
    const QString target = QDir::cleanPath(to);
    if (!Mover::isFree(target))
        return EEXIST;
    QString partial;
    if (const int error = copyAside(from, target, options, &partial))
        return error;
    return place(partial, target);
}
