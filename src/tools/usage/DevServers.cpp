/*
 * Finds the user's processes that listen on TCP ports, describes them and signals them to stop. A
 * scan joins two views by socket inode: the kernel's table of listeners, from netlink or else
 * /proc/net, and the descriptor links of each process. The servers function merges the matches by
 * pid and port and adds name, folder and start time. The start ticks it records are what Stop
 * later checks, since a pid alone may by then name another process. Stop::begin sends the first
 * signal, done tells whether the server went, and force sends the stronger signal.
 */
#include "tools/usage/DevServers.h"

#include "tools/usage/ProcessFacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

namespace DevServers {
namespace {
// A file that cannot be opened gives the same empty bytes as an empty one; the parsers find
// nothing in either.
QByteArray readSmall(const char *path, qint64 cap)
{
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return f.read(cap);
}

// A process that has just ended fails the stat and counts as not owned. With an absolute pidName
// the proc descriptor is ignored, which is how scan calls it.
bool ownedBy(int proc, const char *pidName, uid_t uid)
{
    struct stat st;
    return ::fstatat(proc, pidName, &st, 0) == 0 && st.st_uid == uid;
}

// The processes in /proc, in its order; only the user's when `ownOnly`.
QList<qint64> procPids(bool ownOnly)
{
    QList<qint64> pids;
    DIR *dir = ::opendir("/proc");
    if (!dir)
        return pids;
    const uid_t uid = ::getuid();
    while (dirent *e = ::readdir(dir)) {
        char *end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        // Only names that are numbers throughout are processes: "1234" passes, "self" reads as 0
        // and is skipped.
        if (pid <= 0 || *end != '\0')
            continue;
        if (!ownOnly || ownedBy(::dirfd(dir), e->d_name, uid))
            pids << pid;
    }
    ::closedir(dir);
    return pids;
}

QList<qint64> ownPids() { return procPids(true); }

// One family's listening TCP sockets of `uid` into `table`; false when the kernel refused
// or did not answer.
bool dumpListeners(int fd, int family, uint uid, QHash<quint64, TableSocket> *table)
{
    // Header and request go out as one block, so they must stay adjacent; the fields not set below
    // stay zero.
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    // Both families are asked over the same descriptor. The family as sequence number tells their
    // answers apart, so a late message of the first dump is not taken for one of the second.
    message.header.nlmsg_seq = quint32(family);
    message.request.sdiag_family = quint8(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    // A bit mask with one bit per TCP state: TCP_LISTEN is 10, so this is bit 10 alone.
    message.request.idiag_states = 1u << TCP_LISTEN;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) != sizeof message)
        return false;
    // Aligned because the bytes are read through nlmsghdr pointers.
    alignas(nlmsghdr) char buffer[32768];
    for (;;) {
        sockaddr_nl from{};
        iovec io{buffer, sizeof buffer};
        msghdr received{};
        received.msg_name = &from;
        received.msg_namelen = sizeof from;
        received.msg_iov = &io;
        received.msg_iovlen = 1;
        const ssize_t n = ::recvmsg(fd, &received, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A cut answer would drop listeners unseen: the caller falls back to the tables.
        if (n <= 0 || (received.msg_flags & MSG_TRUNC))
            return false;
        if (from.nl_pid != 0) // only the kernel's answers count
            continue;
        int left = int(n);
        for (auto *h = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_seq != quint32(family))
                continue;
            // The dump spans many messages and this one ends it. It may carry a status, negative
            // when the dump failed; without one the dump counts as complete.
            if (h->nlmsg_type == NLMSG_DONE) {
                int status = 0;
                if (h->nlmsg_len >= NLMSG_LENGTH(sizeof status))
                    std::memcpy(&status, NLMSG_DATA(h), sizeof status);
                return status >= 0;
            }
            if (h->nlmsg_type == NLMSG_ERROR)
                return false;
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                continue;
            inet_diag_msg d;
            std::memcpy(&d, NLMSG_DATA(h), sizeof d);
            const int port = ntohs(d.id.idiag_sport);
            // The request does not filter by user, so it is done here. An inode of 0 could not be
            // matched to any descriptor.
            if (d.idiag_state != TCP_LISTEN || d.idiag_uid != uid || d.idiag_inode == 0 || port <= 0)
                continue;
            // An IPv4 address fills only the first of the four words. The socket is open to any
            // address when all words in use are zero.
            const int words = family == AF_INET ? 1 : 4;
            const bool any = std::all_of(d.id.idiag_src, d.id.idiag_src + words, [](quint32 w) { return w == 0; });
            table->insert(d.idiag_inode, TableSocket{d.idiag_inode, port, any});
        }
    }
}
} // namespace

