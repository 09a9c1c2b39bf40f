/*
 * Reads workspace folders from disk and keeps the best matches in a short list sorted newest
 * first. Both searches make a new Walk per folder and give it two callbacks: one decides which
 * directories are entered, the other looks at each item and passes matches to offerNewest. The
 * item limit therefore applies to each folder separately, while the result list and its limit are
 * shared by them. Cancelling, or reaching a limit, ends a walk early and keeps what was found so
 * far.
 */
#include "workspaces/WorkspaceScan.h"

#include "browser/panes/GitInfo.h"
#include "platform/ComputerSearch.h"

#include <QFile>
#include <QSet>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// How often a walk looks whether it was cancelled.
constexpr int kCancelEvery = 500;

// The names are in lower case because callers lower the item's name before looking it up; an entry
// with a capital would never match.
const QSet<QString> &alwaysSkipped()
{
    static const QSet<QString> names = {QStringLiteral("node_modules"), QStringLiteral("deriveddata"),
                                        QStringLiteral("pods"), QStringLiteral("carthage")};
    return names;
}

// These are ordinary words that people also use for their own folders, so recent leaves them out
// only when GitInfo finds a project for the workspace folder.
const QSet<QString> &skippedInRepositories()
{
    static const QSet<QString> names = {QStringLiteral("build"), QStringLiteral("dist"), QStringLiteral("out"),
                                        QStringLiteral("target"), QStringLiteral("coverage")};
    return names;
}

// A null flag means the walk can't be cancelled. Relaxed order is enough, as the flag only says
// stop and no other data is read on the strength of it.
bool isCancelled(const std::atomic_bool *cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

struct Item {
    QString path;
    QString name;
    bool isDirectory = false;
    bool isRegular = false;
    // Unset when the file system reports no modification time.
    std::optional<QDateTime> modified;
};

// Walks one workspace folder depth first, in the order the disk lists it, skipping hidden
// items; `handle` sees every item read, `enter` decides whether a directory is entered.
class Walk {
public:
    Walk(int depth, int maxItems, const std::atomic_bool *cancelled)
        : m_depth(depth)
        , m_maxItems(maxItems)
        , m_cancelled(cancelled)
    {
    }

    template <typename Enter, typename Handle>
    void run(const QString &folder, const Enter &enter, const Handle &handle)
    {
        // The walk works on the encoded bytes the system calls take; names are decoded only for
        // the Item given to the callbacks. The starting folder is level 1, so a depth of 1 reads
        // its direct contents only.
        walk(QFile::encodeName(folder), 1, enter, handle);
    }

private:
    // Calls itself for subdirectories. The count and the stop flag belong to the Walk, not to a
    // level, so the limit covers the whole tree and a stop deep down ends every loop above it,
    // each of which still closes its own directory.
    template <typename Enter, typename Handle>
    void walk(const QByteArray &folder, int level, const Enter &enter, const Handle &handle)
    {
        DIR *dir = opendir(folder.constData());
        // A folder that can't be opened simply adds nothing; the walk goes on with its siblings.
        if (!dir)
            return;
        while (!m_stopped) {
            const dirent *entry = readdir(dir);
            if (!entry)
                break;
            // Besides hidden items this drops "." and "..", which would otherwise send the walk
            // round in circles.
            if (entry->d_name[0] == '.')
                continue;
            // Counted before the item is read, so unreadable items and skipped folders use up the
            // limit as well, while hidden ones don't. With a limit of 4000 the 4001st item stops
            // the walk unhandled.
            if (++m_count > m_maxItems) {
                m_stopped = true;
                break;
            }
            if (m_count % kCancelEvery == 0 && isCancelled(m_cancelled)) {
                m_stopped = true;
                break;
            }
            const QByteArray path = folder + '/' + entry->d_name;
            struct statx st {};
            // Links are not followed: a link to a directory is reported as neither directory nor
            // regular file, so it can't lead into a loop or out of the workspace folder. It is
            // still passed to the handler.
            if (statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MTIME, &st) != 0)
                continue;
            Item item;
            item.path = QFile::decodeName(path);
            item.name = QFile::decodeName(entry->d_name);
            item.isDirectory = S_ISDIR(st.stx_mode);
            item.isRegular = S_ISREG(st.stx_mode);
            if (st.stx_mask & STATX_MTIME)
                item.modified = QDateTime::fromMSecsSinceEpoch(qint64(st.stx_mtime.tv_sec) * 1000
                                                               + st.stx_mtime.tv_nsec / 1000000);
            bool descend = false;
            if (item.isDirectory) {
                if (!enter(item))
                    continue; // a skipped folder is neither entered nor handled
                descend = level < m_depth;
            }
            handle(item);
            // The parent directory stays open meanwhile, so at most as many handles are open at
            // once as the walk is levels deep.
            if (descend)
                walk(path, level + 1, enter, handle);
        }
        closedir(dir);
    }

    int m_depth;
    int m_maxItems;
    const std::atomic_bool *m_cancelled;
    int m_count = 0;
    bool m_stopped = false;
};

}

