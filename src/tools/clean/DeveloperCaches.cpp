/*
 * Finds the caches of developer tools and the node_modules folders of old projects, and makes each
 * an item with a size, a place and a reason. The fixed table is checked against the home folder
 * first; then the user's folders are walked for projects. Both paths measure with folderBytes and
 * drop what takes no space. cacheTag reads the same table the other way, from a URL to a tool.
 * That table is the one thing kept between calls.
 */
#include "tools/clean/DeveloperCaches.h"

#include "browser/model/FolderStatistics.h"
#include "platform/PathText.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/ScanRoutines.h"

#include <QCoreApplication>

#include <sys/stat.h>

namespace {

// Projects untouched this long lose their node_modules folder to the suggestion.
constexpr qint64 kDeveloperCachesOldProjectSeconds = 15'552'000; // 180 days
// Entries this deep below a searched folder are neither examined nor entered.
constexpr int kDeveloperCachesProjectSearchDepth = 5;

QString developerCachesCacheText(const char *text, const char *comment)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

// Uses stat, so a link to a folder counts as a folder; a path that cannot be read gives false. The
// project walk uses lstat instead.
bool developerCachesIsFolderFollowingLinks(const QString &path)
{
    struct stat status;
    return ::stat(PathText::encode(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

void developerCachesFindProjects(const QString &folder, int level, const QDateTime &now, QList<BrushUp::FileURL> &projects)
{
    QStringList names = BrushUp::namesIn(folder, false);
    // Sorting makes the order of the projects independent of the order in which the disk returns
    // names.
    names.sort();
    for (const QString &name : std::as_const(names)) {
        const QString path = folder + u'/' + name;
        struct stat status;
        // lstat sees a link as a link, so linked folders are passed over. Following them could
        // send the walk round in a circle or count one tree twice.
        if (::lstat(PathText::encode(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        // Handled before the depth test, and each way out of this block goes on to the next name,
        // so a node_modules folder is not entered whatever its age.
        if (name == QLatin1String("node_modules")) {
            struct stat marker;
            const QByteArray packageJson = PathText::encode(folder) + "/package.json";
            if (::lstat(packageJson.constData(), &marker) != 0)
                continue;
            const std::optional<QDateTime> changed =
                BrushUp::latestChange(folder, {QStringLiteral("node_modules")}, 50000);
            // No date means the age is unknown, and the project is then left out. Exactly 180 days
            // is old enough.
            if (changed && changed->secsTo(now) >= kDeveloperCachesOldProjectSeconds)
                projects.append(folder);
            continue;
        }
        // The searched folder is level 1 and a level 5 folder is still listed, but its subfolders
        // are not entered. Starting from Work, Work/a/b/c/d/node_modules is found; one folder
        // further down is not.
        if (level < kDeveloperCachesProjectSearchDepth)
            developerCachesFindProjects(path, level + 1, now, projects);
    }
}

}

namespace BrushUp {

const QList<DeveloperCache> &developerCaches()
{
    // The names and reasons are translated at the first call and keep that language afterwards.
    static const QList<DeveloperCache> table = [] {
        const char *why = "Smart Clean: why a developer cache is safe to clear, under its name";
        return QList<DeveloperCache>{
            {QStringLiteral(".npm/_cacache"),
             developerCachesCacheText("npm download cache", "Smart Clean: a developer cache's name (npm is a tool's name, keep it)"),
             developerCachesCacheText("npm downloads packages again", why), std::nullopt, QStringLiteral("npm")},
            {QStringLiteral(".cache/Homebrew"),
             developerCachesCacheText("Homebrew downloads", "Smart Clean: a developer cache's name (Homebrew is a tool's name, keep it)"),
             developerCachesCacheText("Homebrew downloads them again if needed", why), std::nullopt, QStringLiteral("Homebrew")},
            {QStringLiteral(".cache/pip"),
             developerCachesCacheText("pip cache", "Smart Clean: a developer cache's name (pip is a tool's name, keep it)"),
             developerCachesCacheText("pip downloads packages again", why), std::nullopt, QStringLiteral("pip")},
            {QStringLiteral(".cache/yarn"),
             developerCachesCacheText("Yarn cache", "Smart Clean: a developer cache's name (Yarn is a tool's name, keep it)"),
             developerCachesCacheText("Yarn downloads packages again", why), std::nullopt, QStringLiteral("Yarn")},
            {QStringLiteral(".cargo/registry/cache"),
             developerCachesCacheText("cargo download cache", "Smart Clean: a developer cache's name (cargo is a tool's name, keep it)"),
             developerCachesCacheText("cargo downloads crates again", why), std::nullopt, QStringLiteral("cargo")},
            {QStringLiteral(".cache/go-build"),
             developerCachesCacheText("Go build cache", "Smart Clean: a developer cache's name (Go is a language's name, keep it)"),
             developerCachesCacheText("Go rebuilds it; the next build is slower", why), std::nullopt, QStringLiteral("Go")},
        };
    }();
    return table;
}

qint64 folderBytes(const FileURL &folder)
{
    if (isSystemMirrorPath(standardized(folder)))
        return 0;
    return FolderStatsCalculator::totalSize(folder).value_or(0);
}

QList<FileURL> oldNodeProjects(const Places &places)
{
    QList<FileURL> projects;
    for (const QString &folder : places.userFolders) {
        // The user's folder itself may be a link to a folder; below it links are not followed.
        if (!developerCachesIsFolderFollowingLinks(folder))
            continue;
        developerCachesFindProjects(standardized(folder), 1, places.now, projects);
    }
    return projects;
}

QList<Item> findDeveloperCaches(const Places &places)
{
    QList<Item> items;
    // Asked once before the rows are checked. Without a callback no application counts as running.
    const QSet<QString> running = places.running ? places.running() : QSet<QString>();
    for (const DeveloperCache &row : developerCaches()) {
        // A cache is passed over while its application runs. A row without an appID skips this
        // test.
        if (row.appID && running.contains(*row.appID))
            continue;
        const QString folder = standardized(places.home + u'/' + row.path);
        if (!developerCachesIsFolderFollowingLinks(folder) || isSystemMirrorPath(folder))
            continue;
        const qint64 bytes = folderBytes(folder);
        // Zero covers an empty cache as well as one that could not be measured; neither is worth a
        // suggestion.
        if (bytes < 1)
            continue;
        Item item;
        item.url = folder;
        item.name = row.name;
        // The place is the folder above the cache, so .cargo/registry/cache is shown as lying in
        // registry, inside .cargo.
        item.place = placeText(folderOf(folder), places.home);
        item.bytes = bytes;
        item.reason = row.why;
        item.ticked = true;
        items.append(item);
    }
    for (const FileURL &project : oldNodeProjects(places)) {
        const QString folder = project + QStringLiteral("/node_modules");
        if (isSystemMirrorPath(folder))
            continue;
        const qint64 bytes = folderBytes(folder);
        if (bytes <= 0)
            continue;
        Item item;
        item.url = folder;
        item.name = developerCachesCacheText("node_modules in %1", "Smart Clean: an old project's node_modules folder, as a developer "
                                                    "cache's name; the value is the project's folder name (node_modules "
                                                    "is a folder name, keep it)")
                        .arg(lastComponent(project));
        // The project is itself the folder that holds node_modules, so no parent has to be taken
        // as for the table rows.
        item.place = placeText(project, places.home);
        item.bytes = bytes;
        item.reason = developerCachesCacheText("Back with npm install, if the project still installs",
                                "Smart Clean: why an old project's node_modules folder can go, under its name (npm "
                                "install is a command, keep it)");
        // Held apart instead of ticked, since getting it back depends on the project still
        // installing.
        item.isAside = true;
        items.append(item);
    }
    return items;
}

std::optional<QString> cacheTag(const FileURL &url)
{
    // The slash in front makes the match start at a whole name: /home/ann/.cache/pip gives "pip",
    // /home/ann/my.cache/pip does not. The home folder is not checked, just the end of the path.
    for (const DeveloperCache &row : developerCaches())
        if (url.endsWith(u'/' + row.path))
            return row.tool;
    if (lastComponent(url) == QLatin1String("node_modules"))
        return QStringLiteral("node_modules");
    return std::nullopt;
}

}
