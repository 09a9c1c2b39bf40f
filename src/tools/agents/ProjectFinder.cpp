/*
 * Finds project folders by the set-up markers in them and lists the set-up files one agent has in
 * a folder. findProjects walks each root with a MarkerSearch of its own on the finder pool, then
 * merges the results, Claude's folders and the added ones into another MarkerSearch, whose seen
 * set drops repeats and the home folder. setupFiles can take the names read by namesIn to spare
 * looking for paths that can't be there.
 */
#include "tools/agents/ProjectFinder.h"

#include "tools/agents/AgentRecords.h"

#include "platform/SortKeys.h"
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include "platform/FolderReader.h"
#include "platform/WorkerPools.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace ProjectFinder {

QThreadPool *finderPool()
{
    return WorkerPools::pool(WorkerPools::Pool::ProjectFinder);
}

namespace {

bool somethingAt(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isFolderAt(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFileAt(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

const QSet<QString> &skippedNames()
{
    static const QSet<QString> names{QStringLiteral("node_modules"), QStringLiteral("Library"), QStringLiteral("Pods"),
                                     QStringLiteral("DerivedData")};
    return names;
}

// Bundles of applications are not folders of projects.
bool isAppBundle(const QString &name)
{
    return name.endsWith(QLatin1String(".app")) || name.endsWith(QLatin1String(".AppDir"));
}

struct Entry {
    QString name;
    bool isFolder = false;
};

// The open folder's entries with whether each is a folder (links followed), from one read
// through the platform's folder reader: the listing's types spare a stat per entry.
QList<Entry> listFolder(int folderFd)
{
    QList<Entry> out;
    // One buffer per thread, reused by its listings. The entries are copied out before search goes
    // down a level, so a nested listing can't overwrite one still being read.
    thread_local FolderReader::Buffer buffer;
    FolderReader::each(folderFd, buffer, [&](const char *name, unsigned char type) {
        Entry e{QFile::decodeName(name), type == DT_DIR};
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st {};
            e.isFolder = ::fstatat(folderFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        out << e;
        return 0;
    });
    return out;
}

bool hasMarkerAmong(int folderFd, const QSet<QString> &names)
{
    // The first part is looked up among the names before the disk is asked: for ".cursor/rules" a
    // folder without ".cursor" costs no stat.
    for (const QString &marker : markers()) {
        const qsizetype slash = marker.indexOf(QLatin1Char('/'));
        // A link that leads nowhere is no marker.
        if (names.contains(slash < 0 ? marker : marker.left(slash))) {
            struct stat st {};
            if (::fstatat(folderFd, QFile::encodeName(marker).constData(), &st, 0) == 0)
                return true;
        }
    }
    return false;
}

QStringList subfoldersAmong(const QString &folder, const QList<Entry> &entries)
{
    QStringList names;
    for (const Entry &e : entries)
        if (e.isFolder && !e.name.startsWith(QLatin1Char('.')) && !skippedNames().contains(e.name) && !isAppBundle(e.name))
            names << e.name;
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return SortKeys::compareTexts(a, b) < 0; });
    QStringList out;
    for (const QString &name : std::as_const(names))
        out << folder + QLatin1Char('/') + name;
    return out;
}

// Walks one root or, in findProjects, only gathers folders through add. home must be in standard
// form, as search compares it with standard paths.
struct MarkerSearch {
    QString home;
    QSet<QString> seen;
    QSet<std::pair<dev_t, ino_t>> visited; // folders walked, so a link loop is walked once
    QStringList found;

    void add(const QString &folder)
    {
        const QString path = Agents::standardPath(folder);
        if (seen.contains(path))
            return;
        seen.insert(path);
        found << path;
    }

    // depth is 0 for the root, and folders are opened down to depth 2: from "code", "code/org/app"
    // is still tested but "code/org/app/web" is not. A marked folder ends its branch, so projects
    // nested in it aren't listed.
    void search(const QString &folder, int depth)
    {
        // One open of the folder answers everything: what it is, its markers and its subfolders.
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        // A loop of links is walked once: folders are known by device and inode.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || visited.contains({st.st_dev, st.st_ino})) {
            ::close(fd);
            return;
        }
        visited.insert({st.st_dev, st.st_ino});
        const QList<Entry> entries = listFolder(fd);
        QSet<QString> names;
        names.reserve(entries.size());
        for (const Entry &e : entries)
            names.insert(e.name);
        // Tested while fd is open, as the markers are looked up relative to it. Closing it before
        // the recursion keeps a walk at one open folder instead of one per level.
        const bool marked = hasMarkerAmong(fd, names);
        ::close(fd);
        // The home folder can hold markers such as ".claude" for the user-wide set-up; it isn't
        // taken as a project, and the walk goes on into its subfolders.
        if (marked && (home.isEmpty() || Agents::standardPath(folder) != home)) {
            add(folder);
            return;
        }
        if (depth > 1)
            return;
        for (const QString &sub : subfoldersAmong(folder, entries))
            search(sub, depth + 1);
    }
};

}

// Paths relative to a folder, any one of which marks it. ".claude" is enough by itself, while
// ".cursor" or ".github" counts only with one of the listed paths inside.
const QStringList &markers()
{
    static const QStringList list{
        QStringLiteral("CLAUDE.md"),       QStringLiteral(".claude"),          QStringLiteral(".mcp.json"),
        QStringLiteral("AGENTS.md"),       QStringLiteral(".cursorrules"),     QStringLiteral(".cursor/rules"),
        QStringLiteral(".cursor/mcp.json"), QStringLiteral("GEMINI.md"),       QStringLiteral(".gemini"),
        QStringLiteral(".github/copilot-instructions.md"), QStringLiteral(".github/instructions"),
        QStringLiteral(".agents/rules"),   QStringLiteral(".agents/AGENTS.md"), QStringLiteral(".agents/mcp_config.json"),
        QStringLiteral(".agent/rules"),    QStringLiteral("opencode.json"),    QStringLiteral("opencode.jsonc"),
        QStringLiteral(".opencode")};
    return list;
}

// The closing slash matters, as isCandidate compares by prefix: "/tmp/" covers "/tmp/x" but not
// "/tmpfiles".
const QStringList &defaultExcluded()
{
    static const QStringList list{QStringLiteral("/tmp/"), QStringLiteral("/var/tmp/"), QStringLiteral("/run/"),
                                  QStringLiteral("/proc/"), QStringLiteral("/sys/")};
    return list;
}

QStringList claudeProjectFolders(const std::optional<QJsonObject> &claudeConfig)
{
    if (!claudeConfig || !claudeConfig->value(QStringLiteral("projects")).isObject())
        return {};
    QStringList keys = claudeConfig->value(QStringLiteral("projects")).toObject().keys();
    // Ordered by code point; QString's own comparison goes by UTF-16 units, which puts characters
    // above U+FFFF before some below it.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return a.toStdU32String() < b.toStdU32String();
    });
    return keys;
}

