#include "tools/usage/DevServers.h"
#include "tools/usage/DevServerStop.h"
#include "platform/Clock.h"
#include "support/Eventually.h"
#include "tools/usage/ProcessFacts.h"

#include <QDir>
#include <QHostAddress>
#include <QStandardPaths>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <arpa/inet.h>
#include <csignal>
#include <map>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

TEST(DevServers, Labels)
{
    const struct {
        const char *exe;
        QStringList args;
        const char *label;
    } cases[] = {
        {"/usr/bin/node", {"node", "/home/u/app/node_modules/.bin/vite", "--port", "5173"}, "vite 5173"},
        {"/usr/bin/node", {"node", "server/index.js"}, "server"},
        {"/usr/bin/node", {"node", "/app/node_modules/@scope/pkg/bin/cli.js"}, "pkg"},
        {"/usr/bin/node", {"node", "/app/node_modules/next/dist/bin/next", "dev"}, "next dev"},
        {"/usr/bin/node", {"node", "--inspect"}, "node"},
        {"/usr/bin/node", {"node", "app.js", "127.0.0.1:3000", "dev"}, "app dev"},
        {"/usr/bin/python3.12", {"python3", "-m", "http.server", "8000"}, "http.server"},
        {"/usr/bin/ruby", {"ruby", "bin/rails", "server"}, "rails server"},
        {"/usr/local/bin/hugo", {"hugo", "server", "-D"}, "hugo server"},
        {"/usr/local/bin/hugo", {"hugo", "--port=1313"}, "hugo"},
        {"", {"/opt/x/bun", "run", "dev"}, "run dev"},
        {"/usr/bin/python3", {"python3", "-m"}, "python3"},
        // Code given on the command line is no name: the runtime names it.
        {"/usr/bin/python3", {"python3", "-c", "import socket,time\ns=socket.socket(); s.bind(('127.0.0.1',0))"}, "python3"},
        {"/usr/bin/node", {"node", "-e", "require('http').createServer().listen(3000)"}, "node"},
        {"/usr/bin/node", {"node", "--eval=require('http').createServer().listen(3000)"}, "node"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DevServers::label(QString::fromLatin1(c.exe), c.args), QString::fromLatin1(c.label)) << c.args.join(' ').toStdString();
}

TEST(DevServers, TableLinesTargetsAndTimes)
{
    const uint uid = ::getuid();
    const QByteArray own = QByteArray::number(uid);
    const struct {
        QByteArray line;
        bool kept;
        int port;
        bool any;
    } lines[] = {
        {"  0: 0100007F:0BB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  " + own + "  0 4242 1", true, 3000, false},
        {"  1: 00000000:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  " + own + "  0 4243 1", true, 8080, true},
        {"  2: 00000000000000000000000000000000:1F91 00000000000000000000000000000000:0000 0A 0 0 0 " + own + " 0 4244", true, 8081, true},
        {"  3: 0100007F:0BB8 0100007F:D431 01 00000000:00000000 00:00000000 00000000  " + own + "  0 4245 1", false, 0, false},
        {"  4: 0100007F:0BB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  " + QByteArray::number(uid + 1) + "  0 4246 1", false, 0, false},
        {"  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode", false, 0, false},
    };
    for (const auto &l : lines) {
        const auto s = DevServers::parseTableLine(l.line, uid);
        ASSERT_EQ(s.has_value(), l.kept) << l.line.constData();
        if (s) {
            EXPECT_EQ(s->port, l.port);
            EXPECT_EQ(s->anyAddress, l.any);
        }
    }

    using DevServers::Member;
    const auto isGroup = [](const DevServers::Target &t) { return std::holds_alternative<DevServers::Group>(t); };
    EXPECT_FALSE(isGroup(DevServers::signalTarget(10, {{9, 9, "/usr/bin/zsh"}, {10, 9, "/usr/bin/node"}}, 1)));
    EXPECT_FALSE(isGroup(DevServers::signalTarget(10, {{9, 9, "/usr/bin/node"}, {10, 9, "/x/Foo.app/Contents/MacOS/Foo"}}, 1)));
    EXPECT_FALSE(isGroup(DevServers::signalTarget(10, {{10, 7, "/usr/bin/node"}}, 7)));
    EXPECT_FALSE(isGroup(DevServers::signalTarget(10, {{10, 1, "/usr/bin/node"}}, 7)));
    EXPECT_TRUE(isGroup(DevServers::signalTarget(10, {{9, 9, "/usr/bin/node"}, {10, 9, "/usr/bin/node"}}, 1)));
    EXPECT_FALSE(isGroup(DevServers::signalTarget(10, {}, 1)));

    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const struct {
        qint64 seconds;
        const char *text;
    } times[] = {{-5, "under a minute"}, {59, "under a minute"}, {60, "1 min"},     {3599, "59 min"},
                 {3600, "1 h"},          {47 * 3600 + 59 * 60, "47 h"}, {48 * 3600, "2 days"}};
    for (const auto &t : times)
        EXPECT_EQ(DevServers::runningText(start, start.addSecs(t.seconds)), QString::fromLatin1(t.text)) << t.seconds;

    const struct {
        const char *path;
        bool system;
    } executables[] = {{"/usr/bin/node", false},           {"/usr/bin/python3", false},      {"/usr/sbin/cupsd", true},
                       {"/usr/libexec/x", true},           {"/usr/lib/jvm/java-17/bin/java", false},
                       {"/usr/lib/systemd/systemd", true}, {"/opt/App.app/Contents/x", true}, {"/home/u/bin/hugo", false}};
    for (const auto &e : executables)
        EXPECT_EQ(DevServers::isSystemExecutable(QString::fromLatin1(e.path)), e.system) << e.path;
}

TEST(DevServers, ListenersOfThisProcessOnEveryAddress)
{
    const struct {
        QList<QHostAddress> addresses;
        bool open;
    } cases[] = {{{QHostAddress::LocalHost}, false}, {{QHostAddress::AnyIPv6}, true}, {{QHostAddress::Any}, true}};
    for (const auto &c : cases) {
        QTcpServer first;
        // A machine without IPv6 has no :: to listen on.
        if (!first.listen(c.addresses[0], 0) && c.addresses[0] == QHostAddress(QHostAddress::AnyIPv6))
            continue;
        ASSERT_TRUE(first.isListening());
        const int port = first.serverPort();
        const QList<DevServer> found = DevServers::scan();
        const auto it = std::find_if(found.begin(), found.end(),
                                     [&](const DevServer &s) { return s.port == port && s.pid == ::getpid(); });
        ASSERT_NE(it, found.end()) << port;
        EXPECT_EQ(it->openToNetwork, c.open) << port;
        EXPECT_GE(it->startTicks, 0);
        EXPECT_TRUE(it->started);
        const QList<ListeningSocket> mine = DevServers::listeningSockets(::getpid());
        EXPECT_TRUE(std::any_of(mine.begin(), mine.end(), [&](const ListeningSocket &s) { return s.port == port; }));
    }
    // A loopback and a wildcard socket of one process on one port are one server, open to the network.
    const QList<DevServer> merged = DevServers::servers({{1, 3000, false}, {1, 3000, true}, {2, 3000, false}, {1, 2999, false}});
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged[0].port, 2999);
    EXPECT_TRUE(merged[1].openToNetwork);
    EXPECT_EQ(merged[2].pid, 2);
}