// An empty table is a valid answer, meaning no listeners; nullopt means the kernel could not be
// asked and the caller must look elsewhere.
std::optional<QHash<quint64, TableSocket>> diagnosticsTable(uint uid)
{
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return std::nullopt;
    // The kernel answers at once; a silent one must not hold the scan.
    const timeval wait{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    QHash<quint64, TableSocket> table;
    // Both families must succeed. Half a table would hide listeners, so it is thrown away.
    const bool read = dumpListeners(fd, AF_INET, uid, &table) && dumpListeners(fd, AF_INET6, uid, &table);
    ::close(fd);
    if (!read)
        return std::nullopt;
    return table;
}

// Gives the same table as diagnosticsTable but cannot report failure: a file that does not open
// just adds no sockets.
QHash<quint64, TableSocket> procTable(uint uid)
{
    QHash<quint64, TableSocket> table;
    for (const char *path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        // The tables are read whole but capped: 64 MiB holds some 400,000 sockets.
        const QByteArray bytes = readSmall(path, 64LL * 1024 * 1024);
        for (const QByteArray &line : bytes.split('\n'))
            if (const auto s = parseTableLine(line, uid))
                table.insert(s->inode, *s);
    }
    return table;
}

namespace {
// Every listening socket of the user by inode. /proc/net/tcp costs a walk of every bucket of
// the kernel's connection table, milliseconds on a large machine; it is the fallback.
QHash<quint64, TableSocket> listeningTable()
{
    const uint uid = ::getuid();
    if (auto table = diagnosticsTable(uid))
        return *table;
    return procTable(uid);
}

// The listening socket inodes a process holds, in descriptor order: one getdents64 per
// few hundred descriptors and one readlinkat each, relative to the open descriptor folder.
QList<quint64> socketInodes(qint64 pid, const QHash<quint64, TableSocket> &wanted)
{
    QList<quint64> inodes;
    char dirPath[48];
    std::snprintf(dirPath, sizeof dirPath, "/proc/%lld/fd", static_cast<long long>(pid));
    const int dir = ::open(dirPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Reached when the process has ended or its descriptors may not be read; it then holds nothing
    // as far as the scan can tell.
    if (dir < 0)
        return inodes;
    // The folder's order is not relied on: the descriptor number is kept as an integer, so that 9
    // sorts before 10.
    QList<QPair<int, quint64>> found;
    alignas(dirent64) char entries[16384];
    char target[64];
    for (ssize_t size; (size = ::getdents64(dir, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < size;) {
            const auto *e = reinterpret_cast<const dirent64 *>(entries + at);
            at += e->d_reclen;
            if (e->d_name[0] == '.')
                continue;
            // readlinkat writes no terminating zero; the byte held back leaves room for it.
            const ssize_t n = ::readlinkat(dir, e->d_name, target, sizeof target - 1);
            // The prefix is 8 characters long, and at least one must follow. In "socket:[12345]"
            // the number is read from position 8 and ends at the bracket, giving 12345.
            if (n < 9 || std::strncmp(target, "socket:[", 8) != 0)
                continue;
            target[n] = '\0';
            const quint64 inode = std::strtoull(target + 8, nullptr, 10);
            // A socket held by two descriptors of the process is listed twice here; servers merges
            // the two by pid and port.
            if (wanted.contains(inode))
                found << qMakePair(std::atoi(e->d_name), inode);
        }
    }
    ::close(dir);
    std::sort(found.begin(), found.end());
    for (const auto &f : std::as_const(found))
        inodes << f.second;
    return inodes;
}

// The descriptor walk costs one system call per descriptor of every process: a few threads
// share it, each taking the next process in turn.
constexpr int kScanMaxThreads = 4;
constexpr qsizetype kPidsPerThread = 64;

int scanThreads(qsizetype pids)
{
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1.
    const int cores = int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kScanMaxThreads)));
    // The calling thread is included in the count. 100 processes give 1 thread and 130 give 2; 300
    // give 4, if there are that many cores.
    return int(std::clamp<qsizetype>(pids / kPidsPerThread, 1, cores));
}

struct StatFacts {
    qint64 group = 0;
    // Start time in clock ticks since boot, or -1 when unknown.
    qint64 ticks = -1;
    QString name;
};
QByteArray statLine(qint64 pid)
{
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/stat";
    return readSmall(path.constData(), 4096);
}

std::optional<StatFacts> statFromLine(const QByteArray &line)
{
    // The name stands in parentheses and may itself hold spaces and parentheses, so it ends at the
    // last closing one. For "42 (a) b) S 1 42" the name is "a) b".
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // The split starts after the name, at the third field of the line. Index 2 is therefore field
    // 5, the process group, and index 19 is field 22, the start time.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    StatFacts facts;
    facts.name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    facts.group = fields.at(2).toLongLong();
    bool ok = false;
    facts.ticks = fields.at(19).toLongLong(&ok);
    if (!ok)
        facts.ticks = -1;
    return facts;
}

std::optional<StatFacts> statOf(qint64 pid) { return statFromLine(statLine(pid)); }

// Names are in lower case and mostly without version; callers look up both the name as it is and
// the name with trailing digits and dots cut, so "python3.11" is found as "python".
const QSet<QString> &runtimes()
{
    static const QSet<QString> set{"node", "nodejs", "bun", "deno", "python", "python3", "ruby", "java", "php", "uv"};
    return set;
}
const QSet<QString> &shells()
{
    static const QSet<QString> set{"zsh", "bash", "fish", "sh", "login", "tmux", "screen", "launchd", "sshd", "-zsh", "-bash"};
    return set;
}
} // namespace

