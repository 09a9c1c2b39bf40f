/*
 * Points the shared applications and packages models at folders inside a test home, and writes
 * desktop entries there for them to find. The constructor hands each model a function that builds
 * its sources from the home's paths. `addApp` writes into the same system data folder that the
 * applications model is given, and `addManyApps` calls it in a loop.
 */
#include "FixtureSystem.h"

#include "TempHome.h"

#include "tools/apps/AppsModel.h"
#include "tools/packages/PackagesModel.h"

#include <QDir>
#include <QFileInfo>

FixtureSystem::FixtureSystem(TempHome &home) : m_home(home)
{
    // The machine's own folders (/var/lib, /snap, /etc, /usr/local) are folders of the home's
    // system folder, empty until a test fills them.
    const QString root = home.path();
    const QString data = home.systemData();
    // The parent of the data folder stands for the machine's root: with data at X/share, snaps are
    // looked for in X/snap.
    const QString system = QFileInfo(data).path();
    // The paths are captured by value, so the function can run later without reaching back into
    // this object or the home.
    AppsModel::setSharedPlaces([root, data, system] {
        AppsModel::Places places;
        InstalledApplications::Sources &sources = places.sources;
        sources.home = root;
        sources.dataHome = root + QStringLiteral("/.local/share");
        sources.dataDirs = {data};
        sources.flatpakFolders = {sources.dataHome + QStringLiteral("/flatpak")};
        sources.snapFolder = system + QStringLiteral("/snap");
        sources.snapdFolder = system + QStringLiteral("/var/lib/snapd");
        sources.dpkgFolder = system + QStringLiteral("/var/lib/dpkg");
        // Empty answers keep the machine's real processes and usage times out of the results.
        places.running = [](const QList<InstalledApplication> &) { return QSet<QString>(); };
        places.processes = [](const InstalledApplication &) { return QSet<qint64>(); };
        places.lastUses = [] { return QHash<QString, QDateTime>(); };
        places.leftovers.home = root;
        places.leftovers.configHome = root + QStringLiteral("/.config");
        places.leftovers.dataHome = sources.dataHome;
        places.leftovers.cacheHome = root + QStringLiteral("/.cache");
        places.leftovers.stateHome = root + QStringLiteral("/.local/state");
        places.leftovers.systemConfig = system + QStringLiteral("/etc");
        return places;
    });
    PackagesModel::shared().setSources([root, system] {
        PackageSources::Environment environment;
        environment.root = system;
        environment.cacheHome = root + QStringLiteral("/.cache");
        return PackageSources::standard(root, environment);
    });
}

FixtureSystem::~FixtureSystem()
{
    // An empty function takes the fixture's places away again.
    AppsModel::setSharedPlaces({});
}

QString FixtureSystem::addApp(const QString &id, const QString &name, const QByteArray &extra)
{
    // The path is made relative to the home, the form `TempHome::file` is given.
    const QString folder = QDir(m_home.path()).relativeFilePath(m_home.systemData() + QStringLiteral("/applications"));
    // `extra` follows the Icon line, so its keys belong to the Desktop Entry group unless it opens
    // another; it brings its own line ends.
    return m_home.file(folder + u'/' + id + QStringLiteral(".desktop"),
                       "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=/bin/true %F\nIcon=" + id.toUtf8()
                           + "\n" + extra);
}

void FixtureSystem::addManyApps(int count)
{
    // Counts from 1, so 3 gives Tool1 to Tool3, and 0 writes nothing. A second call reuses the
    // same ids.
    for (int i = 1; i <= count; ++i)
        addApp(QStringLiteral("org.example.Tool%1").arg(i), QStringLiteral("Example Tool Number %1 With A Longer Name").arg(i),
            "MimeType=text/plain;\nCategories=Utility;\n");
}
