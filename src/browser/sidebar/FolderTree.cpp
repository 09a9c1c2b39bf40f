/*
 * Builds a bounded two-level picture of a folder and the trail of places above it. build() lists
 * the root first, then its subfolders, then their subfolders, with subfolders() doing each listing
 * and one budget counting them all. When the budget is spent, the remaining nodes are still added
 * but without a count, and the tree is marked partial. crumbs() reads no folder contents: it picks
 * a starting place, then adds one path part at a time. Nothing is kept between calls, so the
 * callers own the results.
 */
#include "browser/sidebar/FolderTree.h"

#include "platform/Listing.h"
#include "platform/SortKeys.h"
#include "platform/Volumes.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// A null flag means the caller cannot cancel. Relaxed order is enough because the flag hands over
// no other data.
bool folderTreeIsCancelled(const std::atomic_bool *cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

// Text without a slash comes back whole, while "/" gives an empty name, which is why crumbName()
// treats the startup disk apart.
QString lastPart(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// The root already ends in a slash, so "/" and "srv" give "/srv" and not "//srv".
QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? QString(folder + name) : QString(folder + QLatin1Char('/') + name);
}

} // namespace

bool FolderTree::Node::operator==(const Node &other) const
{
    return path == other.path && name == other.name && itemCount == other.itemCount && moreFolders == other.moreFolders
        && children == other.children;
}

std::optional<FolderTree::Listed> FolderTree::subfolders(const QString &folder)
{
    Listing::Options options;
    options.nameKeys = false;
    options.threads = 1;
    const Listing::Result result = Listing::list(folder, options);
    if (!result.ok())
        return std::nullopt;
    struct Sub {
        QString path;
        QString name;
    };
    QList<Sub> subs;
    Listed listed;
    for (const FileItem &item : result.items) {
        if (item.isHidden)
            continue;
        // Counted before the folder test, so files and links to folders are part of the count as
        // well.
        ++listed.entryCount;
        // A link is not followed: the tree shows what lies in the folder itself.
        if (item.isFolder && !item.isLinkToFolder())
            subs.append({item.path(), item.name});
    }
    // The order a file browser shows: case-insensitive, numbers by value.
    std::stable_sort(subs.begin(), subs.end(),
                     [](const Sub &a, const Sub &b) { return SortKeys::compareTexts(a.name, b.name) < 0; });
    listed.subfolders.reserve(subs.size());
    for (const Sub &sub : std::as_const(subs))
        listed.subfolders.append(sub.path);
    return listed;
}

std::optional<FolderTree> FolderTree::build(const QString &root, int budget, int limit,
                                            const std::atomic_bool *cancelled)
{
    if (budget < 1 || folderTreeIsCancelled(cancelled))
        return std::nullopt;
    const std::optional<Listed> top = subfolders(root);
    if (!top)
        return std::nullopt;
    int listings = 1;
    FolderTree tree;
    // With 60 subfolders and a limit of 50 this is 10; below the limit the difference is negative
    // and becomes 0.
    tree.moreFolders = std::max(0, int(top->subfolders.size()) - limit);
    // Subfolders beyond the limit are subtracted too, so 12 entries with 3 subfolders give 9
    // whatever the limit is.
    tree.fileCount = top->entryCount - int(top->subfolders.size());

    // Runs parallel to tree.folders: entry i holds the subfolder paths of node i until the second
    // pass.
    QList<QStringList> kept;
    const int firstCount = std::min(limit, int(top->subfolders.size()));
    for (int i = 0; i < firstCount; ++i) {
        if (folderTreeIsCancelled(cancelled))
            return std::nullopt;
        const QString &path = top->subfolders.at(i);
        Node node{path, lastPart(path), std::nullopt, {}, 0};
        QStringList children;
        if (listings < budget) {
            // A listing that fails has still used its share of the budget; its node stays in the
            // tree without an item count.
            ++listings;
            if (const std::optional<Listed> listed = subfolders(path)) {
                node.itemCount = listed->entryCount;
                node.moreFolders = std::max(0, int(listed->subfolders.size()) - limit);
                children = listed->subfolders;
            }
        } else {
            tree.isPartial = true;
        }
        tree.folders.append(node);
        kept.append(children);
    }
    // Breadth first: the children get what the first level left of the budget.
    for (int i = 0; i < tree.folders.size(); ++i) {
        const QStringList &children = kept.at(i);
        const int count = std::min(limit, int(children.size()));
        for (int j = 0; j < count; ++j) {
            if (folderTreeIsCancelled(cancelled))
                return std::nullopt;
            const QString &path = children.at(j);
            Node child{path, lastPart(path), std::nullopt, {}, 0};
            if (listings < budget) {
                ++listings;
                if (const std::optional<Listed> listed = subfolders(path))
                    child.itemCount = listed->entryCount;
            } else {
                tree.isPartial = true;
            }
            tree.folders[i].children.append(child);
        }
    }
    return tree;
}

