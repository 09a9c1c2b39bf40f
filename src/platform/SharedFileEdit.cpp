#include "platform/SharedFileEdit.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <cerrno>

namespace SharedFileEdit {

namespace {

// How many times a file that changed between reading and writing is read again.
constexpr int kAttempts = 5;

// What is there now, and its stamp (none: no file); an errno when it cannot be read as text.
struct Now {
    int error = 0;
    Read read;
    std::optional<FileStamp> stamp;
};

Now readNow(const QString &path, qint64 cap)
{
    Now now;
    const RegularFile::Contents contents = RegularFile::read(AtomicFile::target(path), cap);
    switch (contents.status) {
    case RegularFile::Contents::Status::read:
        now.read = {contents.bytes, true};
        now.stamp = contents.stamp;
        break;
    case RegularFile::Contents::Status::absent:
        break;
    case RegularFile::Contents::Status::notRegular:
        now.error = EINVAL;
        break;
    case RegularFile::Contents::Status::tooBig:
        now.error = E2BIG;
        break;
    case RegularFile::Contents::Status::failed:
        now.error = contents.error ? contents.error : EIO;
        break;
    }
    return now;
}

}

std::optional<Read> read(const QString &path, qint64 cap)
{
    const Now now = readNow(path, cap);
    if (now.error)
        return std::nullopt;
    return now.read;
}

int edit(const QString &path, const Change &change, qint64 cap, int mode)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Now now = readNow(path, cap);
        if (now.error)
            return now.error;
        const std::optional<QByteArray> wanted = change(now.read);
        if (!wanted || (now.read.exists && *wanted == now.read.text))
            return 0;
        if (wanted->size() > cap)
            return E2BIG;
        AtomicFile::Options options;
        // Written only over what was read: another program's change meanwhile is read
        // again and kept, ours made once more over it.
        options.unchangedSince = now.stamp;
        options.newMode = mode_t(mode);
        options.makeFolders = true;
        const AtomicFile::Result written = AtomicFile::write(path, *wanted, options);
        if (written.outcome == AtomicFile::Outcome::changed)
            continue;
        return written.ok() ? 0 : (written.error ? written.error : EIO);
    }
    return EBUSY;
}

}