std::optional<TableSocket> parseTableLine(const QByteArray &line, uint uid)
{
    // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
    const QList<QByteArray> f = line.simplified().split(' ');
    // 0A is the listening state, 10 in hex. The heading line fails this test as well.
    if (f.size() < 10 || f[3] != "0A")
        return std::nullopt;
    bool ok = false;
    // A field that is not a number reads as 0, which is also root's uid, hence the check of ok.
    if (f[7].toUInt(&ok) != uid || !ok)
        return std::nullopt;
    const qsizetype colon = f[1].indexOf(':');
    if (colon < 0)
        return std::nullopt;
    const QByteArray address = f[1].left(colon);
    const int port = int(f[1].mid(colon + 1).toUInt(&ok, 16));
    // The address is hex, 8 digits for IPv4 and 32 for IPv6, and so is the port. "0100007F:0BB8"
    // gives port 3000 on one address only, "00000000:1F90" gives port 8080 on any address.
    if (!ok || port <= 0 || port > 65535 || (address.size() != 8 && address.size() != 32))
        return std::nullopt;
    const quint64 inode = f[9].toULongLong(&ok);
    if (!ok || inode == 0)
        return std::nullopt;
    return TableSocket{inode, port, std::all_of(address.begin(), address.end(), [](char c) { return c == '0'; })};
}

// Also -1 when the process is gone, so a caller must refuse negative ticks before comparing two
// values.
qint64 startTicks(qint64 pid)
{
    const auto s = statOf(pid);
    return s ? s->ticks : -1;
}

