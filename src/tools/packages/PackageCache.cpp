/*
 * Measures what Homebrew, npm and pip keep on disk that their own clean-up commands can clear.
 * `read` builds one entry for each tool whose folders are known, in that order, and `worthShowing`
 * then drops the small ones. For Homebrew it adds up downloads and superseded versions, relying on
 * `currentVersion` to tell which version must not be counted. The clean-up commands are only
 * stored as text.
 */
#include "tools/packages/PackageCache.h"

#include "tools/packages/PackageFiles.h"
#include "tools/packages/PackageSources.h"

#include <QCoreApplication>

#include <algorithm>

using PackageFiles::join;

namespace {

// A cache is worth showing from a decimal megabyte.
constexpr qint64 kWorthShowing = 1000000;

QString cacheText(const char *source, const char *comment)
{
    return QCoreApplication::translate("PackageCache", source, comment);
}

}

qint64 PackageCache::size() const
{
    qint64 total = 0;
    for (const Part &part : parts)
        total += part.size;
    return total;
}

std::optional<QString> PackageCache::currentVersion(const QString &name, const QString &formula, const QString &prefix)
{
    // The opt link is trusted only if the version it names still has a folder under `formula`. A
    // link ending in "wget/1.24" gives "1.24"; if that folder is gone, the highest version is used
    // instead.
    if (const std::optional<QString> target = PackageFiles::linkTarget(join(prefix, QStringLiteral("opt/") + name))) {
        const QString version = PackageFiles::lastComponent(*target);
        if (!version.isEmpty() && PackageFiles::exists(join(formula, version)))
            return version;
    }
    QStringList versions = PackageFiles::listNames(formula);
    if (versions.isEmpty())
        return std::nullopt;
    // Compares by number because plain text order would put "1.10" before "1.9" and pick the older
    // version as the current one.
    std::stable_sort(versions.begin(), versions.end(),
                     [](const QString &a, const QString &b) { return PackageFiles::numericCompare(a, b) < 0; });
    return versions.last();
}

QList<PackageCache> PackageCache::read(const PackageSources &sources, const std::atomic_bool *cancelled)
{
    // The flag is optional, and a null pointer means the read cannot be stopped. It is looked at
    // between formulae and before the npm and pip folders, so a folder already being measured is
    // finished first.
    const auto stopped = [cancelled] { return cancelled && cancelled->load(); };
    QList<PackageCache> caches;

    if (!sources.homebrew.isEmpty()) {
        PackageCache homebrew;
        homebrew.tool = PackageTool::homebrew;
        homebrew.command = QStringLiteral("brew cleanup --prune=all");
        // `first()` is evaluated even when the cache folder is known, so it depends on the check
        // above that there is at least one prefix.
        homebrew.folder = sources.homebrewCache.value_or(sources.homebrew.first());
        if (sources.homebrewCache) {
            const qint64 downloaded = PackageFiles::folderSize(join(*sources.homebrewCache, QStringLiteral("downloads")))
                + PackageFiles::folderSize(join(*sources.homebrewCache, QStringLiteral("Cask")));
            if (downloaded > 0)
                homebrew.parts << Part{cacheText("What it downloaded to install",
                                                 "Installed, Tidy up › Caches: a part of Homebrew's cache, before its size"),
                                       {}, downloaded};
        }
        // One part gathers the old versions from all the prefixes, so its names and its size grow
        // together across the loops.
        Part old{cacheText("Old versions it kept",
                           "Installed, Tidy up › Caches: a part of Homebrew's cache, before the versions' names and their size"),
                 {}, 0};
        for (const QString &prefix : sources.homebrew) {
            const QString cellar = join(prefix, QStringLiteral("Cellar"));
            for (const QString &name : PackageFiles::listNames(cellar)) {
                // Stopping here returns a list without Homebrew, which is added only once it is
                // complete. Callers that pass a flag should check it themselves, since a short
                // list looks like any other result.
                if (stopped())
                    return caches;
                // A pinned formula keeps every version on purpose.
                if (PackageFiles::exists(join(prefix, QStringLiteral("var/homebrew/pinned/") + name)))
                    continue;
                const QString formula = join(cellar, name);
                const QStringList versions = PackageFiles::listNames(formula);
                // A single version is the one in use, so there is nothing old to count and no need
                // to read the link.
                if (versions.size() < 2)
                    continue;
                const std::optional<QString> current = currentVersion(name, formula, prefix);
                // Without a known current version nothing is counted, so that a version in use is
                // not shown as old.
                if (!current)
                    continue;
                for (const QString &version : versions) {
                    if (version == *current)
                        continue;
                    // With 1.9 and 1.10 on disk and 1.10 current, "name 1.9" is added here along
                    // with the size of its folder.
                    old.names << name + QLatin1Char(' ') + version;
                    old.size += PackageFiles::folderSize(join(formula, version));
                }
            }
        }
        if (old.size > 0)
            homebrew.parts << old;
        caches << homebrew;
    }
    // This size covers the whole cache folder, so the part has no item names.
    if (sources.npmCache && !stopped())
        caches << PackageCache{PackageTool::npm,
                               {Part{cacheText("Packages it downloaded for your projects",
                                               "Installed, Tidy up › Caches: npm's cache, before its size"),
                                     {}, PackageFiles::folderSize(*sources.npmCache)}},
                               QStringLiteral("npm cache clean --force"),
                               *sources.npmCache};
    if (sources.pipCache && !stopped())
        caches << PackageCache{PackageTool::pip,
                               {Part{cacheText("Packages it downloaded", "Installed, Tidy up › Caches: pip's cache, before its size"),
                                     {}, PackageFiles::folderSize(*sources.pipCache)}},
                               QStringLiteral("pip3 cache purge"),
                               *sources.pipCache};
    return worthShowing(std::move(caches));
}

QList<PackageCache> PackageCache::worthShowing(QList<PackageCache> caches)
{
    // The limit applies to a cache's total, not to each part: parts of 400,000 and 700,000 bytes
    // stay together, while a lone 999,999 is dropped and exactly 1,000,000 is kept.
    caches.removeIf([](const PackageCache &cache) { return cache.parts.isEmpty() || cache.size() < kWorthShowing; });
    return caches;
}
