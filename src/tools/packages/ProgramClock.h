#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

// The two probes of a command file that tell when a package last ran: its access and
// modification times, and whether it is a machine-code program. Blocking; any thread.
namespace ProgramClock {

struct Times {
    qint64 accessed = 0; // nanoseconds since 1970
    qint64 modified = 0;
    dev_t device = 0;
    friend bool operator==(const Times &, const Times &) = default;
};

// The times of a regular file (links followed); none for anything else or when its status
// cannot be read.
std::optional<Times> times(const QString &path);

enum class Kind : quint8 {
    program,    // begins with an ELF or Mach-O magic number
    other,      // begins with four other bytes
    unreadable, // cannot be opened or read, or holds fewer than four bytes
    // Reading it would move its access time (a file of another user, which may not be
    // opened without moving it): not read at all.
    untouchable,
};
Kind isProgram(const QString &path);

// Whether the file's system never moves access times (mounted noatime); asked once per
// device. Tests replace the check; an empty function restores the real one.
bool neverNotesAccess(const QString &path, dev_t device);
void setAccessCheckForTesting(std::function<bool(const QString &path)> check);

}
