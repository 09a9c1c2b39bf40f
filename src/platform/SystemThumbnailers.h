#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

// The desktop's thumbnailer programs, as described by the freedesktop `.thumbnailer` files
// under each data folder's "thumbnailers" folder (the user's first, so a user's file hides
// a system file of the same name). A thumbnailer runs as an argument list, never through a
// shell, with a time limit and a cap on what it may write. Blocking: workers only.
namespace SystemThumbnailers {

struct Entry {
    QString name;      // file name, e.g. "totem.thumbnailer"
    QString tryExec;
    QString exec;      // field codes %i %u %o %s %%
    QStringList mimeTypes;

    bool operator==(const Entry &) const = default;
};

// A thumbnailer gets this long before it is stopped.
constexpr int kTimeLimitMs = 10000;
// A picture written by a thumbnailer larger than this is not read.
constexpr qint64 kMaxOutputBytes = 16LL * 1024 * 1024;

// The folders searched, in order of precedence.
QStringList folders();
// The [Thumbnailer Entry] group of one file's text; none without an Exec line.
std::optional<Entry> parse(const QByteArray &text, const QString &name = {});
// Every entry of `searched` (default: folders()), the first of each file name winning.
QList<Entry> entries(const QStringList &searched = folders());
// The first entry that handles `mimeType` and whose program is installed.
std::optional<Entry> forMimeType(const QList<Entry> &all, const QString &mimeType);
// The argument list for one run, the program first and made absolute; none when the
// line is malformed or the program cannot be found.
std::optional<QStringList> arguments(const Entry &entry, const QString &input, const QString &output, int side);
// Runs the thumbnailer for `input`, asking for a picture of `side` pixels at `output`.
// True when it ended well within the time limit, was not stopped (`stop` turned true) and
// left a file of at most kMaxOutputBytes there; the caller decodes it.
bool produce(const Entry &entry, const QString &input, const QString &output, int side,
             const std::atomic<bool> *stop = nullptr, int timeLimitMs = kTimeLimitMs);

}