QSet<QString> FolderTree::openByDefault(const QList<Node> &nodes)
{
    QSet<QString> open;
    if (nodes.size() > 8)
        return open;
    for (const Node &node : nodes) {
        if (!node.children.isEmpty())
            open.insert(node.path);
    }
    return open;
}

FolderTree::Crumbs FolderTree::crumbs(const QString &folder, const QString &home, const QString &startup,
                                      int limit, const QString &user)
{
    const QString path = QDir::cleanPath(folder);
    // The root has nothing above it, and a relative path has no place to start from.
    if (path == QLatin1String("/") || !path.startsWith(QLatin1Char('/')))
        return {};
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString cleanHome = QDir::cleanPath(home);

    QString root;
    Crumb::Kind kind = Crumb::Kind::disk;
    const QString drive = Volumes::driveRootOf(path, user);
    // The added slash keeps "/home/ann2" out of "/home/ann". The home folder itself does not match
    // either and goes on to the drive or startup case.
    if (!cleanHome.isEmpty() && cleanHome != QLatin1String("/") && path.startsWith(cleanHome + QLatin1Char('/'))) {
        root = cleanHome;
        kind = Crumb::Kind::home;
    } else if (!drive.isEmpty()) {
        root = QDir::cleanPath(drive);
    } else {
        root = QDir::cleanPath(startup);
    }
    const int rootDepth = int(root.split(QLatin1Char('/'), Qt::SkipEmptyParts).size());
    if (rootDepth >= parts.size())
        return {}; // the folder is the start itself, or above it

    Crumbs result;
    result.crumbs.append({root, crumbName(root, kind), kind});
    QString at = root;
    // Stops before the last part because the trail shows what is above the folder. For
    // "/home/ann/a/b" with home "/home/ann", rootDepth is 2 of 4 parts, so one crumb,
    // "/home/ann/a", follows the home crumb.
    for (int i = rootDepth; i < parts.size() - 1; ++i) {
        at = joined(at, parts.at(i));
        result.crumbs.append({at, crumbName(at, Crumb::Kind::folder), Crumb::Kind::folder});
    }
    // Drops crumbs from the front, keeping those nearest the folder: 5 crumbs with a limit of 3
    // lose the first 2. A negative limit keeps the whole trail.
    if (limit >= 0 && result.crumbs.size() > limit) {
        result.crumbs = result.crumbs.mid(result.crumbs.size() - limit);
        result.clipped = true;
    }
    return result;
}

QString FolderTree::crumbName(const QString &path, Crumb::Kind kind, const QString &startupName)
{
    if (kind == Crumb::Kind::disk && path == QLatin1String("/"))
        return startupName.isEmpty()
            ? QCoreApplication::translate("FolderTree", "File System", "the startup disk without a name of its own")
            : startupName;
    return lastPart(path);
}
