#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/socket.h>

// The socket through which a later launch (or quendo-share) hands arguments to the running
// program: where it lives, who may use it, the message, and the client side. The listener
// is SingleInstance. Plain functions with no Quendo dependency beyond QtCore (the client
// is the system's own socket calls), so the small quendo-share program carries them too.
//
// Wire format: a 4-byte big-endian length, then that many bytes of UTF-8 JSON
// {"arguments": ["…", …]}; the listener answers one byte 0x06 once it has taken them.
namespace InstanceSocket {

// Messages above this size are refused; real argument lists are a few KiB.
constexpr qint64 kMaxMessageBytes = 1024 * 1024;
// How long a client waits for the running program.
constexpr int kHandOffTimeoutMs = 3000;
// How long the program started by a relaunch waits for the old one to stop listening.
constexpr int kReplaceWaitMs = 10000;
constexpr char kAcknowledge = 0x06;
constexpr qint64 kHeaderBytes = 4;
inline constexpr char kArgumentsKey[] = "arguments";

// The private folder of the socket: "quendo" in `baseFolder`, else in $XDG_RUNTIME_DIR,
// else "quendo/instance" in the cache folder (never a fixed name in /tmp).
QString folderFor(const QString &baseFolder);
QString socketPath(const QString &folder);
// Whether `folder` is a folder of this user's own that nobody else may open (made first,
// mode 0700, with `create`); why not in `error`. A link, another owner or access for
// others would let someone else listen or connect.
bool isPrivateFolder(const QString &folder, bool create, QString &error);
bool isSocketFile(const QString &path);
// Whether a program listens on the socket at `path` (it takes a connection within
// `timeoutMs`).
bool answers(const QString &path, int timeoutMs);
std::optional<ucred> peerOf(qintptr descriptor);
QByteArray messageOf(const QStringList &arguments);

// The client: sends `arguments` to the program listening in `folder`. What does not fit
// in one message is left out and named in `dropped`. A program whose process id is
// `replaces` (a relaunch's old one) is waited for until it stops listening.
struct HandOff {
    bool taken = false;
    QStringList dropped;
    QString error;
};
HandOff handOff(const QString &folder, const QStringList &arguments, qint64 replaces = 0);

}
