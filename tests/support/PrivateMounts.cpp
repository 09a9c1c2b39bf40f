/*
 * Forks a child, gives it a mount namespace and runs the test's body there, while the parent waits
 * and turns the child's status into a result. The exit code kUnavailable is kept for a child that
 * could not get its namespaces, and becomes an empty optional.
 */
#include "PrivateMounts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The exit code of a child that found no namespaces to use.
constexpr int kUnavailable = 77;

// Opens without O_CREAT and writes in one call: the kernel takes an id map only as a single write.
bool writeFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

bool enterNamespaces()
{
    // Read before unshare(): in a new user namespace without a map these calls return the overflow
    // ids.
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (user == 0)
        return ::unshare(CLONE_NEWNS) == 0;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // An unprivileged process may write gid_map only after setgroups is denied.
    writeFile("/proc/self/setgroups", "deny");
    return writeFile("/proc/self/uid_map", "0 " + QByteArray::number(user) + " 1\n")
        && writeFile("/proc/self/gid_map", "0 " + QByteArray::number(group) + " 1\n");
}

}

std::optional<int> PrivateMounts::run(const std::function<int()> &body)
{
    // Text still buffered at the fork would be printed by both processes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        // Without MS_PRIVATE, mounts made under a shared root could spread back to the machine.
        if (!enterNamespaces() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kUnavailable);
        const int code = body();
        // _exit() flushes no stdio buffers. A body that itself returns 77 is reported as 1, so it
        // is not mistaken for a skip.
        std::fflush(nullptr);
        ::_exit(code == kUnavailable ? 1 : code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // As shells do: a child killed by signal 9 gives 137.
    if (!WIFEXITED(status))
        return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WEXITSTATUS(status) == kUnavailable)
        return std::nullopt;
    return WEXITSTATUS(status);
}

bool PrivateMounts::tmpfs(const QByteArray &at, qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("quendo-test", at.constData(), "tmpfs", 0, options.constData()) == 0)
        return true;
    std::fprintf(stderr, "tmpfs at %s: %s\n", at.constData(), std::strerror(errno));
    return false;
}

bool PrivateMounts::bind(const QByteArray &from, const QByteArray &at)
{
    if (::mount(from.constData(), at.constData(), nullptr, MS_BIND, nullptr) == 0)
        return true;
    std::fprintf(stderr, "bind %s at %s: %s\n", from.constData(), at.constData(), std::strerror(errno));
    return false;
}
