/*
 * Reads folders and file times from the disk and turns the results into what the home widgets
 * show. list() gathers entries with their added times, and newest() and countAdded() work on that
 * list without touching the disk again. pictureOfTheDay() sorts the pictures through
 * picturesInOrder() and picks one by day number. usedShare() and percentText() turn a volume's
 * numbers into text, and findFolder() settles which folder to read. Failures come back as empty
 * lists, zero or no value, never as an error.
 */
#include "home/WidgetReadings.h"

#include "platform/SortKeys.h"

#include "platform/FileBookmark.h"
#include "platform/FileItem.h"
#include "platform/Listing.h"
#include "platform/PathText.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 1 January 2001, 00:00:00 UTC, in seconds since the Unix epoch.
constexpr qint64 kWidgetReferenceDate = 978307200;

// Nanoseconds are cut to milliseconds: 5 s and 123456789 ns become 5123 ms.
QDateTime widgetStatxTime(const struct statx_timestamp &stamp)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1000000, QTimeZone::utc());
}

// Trailing slashes are dropped first, so "/a/b/" gives "b". "/" gives an empty name, and a path
// without a slash is returned whole.
QString widgetLastComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

// stat() follows links, so a link whose target is gone counts as missing, as does anything that
// cannot be reached.
bool widgetItemExists(const QString &path)
{
    struct stat status;
    return ::stat(PathText::encode(path).constData(), &status) == 0;
}

}