// Reads the whole table of listeners even for one process, so scan does not call it per pid but
// shares one table.
QList<ListeningSocket> listeningSockets(qint64 pid)
{
    const QHash<quint64, TableSocket> table = listeningTable();
    QList<ListeningSocket> out;
    for (quint64 inode : socketInodes(pid, table)) {
        const TableSocket &s = table[inode];
        out << ListeningSocket{pid, s.port, s.anyAddress};
    }
    return out;
}

namespace {
// Guards the function below, which one thread may replace while another scans.
QMutex scanForTestsLock;
std::function<QList<DevServer>()> scanForTests;
} // namespace

void setScanForTests(std::function<QList<DevServer>()> scan)
{
    const QMutexLocker locker(&scanForTestsLock);
    scanForTests = std::move(scan);
}

QList<DevServer> scan()
{
    std::function<QList<DevServer>()> fixture;
    {
        // Copied under the lock but called after it is released, so a fixture may itself call
        // setScanForTests without a deadlock.
        const QMutexLocker locker(&scanForTestsLock);
        fixture = scanForTests;
    }
    if (fixture)
        return fixture();
    const QHash<quint64, TableSocket> table = listeningTable();
    if (table.isEmpty())
        return {};
    // Every holder counts: a socket shared by a parent and the children it forked is listed
    // for each of them, whatever other listeners the user has.
    // The owner check is one stat per process: the threads make it too.
    const QList<qint64> pids = procPids(false);
    const uid_t uid = ::getuid();
    // One slot per process. The threads write to different slots, and the slots are read only
    // after all helpers have joined.
    std::vector<QList<quint64>> held(size_t(pids.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        char pidName[24];
        // Each fetch of the counter hands out an index once, so no process is walked twice and a
        // slow one does not hold up the others.
        for (qsizetype i = next++; i < pids.size(); i = next++) {
            std::snprintf(pidName, sizeof pidName, "/proc/%lld", static_cast<long long>(pids.at(i)));
            if (ownedBy(AT_FDCWD, pidName, uid))
                held[size_t(i)] = socketInodes(pids.at(i), table);
        }
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because this thread does its share too.
    for (int t = 1; t < scanThreads(pids.size()); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break; // no thread to spare: this one walks the rest
        }
    }
    work();
    for (std::thread &helper : helpers)
        helper.join();
    QList<ListeningSocket> sockets;
    // Walks the slots in the order of pids, so the result does not depend on which thread was
    // faster.
    for (qsizetype i = 0; i < pids.size(); ++i)
        for (quint64 inode : held[size_t(i)]) {
            const TableSocket &s = table[inode];
            sockets << ListeningSocket{pids.at(i), s.port, s.anyAddress};
        }
    return servers(sockets);
}

QList<DevServer> servers(const QList<ListeningSocket> &sockets)
{
    QList<ListeningSocket> merged;
    QHash<QString, qsizetype> at;
    for (const ListeningSocket &s : sockets) {
        // One process listening on 3000 over both IPv4 and IPv6 becomes one entry. It counts as
        // open to the network if either socket does.
        const QString key = QString::number(s.pid) + QLatin1Char(':') + QString::number(s.port);
        const auto it = at.constFind(key);
        if (it != at.cend()) {
            merged[*it].anyAddress = merged[*it].anyAddress || s.anyAddress;
        } else {
            at.insert(key, merged.size());
            merged << s;
        }
    }
    // Ordered by port, then by pid, so the list keeps its order between scans.
    std::sort(merged.begin(), merged.end(), [](const ListeningSocket &a, const ListeningSocket &b) {
        return a.port != b.port ? a.port < b.port : a.pid < b.pid;
    });
    QList<DevServer> out;
    if (merged.isEmpty())
        return out;
    // The boot time is read once for the list, each process's stat line once for its start
    // date and its ticks.
    const std::optional<qint64> boot = ProcessFacts::bootSeconds();
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    for (const ListeningSocket &s : std::as_const(merged)) {
        const auto args = ProcessFacts::arguments(s.pid);
        DevServer server;
        server.pid = s.pid;
        server.port = s.port;
        server.executable = args ? args->first : QString();
        server.label = label(server.executable, args ? args->second : QStringList());
        server.folder = ProcessFacts::workingFolder(s.pid);
        const QByteArray stat = statLine(s.pid);
        // Without the boot time the ticks cannot be turned into a date, and the start stays unset;
        // the ticks below are still recorded.
        if (boot)
            server.started = ProcessFacts::startDateFromStat(stat, ticksPerSecond, *boot);
        server.openToNetwork = s.anyAddress;
        if (const auto facts = statFromLine(stat))
            server.startTicks = facts->ticks;
        out << server;
    }
    return out;
}

// Builds a short name from the command line. A program that is no runtime gets its first plain
// argument added; for a runtime the module or script it runs is the name. Empty input gives an
// empty or bare name.
QString label(const QString &executable, const QStringList &arguments)
{
    const QString exe = !executable.isEmpty() ? executable : arguments.value(0);
    const QString name = QFileInfo(exe).fileName();
    const QStringList args = arguments.mid(1);
    const QString lower = name.toLower();
    static const QRegularExpression trailing(QStringLiteral("[0-9.]+$"));
    QString stripped = lower;
    stripped.remove(trailing);
    // With arguments "tool", "--fast", "run" the label is "tool run": options, paths and
    // assignments are passed over.
    if (!runtimes().contains(stripped) && !runtimes().contains(lower)) {
        for (const QString &a : args)
            if (!a.startsWith(QLatin1Char('-')) && !a.contains(QLatin1Char('/')) && !a.contains(QLatin1Char('=')))
                return name + QLatin1Char(' ') + a;
        return name;
    }
    // For "python3 -m http.server 8000" the label is "http.server".
    const qsizetype m = args.indexOf(QStringLiteral("-m"));
    if (m >= 0 && m + 1 < args.size())
        return args[m + 1];
    // Code given on the command line (python -c, node -e) says nothing short: the runtime
    // is the name, never the code.
    for (const QString &a : args)
        if (a == QLatin1String("-c") || a == QLatin1String("-e") || a == QLatin1String("--eval")
            || a.startsWith(QLatin1String("--eval=")) || a == QLatin1String("-p") || a == QLatin1String("--print"))
            return name;
    qsizetype scriptAt = -1;
    for (qsizetype i = 0; i < args.size(); ++i)
        if (!args[i].startsWith(QLatin1Char('-'))) {
            scriptAt = i;
            break;
        }
    if (scriptAt < 0)
        return name;
    const QString script = args[scriptAt];
    QString candidate = QFileInfo(script).completeBaseName();
    const QString last = QFileInfo(script).fileName();
    // Only the last extension is cut: "app.config.js" becomes "app.config".
    candidate = last.contains(QLatin1Char('.')) ? last.left(last.lastIndexOf(QLatin1Char('.'))) : last;
    const QStringList parts = script.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The last node_modules is the innermost package. After it, ".bin/tool" and "@scope/tool" both
    // give "tool", and a plain package gives its own name.
    const qsizetype nm = parts.lastIndexOf(QStringLiteral("node_modules"));
    if (nm >= 0 && nm + 1 < parts.size()) {
        const QString next = parts[nm + 1];
        if (next == QLatin1String(".bin")) {
            if (nm + 2 < parts.size())
                candidate = parts[nm + 2];
        } else if (next.startsWith(QLatin1Char('@')) && nm + 2 < parts.size()) {
            candidate = parts[nm + 2];
        } else {
            candidate = next;
        }
    }
    static const QStringList generic{"index", "cli", "main", "bin", "server"};
    // Such names say little, so the folder above is used: "/srv/shop/index.js" becomes "shop". A
    // bare "index.js" has no folder and stays "index".
    if (generic.contains(candidate.toLower()) && parts.size() >= 2)
        candidate = parts[parts.size() - 2];
    // Adds the first plain word after the script, as in "tool dev". Words with a colon are skipped
    // too, such as a host with its port.
    for (qsizetype i = scriptAt + 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QLatin1Char('-')) && !a.contains(QLatin1Char('/')) && !a.contains(QLatin1Char('='))
            && !a.contains(QLatin1Char(':')))
            return candidate + QLatin1Char(' ') + a;
    }
    return candidate;
}

