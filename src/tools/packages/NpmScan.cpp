#include "tools/packages/PackageReport.h"

#include "tools/packages/PackageFiles.h"

#include <QSet>

#include <algorithm>

using PackageFiles::join;

QMap<QString, QString> PackageReport::npmBins(const QJsonObject &packageJson, const QString &name)
{
    QMap<QString, QString> bins;
    const QJsonValue bin = packageJson.value(QLatin1String("bin"));
    if (bin.isString()) {
        bins.insert(name.split(QLatin1Char('/')).last(), bin.toString());
        return bins;
    }
    if (!bin.isObject())
        return bins;
    const QJsonObject object = bin.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return {};
        bins.insert(it.key(), it.value().toString());
    }
    return bins;
}

QList<Package> PackageReport::readNpm(const QStringList &roots)
{
    QList<Package> packages;
    QSet<QString> taken;
    const auto plainOrder = [](const QString &a, const QString &b) { return a < b; };
    for (const QString &root : roots) {
        // Each candidate with the name npm knows it by: its folder's place under the root.
        QList<std::pair<QString, QString>> candidates;
        for (const QString &name : PackageFiles::listNames(root)) {
            const QString entry = join(root, name);
            if (name.startsWith(QLatin1Char('@'))) {
                for (const QString &scoped : PackageFiles::listNames(entry))
                    candidates.append({join(entry, scoped), name + QLatin1Char('/') + scoped});
            } else {
                candidates.append({entry, name});
            }
        }
        for (const auto &[candidate, folderName] : std::as_const(candidates)) {
            if (!PackageFiles::isFolder(candidate))
                continue;
            const std::optional<QJsonObject> json = PackageFiles::readObject(join(candidate, QStringLiteral("package.json")));
            if (!json)
                continue;
            const QJsonValue name = json->value(QLatin1String("name"));
            const QJsonValue version = json->value(QLatin1String("version"));
            if (!name.isString() || !version.isString())
                continue;
            // npm finds a global package by its folder, whatever its package.json claims: a
            // folder that claims another package's name is listed, and removed, by its own,
            // and never hides the package of that name.
            if (taken.contains(folderName))
                continue;
            taken.insert(folderName);

            Package package;
            package.tool = PackageTool::npm;
            package.name = folderName;
            package.version = version.toString();
            // npm and corepack come with Node itself.
            const bool comesWithNode = package.name == QLatin1String("npm") || package.name == QLatin1String("corepack");
            package.askedFor = !comesWithNode;
            if (comesWithNode)
                package.neededBy = {QStringLiteral("node")};
            package.installed = PackageFiles::installedDate(candidate);
            const QJsonValue description = json->value(QLatin1String("description"));
            if (description.isString())
                package.summary = description.toString();
            package.location = candidate;

            const QMap<QString, QString> bins = npmBins(*json, package.name);
            QStringList names = bins.keys();
            std::sort(names.begin(), names.end(), plainOrder);
            for (const QString &command : std::as_const(names))
                package.commands << PackageCommand{command, true};
            QStringList targets = bins.values();
            std::sort(targets.begin(), targets.end(), plainOrder);
            QStringList files;
            // A command file is looked at only inside its package's own folder.
            for (const QString &target : std::as_const(targets))
                if (const std::optional<QString> file = PackageFiles::inside(candidate, target))
                    files << *file;
            package.lastRun = Package::LastRun::read(files, package.installed);
            packages << package;
        }
    }
    return packages;
}
