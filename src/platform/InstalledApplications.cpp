/*
 * Lists the applications installed for the user, with their origin, version and files, and tells
 * which of them run and when they were last used. Sources::fromEnvironment() names the folders,
 * and read() turns the desktop entries, Flatpak folders and AppImages in them into records.
 * runningProcesses() then compares the program, command, package name and location of those
 * records with what the processes of the user show, so a change to how read() fills these fields
 * changes what counts as running. versionOf() answers for a single file by the same rules of
 * ownership as read(). The system root is the one setting shared between threads, and it has to be
 * set before fromEnvironment() is called to have an effect.
 */
#include "platform/InstalledApplications.h"

#include "platform/BaseDirs.h"
#include "platform/DesktopEntry.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/InstalledVersions.h"
#include "platform/PathText.h"
#include "platform/WorkerPools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The root is put before the system folders as plain text: an empty one gives "/var/lib/dpkg", and
// "/srv/test" gives "/srv/test/var/lib/dpkg".
struct SystemRoot {
    QMutex lock;
    QString root; // "" is "/"
};

// Hands out the object unlocked; a caller takes its lock before reading or writing the root.
SystemRoot &installedApplicationsRoot()
{
    // Never destroyed: workers may still read it as the program ends.
    static auto *kept = new SystemRoot;
    return *kept;
}

// Caps on what is read of untrusted files.
constexpr qint64 kAppsSmallFileCap = 1024 * 1024;
// Holds for a process's environment and for its command line: what lies beyond 262144 bytes is not
// seen, so a variable there does not count.
constexpr qint64 kAppsEnvironCap = 256 * 1024;

// A file that cannot be opened gives the same empty bytes as an empty one. The read goes by the
// cap and not by the file's size, which is 0 for files in /proc.
QByteArray installedApplicationsReadCapped(const QString &path, qint64 cap)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(cap);
}

// The slash keeps "/home/me2/x" from counting as under "/home/me"; the folder itself does not
// count either. This compares text only, so both paths should be clean.
bool installedApplicationsUnder(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && path.startsWith(folder + u'/');
}

// The program an Exec line starts, past "env" and its assignments.
struct AppExecFacts {
    QString program;  // as written
    QString command;  // flatpak's --command=…
    QStringList arguments; // the program and its own arguments, field codes dropped
};

// An argument the launcher fills in ("%f", "--file=%U") says nothing of a running copy.
bool installedApplicationsIsFieldCode(const QString &argument)
{
    // Steps over two characters at a time so that "%%" is taken as a pair: in "100%%f" the search
    // goes on at the "f" and finds no field code. A "%" at the very end is ignored.
    for (qsizetype at = argument.indexOf(u'%'); at >= 0 && at + 1 < argument.size(); at = argument.indexOf(u'%', at + 2))
        if (QStringView(u"fFuUdDnNickvm").contains(argument.at(at + 1)))
            return true;
    return false;
}

// "python3.11" → "python": a runner's name without its version.
QString installedApplicationsRunnerStem(QString name)
{
    // Takes digits and dots off the end only, so "lua5.4" becomes "lua" and "7z" stays. A name of
    // nothing but digits becomes empty.
    while (!name.isEmpty() && (name.back().isDigit() || name.back() == u'.'))
        name.chop(1);
    return name;
}

// Programs that run what their arguments name (interpreters, shells, launchers): a process
// of one is an app's only where its arguments are the app's.
bool installedApplicationsIsRunner(const QString &program)
{
    // Names stand here without a version, as the lookup below strips it first; an entry that ends
    // in a digit would never match. The program must be a bare file name, not a path. The set is
    // never destroyed, so workers may use it to the end.
    static const QSet<QString> &runners = *new QSet<QString>{
        QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("dash"), QStringLiteral("zsh"), QStringLiteral("ksh"),
        QStringLiteral("mksh"), QStringLiteral("fish"), QStringLiteral("csh"), QStringLiteral("tcsh"), QStringLiteral("env"),
        QStringLiteral("python"), QStringLiteral("pypy"), QStringLiteral("perl"), QStringLiteral("ruby"), QStringLiteral("node"),
        QStringLiteral("nodejs"), QStringLiteral("java"), QStringLiteral("mono"), QStringLiteral("dotnet"), QStringLiteral("wine"),
        QStringLiteral("gjs"), QStringLiteral("lua"), QStringLiteral("luajit"), QStringLiteral("php"), QStringLiteral("tclsh"),
        QStringLiteral("wish"), QStringLiteral("electron"), QStringLiteral("xdg-open"), QStringLiteral("gio"),
        QStringLiteral("exo-open"), QStringLiteral("kioclient"), QStringLiteral("gtk-launch"), QStringLiteral("flatpak"),
        QStringLiteral("snap"), QStringLiteral("sudo"), QStringLiteral("pkexec"), QStringLiteral("nohup"), QStringLiteral("setsid"),
        QStringLiteral("bwrap"), QStringLiteral("firejail"), QStringLiteral("appimage-run"), QStringLiteral("dbus-launch"),
    };
    return runners.contains(installedApplicationsRunnerStem(program));
}

