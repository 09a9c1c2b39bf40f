#include "tools/packages/PackageReport.h"

#include "tools/packages/PackageFiles.h"

#include "platform/WorkerPools.h"

#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>
#include <vector>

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

namespace {

constexpr qsizetype kNpmSlice = 1024;
// Fewer folders than this are read on the calling thread: handing them out costs more.
constexpr qsizetype kNpmReadAside = 64;

// One candidate folder's package, as npm knows it by `folderName`; none when its
// package.json is missing, damaged or names no version.
std::optional<Package> npmPackage(const QString &candidate, const QString &folderName)
{
    if (!PackageFiles::isFolder(candidate))
        return std::nullopt;
    const std::optional<QJsonObject> json = PackageFiles::readObject(join(candidate, QStringLiteral("package.json")));
    if (!json)
        return std::nullopt;
    const QJsonValue name = json->value(QLatin1String("name"));
    const QJsonValue version = json->value(QLatin1String("version"));
    if (!name.isString() || !version.isString())
        return std::nullopt;
    const auto plainOrder = [](const QString &a, const QString &b) { return a < b; };
    Package package;
    package.tool = PackageTool::npm;
    // npm finds a global package by its folder, whatever its package.json claims: a folder
    // that claims another package's name is listed, and removed, by its own, and never
    // hides the package of that name.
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

    const QMap<QString, QString> bins = PackageReport::npmBins(*json, package.name);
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
    return package;
}

}

QList<Package> PackageReport::readNpm(const QStringList &roots, Parts *parts, const QList<Package> &before)
{
    QThreadPool *const pool = WorkerPools::pool(WorkerPools::Pool::NpmReads);
    QList<Package> packages;
    QSet<QString> taken;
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
        for (qsizetype from = 0; from < candidates.size(); from += kNpmSlice) {
            const qsizetype count = std::min(kNpmSlice, candidates.size() - from);
            std::vector<std::optional<Package>> read(static_cast<size_t>(count));
            std::vector<qsizetype> places(static_cast<size_t>(count));
            std::iota(places.begin(), places.end(), qsizetype(0));
            const auto readOne = [&](qsizetype k) {
                const auto &[candidate, folderName] = candidates[from + k];
                read[size_t(k)] = npmPackage(candidate, folderName);
            };
            if (count < kNpmReadAside)
                std::for_each(places.cbegin(), places.cend(), readOne);
            else
                QtConcurrent::blockingMap(pool, places, readOne);
            // The first folder of a name wins, in the roots' order.
            for (std::optional<Package> &package : read) {
                if (!package || taken.contains(package->name))
                    continue;
                taken.insert(package->name);
                packages << std::move(*package);
            }
            if (parts && parts->due(candidates.size() - (from + count)))
                parts->hand(before + packages);
        }
    }
    return packages;
}
