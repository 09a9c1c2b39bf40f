#include "tools/packages/PackageReport.h"

#include "tools/packages/PackageFiles.h"
#include "tools/packages/PackageSources.h"

#include <QHash>

#include <algorithm>

QList<Package> PackageReport::read(const PackageSources &sources)
{
    QList<Package> packages;
    for (const QString &prefix : sources.homebrew)
        packages += readHomebrew(prefix);
    packages += readNpm(sources.npm);
    packages += readPip(sources.pip);
    packages += readPipx(sources.pipx);
    if (sources.cargo)
        packages += readCargo(*sources.cargo);
    packages += readGems(sources.gems);
    if (sources.goBin)
        packages += readGo(*sources.goBin);
    return packages;
}

QList<Package> PackageReport::readGo(const QString &goBin)
{
    QList<Package> packages;
    for (const QString &name : PackageFiles::listNames(goBin)) {
        const QString path = PackageFiles::join(goBin, name);
        if (PackageFiles::isFolder(path))
            continue;
        Package package;
        package.tool = PackageTool::go;
        package.name = name;
        package.size = PackageFiles::allocatedSize(path);
        package.installed = PackageFiles::installedDate(path);
        package.askedFor = true;
        package.location = path;
        package.commands = {PackageCommand{name, true}};
        package.lastRun = Package::LastRun::read({path}, package.installed);
        packages << package;
    }
    return packages;
}

QString PackageReport::nameKey(PackageTool tool, const QString &name)
{
    QString key = name.toLower();
    if (tool == PackageTool::pip) {
        key.replace(QLatin1Char('_'), QLatin1Char('-'));
        key.replace(QLatin1Char('.'), QLatin1Char('-'));
    }
    return key;
}

QList<Package> PackageReport::settle(QList<Package> packages)
{
    QList<Package> result;
    result.reserve(packages.size());
    for (const PackageTool tool : PackageTools::all()) {
        QList<Package> ofTool;
        for (const Package &package : std::as_const(packages))
            if (package.tool == tool)
                ofTool << package;
        QHash<QString, QStringList> dependents;
        for (const Package &package : std::as_const(ofTool))
            for (const QString &need : package.needs)
                dependents[nameKey(tool, need)] << package.name;
        for (Package &package : ofTool) {
            if (!package.neededBy.isEmpty())
                continue;
            QStringList names = dependents.value(nameKey(tool, package.name));
            std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a < b; });
            package.neededBy = names;
        }
        result += ofTool;
    }
    return result;
}

QList<Package> PackageReport::measure(QList<Package> packages, const std::atomic_bool *cancelled)
{
    for (Package &package : packages) {
        if (package.size)
            continue;
        if (cancelled && cancelled->load())
            break;
        package.size = PackageFiles::folderSize(package.measure.value_or(package.location));
    }
    return packages;
}
