/*
 * Tests the finding, naming and stopping of local development servers. The first tests feed fixed
 * command lines, socket table rows and group members to the pure functions; the later ones open
 * real listening sockets, in this process or in python3 children, and expect a scan to find them.
 * A child prints its port once it is listening, and the test uses that port to pick its server out
 * of the scan. Children run until they are signalled, so each path has to end them.
 */
#include "tools/agents/DevServers.h"

#include <QDir>
#include <QHostAddress>
#include <QStandardPaths>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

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
    };
    for (const auto &c : cases)
        EXPECT_EQ(DevServers::label(QString::fromLatin1(c.exe), c.args), QString::fromLatin1(c.label)) << c.args.join(' ').toStdString();
}

TEST(DevServers, TableLinesProjectsTargetsAndTimes)
{
    // The rows carry the uid of whoever runs the test, because rows of other users are dropped;
    // the one with uid + 1 checks that.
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
        // Stops at the first wrong row, so the values below are read only for a row that was
        // rightly kept.
        ASSERT_EQ(s.has_value(), l.kept) << l.line.constData();
        if (s) {
            EXPECT_EQ(s->port, l.port);
            EXPECT_EQ(s->anyAddress, l.any);
        }
    }

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("code/site/web");
    QDir(dir.path()).mkpath("code-old");
    AgentProject code, site;
    code.folder = dir.filePath("code");
    site.folder = dir.filePath("code/site");
    DevServer server;
    server.folder = dir.filePath("code/site/web");
    // Both folders hold the server, and the deeper one wins.
    EXPECT_EQ(DevServers::projectHolding(server, {code, site})->folder, site.folder);
    // "code-old" shares its first letters with "code" but is not inside it, so no project holds
    // it.
    server.folder = dir.filePath("code-old");
    EXPECT_FALSE(DevServers::projectHolding(server, {code, site}));
    server.folder.reset();
    EXPECT_FALSE(DevServers::projectHolding(server, {code, site}));

    using DevServers::Member;
    // Members are given as pid, group and executable, and the last argument is the caller's own
    // group. The whole group is the target only in the fifth case, where node leads a group of
    // node processes. A shell as leader, a member inside an app bundle, the caller's own group 7,
    // group 1 or an unknown pid each narrow the target to the one process.
    const auto isGroup = [](const DevServers::Target &t) { return std::holds_alternative<DevServers::Group>(t); };
    EXPECT_FALSE(isGroup(DevServers::signalTarget(10, {{9, 9, "/usr/bin/zsh"}, {10, 9, "/usr/bin/node"}}, 1)));
    EXPECT_FALSE(isGroup(DevServers::signalTarget(10, {{9, 9, "/usr/bin/node"}, {10, 9, "/x/Foo.app/Contents/MacOS/Foo"}}, 1)));
    EXPECT_FALSE(isGroup(DevServers::signalTarget(10, {{10, 7, "/usr/bin/node"}}, 7)));
    EXPECT_FALSE(isGroup(DevServers::signalTarget(10, {{10, 1, "/usr/bin/node"}}, 7)));
    EXPECT_TRUE(isGroup(DevServers::signalTarget(10, {{9, 9, "/usr/bin/node"}, {10, 9, "/usr/bin/node"}}, 1)));
    EXPECT_FALSE(isGroup(DevServers::signalTarget(10, {}, 1)));

    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // Units are cut, not rounded: 3599 seconds is still "59 min", and hours run up to 47 h 59 min
    // before days take over at 48. A negative span, as after a clock change, reads like a very
    // short one.
    const struct {
        qint64 seconds;
        const char *text;
    } times[] = {{-5, "under a minute"}, {59, "under a minute"}, {60, "1 min"},     {3599, "59 min"},
                 {3600, "1 h"},          {47 * 3600 + 59 * 60, "47 h"}, {48 * 3600, "2 days"}};
    for (const auto &t : times)
        EXPECT_EQ(DevServers::runningText(start, start.addSecs(t.seconds)), QString::fromLatin1(t.text)) << t.seconds;

    // The folder alone does not settle it: under /usr/lib the java runtime counts as a user's
    // program, while systemd does not.
    const struct {
        const char *path;
        bool system;
    } executables[] = {{"/usr/bin/node", false},           {"/usr/bin/python3", false},      {"/usr/sbin/cupsd", true},
                       {"/usr/libexec/x", true},           {"/usr/lib/jvm/java-17/bin/java", false},
                       {"/usr/lib/systemd/systemd", true}, {"/opt/App.app/Contents/x", true}, {"/home/u/bin/hugo", false}};
    for (const auto &e : executables)
        EXPECT_EQ(DevServers::isSystemExecutable(QString::fromLatin1(e.path)), e.system) << e.path;
}