// From "env LANG=C python3 /opt/a/main.py %f" the program is "python3" and the arguments are
// "python3" and "/opt/a/main.py". A line that cannot be split gives empty facts, which callers
// take as no program.
AppExecFacts installedApplicationsExecFacts(const QString &exec)
{
    AppExecFacts facts;
    const std::optional<QStringList> arguments = DesktopEntry::splitExec(exec);
    if (!arguments || arguments->isEmpty())
        return facts;
    int i = 0;
    if (QFileInfo(arguments->at(0)).fileName() == QLatin1String("env")) {
        ++i;
        while (i < arguments->size() && arguments->at(i).contains(u'=') && !arguments->at(i).startsWith(u'-'))
            ++i;
    }
    if (i < arguments->size())
        facts.program = arguments->at(i);
    for (qsizetype at = i; at < arguments->size(); ++at)
        if (!installedApplicationsIsFieldCode(arguments->at(at)))
            facts.arguments << arguments->at(at);
    // Looks through the whole line, not only the part after "env"; 10 is the length of
    // "--command=", and the last one wins.
    for (const QString &argument : *arguments)
        if (argument.startsWith(QLatin1String("--command=")))
            facts.command = argument.mid(10);
    return facts;
}

// The snap's file of its current revision ("/var/lib/snapd/snaps/NAME_REV.snap").
QString installedApplicationsSnapFile(const QString &snapFolder, const QString &snapdFolder, const QString &name)
{
    // "current" is a link to the folder of the revision: if it leads to "42", the file for "foo"
    // is "foo_42.snap". No link, or no such file, gives an empty path.
    const QString revision = QFileInfo(snapFolder + u'/' + name + QStringLiteral("/current")).symLinkTarget();
    if (revision.isEmpty())
        return {};
    const QString file = snapdFolder + QStringLiteral("/snaps/") + name + u'_' + QFileInfo(revision).fileName()
        + QStringLiteral(".snap");
    return QFileInfo::exists(file) ? file : QString();
}

// A Flatpak's deployed files, its links resolved, in the first installation that has it.
QString installedApplicationsFlatpakDeploy(const QString &folder, const QString &id)
{
    // The canonical path is empty when the target does not exist, and callers take that as "not
    // deployed here".
    return QFileInfo(folder + QStringLiteral("/app/") + id + QStringLiteral("/current/active")).canonicalFilePath();
}

// Keeps at most three names, without repeats that differ only in case, so the order of the calls
// decides which names are kept.
void installedApplicationsAddName(QStringList &names, const QString &name)
{
    if (!name.isEmpty() && names.size() < 3 && !names.contains(name, Qt::CaseInsensitive))
        names << name;
}

// The callers that strip the ending count on its nine characters.
bool installedApplicationsIsAppImageName(const QString &path)
{
    return path.endsWith(QLatin1String(".appimage"), Qt::CaseInsensitive);
}

// The entry of a later folder that the user's entry (at `relative` in the applications
// folder of data folder `folder`) stands in for; empty when none.
QString installedApplicationsOverridden(const QStringList &applicationFolders, qsizetype folder, const QString &relative)
{
    // The search starts after the entry's own folder, so an entry never finds itself, and the
    // first hit is the one of highest precedence.
    for (qsizetype later = folder + 1; later < applicationFolders.size(); ++later)
        if (const QString path = applicationFolders.at(later) + u'/' + relative; QFileInfo::exists(path))
            return path;
    return {};
}

// The user's folder stays first, even when it is repeated among the others, since removing
// duplicates keeps the first. versionOf() relies on that place, and read() uses the index of a
// found entry in this list.
QStringList installedApplicationsDataFolders(const InstalledApplications::Sources &sources)
{
    QStringList dataFolders{sources.dataHome};
    dataFolders << sources.dataDirs;
    dataFolders.removeDuplicates();
    return dataFolders;
}

QDateTime installedApplicationsFromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

}