namespace {
// A child that listens on a free port of 127.0.0.1 and ignores the given signals.
struct Listener {
    QProcess process;
    int port = 0;
    bool start(const QString &ignored, bool ownGroup)
    {
        const QString script = QStringLiteral(
            "import socket,signal,sys,os,time,ctypes\n"
            // Gone with the test program, even one that crashed: never left holding a port.
            "ctypes.CDLL(None).prctl(1, 9, 0, 0, 0)\n"
            "%1\n"
            "%2\n"
            "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen(); print(s.getsockname()[1], flush=True)\n"
            "while True: time.sleep(0.05)\n")
                                   .arg(ignored, ownGroup ? QStringLiteral("os.setpgid(0,0)") : QString());
        process.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
        if (!process.waitForStarted() || !process.waitForReadyRead(10000))
            return false;
        port = process.readLine().trimmed().toInt();
        return port > 0;
    }
    DevServer server() const
    {
        for (const DevServer &s : DevServers::scan())
            if (s.port == port)
                return s;
        return {};
    }
    ~Listener()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};
} // namespace

namespace {
// The stop as the card's Stop runs it, on a manual clock and a pool of its own.
struct StopRun {
    ManualClock clock;
    QThreadPool pool;
    QObject context;
    std::optional<bool> answer;
    StopRun() { Clock::setShared(&clock); }
    ~StopRun()
    {
        pool.waitForDone();
        Clock::setShared(nullptr);
    }
    void start(const DevServer &server)
    {
        DevServers::stopServer(server, &pool, &context, [this](bool stopped) { answer = stopped; });
    }
};

// Reads the signals the child says it took, as they come.
bool saw(Listener &child, QByteArray &heard, const char *line)
{
    heard += child.process.readAllStandardOutput();
    return heard.split('\n').contains(line);
}
} // namespace