QList<Member> listUserProcesses()
{
    QList<Member> out;
    for (qint64 pid : ownPids()) {
        const auto s = statOf(pid);
        // A process may end between the listing and this read; it is then left out.
        if (!s)
            continue;
        const auto args = ProcessFacts::arguments(pid);
        // The name from the stat line stands in when the executable cannot be read or is empty.
        out << Member{pid, s->group, args && !args->first.isEmpty() ? args->first : s->name};
    }
    return out;
}

// Chooses between the whole process group and the one process. The group is taken only when
// nothing in it speaks against it: pid 500 in group 480 gives Group 480 if its leader is node, but
// Process 500 if the leader is zsh.
Target signalTarget(qint64 pid, const QList<Member> &members, qint64 ownGroup)
{
    const auto me = std::find_if(members.begin(), members.end(), [pid](const Member &m) { return m.pid == pid; });
    if (me == members.end())
        return Process{pid};
    const qint64 g = me->group;
    // Signalling its own group would stop this program too, and groups 0 and 1 are never a
    // server's.
    if (g <= 1 || g == ownGroup)
        return Process{pid};
    for (const Member &peer : members) {
        if (peer.group != g)
            continue;
        if (peer.executable.contains(QLatin1String(".app/Contents/")))
            return Process{pid};
        // A shell leading the group means the server shares it with the shell, which must survive
        // the stop.
        if (peer.pid == g && shells().contains(QFileInfo(peer.executable).fileName().toLower()))
            return Process{pid};
    }
    return Group{g};
}

