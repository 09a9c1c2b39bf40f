#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <memory>
#include <variant>
#include <vector>

// One development server: a TCP port on which one of the user's own processes listens.
struct DevServer {
    qint64 pid = 0;
    int port = 0;
    QString label;
    QString executable;
    std::optional<QString> folder;
    std::optional<QDateTime> started;
    bool openToNetwork = false;
    // The kernel's start time in clock ticks, checked again before a signal so that a pid
    // reused by another process is never signalled; -1 when unreadable.
    qint64 startTicks = -1;
    QString id() const { return QString::number(pid) + QLatin1Char(':') + QString::number(port); }
    QUrl url() const { return QUrl(QStringLiteral("http://localhost:%1").arg(port)); }
    bool operator==(const DevServer &) const = default;
};

struct ListeningSocket {
    qint64 pid = 0;
    int port = 0;
    bool anyAddress = false;
    bool operator==(const ListeningSocket &) const = default;
};

// Reads /proc and asks the kernel for its listening sockets: no process is started and no
// connection opened. Any thread.
namespace DevServers {
struct Member {
    qint64 pid = 0;
    qint64 group = 0;
    QString executable;
};
struct Group {
    qint64 id;
};
struct Process {
    qint64 pid;
};
using Target = std::variant<Group, Process>;

// One listening socket from a line of /proc/net/tcp or tcp6 (inode, port, wildcard), or
// none when the line is not a listening socket of `uid`.
struct TableSocket {
    quint64 inode = 0;
    int port = 0;
    bool anyAddress = false;
    bool operator==(const TableSocket &) const = default;
};
std::optional<TableSocket> parseTableLine(const QByteArray &line, uint uid);
// The listening sockets of `uid` by inode, both families: from the kernel's socket
// diagnostics (none when it does not answer), or from /proc/net/tcp and tcp6.
std::optional<QHash<quint64, TableSocket>> diagnosticsTable(uint uid);
QHash<quint64, TableSocket> procTable(uint uid);

QList<DevServer> scan();
// Tests answer scan() from a fixture so that no machine's listeners show (none: the real scan).
void setScanForTests(std::function<QList<DevServer>()> scan);
QList<ListeningSocket> listeningSockets(qint64 pid);
QList<DevServer> servers(const QList<ListeningSocket> &sockets);
QString label(const QString &executable, const QStringList &arguments);
QList<Member> listUserProcesses();
Target signalTarget(qint64 pid, const QList<Member> &members, qint64 ownGroup);
// Other programs of the group a stop would signal, by short name (none for a lone process).
QStringList groupPeers(const DevServer &server);
// The same against a listing already made: one listing serves every server of a scan.
QStringList groupPeers(const DevServer &server, const QList<Member> &members);
// A stop of one server, in steps that each take a moment (reads of /proc, signals), for a
// caller that waits between them on the program's clock: SIGINT first, then SIGTERM to the
// server alone. Every signal goes through a pidfd opened on the very process the scan saw
// (its start time read again once the pidfd is open), so a pid the kernel has since given
// to another process is never signalled. Steps block: run them off the main thread, one at a
// time.
class Stop {
public:
    // How long SIGINT has to end the server before SIGTERM, and SIGTERM before the stop
    // counts as failed.
    static constexpr double kInterruptSeconds = 2.0;
    static constexpr double kTerminateSeconds = 0.4;

    // Sends SIGINT: to each member of the server's group when it leads or shares one with
    // other programs of its own (as signalTarget says), else to the server alone. None when
    // it is gone already or no longer listens (nothing was sent).
    static std::unique_ptr<Stop> begin(const DevServer &server);
    ~Stop();
    Stop(const Stop &) = delete;
    Stop &operator=(const Stop &) = delete;

    // True when the server has ended or no longer listens on its port.
    bool done() const;
    // Sends SIGTERM to the server alone (never to a process that took its pid).
    void force();
    // Readable once the server process has ended (a pidfd), for a watch of that moment.
    int endedFd() const { return m_server; }

private:
    Stop() = default;
    DevServer m_facts;
    int m_server = -1;          // pidfd of the server
    std::vector<int> m_members; // pidfds of the other members signalled
};
qint64 startTicks(qint64 pid);
// The system's own listeners, left off the card; /usr/bin keeps the distribution's
// node, python3, ruby and php, and /usr/lib keeps the runtimes (Java under /usr/lib/jvm).
bool isSystemExecutable(const QString &path);
// "under a minute", "12 min", "3 h", "2 days".
QString runningText(const QDateTime &started, const QDateTime &now);
} // namespace DevServers
