// The localhost servers scan among 500 of the user's own processes holding 20,000
// descriptors, 50 of them listening on 127.0.0.1, against `ss -ltnp` in the same run.
// The processes are sleeping children of this program, each given its own descriptors
// before it is forked; all are killed at the end (and die with this program).
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/usage/DevServers.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kChildren = 500;
constexpr int kDescriptors = 20000;
constexpr int kListeners = 50;

int listenOnLoopback(int *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

struct Children {
    std::vector<pid_t> pids;
    QSet<int> ports;
    ~Children()
    {
        for (pid_t pid : pids)
            ::kill(pid, SIGKILL);
        for (pid_t pid : pids)
            ::waitpid(pid, nullptr, 0);
    }
};

// Forks the children, each holding its share of the descriptors; the first `kListeners`
// also hold one listening socket. Only the child's share is open across its fork.
bool startChildren(Children &children)
{
    const pid_t parent = ::getpid();
    const int perChild = kDescriptors / kChildren;
    for (int c = 0; c < kChildren; ++c) {
        std::vector<int> held;
        int port = 0;
        if (c < kListeners) {
            const int fd = listenOnLoopback(&port);
            if (fd < 0)
                return false;
            held.push_back(fd);
        }
        const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (nullFd < 0)
            return false;
        while (int(held.size()) < perChild) {
            const int fd = ::dup(nullFd);
            if (fd < 0)
                return false;
            held.push_back(fd);
        }
        ::close(nullFd);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(0);
            for (;;)
                ::pause();
        }
        for (int fd : held)
            ::close(fd);
        if (pid < 0)
            return false;
        children.pids.push_back(pid);
        if (port > 0)
            children.ports.insert(port);
    }
    return true;
}

// Processor time in milliseconds of this program (`RUSAGE_SELF`) or of its reaped children.
double cpuMs(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Children children;
    if (!startChildren(children)) {
        std::printf("servers-scan: could not start %d processes with %d descriptors (ulimit -n, ulimit -u?)\n", kChildren,
                    kDescriptors);
        return 0;
    }
    const QString ss = QStandardPaths::findExecutable(QStringLiteral("ss"));
    constexpr int runs = 9;
    // Wall time and processor time: the machine may be shared, and processor time is what
    // the walk itself costs.
    std::vector<double> ours, theirs, ourCpu, theirCpu;
    int found = 0;
    for (int r = 0; r < runs; ++r) {
        QList<DevServer> servers;
        const double cpuBefore = cpuMs(RUSAGE_SELF);
        ours.push_back(BenchFixtures::timedMs([&] { servers = DevServers::scan(); }));
        ourCpu.push_back(cpuMs(RUSAGE_SELF) - cpuBefore);
        if (r == 0) {
            const QSet<pid_t> mine(children.pids.begin(), children.pids.end());
            for (const DevServer &s : servers)
                if (children.ports.contains(s.port) && mine.contains(pid_t(s.pid)))
                    ++found;
        }
        if (!ss.isEmpty()) {
            const double childBefore = cpuMs(RUSAGE_CHILDREN);
            theirs.push_back(BenchFixtures::runPeer(ss, {QStringLiteral("-ltnp")}));
            theirCpu.push_back(cpuMs(RUSAGE_CHILDREN) - childBefore);
        }
    }
    const double ourMs = median(ours), bestMs = *std::min_element(ours.begin(), ours.end());
    std::printf("servers-scan: %d processes, %d descriptors, %d listeners; %d of them found with their process\n", kChildren,
                kDescriptors, kListeners, found);
    // The walk shares its work among a few threads: its wall time depends on the machine's load.
    double load[1] = {-1};
    ::getloadavg(load, 1);
    std::printf("servers-scan: machine load %.1f (1 min) on %u processors\n", load[0], std::thread::hardware_concurrency());
    std::printf("servers-scan: scan %.1f ms (median of %d, fastest %.1f ms; goal under 50 ms), processor %.1f ms\n", ourMs, runs,
                bestMs, median(ourCpu));
    BenchReport::against(QStringLiteral("servers-scan"), ourMs, 50, QStringLiteral("ms"),
                         QStringLiteral("%1 processes, %2 descriptors, %3 listeners; median of %4").arg(kChildren).arg(kDescriptors).arg(kListeners).arg(runs));
    if (theirs.empty() || *std::min_element(theirs.begin(), theirs.end()) < 0) {
        BenchReport::skipped(QStringLiteral("servers-scan-vs-ss"), QStringLiteral("no ss program"));
        return 0;
    }
    const double theirMs = median(theirs);
    BenchReport::ratio(QStringLiteral("servers-scan-vs-ss"), ourMs, QStringLiteral("ss -ltnp"), theirMs, 1.0);
    std::printf("servers-scan: ss -ltnp %.1f ms (median of %d), processor %.1f ms; scan / ss %.2f (goal at most 1.0), "
                "processor %.2f\n",
                theirMs, runs, median(theirCpu), ourMs / theirMs, median(ourCpu) / median(theirCpu));
    return 0;
}