// SIGINT first; SIGTERM to the server alone once the wait on the program's clock is over; the
// answer after the next wait; sooner when the server ends. A child says which signals it took.
TEST(DevServers, StopsWithTheRightSignalsOnTheProgramsClock)
{
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is needed for the listening children";
    const QString sayInt = QStringLiteral("signal.signal(signal.SIGINT, lambda *a: print('INT', flush=True))");
    const QString sayTerm = QStringLiteral("signal.signal(signal.SIGTERM, lambda *a: print('TERM', flush=True))");
    const struct {
        QString handlers;
        bool endsAtInt, endsAtTerm;
    } cases[] = {{QString(), true, true}, {sayInt, false, true}, {sayInt + u'\n' + sayTerm, false, false}};
    for (const auto &c : cases) {
        Listener child;
        ASSERT_TRUE(child.start(c.handlers, true));
        const DevServer server = child.server();
        ASSERT_EQ(server.port, child.port);
        StopRun run;
        QByteArray heard;
        run.start(server);
        if (c.endsAtInt) {
            // Ended by SIGINT: told at once, with no wait on the clock.
            ASSERT_EVENTUALLY(run.answer.has_value());
            EXPECT_TRUE(*run.answer);
            continue;
        }
        ASSERT_EVENTUALLY(saw(child, heard, "INT") && run.clock.pendingCount() == 1);
        EXPECT_FALSE(run.answer);
        run.clock.advance(DevServers::Stop::kInterruptSeconds);
        if (c.endsAtTerm) {
            ASSERT_EVENTUALLY(run.answer.has_value());
            EXPECT_TRUE(*run.answer);
            continue;
        }
        ASSERT_EVENTUALLY(saw(child, heard, "TERM") && run.clock.pendingCount() == 1);
        EXPECT_FALSE(run.answer);
        run.clock.advance(DevServers::Stop::kTerminateSeconds);
        ASSERT_EVENTUALLY(run.answer.has_value());
        EXPECT_FALSE(*run.answer) << "it still listens";
    }
}

// A pid whose start time no longer matches the scan's names another process now: it is never
// signalled (a later SIGUSR1 is the first signal the child hears), and a stop of an ended
// process signals nothing.
TEST(DevServers, AReusedPidIsNeverSignalled)
{
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is needed for the listening children";
    Listener child;
    ASSERT_TRUE(child.start(QStringLiteral("signal.signal(signal.SIGINT, lambda *a: print('INT', flush=True))\n"
                                           "signal.signal(signal.SIGUSR1, lambda *a: print('USR1', flush=True))"),
                            false));
    DevServer server = child.server();
    ASSERT_EQ(server.port, child.port);
    server.startTicks += 1;
    EXPECT_FALSE(DevServers::Stop::begin(server));
    StopRun run;
    run.start(server);
    ASSERT_EVENTUALLY(run.answer.has_value());
    EXPECT_TRUE(*run.answer);
    ::kill(pid_t(server.pid), SIGUSR1);
    QByteArray heard;
    ASSERT_EVENTUALLY(saw(child, heard, "USR1"));
    EXPECT_FALSE(heard.split('\n').contains("INT"));
    server.startTicks -= 1;
    // In this program's own group it is signalled alone; the test lives on.
    EXPECT_TRUE(DevServers::groupPeers(server).isEmpty());
    // Once the process has ended, its pidfd signals nothing more, whatever has its pid now.
    const std::unique_ptr<DevServers::Stop> stop = DevServers::Stop::begin(server);
    ASSERT_TRUE(stop);
    ASSERT_EVENTUALLY(saw(child, heard, "INT"));
    child.process.kill();
    ASSERT_TRUE(child.process.waitForFinished(5000));
    EXPECT_TRUE(stop->done());
    stop->force();
}