namespace WidgetReadings {

QString fileName(const QString &path)
{
    return widgetLastComponent(path);
}

bool isDotNamed(const WidgetFile &file)
{
    return fileName(file.path).startsWith(u'.');
}

qint64 modifiedSeconds(const QString &path)
{
    struct statx status;
    // A successful call may still lack the time, so the mask is checked too. Links are followed
    // here, unlike in list(): the time is the target's.
    if (::statx(AT_FDCWD, PathText::encode(path).constData(), AT_NO_AUTOMOUNT, STATX_MTIME, &status) != 0
        || !(status.stx_mask & STATX_MTIME))
        return 0;
    return status.stx_mtime.tv_sec;
}

QList<WidgetFile> list(const QString &folder, const std::atomic_bool *cancelled)
{
    QList<WidgetFile> files;
    // O_DIRECTORY makes the open fail for anything but a folder, which then lists as empty.
    const int directory = ::open(PathText::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return files;
    // On success the stream owns the descriptor and closedir() closes it; only on failure must it
    // be closed by hand.
    DIR *stream = ::fdopendir(directory);
    if (!stream) {
        ::close(directory);
        return files;
    }
    // Avoids a doubled slash when the folder is "/" or already ends in one.
    const QString prefix = folder.endsWith(u'/') ? folder : QString(folder + u'/');
    while (const dirent *entry = ::readdir(stream)) {
        const char *raw = entry->d_name;
        // Hidden here means dot-named, "." and ".." among them.
        if (raw[0] == '.')
            continue;
        // Tested after the hidden entries are skipped, so they do not count towards kCap.
        // Cancelling returns what was gathered so far, so a caller that cancels has to check its
        // own flag.
        if (files.size() >= kCap || (cancelled && cancelled->load()))
            break;
        WidgetFile file;
        file.path = prefix + PathText::decode(raw, qsizetype(std::strlen(raw)));
        struct statx status;
        // The raw name is looked up relative to the open folder, so decoding plays no part and
        // renaming the folder meanwhile does no harm. A link gives its own times, not its
        // target's.
        if (::statx(::dirfd(stream), raw, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BTIME | STATX_CTIME,
                    &status)
            == 0) {
            // Date added: birth time, else change time (the nearest this system keeps).
            if (status.stx_mask & STATX_BTIME)
                file.added = widgetStatxTime(status.stx_btime);
            else if (status.stx_mask & STATX_CTIME)
                file.added = widgetStatxTime(status.stx_ctime);
        } else if (errno == ENOENT) {
            // Other failures keep the entry, which then gets the distant past as its date.
            continue; // gone since the name was read
        }
        if (!file.added.isValid())
            file.added = FileItem::distantPast();
        files.append(std::move(file));
    }
    ::closedir(stream);
    return files;
}

QList<WidgetFile> newest(const QList<WidgetFile> &files, int limit)
{
    QList<WidgetFile> kept;
    for (const WidgetFile &file : files) {
        if (!isDotNamed(file))
            kept.append(file);
    }
    // Files added at the same moment keep the order of the list.
    std::stable_sort(kept.begin(), kept.end(), [](const WidgetFile &a, const WidgetFile &b) { return a.added > b.added; });
    // A negative limit is raised to 0 and gives an empty list.
    if (kept.size() > limit)
        kept.resize(std::max(0, limit));
    return kept;
}

int countAdded(const QList<WidgetFile> &files, int days, const QDateTime &now)
{
    // Days are spans of 86400 seconds, not calendar days: with `days` 7 at 15:00 UTC, the count
    // starts at 15:00 UTC a week earlier.
    const QDateTime cutOff = now.addSecs(-qint64(days) * 86400);
    return int(std::count_if(files.begin(), files.end(),
                             [&](const WidgetFile &file) { return !isDotNamed(file) && file.added >= cutOff; }));
}


QStringList picturesInOrder(const QStringList &paths)
{
    QStringList pictures;
    for (const QString &path : paths) {
        const QString name = widgetLastComponent(path);
        // A name without a dot has no extension to tell a type from.
        if (name.startsWith(u'.') || !name.contains(u'.'))
            continue;
        if (Listing::typeForName(name).contentType.startsWith(QLatin1String("image/")))
            pictures.append(path);
    }
    // The file manager's order (case ignored, digits by value), whatever the locale.
    std::stable_sort(pictures.begin(), pictures.end(), [](const QString &a, const QString &b) {
        // Only last components are compared, so the folders play no part; equal names keep their
        // incoming order.
        return SortKeys::compareTexts(widgetLastComponent(a), widgetLastComponent(b)) < 0;
    });
    return pictures;
}

std::optional<QString> pictureOfTheDay(const QStringList &paths, const QDateTime &date, const QTimeZone &zone)
{
    const QStringList pictures = picturesInOrder(paths);
    if (pictures.isEmpty())
        return std::nullopt;
    // Starting from local midnight gives every moment of one local day the same picture.
    const QDateTime startOfDay = date.toTimeZone(zone).date().startOfDay(zone);
    // Truncated towards zero, then taken non-negative.
    const qint64 day = (startOfDay.toSecsSinceEpoch() - kWidgetReferenceDate) / 86400;
    // In UTC, 10 January 2001 is day 9; with 4 pictures 9 % 4 = 1 picks the second. Before 2001
    // the remainder can be negative: -1 becomes 3, the last picture.
    qint64 index = day % pictures.size();
    if (index < 0)
        index += pictures.size();
    return pictures.at(index);
}

std::optional<double> usedShare(const std::optional<DiskNumbers> &disk)
{
    if (!disk || disk->total <= 0)
        return std::nullopt;
    return disk->usedFraction();
}

QString percentText(const std::optional<double> &used)
{
    // DiskSpaceWidget::refresh() compares with this exact dash to speak "unknown", so the two must
    // change together.
    if (!used)
        return QStringLiteral("—");
    return QCoreApplication::translate("DiskSpaceWidget", "%1 %").arg(VolumeSpace::percent(*used));
}

std::optional<QString> findFolder(const std::optional<QString> &folderPath, const std::optional<QByteArray> &bookmark)
{
    // The bookmark goes before the stored path. If it does not resolve, or its item is gone, the
    // path still gets its turn.
    if (bookmark && !bookmark->isEmpty()) {
        if (const auto resolved = FileBookmark::resolve(*bookmark); resolved && widgetItemExists(resolved->path))
            return resolved->path;
    }
    if (folderPath && !folderPath->isEmpty() && widgetItemExists(*folderPath))
        return *folderPath;
    return std::nullopt;
}

}