// Keeps the list sorted as it grows, so no final sort is needed. With limit 3 and dates 9, 7, 5,
// offering another 7 puts it after the first 7 and drops the 5.
void WorkspaceScan::offerNewest(QList<Found> &list, const Found &item, int limit)
{
    if (limit <= 0)
        return;
    // A full list refuses an item that is no newer than its last one, so among equal dates the
    // earlier found stays.
    if (list.size() >= limit && !(item.modified > list.last().modified))
        return;
    auto at = std::find_if(list.begin(), list.end(), [&item](const Found &f) { return f.modified < item.modified; });
    list.insert(at, item);
    if (list.size() > limit)
        list.removeLast();
}

// Only regular files with a known date count; directories are walked but not listed themselves.
WorkspaceScan::Recent WorkspaceScan::recent(const QStringList &folders, int limit, int depth, int maxItemsPerFolder,
                                            const std::atomic_bool *cancelled)
{
    Recent result;
    for (const QString &folder : folders) {
        const bool inRepository = GitInfo::project(folder).has_value();
        Walk walk(depth, maxItemsPerFolder, cancelled);
        walk.run(
            folder,
            [inRepository](const Item &item) {
                const QString lower = item.name.toLower();
                return !alwaysSkipped().contains(lower) && !(inRepository && skippedInRepositories().contains(lower));
            },
            [&](const Item &item) {
                if (!item.isRegular || !item.modified)
                    return;
                // Recorded for each file, whether or not it makes the list, so a folder whose
                // files are all too old for the limit still gets its date. A folder without dated
                // files has no entry.
                QDateTime &newest = result.newest[folder];
                if (!newest.isValid() || *item.modified > newest)
                    newest = *item.modified;
                offerNewest(result.files, {item.path, folder, *item.modified}, limit);
            });
        if (isCancelled(cancelled))
            break;
    }
    return result;
}

QList<WorkspaceScan::Found> WorkspaceScan::search(const QString &text, const QStringList &folders, int limit, int depth,
                                                  int maxItemsPerFolder, const std::atomic_bool *cancelled)
{
    QString trimmed = text;
    while (trimmed.startsWith(QLatin1Char(' ')) || trimmed.startsWith(QLatin1Char('\t')))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(QLatin1Char(' ')) || trimmed.endsWith(QLatin1Char('\t')))
        trimmed.chop(1);
    // Measured after spaces and tabs are cut from both ends, so " a " finds nothing.
    if (trimmed.size() < 2)
        return {};
    // The text is folded once and each name in the same way, so both sides compare in the same
    // form.
    const QString wanted = ComputerSearch::folded(trimmed);
    QList<Found> found;
    for (const QString &folder : folders) {
        Walk walk(depth, maxItemsPerFolder, cancelled);
        walk.run(
            folder, [](const Item &item) { return !alwaysSkipped().contains(item.name.toLower()); },
            [&](const Item &item) {
                // Unlike recent, this takes directories and links too. An item without a date is
                // given the start of 1970, which puts it behind items changed since then.
                if (ComputerSearch::folded(item.name).contains(wanted))
                    offerNewest(found, {item.path, folder, item.modified.value_or(QDateTime::fromMSecsSinceEpoch(0))},
                                limit);
            });
        if (isCancelled(cancelled))
            break;
    }
    return found;
}
