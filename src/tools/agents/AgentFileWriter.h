#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The one writer of the agents' files (set-up files, copies, MCP additions). Just before
// writing it compares the bytes on disk with those read when the change was planned; a
// file whose mode says it is read-only is refused, never replaced behind its mode. The new
// bytes are written through the program's checked writer (AtomicFile: in the folder of the
// link's target, a link stays a link; every write, the sync and the close checked; the old
// file's mode and owner kept), and only over the file whose bytes were compared: one
// replaced or changed since is left alone (Outcome::changed). The old bytes are first kept
// as a backup in $XDG_STATE_HOME/quendo/agent-backups/ (0700, files 0600, the last ten per
// file). Main thread; files are small.
namespace AgentFileWriter {

enum class Outcome { written, changed, readOnly, failed };

struct Result {
    Outcome outcome = Outcome::failed;
    QString error; // the system's reason when failed
};

// One write as Undo needs it: what the file held before (none: the write made it) and
// exactly what was written.
struct Written {
    QString path;
    std::optional<QByteArray> before;
    QByteArray after;
    bool operator==(const Written &) const = default;
};

// The bytes at the path now (links followed); none when it can't be read.
std::optional<QByteArray> currentBytes(const QString &path);
// Where a write to `path` lands: the final target of a chain of links, else the path.
QString writeTarget(const QString &path);
// Whether the file at `path` (links followed) exists and its mode grants this user no
// writing; decided by the mode bits alone, so that no capability of the user's hides it.
bool isReadOnly(const QString &path);
// Writes when the disk still holds `expected` (none: no readable file). Creates missing
// parent folders only when `makeFolders`.
Result write(const QString &path, const QByteArray &bytes, const std::optional<QByteArray> &expected,
             bool makeFolders = false);

// Undoes a write only while the file still holds exactly what was written: the old bytes
// go back, or the file the write made goes. A file changed since is left as it is
// (Outcome::changed): both stay, the changed file in its place and its earlier bytes among
// the backups.
Result undo(const Written &written);
struct Undone {
    QStringList changed; // files left as they are: something wrote to them since
    QStringList failed;  // files that could not be put back
    QString error;       // the first failure's reason
    bool whole() const { return changed.isEmpty() && failed.isEmpty(); }
};
// Every write undone, the last first.
Undone undoAll(const QList<Written> &writes);

QString backupFolder();
inline constexpr int keptBackups = 10;

}
