/*
 * Finds Homebrew packages that share a base name, and looks up which package a command belongs to.
 * doubles() groups the packages under a key made from baseName(), drops groups of one and sorts
 * both the members and the groups.
 */
#include "tools/packages/PackageDouble.h"
#include "tools/packages/PackageReport.h"

#include "tools/packages/PackageFiles.h"

#include <QHash>

#include <algorithm>

QString PackageDouble::baseName(const QString &name)
{
    // "node@24" gives "node". An "@" at place 0 and no "@" at all (-1) both leave the name whole.
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    if (at <= 0)
        return name;
    return name.left(at);
}

QList<PackageDouble> PackageReport::doubles() const
{
    // A QHash has no fixed order, so the keys are listed separately in the order they first
    // appear.
    QStringList keys;
    QHash<QString, QList<Package>> families;
    for (const Package &package : packages) {
        if (package.tool != PackageTool::homebrew)
            continue;
        // Formulae and casks never make one family.
        const QString key = (package.isApp ? QStringLiteral("true/") : QStringLiteral("false/"))
            + PackageDouble::baseName(package.name);
        if (!families.contains(key))
            keys << key;
        families[key] << package;
    }
    QList<PackageDouble> doubles;
    for (const QString &key : std::as_const(keys)) {
        QList<Package> members = families.value(key);
        if (members.size() < 2)
            continue;
        // Any member would do, because the key already holds the base name.
        const QString base = PackageDouble::baseName(members.first().name);
        std::stable_sort(members.begin(), members.end(),
                         [](const Package &a, const Package &b) { return PackageFiles::fileManagerCompare(a.name, b.name) < 0; });
        doubles << PackageDouble{base, members};
    }
    // A formula family and a cask family can have the same base; they stay in the order they were
    // first seen.
    std::stable_sort(doubles.begin(), doubles.end(),
                     [](const PackageDouble &a, const PackageDouble &b) { return a.base < b.base; });
    return doubles;
}

std::optional<Package> PackageReport::runsAs(const QString &command, const QList<Package> &packages)
{
    // The first package in the list wins when several have a command of this name marked inPath.
    for (const Package &package : packages)
        for (const PackageCommand &candidate : package.commands)
            if (candidate.inPath && candidate.name == command)
                return package;
    return std::nullopt;
}