QStringList groupPeers(const DevServer &server) { return groupPeers(server, listUserProcesses()); }

// Names what a stop would signal besides the server. It asks signalTarget just as Stop::begin
// does, so the two must keep using the same rule. The list is empty when the process alone is the
// target, and a name shared by several members appears once.
QStringList groupPeers(const DevServer &server, const QList<Member> &members)
{
    const Target target = signalTarget(server.pid, members, ::getpgrp());
    QStringList names;
    if (const Group *g = std::get_if<Group>(&target))
        for (const Member &m : members)
            if (m.group == g->id && m.pid != server.pid) {
                const QString name = QFileInfo(m.executable).fileName();
                if (!names.contains(name))
                    names << name;
            }
    return names;
}

namespace {
bool listensOn(const DevServer &server)
{
    const QList<ListeningSocket> sockets = listeningSockets(server.pid);
    return std::any_of(sockets.begin(), sockets.end(), [&](const ListeningSocket &s) { return s.port == server.port; });
}
// The pid still names the process that was scanned.
bool sameProcess(const DevServer &server) { return server.startTicks >= 0 && startTicks(server.pid) == server.startTicks; }
} // namespace

namespace {
// A pidfd of the process `pid` started at `ticks` (as /proc gives it), or -1: the start time
// is read again once the pidfd is open, so the pidfd is of that very process, never of one
// the kernel gave its pid to since.
int devServerPidfd(qint64 pid, qint64 ticks)
{
    // Unknown ticks are refused here because startTicks also gives -1 for a process that is gone,
    // and the two would match below.
    if (pid <= 0 || ticks < 0)
        return -1;
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (fd < 0)
        return -1;
    if (startTicks(pid) != ticks) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void devServerSignal(int pidfd, int signal)
{
    // The result is dropped: a process that ended meanwhile needs no signal.
    if (pidfd >= 0)
        ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0);
}

// Whether the process of a pidfd has ended (its pidfd reads as ready).
bool devServerEnded(int pidfd)
{
    // A timeout of 0 makes this a look, not a wait. No pidfd at all counts as ended.
    pollfd ready{pidfd, POLLIN, 0};
    return pidfd < 0 || (::poll(&ready, 1, 0) > 0 && (ready.revents & (POLLIN | POLLHUP | POLLERR)));
}
} // namespace

