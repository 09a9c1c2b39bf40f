#pragma once

#include <QString>

#include <atomic>
#include <functional>

// Copies a file, link or folder tree without ever replacing anything: the copy is built
// under a hidden ".quendo-partial-" name beside the destination and given its name at the
// end with a no-replace rename, so a half copy never shows under the real name and a
// taken name fails with EEXIST. Data: FICLONE, then copy_file_range, then read/write in
// chunks; then mode, owner (EPERM ignored), times and extended attributes (ACLs ride
// along as system.posix_acl_*). Blocking; any thread.
class Copier {
public:
    // Bytes copied so far (of all files) after each chunk.
    using Progress = std::function<void(qint64 bytesDone)>;

    struct Options {
        Progress progress;
        const std::atomic_bool *cancelled = nullptr; // checked per chunk and per entry: ECANCELED
    };

    // Returns 0, or the errno of the failure (EEXIST: `to` is taken; ECANCELED).
    // Nothing is left behind on failure.
    static int copy(const QString &from, const QString &to, const Options &options);
    static int copy(const QString &from, const QString &to) { return copy(from, to, Options()); }

    // The chunk size of the read/write loop and of progress reports.
    static constexpr qint64 kChunk = 4 * 1024 * 1024;
};