QStringList findProjects(const QStringList &roots, const QStringList &claudeFolders, const QStringList &added,
                         const QString &home, const QStringList &excluded)
{
    MarkerSearch s;
    s.home = Agents::standardPath(home);
    // Marked as seen without being found, so that add refuses the home folder from any of the
    // sources.
    if (!s.home.isEmpty())
        s.seen.insert(s.home);
    // Each root is searched on its own worker; the results join in the roots' order, so the
    // first way a folder is found still decides its place.
    QList<QStringList> perRoot(roots.size());
    QList<int> indexes;
    for (int i = 0; i < roots.size(); ++i)
        indexes << i;
    // Each worker writes only its own slot of perRoot, which has its full size beforehand, so no
    // lock is needed. blockingMap returns after the last root is done, which keeps the captured
    // references valid and lets the loop below read the slots.
    QtConcurrent::blockingMap(finderPool(), indexes, [&](int i) {
        if (!isFolderAt(roots[i]))
            return;
        // Roots may overlap, say "code" and "code/org", and both workers can then find the same
        // project; the merge through s.add drops the second.
        MarkerSearch one;
        one.home = s.home;
        one.search(roots[i], 0);
        perRoot[i] = one.found;
    });
    for (const QStringList &found : std::as_const(perRoot))
        for (const QString &folder : found)
            s.add(folder);
    for (const QString &folder : claudeFolders)
        if (QDir::isAbsolutePath(folder) && isFolderAt(folder) && isCandidate(folder, home, excluded))
            s.add(folder);
    // Added folders skip isCandidate: a hidden or excluded one is taken as long as it is a folder.
    for (const QString &folder : added)
        if (isFolderAt(folder))
            s.add(folder);
    return s.found;
}