namespace InstalledApplications {

void useSystemRoot(const QString &root)
{
    const QMutexLocker locker(&installedApplicationsRoot().lock);
    // "/" is stored as empty, and a trailing slash is cleaned away, so that joined paths do not
    // start with or contain a double slash.
    installedApplicationsRoot().root = root == QStringLiteral("/") ? QString() : QDir::cleanPath(root);
}

Sources Sources::fromEnvironment()
{
    QString root;
    {
        // The root is copied under the lock, which is released before the slower work below. It
        // goes before the system folders only; the user's own come from BaseDirs and QDir.
        const QMutexLocker locker(&installedApplicationsRoot().lock);
        root = installedApplicationsRoot().root;
    }
    Sources sources;
    sources.home = QDir::homePath();
    sources.dataHome = BaseDirs::dataHome();
    sources.dataDirs = BaseDirs::dataDirs();
    sources.flatpakFolders = {sources.dataHome + QStringLiteral("/flatpak"), root + QStringLiteral("/var/lib/flatpak")};
    sources.snapFolder = root + QStringLiteral("/snap");
    sources.dpkgFolder = root + QStringLiteral("/var/lib/dpkg");
    sources.snapdFolder = root + QStringLiteral("/var/lib/snapd");
    // "ubuntu:GNOME" becomes "ubuntu" and "gnome".
    for (const QString &desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        sources.desktops << desktop.toLower();
    // Flatpak's and Snap's exported entries, where the session's search path leaves them out.
    for (const QString &exports : QStringList{sources.dataHome + QStringLiteral("/flatpak/exports/share"),
                                   root + QStringLiteral("/var/lib/flatpak/exports/share"), root + QStringLiteral("/var/lib/snapd/desktop")})
        if (!sources.dataDirs.contains(exports))
            sources.dataDirs << exports;
    return sources;
}

// True only for something that exists below the home folder and belongs to the effective user.
// lstat() does not follow a link, so a link counts by its own owner, not by its target's. Cleaning
// first keeps a ".." from leading out of the home folder unnoticed.
bool isOwnedByUser(const QString &path, const QString &home)
{
    if (path.isEmpty() || !installedApplicationsUnder(QDir::cleanPath(path), QDir::cleanPath(home)))
        return false;
    struct stat status;
    if (::lstat(PathText::encode(path).constData(), &status) != 0)
        return false;
    return status.st_uid == ::geteuid();
}

// Works in three steps: the entries are loaded in parallel, package facts are added once the
// database is read, and then the Flatpaks and AppImages without an entry are swept up. The set of
// seen IDs keeps the sweeps from listing an application twice.
QList<InstalledApplication> read(const Sources &sources)
{
    QSet<QString> seen;
    const QString userFlatpak = QDir::cleanPath(sources.dataHome + QStringLiteral("/flatpak"));

    const QStringList dataFolders = installedApplicationsDataFolders(sources);
    const QStringList applicationFolders = DesktopEntryIndex::applicationFolders(dataFolders);
    const std::shared_ptr<const DesktopEntryIndex::Entries> entries = DesktopEntryIndex::read(dataFolders);
    // Takes off ".desktop". Entries that are hidden or not applications are noted too, so a
    // Flatpak whose entry is dropped below does not come back under its bare ID.
    for (const DesktopEntryIndex::Found &found : *entries)
        seen.insert(found.entry.id.chopped(8));

    // The package database is read beside the entries, afresh (the version of a single
    // file then finds it read); a package's facts are filled in after.
    std::shared_ptr<const InstalledVersions::DpkgTable> database;
    // The task writes to a local variable of this function, so it must have finished before the
    // function returns and before anything reads the table; the wait below sees to both.
    QFuture<void> dpkg = QtConcurrent::run(WorkerPools::pool(WorkerPools::Pool::DesktopEntries), [&database, folder = sources.dpkgFolder] {
        database = InstalledVersions::dpkg(folder, true);
    });

    // What one worker hands back. An empty app means that the entry is not an application and is
    // dropped.
    struct Loaded {
        std::optional<InstalledApplication> app;
        QString packageOwner; // the entry whose package owns the app, when a package does
    };
    // Who owns the entry at `ownerPath` (a system folder's, or a Flatpak's or snap's export).
    auto ownBy = [&](Loaded &loaded, const QString &ownerPath, const AppExecFacts &exec) {
        InstalledApplication &app = *loaded.app;
        if (InstalledVersions::isFlatpakExport(ownerPath)) {
            app.source = InstalledApplication::Source::flatpak;
            app.command.clear(); // its processes say their Flatpak ID
            app.packageName = app.id;
            // The program found so far is the launcher that starts the Exec line;
            // "--command=/app/bin/foo" replaces it with "foo".
            if (!exec.command.isEmpty())
                app.program = QFileInfo(exec.command).fileName();
            // The first folder that has the application deployed decides its size and whether it
            // is the user's own installation; fromEnvironment() puts the user's folder first.
            for (const QString &folder : sources.flatpakFolders) {
                const QString deployed = installedApplicationsFlatpakDeploy(folder, app.id);
                if (deployed.isEmpty())
                    continue;
                app.userInstallation = QDir::cleanPath(folder) == userFlatpak;
                app.sizePaths = {deployed};
                break;
            }
            // Deployed in none of the folders: the place of the entry decides instead.
            if (app.sizePaths.isEmpty())
                app.userInstallation = ownerPath.startsWith(userFlatpak + u'/');
            app.version = InstalledVersions::flatpak(sources.flatpakFolders, app.id);
        } else if (InstalledVersions::isSnapExport(ownerPath)) {
            app.source = InstalledApplication::Source::snap;
            app.command.clear(); // its processes say their snap
            // A snap's entry is named after the snap and the application, so "foo_bar" belongs to
            // the snap "foo".
            app.packageName = app.id.section(u'_', 0, 0);
            app.version = InstalledVersions::snap(sources.snapFolder, app.packageName);
            const QString file = installedApplicationsSnapFile(sources.snapFolder, sources.snapdFolder, app.packageName);
            if (!file.isEmpty())
                app.sizePaths = {file};
        } else {
            app.source = InstalledApplication::Source::package;
            // Only the path is noted here, as the package database may still be being read by the
            // other task.
            loaded.packageOwner = ownerPath;
        }
    };

    // Runs on several threads at once: it only reads the shared lists and writes to its own
    // Loaded, and has to stay that way, as nothing here is locked.
    const std::function<Loaded(const DesktopEntryIndex::Found &)> load = [&](const DesktopEntryIndex::Found &found) {
        Loaded loaded;
        const QString &dataFolder = dataFolders.at(found.folder);
        const DesktopEntry *entry = &found.entry;
        const QString &entryPath = entry->filePath;
        const QString id = entry->id.chopped(8);
        // These entries are left out altogether, while one that merely asks not to be displayed
        // stays in the list with "shown" false.
        if (entry->hidden || entry->type != QLatin1String("Application") || entry->exec.trimmed().isEmpty())
            return loaded;
        loaded.app.emplace();
        InstalledApplication &app = *loaded.app;
        app.id = id;
        app.name = entry->name.isEmpty() ? id : entry->name;
        app.entryPath = entryPath;
        app.icon = entry->icon;
        app.shown = !entry->noDisplay && entry->isLaunchable() && entry->showsOn(sources.desktops);
        const AppExecFacts exec = installedApplicationsExecFacts(entry->exec);
        app.program = QFileInfo(exec.program).fileName();
        app.command = exec.arguments;
        // Only an entry in the user's data folder is looked up this way: a user's copy of
        // "foo.desktop" is then credited to whatever owns the system's "foo.desktop".
        const QString overridden = dataFolder == sources.dataHome
            ? installedApplicationsOverridden(applicationFolders, found.folder, found.relative)
            : QString();
        // The order of the cases decides: an export is known by its path alone, and an entry that
        // starts an AppImage counts as one even where it stands in for a system entry. Only a
        // user's entry that stands in for nothing becomes a userEntry.
        if (InstalledVersions::isFlatpakExport(entryPath) || InstalledVersions::isSnapExport(entryPath)) {
            ownBy(loaded, entryPath, exec);
        } else if (installedApplicationsIsAppImageName(exec.program)) {
            app.source = InstalledApplication::Source::appImage;
            app.location = QDir::cleanPath(exec.program);
            if (!entry->appImageVersion.isEmpty())
                app.version = entry->appImageVersion;
            app.userOwned = isOwnedByUser(app.location, sources.home);
            app.sizePaths = {app.location};
            // A system entry that starts the AppImage is not counted among the application's
            // files.
            if (isOwnedByUser(entryPath, sources.home))
                app.sizePaths << entryPath;
        } else if (!overridden.isEmpty()) {
            ownBy(loaded, overridden, exec);
        } else if (dataFolder == sources.dataHome) {
            app.source = InstalledApplication::Source::userEntry;
            QString program = exec.program;
            // A bare name is looked up in the search path. When it is not found the program is
            // empty, which isOwnedByUser() refuses, so neither the ownership nor the size below
            // includes it.
            if (!QDir::isAbsolutePath(program))
                program = QStandardPaths::findExecutable(program);
            // Both the entry and the program must be the user's: an entry of the user's that
            // starts "/usr/bin/foo" is not user-owned.
            app.userOwned = isOwnedByUser(entryPath, sources.home) && isOwnedByUser(program, sources.home);
            app.sizePaths = {entryPath};
            if (isOwnedByUser(program, sources.home))
                app.sizePaths << QDir::cleanPath(program);
        } else {
            ownBy(loaded, entryPath, exec);
        }
        // In order of preference. With the name "Text Editor", the plain name "text editor" and
        // the program "edit", the names are "Text Editor" and "edit".
        installedApplicationsAddName(app.names, entry->name);
        installedApplicationsAddName(app.names, entry->plainName);
        installedApplicationsAddName(app.names, app.program);
        if (app.names.isEmpty())
            app.names << id;
        return loaded;
    };
    // Waits for all the entries; the results keep the order of the entries, and so does the list.
    const QList<Loaded> loaded = QtConcurrent::blockingMapped<QList<Loaded>>(WorkerPools::pool(WorkerPools::Pool::DesktopEntries), *entries, load);
    // From here on the table is complete and may be read without a lock.
    dpkg.waitForFinished();

    QList<InstalledApplication> apps;
    apps.reserve(loaded.size());
    for (const Loaded &one : loaded) {
        if (!one.app)
            continue;
        InstalledApplication app = *one.app;
        if (!one.packageOwner.isEmpty()) {
            // A path that no package owns gives an empty name: the application stays in the list,
            // without a version or size from a package.
            app.packageName = database->owners.value(one.packageOwner);
            if (!app.packageName.isEmpty())
                if (const auto package = database->packages.constFind(app.packageName); package != database->packages.constEnd()) {
                    app.version = package->version;
                    app.packageBytes = package->installedBytes;
                    app.systemPackage = package->system;
                }
        }
        apps.append(std::move(app));
    }

    // Flatpaks installed without an entry of their own.
    for (const QString &folder : sources.flatpakFolders) {
        // A folder that does not exist gives an empty list; the names of the folders are the
        // application IDs.
        QStringList ids = QDir(folder + QStringLiteral("/app")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &id : std::as_const(ids)) {
            // Also true for an ID found in an earlier installation, so an application installed
            // both for the user and for the system is listed once, from the first folder.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            InstalledApplication app;
            app.id = id;
            app.name = id;
            app.packageName = id;
            app.source = InstalledApplication::Source::flatpak;
            // Asks this folder alone, so that the version is the one of the installation being
            // listed.
            app.version = InstalledVersions::flatpak({folder}, id);
            app.names = {id};
            app.userInstallation = QDir::cleanPath(folder) == userFlatpak;
            if (const QString deployed = installedApplicationsFlatpakDeploy(folder, id); !deployed.isEmpty())
                app.sizePaths = {deployed};
            apps.append(app);
        }
    }

    // AppImages the user keeps in ~/Applications without an entry.
    QSet<QString> started;
    // Locations were cleaned when they were set, and the paths below are built on a clean folder,
    // so the two can be compared as text.
    for (const InstalledApplication &app : std::as_const(apps))
        if (!app.location.isEmpty())
            started.insert(app.location);
    const QString appFolder = QDir::cleanPath(sources.home + QStringLiteral("/Applications"));
    const QStringList images = QDir(appFolder).entryList(QDir::Files, QDir::Name);
    for (const QString &image : images) {
        const QString path = appFolder + u'/' + image;
        if (!installedApplicationsIsAppImageName(image) || started.contains(path))
            continue;
        InstalledApplication app;
        // "Foo.AppImage" gives the ID "Foo", which is also its name.
        app.id = image.left(image.size() - 9);
        app.name = app.id;
        app.location = path;
        app.source = InstalledApplication::Source::appImage;
        app.userOwned = isOwnedByUser(path, sources.home);
        app.names = {app.id};
        app.sizePaths = {path};
        // An AppImage whose ID is already taken by an entry or a Flatpak is left out, as
        // runningProcesses() keeps its results by ID.
        if (seen.contains(app.id))
            continue;
        seen.insert(app.id);
        apps.append(app);
    }
    return apps;
}

bool isApplicationFile(const QString &path)
{
    return path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive) || installedApplicationsIsAppImageName(path);
}

// Gives none for a file that is not an application or whose version is not known. The file is
// judged step by step: an AppImage, an entry that starts one, then the Flatpak, snap or package
// that owns the entry.
std::optional<QString> versionOf(const QString &path, const Sources &sources)
{
    if (!isApplicationFile(path))
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    const QStringList dataFolders = installedApplicationsDataFolders(sources);
    if (installedApplicationsIsAppImageName(clean)) {
        // An AppImage's version is what the entry that starts it says.
        for (const DesktopEntryIndex::Found &found : *DesktopEntryIndex::read(dataFolders)) {
            const QString program = installedApplicationsExecFacts(found.entry.exec).program;
            // The entry must name the AppImage by an absolute path, compared after cleaning. An
            // entry without a version is passed over, so a later one may still answer.
            if (!found.entry.appImageVersion.isEmpty() && QDir::isAbsolutePath(program) && QDir::cleanPath(program) == clean)
                return found.entry.appImageVersion;
        }
        return std::nullopt;
    }
    const QString fileName = QFileInfo(clean).fileName();
    const std::optional<DesktopEntry> entry = DesktopEntry::load(clean, fileName);
    if (!entry || entry->type != QLatin1String("Application"))
        return std::nullopt;
    // Such an entry answers for itself and never falls through to the packages, just as in read().
    if (installedApplicationsIsAppImageName(installedApplicationsExecFacts(entry->exec).program))
        return entry->appImageVersion.isEmpty() ? std::nullopt : std::optional<QString>(entry->appImageVersion);
    // The user's own entry over a packaged one has the package's version, as in the list.
    QString owner = clean;
    const QStringList applicationFolders = DesktopEntryIndex::applicationFolders(dataFolders);
    // The first folder is the user's own. For "kde/foo.desktop" inside it, the same relative path
    // is looked for in the later folders; when one has it, that file is the owner from here on.
    if (const QString mine = applicationFolders.value(0) + u'/'; !sources.dataHome.isEmpty() && clean.startsWith(mine))
        if (const QString overridden = installedApplicationsOverridden(applicationFolders, 0, clean.mid(mine.size()));
            !overridden.isEmpty())
            owner = overridden;
    const QString id = QFileInfo(owner).completeBaseName();
    if (InstalledVersions::isFlatpakExport(owner))
        return InstalledVersions::flatpak(sources.flatpakFolders, id);
    if (InstalledVersions::isSnapExport(owner))
        return InstalledVersions::snap(sources.snapFolder, id.section(u'_', 0, 0));
    // Does not ask for a fresh read, unlike read(), so one question about one file can use a table
    // that is already there.
    const std::shared_ptr<const InstalledVersions::DpkgTable> database = InstalledVersions::dpkg(sources.dpkgFolder);
    QString package = database->owners.value(owner);
    // The entry may be reached through a link while the database lists the real path, so that is
    // tried second.
    if (package.isEmpty())
        package = database->owners.value(QFileInfo(owner).canonicalFilePath());
    const auto found = database->packages.constFind(package);
    // The empty name is tested as well, as the search above was made with it when no owner was
    // found.
    if (package.isEmpty() || found == database->packages.constEnd() || found->version.isEmpty())
        return std::nullopt;
    return found->version;
}

// The X display is shortened in the same way as holds() does for a process, so both sides compare
// alike.
DisplaySession DisplaySession::current()
{
    return DisplaySession{QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY")), x11Display(QString::fromLocal8Bit(qgetenv("DISPLAY")))};
}

// Leaves out what differs between names of one display: "unix:0" and ":0.0" both become ":0", and
// "host:10.0" becomes "host:10". The dot is looked for only after the last colon, so dots in a
// host name stay.
QString DisplaySession::x11Display(const QString &display)
{
    QString name = display.trimmed();
    if (name.startsWith(QLatin1String("unix:")))
        name = name.mid(4);
    const qsizetype colon = name.lastIndexOf(u':');
    const qsizetype dot = name.indexOf(u'.', colon + 1);
    return colon >= 0 && dot > colon ? name.left(dot) : name;
}

// Tells by a process's environment whether it belongs to this session. When the session names no
// display at all there is nothing to tell by, and every process passes. One matching display is
// enough, Wayland being asked first.
bool DisplaySession::holds(const QByteArray &environ) const
{
    if (wayland.isEmpty() && x11.isEmpty())
        return true;
    QString theirWayland, theirX11;
    bool sandboxed = false;
    for (const QByteArray &variable : environ.split('\0')) {
        if (variable.startsWith("WAYLAND_DISPLAY="))
            theirWayland = QString::fromLocal8Bit(variable.mid(16));
        else if (variable.startsWith("DISPLAY="))
            theirX11 = x11Display(QString::fromLocal8Bit(variable.mid(8)));
        else if (variable.startsWith("FLATPAK_ID="))
            sandboxed = true;
    }
    if (!wayland.isEmpty() && theirWayland == wayland)
        return true;
    // Flatpak shows a sandbox its X display as ":99", whichever it is: without a Wayland
    // display to tell by, such an app is taken as this session's.
    if (sandboxed && theirX11 == QLatin1String(":99"))
        return wayland.isEmpty() || theirWayland.isEmpty();
    // The test for empty keeps a process without a display, such as a background service, from
    // matching a session without X11.
    return !x11.isEmpty() && theirX11 == x11;
}

// The keys are enough: runningProcesses() makes one only as it adds a process to it, so no ID
// stands there with an empty set.
QSet<QString> runningIDs(const QList<InstalledApplication> &apps, const QString &procFolder, const DisplaySession &session)
{
    const QHash<QString, QSet<qint64>> processes = runningProcesses(apps, procFolder, session);
    return QSet<QString>(processes.keyBegin(), processes.keyEnd());
}

// First sorts the applications by what a process of theirs would show, then goes through the
// user's processes in this session once. Marks in the environment are asked first, and only a
// process that they do not settle is matched by its program and arguments. One process may count
// for several applications.
QHash<QString, QSet<qint64>> runningProcesses(const QList<InstalledApplication> &apps, const QString &procFolder,
                                              const DisplaySession &session)
{
    // What a process must show to be an app started by its entry's command line.
    struct ByCommand {
        QString id;
        QStringList own; // the entry's own arguments that are not options: each must be in the process's
        bool runner = false;
    };
    QHash<QString, QList<ByCommand>> byProgram; // by program file name; a runner's by its stem
    QHash<QString, QList<ByCommand>> byScript;  // by the script's path, for a process of its interpreter
    QHash<QString, QStringList> bySnap;
    QHash<QString, QString> byLocation;
    QSet<QString> ids;
    for (const InstalledApplication &app : apps) {
        ids.insert(app.id);
        if (!app.program.isEmpty()) {
            // For "python3 /opt/a/main.py" this is a runner, kept under "python", with
            // "/opt/a/main.py" as its own argument. The loop starts at 1 because the first item is
            // the program itself.
            ByCommand match{app.id, {}, installedApplicationsIsRunner(app.program)};
            for (qsizetype i = 1; i < app.command.size(); ++i)
                if (!app.command.at(i).startsWith(u'-'))
                    match.own << app.command.at(i);
            // A bare interpreter or launcher is every process of it: no evidence at all.
            if (!match.runner || !match.own.isEmpty())
                byProgram[match.runner ? installedApplicationsRunnerStem(app.program) : app.program].append(match);
            // When the program is itself a script, its process shows the interpreter as the
            // executable and the script's path among the arguments, so it is also kept by that
            // path.
            if (!app.command.isEmpty() && QDir::isAbsolutePath(app.command.constFirst()) && !match.runner)
                byScript[QDir::cleanPath(app.command.constFirst())].append({app.id, match.own, false});
        }
        // A list, as one snap may have several entries; a process of the snap then marks all of
        // them as running.
        if (app.source == InstalledApplication::Source::snap)
            bySnap[app.packageName].append(app.id);
        if (!app.location.isEmpty()) {
            byLocation.insert(app.location, app.id);
            // The file name alone is enough here: with no arguments of its own to check, carries()
            // is true for it.
            byProgram[QFileInfo(app.location).fileName()].append({app.id, {}, false});
        }
    }
    QHash<QString, QSet<qint64>> running;
    const uid_t me = ::geteuid();
    const QStringList pids = QDir(procFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool isNumber = false;
        // /proc also holds folders that are no processes, such as "sys"; their names are not
        // numbers.
        const qint64 number = pid.toLongLong(&isNumber);
        if (!isNumber || number <= 0)
            continue;
        const QString folder = procFolder + u'/' + pid;
        struct stat status;
        // A process of another user is skipped, and so is one that ended since the folder was
        // listed.
        if (::stat(PathText::encode(folder).constData(), &status) != 0 || status.st_uid != me)
            continue;
        // An environment that cannot be read is empty, and holds() refuses it unless the session
        // names no display.
        const QByteArray environ = installedApplicationsReadCapped(folder + QStringLiteral("/environ"), kAppsEnvironCap);
        if (!session.holds(environ))
            continue;
        bool matched = false;
        for (const QByteArray &variable : environ.split('\0')) {
            if (variable.startsWith("FLATPAK_ID=")) {
                const QString id = QString::fromUtf8(variable.mid(11));
                // An ID that is not in the list leaves the process unmatched, and it goes on to
                // the test by program below.
                if (ids.contains(id)) {
                    running[id].insert(number);
                    matched = true;
                }
            } else if (variable.startsWith("SNAP_NAME=")) {
                for (const QString &id : bySnap.value(QString::fromUtf8(variable.mid(10)))) {
                    running[id].insert(number);
                    matched = true;
                }
            } else if (variable.startsWith("APPIMAGE=")) {
                // Decoded and cleaned so that it compares with the location that read() stored.
                const QString id = byLocation.value(QDir::cleanPath(PathText::decode(variable.mid(9))));
                if (!id.isEmpty()) {
                    running[id].insert(number);
                    matched = true;
                }
            }
        }
        // The environment has settled it: the process is not matched again by its program's name,
        // which could add another application.
        if (matched)
            continue;
        // The link is empty when it cannot be read, and there is then no program to go by.
        const QString exe = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
        if (exe.isEmpty())
            continue;
        const QString exeName = QFileInfo(exe).fileName();
        QStringList argv;
        for (const QByteArray &argument : installedApplicationsReadCapped(folder + QStringLiteral("/cmdline"), kAppsEnvironCap).split('\0'))
            argv << PathText::decode(argument);
        // The command line ends with a zero byte, which leaves an empty last piece after the
        // split.
        while (!argv.isEmpty() && argv.constLast().isEmpty())
            argv.removeLast();
        // Each argument must stand somewhere after the program, in any order; further arguments do
        // not matter. Absolute paths are compared cleaned, so "/opt/a//main.py" carries
        // "/opt/a/main.py". An empty list is always carried.
        const auto carries = [&argv](const QStringList &own) {
            return std::all_of(own.begin(), own.end(), [&argv](const QString &argument) {
                for (qsizetype i = 1; i < argv.size(); ++i)
                    if (argv.at(i) == argument || (QDir::isAbsolutePath(argument) && QDir::cleanPath(argv.at(i)) == QDir::cleanPath(argument)))
                        return true;
                return false;
            });
        };
        QList<ByCommand> candidates = byProgram.value(exeName);
        // "python3.11" finds by its stem what an entry for "python3" left under "python". A
        // candidate found twice does no harm, as the process numbers are kept in sets.
        if (installedApplicationsIsRunner(exeName)) {
            candidates << byProgram.value(installedApplicationsRunnerStem(exeName));
            // A script started through its interpreter: the script's path is among the arguments.
            for (qsizetype i = 1; i < argv.size(); ++i)
                if (QDir::isAbsolutePath(argv.at(i)))
                    candidates << byScript.value(QDir::cleanPath(argv.at(i)));
        }
        for (const ByCommand &candidate : std::as_const(candidates))
            if (carries(candidate.own))
                running[candidate.id].insert(number);
    }
    return running;
}

// Merges two sources, GNOME's state file and Plasma's database, and keeps the later time for an ID
// found in both. A source that is missing adds nothing.
QHash<QString, QDateTime> lastUses(const QString &dataHome)
{
    // A file longer than 4 MiB is cut off there, and the parser keeps the applications it read
    // before the cut.
    QHash<QString, QDateTime> uses = parseGnomeApplicationState(
        installedApplicationsReadCapped(dataHome + QStringLiteral("/gnome-shell/application_state"), kAppsSmallFileCap * 4));

    // Plasma's activity statistics: "applications:<id>.desktop" rows with their last update.
    const QByteArray database = PathText::encode(QString(dataHome + QStringLiteral("/kactivitymanagerd/resources/database")));
    struct stat status;
    // Only a regular file is opened, so a desktop without this database costs one stat() call.
    if (::stat(database.constData(), &status) == 0 && S_ISREG(status.st_mode)) {
        sqlite3 *db = nullptr;
        // "immutable" makes SQLite take the file as unchanging: it sets no locks and writes no
        // files beside it, so the running desktop's own use of the database is not disturbed.
        const QByteArray uri = "file:" + database + "?immutable=1";
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            const char *query = "SELECT targettedResource, MAX(lastUpdate) FROM ResourceScoreCache "
                                "WHERE targettedResource LIKE 'applications:%' GROUP BY targettedResource";
            if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
                    if (!text)
                        continue;
                    // 13 is the length of "applications:", so "applications:foo.desktop" becomes
                    // "foo", the form of the IDs that read() gives.
                    QString id = QString::fromUtf8(text).mid(13);
                    if (id.endsWith(QLatin1String(".desktop")))
                        id.chop(8);
                    const QDateTime when = installedApplicationsFromSeconds(sqlite3_column_int64(statement, 1));
                    if (!id.isEmpty() && (!uses.contains(id) || uses.value(id) < when))
                        uses.insert(id, when);
                }
            }
            // Must come before the close, which would refuse while a statement is still open;
            // null, after a failed prepare, is allowed.
            sqlite3_finalize(statement);
        }
        // Also needed when the open failed, as SQLite usually gives a handle even then.
        sqlite3_close(db);
    }
    return uses;
}

