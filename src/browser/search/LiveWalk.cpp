/*
 * Walks a folder tree level by level and collects the entries whose folded names contain the
 * folded query words. A queue of folder and depth pairs drives the loop: listing a folder adds its
 * matches to the result and its subfolders to the back of the queue. A query without words, or a
 * walk cut short, returns with complete still false.
 */
#include "browser/search/LiveWalk.h"

#include "browser/search/FolderEntries.h"
#include "browser/search/ScanFilter.h"
#include "platform/PathText.h"

#include <QElapsedTimer>

#include <deque>

namespace LiveWalk {

Result run(const Options &options)
{
    Result result;
    QStringList words;
    for (const QString &word : ComputerSearch::words(options.words.join(u' ')))
        words.append(ComputerSearch::folded(word));
    if (words.isEmpty())
        return result;
    QElapsedTimer clock;
    clock.start();
    const qint64 budgetMs = qint64(options.budgetSeconds * 1000);

    std::deque<std::pair<QByteArray, int>> queue{{PathText::encode(options.root), 0}};
    while (!queue.empty()) {
        // Tested only while folders are waiting, so one folder's matches can carry the result past
        // the limit, and a walk that reaches the limit in its last folder still ends as complete.
        if (result.hits.size() >= options.limit || clock.elapsed() >= budgetMs
            || (options.cancelled && options.cancelled->load()))
            return result;
        // Copied out, because pop_front destroys the pair.
        const auto [folder, depth] = queue.front();
        queue.pop_front();
        ++result.foldersListed;
        // The root is read even when it is itself a link; below it links are not followed.
        FolderEntries::read(folder, [&](const FolderEntries::Entry &entry) {
            if (entry.type != FolderEntries::Type::folder && entry.type != FolderEntries::Type::file)
                return;
            const QByteArray path = FolderEntries::joined(folder, entry.name);
            const QString decoded = PathText::decode(path);
            if (skipsWhenScanning(decoded, options.home))
                return;
            const bool isFolder = entry.type == FolderEntries::Type::folder;
            const bool wanted = options.kinds == Kinds::any || (isFolder == (options.kinds == Kinds::folders));
            if (wanted && ComputerSearch::matchesAll(ComputerSearch::folded(QFile::decodeName(entry.name)), words)) {
                ComputerSearch::Hit hit;
                hit.path = decoded;
                hit.isFolder = isFolder;
                FolderEntries::Status status;
                // An entry whose status cannot be read stays a hit, only without a date.
                if (FolderEntries::status(path, status))
                    hit.changed = QDateTime::fromMSecsSinceEpoch(status.modifiedMs, Qt::UTC);
                result.hits.append(hit);
            }
            // With a greatest depth of 5, a folder found inside one at depth 4 can be a hit but is
            // not entered.
            if (isFolder && depth + 1 < options.greatestDepth)
                queue.emplace_back(path, depth + 1);
        }, false, depth == 0 ? FolderEntries::Link::followed : FolderEntries::Link::notFollowed);
    }
    result.complete = true;
    return result;
}

} // namespace LiveWalk
