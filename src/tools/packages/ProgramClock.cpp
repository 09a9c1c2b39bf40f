/*
 * Works out when a package last ran from the access times of its command files.
 * PackageLastRun::read resolves the links, takes each file's times, passes over files on systems
 * that note no access, and opens a file only when it was accessed after it was last modified. One
 * script among the opened files settles the answer for the whole package; otherwise the latest
 * access of a machine-code program counts. The replaceable access check and the answers kept per
 * device are shared between threads behind one lock.
 */
#include "tools/packages/ProgramClock.h"

#include "platform/PathText.h"
#include "tools/packages/Package.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ProgramClock {

namespace {

std::mutex accessCheckLock;
std::function<bool(const QString &)> &accessCheck()
{
    static std::function<bool(const QString &)> check;
    return check;
}
// Filled only while no replacement check is set, so a test's answers never stay behind here.
QHash<dev_t, bool> &noAccessTimeDevices()
{
    static QHash<dev_t, bool> devices;
    return devices;
}

// The magic numbers of machine-code programs: ELF, then Mach-O in both byte orders and
// the universal binary in both.
constexpr unsigned char kMagics[][4] = {
    {0x7F, 0x45, 0x4C, 0x46},
    {0xCF, 0xFA, 0xED, 0xFE}, {0xCE, 0xFA, 0xED, 0xFE},
    {0xFE, 0xED, 0xFA, 0xCF}, {0xFE, 0xED, 0xFA, 0xCE},
    {0xCA, 0xFE, 0xBA, 0xBE}, {0xBE, 0xBA, 0xFE, 0xCA},
};

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1000000000LL + qint64(time.tv_nsec);
}

}

std::optional<Times> times(const QString &path)
{
    struct stat status;
    if (::stat(PathText::encode(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Times{nanoseconds(status.st_atim), nanoseconds(status.st_mtim), status.st_dev};
}

Kind isProgram(const QString &path)
{
    const QByteArray bytes = PathText::encode(path);
    // Reading the first bytes must not count as a run: with relatime a read moves the access
    // time once it is a day old, and the next scan would find every program "ran today".
    int fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOATIME);
    // O_NOATIME is refused with EPERM to a caller who neither owns the file nor has the privilege;
    // errno is looked at before another call can change it.
    if (fd < 0)
        return errno == EPERM ? Kind::untouchable : Kind::unreadable;
    unsigned char head[4];
    qsizetype got = 0;
    // A read may be interrupted or bring fewer bytes than asked for, so it goes on until four are
    // in, the file ends or an error comes.
    while (got < 4) {
        const ssize_t n = ::read(fd, head + got, size_t(4 - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got < 4)
        return Kind::unreadable;
    for (const auto &magic : kMagics)
        if (std::equal(magic, magic + 4, head))
            return Kind::program;
    return Kind::other;
}

bool neverNotesAccess(const QString &path, dev_t device)
{
    // Held while a replacement check runs, so that check must not call back into this function or
    // the setter: the mutex is not recursive.
    std::lock_guard guard(accessCheckLock);
    if (accessCheck())
        return accessCheck()(path);
    const auto known = noAccessTimeDevices().constFind(device);
    if (known != noAccessTimeDevices().cend())
        return *known;
    struct statvfs system;
    // A failed statvfs counts as "does note access", and that answer is kept for the device too.
    const bool never = ::statvfs(PathText::encode(path).constData(), &system) == 0 && (system.f_flag & ST_NOATIME);
    noAccessTimeDevices().insert(device, never);
    return never;
}

void setAccessCheckForTesting(std::function<bool(const QString &)> check)
{
    std::lock_guard guard(accessCheckLock);
    accessCheck() = std::move(check);
}

}

PackageLastRun PackageLastRun::read(const QStringList &files, const std::optional<QDateTime> &installed)
{
    QStringList paths;
    QSet<QString> seen;
    for (const QString &file : files) {
        // A link that leads nowhere is looked at as itself (and then has no status).
        char *real = ::realpath(PathText::encode(file).constData(), nullptr);
        QString path = file;
        if (real) {
            path = PathText::decode(real, qsizetype(std::strlen(real)));
            std::free(real);
        }
        if (!seen.contains(path)) {
            seen.insert(path);
            paths << path;
        }
    }
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) { return a < b; });

    int looked = 0;
    std::optional<qint64> latest;
    for (const QString &path : std::as_const(paths)) {
        const std::optional<ProgramClock::Times> times = ProgramClock::times(path);
        if (!times)
            continue;
        // Where access times never move, a file says nothing about runs.
        if (ProgramClock::neverNotesAccess(path, times->device))
            continue;
        ++looked;
        // Not read since it was written: the file counts as looked at but shows no run, and need
        // not be opened.
        if (times->accessed <= times->modified)
            continue;
        switch (ProgramClock::isProgram(path)) {
        case ProgramClock::Kind::program:
            latest = std::max(latest.value_or(times->accessed), times->accessed);
            break;
        case ProgramClock::Kind::untouchable:
            // Takes the count back, so a package with nothing but untouchable files ends as
            // unknown, not as unused since its installation.
            --looked;
            break;
        case ProgramClock::Kind::other:
        case ProgramClock::Kind::unreadable:
            return script();
        }
    }
    if (looked == 0)
        return unknown();
    if (!latest)
        return notSinceInstalled();
    // Whole milliseconds, as QDateTime counts: 1700000000123456789 ns becomes 1700000000123 ms. An
    // access before the installation is no run of this copy; one in the same millisecond is.
    const qint64 latestMs = *latest / 1000000;
    if (installed && latestMs < installed->toMSecsSinceEpoch())
        return notSinceInstalled();
    return ran(QDateTime::fromMSecsSinceEpoch(latestMs, Qt::UTC));
}