// Reads elements such as application id="foo.desktop" last-seen="1000" at any depth. One without
// an ID or with a time that is not a positive number is skipped, and of several for one ID the
// latest counts. Broken XML ends the loop, and what was read up to there is returned.
QHash<QString, QDateTime> parseGnomeApplicationState(const QByteArray &xml)
{
    QHash<QString, QDateTime> uses;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("application"))
            continue;
        const auto attributes = reader.attributes();
        QString id = attributes.value(QLatin1String("id")).toString();
        bool ok = false;
        const qint64 seen = attributes.value(QLatin1String("last-seen")).toLongLong(&ok);
        if (id.endsWith(QLatin1String(".desktop")))
            id.chop(8);
        if (id.isEmpty() || !ok || seen <= 0)
            continue;
        const QDateTime when = installedApplicationsFromSeconds(seen);
        if (!uses.contains(id) || uses.value(id) < when)
            uses.insert(id, when);
    }
    return uses;
}

}

// The same test that runningProcesses() uses, so code elsewhere agrees with it on what a runner
// is. It takes a file name, with or without a version.
bool InstalledApplications::isRunner(const QString &program)
{
    return installedApplicationsIsRunner(program);
}

QString InstalledApplications::runnerStem(const QString &program)
{
    return installedApplicationsRunnerStem(program);
}
