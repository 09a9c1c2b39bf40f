/*
 * Reads folders through file descriptors to list names and find the newest change, and judges by
 * name and kind whether a folder lies in a skipped place. latestChange gives up with no date
 * rather than return one that may be too old, since a partial walk could have missed a newer
 * entry. isInsideSkippedPlace climbs from a folder towards the root and shares its answers through
 * the caller's memo.
 */
#include "tools/clean/ScanRoutines.h"

#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "tools/clean/AppRules.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Nanoseconds are cut down to whole milliseconds, not rounded: 1 s and 999999999 ns become 1999
// ms.
QDateTime scanRoutinesMtimeOf(const struct stat &status)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000, Qt::UTC);
}

int scanRoutinesOpenFolderQuietly(const QByteArray &path)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a link, and O_DIRECTORY
    // when it is not a folder, even if the entry was replaced after it was looked at.
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    return RegularFile::openQuietly(path, flags);
}

}

namespace BrushUp {

QStringList namesIn(const FileURL &folder, bool includeHidden, bool *ok)
{
    QStringList names;
    const int fd = scanRoutinesOpenFolderQuietly(PathText::encode(folder));
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    // fdopendir takes over the descriptor only when it succeeds, and closedir then closes it.
    // After a failure it is still ours to close.
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        if (ok)
            *ok = false;
        return names;
    }
    while (dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0) || !includeHidden))
            continue;
        names << PathText::decode(name, qsizetype(std::strlen(name)));
    }
    ::closedir(dir);
    if (ok)
        *ok = true;
    return names;
}

const QSet<QString> &dependencyFolderNames()
{
    static const QSet<QString> names{QStringLiteral("node_modules"), QStringLiteral("bower_components"),
                                     QStringLiteral("venv"),         QStringLiteral("virtualenv"),
                                     QStringLiteral("site-packages"), QStringLiteral("pods"),
                                     QStringLiteral("vendor"),       QStringLiteral("carthage"),
                                     QStringLiteral("target"),       QStringLiteral("__pycache__")};
    return names;
}

std::optional<QDateTime> latestChange(const FileURL &url, const QSet<QString> &skipping, int limit)
{
    const QByteArray root = PathText::encode(url);
    struct stat status;
    if (::lstat(root.constData(), &status) != 0)
        return std::nullopt;
    QDateTime best = scanRoutinesMtimeOf(status);
    if (!S_ISDIR(status.st_mode))
        return best;
    // A list of waiting folders replaces recursion: each folder is closed before the next is
    // opened, so a deep tree uses neither call stack nor one descriptor per level.
    std::vector<QByteArray> waiting{root};
    int counted = 0;
    while (!waiting.empty()) {
        const QByteArray folder = std::move(waiting.back());
        waiting.pop_back();
        const int fd = scanRoutinesOpenFolderQuietly(folder);
        if (fd < 0)
            return std::nullopt;
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return std::nullopt;
        }
        bool failed = false;
        // readdir returns null both at the end and on an error; only errno, cleared beforehand,
        // tells them apart.
        errno = 0;
        while (dirent *entry = ::readdir(dir)) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            if (!skipping.isEmpty() && skipping.contains(PathText::decode(name, qsizetype(std::strlen(name)))))
                continue;
            // The count runs over the whole walk, not per folder: with a limit of 3, the fourth
            // entry ends it without a date.
            if (++counted > limit) {
                ::closedir(dir);
                return std::nullopt;
            }
            struct stat inner;
            if (::fstatat(::dirfd(dir), name, &inner, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const QDateTime modified = scanRoutinesMtimeOf(inner);
            if (modified > best)
                best = modified;
            // The attributes are those of the entry itself, so a link to a folder is not a
            // directory here and is not entered.
            if (S_ISDIR(inner.st_mode)) {
                QByteArray child = folder;
                if (!child.endsWith('/'))
                    child.append('/');
                child.append(name);
                waiting.push_back(std::move(child));
            }
            errno = 0;
        }
        if (errno != 0)
            failed = true;
        ::closedir(dir);
        if (failed)
            return std::nullopt;
    }
    return best;
}

std::optional<QDateTime> newestDate(const FileFacts &facts)
{
    std::optional<QDateTime> best;
    for (const std::optional<QDateTime> &date : {facts.added, facts.created, facts.modified})
        if (date && (!best || *best < *date))
            best = date;
    return best;
}

bool isInsideSkippedPlace(const FileURL &folder, const QString &rootPath, QHash<QString, bool> &memo)
{
    // The slash test keeps look-alikes out: with the root /home/ana, /home/anabel starts with the
    // same text but lies outside. The size test comes first so that at() stays in range.
    if (folder.size() <= rootPath.size() || !folder.startsWith(rootPath) || folder.at(rootPath.size()) != u'/')
        return false;
    const auto known = memo.constFind(folder);
    if (known != memo.constEnd())
        return *known;
    const QString name = lastComponent(folder);
    const QString lower = name.toLower();
    bool answer = false;
    // The dot must be neither first nor last, so ".config" and "Notes." do not pass as names with
    // an extension.
    if (dependencyFolderNames().contains(lower))
        answer = true;
    else if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0 && dot < name.size() - 1)
        answer = true; // a package or bundle, "Trip 2023.05" included
    else if (lower.contains(QLatin1String("cache")))
        answer = true;
    else if (isProjectFolder(folder) || isMediaLibraryFolder(folder))
        answer = true;
    else
        answer = isInsideSkippedPlace(folderOf(folder), rootPath, memo);
    // The recursion stores the parents' answers too, so a sibling folder stops at its parent. The
    // key is the folder alone, so a memo must not be reused with another root.
    memo.insert(folder, answer);
    return answer;
}

}
