#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <optional>

// The one writer of whole files the program keeps: settings, lists shared with the desktop,
// the user's documents, pictures it made. A file is replaced whole or not at all: the bytes
// go to an unnamed file in the target's folder, every write, the file's fsync and its close
// are checked, and only then does it take the file's name; the folder is synced after. Any
// failure leaves the old file as it was and says which system error stopped it, so that a
// full disk never leaves an empty file behind a write that "succeeded". A link is written
// through to its target (the link stays a link); an existing file keeps its mode and, where
// the system allows, its owner. Paths are reached by their bytes. Blocking: workers, or a
// file known to be on a local disk at quit.
namespace AtomicFile {

struct Options {
    // Replace only a file that is still what was read (`stamp`), or, with none, only when
    // there is no file yet: a file changed since is left alone (Outcome::changed). Unset:
    // whatever is there is replaced.
    std::optional<std::optional<FileStamp>> unchangedSince;
    // The mode of a new file (less the umask); an existing file keeps its own.
    mode_t newMode = 0666;
    // Missing folders above the file are made (0700 when under no folder of the user's yet).
    bool makeFolders = false;
};

enum class Outcome : quint8 { written, changed, failed };

struct Result {
    Outcome outcome = Outcome::failed;
    int error = 0;          // the system's error of the failed step
    FileStamp stamp;        // of the file as written
    bool placed = false;    // the new bytes have the name (a failure after that: the folder's sync)
    bool ok() const { return outcome == Outcome::written; }
    // The system's words for the failure ("No space left on device"), or that the file
    // changed since it was read; empty when written.
    QString reason() const;
};

Result write(const QString &path, const QByteArray &bytes, const Options &options = {});

// Where a write to `path` lands: the final target of a chain of links, else the path.
QString target(const QString &path);

// ---- For tests: a fault at one step, as if the system had answered with that error ----
enum class Step : quint8 { create, write, sync, close, place, syncFolder };
// `fault` returns the errno a step fails with, or 0 to let it run; none clears it. Any
// thread; set it before the writes under test start.
void setFaultForTests(std::function<int(Step step, const QString &target)> fault);

}