// Listens in this very process, so the scan has a socket whose pid and port are known for certain.
TEST(DevServers, ListenersOfThisProcessOnEveryAddress)
{
    const struct {
        QList<QHostAddress> addresses;
        bool open;
    } cases[] = {{{QHostAddress::LocalHost}, false}, {{QHostAddress::AnyIPv6}, true}, {{QHostAddress::Any}, true}};
    for (const auto &c : cases) {
        // Declared inside the loop so that the socket stays open through the scan and is closed
        // before the next case.
        QTcpServer first;
        // A machine without IPv6 has no :: to listen on.
        if (!first.listen(c.addresses[0], 0) && c.addresses[0] == QHostAddress(QHostAddress::AnyIPv6))
            continue;
        ASSERT_TRUE(first.isListening());
        const int port = first.serverPort();
        const QList<DevServer> found = DevServers::scan();
        // Matches the pid as well as the port, since other programs on the machine may be
        // listening too.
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
    // Four sockets become three servers, ordered by port and then by pid: 2999 of pid 1, the
    // merged 3000 of pid 1, and 3000 of pid 2. Sharing a port does not merge different processes.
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
    // Fills the two gaps in the script with the signal setup and, if asked, a call that makes the
    // child lead its own group. Both run before the port is printed, so once this returns true the
    // child is listening and already ignores those signals.
    bool start(const QString &ignored, bool ownGroup)
    {
        const QString script = QStringLiteral(
            "import socket,signal,sys,os,time\n"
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
    // Gives a default record when the scan finds nothing on the port; callers compare the port
    // first to catch that.
    DevServer server() const
    {
        for (const DevServer &s : DevServers::scan())
            if (s.port == port)
                return s;
        return {};
    }
    // kill sends SIGKILL, which a child cannot ignore, so even one that shrugs off SIGINT and
    // SIGTERM is gone before its QProcess is destroyed.
    ~Listener()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};
} // namespace

TEST(DevServers, StopsWithTheRightSignalsAndNeverAReusedPid)
{
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is needed for the listening children";
    // A child that ignores SIGINT must still be ended by SIGTERM. One that ignores both has to
    // survive: stop reports false and does not go on to SIGKILL.
    const struct {
        const char *ignored;
        bool stops;
    } cases[] = {{"", true},
                 {"signal.signal(signal.SIGINT, signal.SIG_IGN)", true},
                 {"signal.signal(signal.SIGINT, signal.SIG_IGN); signal.signal(signal.SIGTERM, signal.SIG_IGN)", false}};
    for (const auto &c : cases) {
        Listener child;
        // The child leads its own group here, so signals sent to that group cannot reach the test
        // program.
        ASSERT_TRUE(child.start(QString::fromLatin1(c.ignored), true));
        const DevServer server = child.server();
        ASSERT_EQ(server.port, child.port);
        EXPECT_EQ(DevServers::stop(server, 0.3), c.stops) << c.ignored;
    }
    // A pid whose start time no longer matches is not signalled.
    Listener child;
    ASSERT_TRUE(child.start(QStringLiteral("signal.signal(signal.SIGINT, signal.SIG_IGN)"), false));
    DevServer server = child.server();
    // One tick off makes the record look like that of an earlier process whose pid was taken over.
    // stop then returns true, as that server is already gone, and the child must still be running.
    server.startTicks += 1;
    EXPECT_TRUE(DevServers::stop(server, 0.3));
    EXPECT_EQ(child.process.state(), QProcess::Running);
    // Restores the real start time, so the record describes the live child again.
    server.startTicks -= 1;
    // In this program's own group it is signalled alone; the test lives on.
    EXPECT_TRUE(DevServers::groupPeers(server).isEmpty());
}

// Covers a listener whose group leader is a different process, as when a launcher starts the real
// server: the peers must name the launcher, and stopping must end both.
TEST(DevServers, AGroupLedByAnotherProgramIsNamedAndStoppedWhole)
{
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is needed for the listening children";
    // A leader in its own group (setsid) that starts a listener in the same group.
    QProcess leader;
    // setsid makes the leader's group separate from the test's, and the listener started by it
    // inherits that group. The leader reads the port from the listener's pipe and prints it on, so
    // a line arriving here means that the listener is ready.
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
    // The list leaves out the server itself, so a group of two gives one peer.
    ASSERT_EQ(peers.size(), 1) << peers.join(',').toStdString();
    // Only the beginning is compared, since the interpreter's file name may carry a version.
    EXPECT_TRUE(peers[0].startsWith("python")) << peers[0].toStdString();
    EXPECT_TRUE(DevServers::stop(server, 0.3));
    // The whole group took the signal: the leader ends too.
    EXPECT_TRUE(leader.waitForFinished(5000));
}