TEST(DevServers, AGroupLedByAnotherProgramIsNamedAndStoppedWhole)
{
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is needed for the listening children";
    // A leader in its own group (setsid) that starts a listener in the same group.
    QProcess leader;
    leader.start(QStringLiteral("setsid"),
                 {QStringLiteral("python3"), QStringLiteral("-c"),
                  QStringLiteral("import subprocess,sys,time\n"
                                 "p=subprocess.Popen([sys.executable,'-c',\"import socket,time\\n"
                                 "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen(); print(s.getsockname()[1], flush=True)\\n"
                                 "while True: time.sleep(0.05)\"], stdout=subprocess.PIPE)\n"
                                 "print(p.stdout.readline().decode().strip(), flush=True)\n"
                                 "while True: time.sleep(0.05)\n")});
    ASSERT_TRUE(leader.waitForStarted());
    ASSERT_TRUE(leader.waitForReadyRead(10000));
    const int port = leader.readLine().trimmed().toInt();
    DevServer server;
    for (const DevServer &s : DevServers::scan())
        if (s.port == port)
            server = s;
    ASSERT_EQ(server.port, port);
    const QStringList peers = DevServers::groupPeers(server);
    ASSERT_EQ(peers.size(), 1) << peers.join(',').toStdString();
    EXPECT_TRUE(peers[0].startsWith("python")) << peers[0].toStdString();
    EXPECT_TRUE(DevServers::Stop::begin(server));
    // The whole group took the signal: the leader ends too.
    EXPECT_TRUE(leader.waitForFinished(5000));
}

namespace {
// A TCP socket bound to port 0 of `address` (IPv4 or IPv6 text), listening unless `udp`;
// -1 when the machine has no such address.
int boundSocket(const char *address, int *port, bool udp = false)
{
    sockaddr_storage storage{};
    socklen_t size = 0;
    auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
    if (::inet_pton(AF_INET, address, &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        size = sizeof *v4;
    } else if (::inet_pton(AF_INET6, address, &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        size = sizeof *v6;
    } else {
        return -1;
    }
    const int fd = ::socket(storage.ss_family, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&storage), size) != 0 || (!udp && ::listen(fd, 4) != 0)
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &size) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(storage.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
    return fd;
}

quint64 inodeOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? quint64(st.st_ino) : 0;
}

// Sleeping children of this test; each keeps only the listeners it was given. All are
// killed and reaped at the end.
struct Holders {
    std::vector<pid_t> pids;
    int ready[2] = {-1, -1};
    Holders() { (void)::pipe2(ready, O_CLOEXEC); }
    ~Holders()
    {
        for (pid_t pid : pids)
            ::kill(pid, SIGKILL);
        for (pid_t pid : pids)
            ::waitpid(pid, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    // A child that closes every one of `listeners` but those in `kept`, then says so.
    pid_t start(const std::vector<int> &listeners, const std::vector<int> &kept)
    {
        if (ready[0] < 0)
            return -1;
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(0);
            for (int fd : listeners)
                if (std::find(kept.begin(), kept.end(), fd) == kept.end())
                    ::close(fd);
            const char done = 1;
            (void)::write(ready[1], &done, 1);
            for (;;)
                ::pause();
        }
        if (pid > 0)
            pids.push_back(pid);
        return pid;
    }
    // Every child started has closed what it does not keep.
    bool allReady()
    {
        for (size_t told = 0; told < pids.size();) {
            pollfd wait{ready[0], POLLIN, 0};
            char done[64];
            if (::poll(&wait, 1, 30000) != 1)
                return false;
            const ssize_t n = ::read(ready[0], done, std::min(sizeof done, pids.size() - told));
            if (n <= 0)
                return false;
            told += size_t(n);
        }
        return true;
    }
};
} // namespace

TEST(DevServers, BothTablesGiveTheSameListenersAndNothingElse)
{
    const uint uid = ::getuid();
    const struct {
        const char *address;
        bool any;
    } listeners[] = {{"127.0.0.1", false}, {"0.0.0.0", true}, {"::1", false}, {"::", true}};
    std::vector<int> open;
    std::map<quint64, DevServers::TableSocket> expected;
    for (const auto &l : listeners) {
        int port = 0;
        const int fd = boundSocket(l.address, &port);
        // A machine without IPv6 has no ::1 or :: to listen on.
        if (fd < 0 && std::string(l.address).find(':') != std::string::npos)
            continue;
        ASSERT_GE(fd, 0) << l.address;
        open.push_back(fd);
        expected[inodeOf(fd)] = DevServers::TableSocket{inodeOf(fd), port, l.any};
    }
    // Neither a UDP socket nor either end of an open connection is a listener.
    int udpPort = 0, port = 0;
    const int udp = boundSocket("127.0.0.1", &udpPort, true);
    const int listener = boundSocket("127.0.0.1", &port);
    ASSERT_GE(udp, 0);
    ASSERT_GE(listener, 0);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    const int server = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);
    open.insert(open.end(), {udp, listener, client, server});