bool hasSetupMarker(const QString &folder)
{
    for (const QString &marker : markers())
        if (somethingAt(folder + QLatin1Char('/') + marker))
            return true;
    return false;
}

// Keeps the same name rules as subfoldersAmong, for callers that have a path and no open folder; a
// change to one belongs in the other.
QStringList subfolders(const QString &folder)
{
    QDir dir(folder);
    QStringList out;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString name = info.fileName();
        if (name.startsWith(QLatin1Char('.')) || skippedNames().contains(name) || isAppBundle(name))
            continue;
        out << info.filePath();
    }
    std::stable_sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        return SortKeys::compareTexts(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
    return out;
}

bool isCandidate(const QString &folder, const QString &home, const QStringList &excluded)
{
    const QString path = Agents::standardPath(folder);
    const QString reference = home.isEmpty() ? QDir::homePath() : Agents::standardPath(home);
    const QString library = reference + QStringLiteral("/Library");
    if (path == library || path.startsWith(library + QLatin1Char('/')))
        return false;
    // A prefix that holds the home folder itself (a home under /tmp) excludes nothing in it.
    for (const QString &prefix : excluded)
        if (path.startsWith(prefix) && !QString(reference + QLatin1Char('/')).startsWith(prefix))
            return false;
    // Inside the home folder only the part below it is judged for hidden names: with home
    // "/home/u", "/home/u/code/.x/app" leaves "code/.x/app" and fails on ".x". Outside the home
    // the whole path is judged.
    QString rest;
    if (!home.isEmpty() && path.startsWith(Agents::standardPath(home) + QLatin1Char('/')))
        rest = path.mid(Agents::standardPath(home).size() + 1);
    else
        rest = path.mid(1);
    for (const QString &component : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (component.startsWith(QLatin1Char('.')))
            return false;
    return true;
}

std::optional<QSet<QString>> namesIn(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QSet<QString> names;
    thread_local FolderReader::Buffer buffer;
    const int failed = FolderReader::each(fd, buffer, [&](const char *name, unsigned char) {
        names.insert(QFile::decodeName(name));
        return 0;
    });
    ::close(fd);
    // A partial set would make setupFiles pass over files that exist; with nullopt it looks at
    // every path instead.
    if (failed)
        return std::nullopt;
    return names;
}

QStringList setupFiles(AgentKind agent, const QString &folder, bool isHome, const std::optional<QSet<QString>> &present)
{
    const auto mayBeThere = [&present](const QString &path) {
        return !present || present->contains(path.section(QLatin1Char('/'), 0, 0));
    };
    const Agents::SetupPaths paths = Agents::setupPaths(agent, isHome);
    QStringList out;
    for (const QString &file : paths.files)
        if (mayBeThere(file) && isFileAt(folder + QLatin1Char('/') + file))
            out << file;
    for (const Agents::SetupFolder &setupFolder : paths.folders) {
        const QString start = folder + QLatin1Char('/') + setupFolder.path;
        if (!mayBeThere(setupFolder.path) || !isFolderAt(start))
            continue;
        const QString base = QFileInfo(start).canonicalFilePath();
        if (base.isEmpty())
            continue;
        QStringList group;
        // Links inside are not followed as folders, so a link loop ends the walk.
        QDirIterator it(start, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.fileName().startsWith(QLatin1Char('.')))
                continue;
            // Drops what lies in a hidden folder below start. start is cut off first, since its
            // own path may well hold one, as ".cursor/rules" does.
            if (it.filePath().mid(start.size()).contains(QLatin1String("/.")))
                continue;
            if (!setupFolder.extensions.contains(info.suffix().toLower()))
                continue;
            // The walk lists folders too, so one named "old.md" is dropped here, as is a link that
            // leads nowhere.
            if (!isFileAt(info.filePath()))
                continue;
            // A link whose target lies outside the folder is left out. The slash keeps
            // "/p/rules-old/a.md" from passing for a file of "/p/rules".
            const QString real = info.canonicalFilePath();
            if (!real.startsWith(base + QLatin1Char('/')))
                continue;
            // Named by the target's place, so a link to a file of the same folder gives the same
            // text as the file, and removeDuplicates leaves one.
            group << setupFolder.path + QLatin1Char('/') + real.mid(base.size() + 1);
        }
        std::sort(group.begin(), group.end(), [](const QString &a, const QString &b) {
            return a.toStdU32String() < b.toStdU32String();
        });
        group.removeDuplicates();
        out << group;
    }
    return out;
}

}