// Returns null when nothing was sent. Otherwise the server and, if its group is the target, the
// other members have been sent SIGINT, and the returned object holds their pidfds.
std::unique_ptr<Stop> Stop::begin(const DevServer &server)
{
    // Gone already, or its pid now names another process: nothing is sent.
    if (!sameProcess(server) || !listensOn(server))
        return nullptr;
    std::unique_ptr<Stop> stop(new Stop);
    stop->m_facts = server;
    // Opened before the processes are listed, so the server stays pinned while its group is worked
    // out.
    stop->m_server = devServerPidfd(server.pid, server.startTicks);
    if (stop->m_server < 0)
        return nullptr;
    const QList<Member> members = listUserProcesses();
    const Target target = signalTarget(server.pid, members, ::getpgrp());
    if (const Group *g = std::get_if<Group>(&target)) {
        // The group member by member, each through its own pidfd: what killpg does, without
        // a group id the kernel may have given to another group meanwhile.
        for (const Member &member : members) {
            // The server already has its own pidfd and would otherwise get the signal twice.
            if (member.group != g->id || member.pid == server.pid)
                continue;
            const int fd = devServerPidfd(member.pid, startTicks(member.pid));
            if (fd < 0)
                continue;
            // Still in that group once pinned.
            const auto now = statOf(member.pid);
            if (now && now->group == g->id)
                stop->m_members.push_back(fd);
            else
                ::close(fd);
        }
    }
    // Signals go out only once every member is pinned; a member that ends along with the server
    // could no longer be opened.
    devServerSignal(stop->m_server, SIGINT);
    for (const int fd : stop->m_members)
        devServerSignal(fd, SIGINT);
    return stop;
}

Stop::~Stop()
{
    if (m_server >= 0)
        ::close(m_server);
    for (const int fd : m_members)
        ::close(fd);
}

// True as soon as one sign shows: the process ended, its pid names another one, or it no longer
// listens on its port. A server that closed its port but is still shutting down therefore counts
// as done. The pidfd is asked first, as the other two read /proc or the socket tables.
bool Stop::done() const
{
    return devServerEnded(m_server) || !sameProcess(m_facts) || !listensOn(m_facts);
}

// Goes through the pidfd kept since begin, so a reused pid cannot be hit. The group members got
// SIGINT only.
void Stop::force()
{
    if (!devServerEnded(m_server))
        devServerSignal(m_server, SIGTERM);
}

bool isSystemExecutable(const QString &path)
{
    if (path.contains(QLatin1String(".app/Contents/")))
        return true;
    for (const char *prefix : {"/System/", "/usr/libexec/", "/usr/sbin/", "/Library/Apple/", "/sbin/"})
        if (path.startsWith(QLatin1String(prefix)))
            return true;
    // Runtimes installed here may run the user's own servers, so they are not system programs:
    // "/usr/lib/jvm/bin/java" gives false, while a daemon such as "/usr/lib/systemd/systemd" gives
    // true.
    if (path.startsWith(QLatin1String("/usr/lib/"))) {
        QString name = QFileInfo(path).fileName().toLower();
        const QString lower = name;
        name.remove(QRegularExpression(QStringLiteral("[0-9.]+$")));
        return !runtimes().contains(name) && !runtimes().contains(lower);
    }
    return false;
}

QString runningText(const QDateTime &started, const QDateTime &now)
{
    // Whole minutes, cut off: 59 seconds give 0. A start later than now also ends up under a
    // minute.
    const qint64 m = started.secsTo(now) / 60;
    if (m < 1)
        return QCoreApplication::translate("Servers", "under a minute");
    if (m <= 59)
        return QCoreApplication::translate("Servers", "%1 min").arg(m);
    // Hours run up to 2879 minutes, shown as 47 h. Days begin at 2880 minutes, which is 2 days, so
    // the plural always fits.
    if (m <= 2879)
        return QCoreApplication::translate("Servers", "%1 h").arg(m / 60);
    return QCoreApplication::translate("Servers", "%1 days").arg(m / 1440);
}
} // namespace DevServers
