#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one writer of the agents' files (set-up files, copies, MCP additions). Just before
// writing it compares the bytes on disk with those read when the change was planned; the
// new bytes go aside in the folder of the link's target (a link stays a link), are synced,
// take the old file's mode and owner, and are renamed into place. The old bytes are first
// kept as a backup in $XDG_STATE_HOME/quendo/agent-backups/ (0700, files 0600, the last ten
// per file). Main thread; files are small.
namespace AgentFileWriter {

enum class Outcome { written, changed, failed };

struct Result {
    Outcome outcome = Outcome::failed;
    QString error; // the system's reason when failed
};

// The bytes at the path now (links followed); none when it can't be read.
std::optional<QByteArray> currentBytes(const QString &path);
// Where a write to `path` lands: the final target of a chain of links, else the path.
QString writeTarget(const QString &path);
// Writes when the disk still holds `expected` (none: no readable file). Creates missing
// parent folders only when `makeFolders`.
Result write(const QString &path, const QByteArray &bytes, const std::optional<QByteArray> &expected,
             bool makeFolders = false);
// Puts `before` back (none: removes the file that a write created). Checks nothing.
bool restore(const QString &path, const std::optional<QByteArray> &before, QString *error = nullptr);
QString backupFolder();
inline constexpr int keptBackups = 10;

}
