/*
 * Carries a signal from its handler to the event loop: handle() writes a byte into one end of a
 * socket pair, and a notifier on the other end calls drain(), which runs the reaction or quits.
 * The pair and the notifier are set up before the handlers, which depend on them.
 */
#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace QuitSignals {

namespace {

int s_pair[2] = {-1, -1};
QSocketNotifier *s_notifier = nullptr;
std::function<void()> s_react;

void handle(int signal)
{
    // Only async-signal-safe calls here.
    const int saved = errno;
    const char byte = char(signal);
    // The socket does not block; if its buffer is full the byte is lost, but those already waiting
    // still wake the reader.
    [[maybe_unused]] const ssize_t written = ::write(s_pair[0], &byte, 1);
    errno = saved;
}

void drain()
{
    char bytes[16];
    bool any = false;
    while (::read(s_pair[1], bytes, sizeof bytes) > 0)
        any = true;
    if (!any)
        return;
    if (s_react)
        s_react();
    else
        QCoreApplication::quit();
}

}

void install(std::function<void()> react)
{
    s_react = std::move(react);
    // A later call only swaps the reaction.
    if (s_notifier)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, s_pair) != 0) {
        qWarning("QuitSignals: no socket pair (errno %d); signals end the program at once", errno);
        return;
    }
    s_notifier = new QSocketNotifier(s_pair[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(s_notifier, &QSocketNotifier::activated, s_notifier, [] { drain(); });
    struct sigaction action {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

}
