#pragma once

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>

// The phone libraries write to their sockets with plain write()s (the TLS step among them):
// a phone or daemon that hung up would end the whole program with SIGPIPE. Each call into
// them holds the signal back on its thread and drops the one it caused; the write then
// fails as any other.
class QuietPipe {
public:
    QuietPipe()
    {
        const sigset_t pipe = pipeSet();
        pthread_sigmask(SIG_BLOCK, &pipe, &m_old);
        m_wasPending = pending();
    }
    ~QuietPipe()
    {
        if (!m_wasPending && pending()) {
            const sigset_t pipe = pipeSet();
            const timespec now{};
            while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    QuietPipe(const QuietPipe &) = delete;
    QuietPipe &operator=(const QuietPipe &) = delete;

private:
    static sigset_t pipeSet()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        return set;
    }
    static bool pending()
    {
        sigset_t set;
        sigemptyset(&set);
        return sigpending(&set) == 0 && sigismember(&set, SIGPIPE) == 1;
    }
    sigset_t m_old{};
    bool m_wasPending = false;
};
