/*
 * Forks twice and execs the program in the grandchild, while the caller reads a close-on-exec pipe
 * to learn the outcome. End of file stands for a successful exec; an int read from the pipe is the
 * errno of the step that failed. The middle child exits at once and is reaped here.
 */
#include "platform/DetachedProcess.h"

#include "platform/PathText.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Between fork and exec only async-signal-safe calls: everything is made before the fork.
[[noreturn]] void failChild(int report, int error)
{
    ssize_t ignored = ::write(report, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

}

bool DetachedProcess::start(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                            QString *error)
{
    // argv points into these arrays, so they are filled first and must stay unchanged until the
    // exec.
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(arguments.size()) + 1);
    bytes.push_back(PathText::encode(program));
    for (const QString &argument : arguments)
        bytes.push_back(PathText::encode(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray folder = PathText::encode(workingDirectory);

    // The exec's failure comes back through a pipe that the exec itself closes.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        // Saved first, since close() may overwrite errno.
        const int code = errno;
        ::close(report[0]);
        ::close(report[1]);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    if (child == 0) {
        // A grandchild in a session of its own, so that this program never has to reap it.
        ::close(report[0]);
        ::setsid();
        // Not being the session leader, the grandchild cannot gain a controlling terminal just by
        // opening one.
        const pid_t grandchild = ::fork();
        if (grandchild < 0)
            failChild(report[1], errno);
        if (grandchild > 0)
            ::_exit(0);
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            failChild(report[1], errno);
        const int null = ::open("/dev/null", O_RDONLY);
        // With standard input closed, open() may itself return descriptor 0, which then has to
        // stay open.
        if (null >= 0 && null != STDIN_FILENO) {
            ::dup2(null, STDIN_FILENO);
            ::close(null);
        }
        struct sigaction plain {};
        // An ignored signal and the signal mask both survive an exec, so the program would
        // otherwise inherit this one's.
        plain.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &plain, nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(argv[0], argv.data());
        failChild(report[1], errno);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int code = 0;
    ssize_t got;
    // Blocks until every write end is closed, which is why the parent closes its own first.
    while ((got = ::read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == ssize_t(sizeof code) && code != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    return true;
}