    const QHash<quint64, DevServers::TableSocket> fromProc = DevServers::procTable(uid);
    const auto fromKernel = DevServers::diagnosticsTable(uid);
    ASSERT_TRUE(fromKernel) << "the kernel's socket diagnostics did not answer";
    for (const auto &[inode, socket] : expected) {
        EXPECT_EQ(fromProc.value(inode), socket) << socket.port;
        EXPECT_EQ(fromKernel->value(inode), socket) << socket.port;
    }
    EXPECT_TRUE(fromProc.contains(inodeOf(listener)));
    EXPECT_TRUE(fromKernel->contains(inodeOf(listener)));
    for (const int fd : {udp, client, server}) {
        EXPECT_FALSE(fromProc.contains(inodeOf(fd)));
        EXPECT_FALSE(fromKernel->contains(inodeOf(fd)));
    }
    for (int fd : open)
        ::close(fd);
}

TEST(DevServers, EveryHolderAmongManyProcessesIsListedWithItsOwnPid)
{
    // 40 children among the user's other processes, the scan's threads sharing them out: every
    // eighth child has a listener of its own, one socket is shared by a child and two forked
    // after it (as a server shares its socket with its workers), and one child has a wildcard
    // listener besides its own.
    constexpr int children = 40;
    std::vector<int> listeners;
    std::map<int, int> listenerOf;         // child -> its own listener
    std::map<int, int> ports;              // listener -> port
    const auto add = [&](const char *address) {
        int port = 0;
        const int fd = boundSocket(address, &port);
        if (fd >= 0) {
            listeners.push_back(fd);
            ports[fd] = port;
        }
        return fd;
    };
    for (int c = 0; c < children; c += 8)
        ASSERT_GE(listenerOf[c] = add("127.0.0.1"), 0);
    const int shared = add("127.0.0.1");
    const int wildcard = add("0.0.0.0");
    ASSERT_GE(shared, 0);
    ASSERT_GE(wildcard, 0);
    const std::set<int> sharing{3, 4, 37};
    constexpr int wildcardChild = 16;

    Holders holders;
    std::map<int, std::set<qint64>> expected; // port -> pids
    std::map<int, bool> open;                 // port -> open to the network
    for (int c = 0; c < children; ++c) {
        std::vector<int> kept;
        if (listenerOf.count(c))
            kept.push_back(listenerOf[c]);
        if (sharing.count(c))
            kept.push_back(shared);
        if (c == wildcardChild)
            kept.push_back(wildcard);
        const pid_t pid = holders.start(listeners, kept);
        ASSERT_GT(pid, 0);
        for (int fd : kept) {
            expected[ports[fd]].insert(pid);
            open[ports[fd]] = fd == wildcard;
        }
    }
    for (int fd : listeners)
        ::close(fd);
    ASSERT_TRUE(holders.allReady());

    std::map<int, std::set<qint64>> found;
    for (const DevServer &s : DevServers::scan()) {
        if (!expected.count(s.port))
            continue;
        found[s.port].insert(s.pid);
        EXPECT_EQ(s.openToNetwork, open[s.port]) << s.port;
        EXPECT_EQ(s.startTicks, DevServers::startTicks(s.pid)) << s.pid;
        EXPECT_EQ(s.started, ProcessFacts::startDate(s.pid)) << s.pid;
        EXPECT_EQ(s.folder, ProcessFacts::workingFolder(s.pid)) << s.pid;
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(found[ports[shared]].size(), 3u);
}
