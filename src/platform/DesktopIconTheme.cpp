/*
 * Finds icon files in installed icon themes and picks the drawing that suits a size. A look-up
 * runs through three layers: eachTheme() walks a theme and its parents breadth first,
 * eachDirectory() goes through the folders that the theme's index lists for the context, and a
 * visitor tests for the files there. iconFile() keeps one best file, while iconDrawings() collects
 * a list whose order matters to drawingFor(). Parsed indexes are shared by all look-ups through a
 * locked cache in indexAt(); whether the icon files exist is asked of the disk each time.
 */
#include "platform/DesktopIconTheme.h"

#include "platform/DesktopIni.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

namespace {

// The best candidate so far in one theme; an empty file means there is none yet.
struct Found {
    QString file;
    bool scalable = false;
    int size = 0;
};

// A theme's index.theme as the look-ups need it, read once while the file stays the same.
struct ThemeIndex {
    struct Directory {
        QString name;
        // Empty when the index gives no context, and such a folder is searched for every context.
        QString context;
        bool scalable = false;
        int size = 0; // times its scale
        DesktopIconTheme::Drawing sizes; // as the index gives them, without a file
    };
    QList<Directory> directories;
    QStringList inherits;
    QDateTime modified;
    qint64 bytes = 0;
};

// Gives null when there is no such file, even if an index for it is still cached. Callers hold a
// shared pointer, so they can go on using an index while another thread replaces it in the cache.
std::shared_ptr<const ThemeIndex> indexAt(const QString &path)
{
    static std::mutex lock;
    static QHash<QString, std::shared_ptr<const ThemeIndex>> kept;
    const QFileInfo info(path);
    if (!info.isFile())
        return nullptr;
    {
        // Held only for the look-up and again for the insert, not while parsing. Two threads may
        // therefore parse the same file at once, and the later insert stays.
        const std::lock_guard held(lock);
        const auto found = kept.constFind(path);
        if (found != kept.cend() && (*found)->modified == info.lastModified() && (*found)->bytes == info.size())
            return *found;
    }
    auto index = std::make_shared<ThemeIndex>();
    // The stamp is taken before the file is read: if the file is rewritten in between, the stamp
    // no longer fits and the next call reads it again.
    index->modified = info.lastModified();
    index->bytes = info.size();
    const QSettings settings(path, QSettings::IniFormat);
    // Scaled folders come after the plain ones, and this order carries through to the list that
    // drawingFor() searches.
    const QStringList directories = settings.value(QStringLiteral("Icon Theme/Directories")).toStringList()
        + settings.value(QStringLiteral("Icon Theme/ScaledDirectories")).toStringList();
    for (const QString &directory : directories) {
        const QString section = directory + u'/';
        using Type = DesktopIconTheme::Drawing::Type;
        DesktopIconTheme::Drawing sizes;
        const QString type = settings.value(section + QStringLiteral("Type")).toString();
        // A missing or unknown type counts as threshold.
        sizes.type = type == QLatin1String("Fixed") ? Type::fixed : type == QLatin1String("Scalable") ? Type::scalable : Type::threshold;
        sizes.size = settings.value(section + QStringLiteral("Size")).toInt();
        // Without limits of its own a folder's range shrinks to its nominal size, as both default
        // to Size.
        sizes.minSize = settings.value(section + QStringLiteral("MinSize"), sizes.size).toInt();
        sizes.maxSize = settings.value(section + QStringLiteral("MaxSize"), sizes.size).toInt();
        sizes.threshold = settings.value(section + QStringLiteral("Threshold"), 2).toInt();
        // Text that is no number reads as 0, which would turn every size multiplied by it into 0.
        sizes.scale = std::max(1, settings.value(section + QStringLiteral("Scale"), 1).toInt());
        // A folder of size 24 at scale 2 ranks as 48 here, while its Drawing keeps 24 and 2 apart.
        index->directories.append({directory, settings.value(section + QStringLiteral("Context")).toString(),
                                   sizes.type == Type::scalable, sizes.size * sizes.scale, sizes});
    }
    for (const QString &parent : settings.value(QStringLiteral("Icon Theme/Inherits")).toStringList())
        index->inherits << parent.trimmed();
    const std::lock_guard held(lock);
    kept.insert(path, index);
    return index;
}

// Calls `visit(stem, directory)` for each folder of `theme` in `context`, `stem` being where
// the icon's drawing would be without its extension, and notes the themes it inherits.
template<typename Visit>
void eachDirectory(const QString &theme, const QString &name, const QString &context, const QStringList &searchPaths,
                   const QSet<QString> &seen, QStringList &inherits, Visit visit)
{
    // One theme may be spread over several search paths. Each part is read by its own index.theme,
    // and a part without one is passed over.
    for (const QString &base : searchPaths) {
        const QString folder = base + u'/' + theme;
        const std::shared_ptr<const ThemeIndex> index = indexAt(folder + QStringLiteral("/index.theme"));
        if (!index)
            continue;
        for (const ThemeIndex::Directory &directory : index->directories)
            if (directory.context.isEmpty() || directory.context.compare(context, Qt::CaseInsensitive) == 0)
                visit(folder + u'/' + directory.name + u'/' + name, directory);
        // Filters out only themes already visited; the same parent may still be queued twice,
        // which eachTheme() sorts out.
        for (const QString &parent : index->inherits)
            if (!seen.contains(parent))
                inherits << parent;
    }
}

void lookIn(const QString &theme, const QString &name, const QString &context, const QStringList &searchPaths,
            const QSet<QString> &seen, QStringList &inherits, Found &best)
{
    eachDirectory(theme, name, context, searchPaths, seen, inherits, [&](const QString &stem, const ThemeIndex::Directory &directory) {
        // The SVG is tried first, and a PNG of the same folder ranks equal, so it cannot replace
        // it. Scalable here is the folder's type, not the file's extension: a scalable folder of
        // size 16 beats a fixed one of 256.
        for (const char *extension : {".svg", ".png"}) {
            const QString file = stem + QLatin1String(extension);
            // A drawing that scales beats any fixed one; among fixed ones the largest.
            const bool better = best.file.isEmpty() || (directory.scalable && !best.scalable)
                || (directory.scalable == best.scalable && directory.size > best.size);
            // The rank is compared first, so the disk is not asked about files that could not win.
            if (better && QFileInfo::exists(file))
                best = {file, directory.scalable, directory.size};
        }
    });
}

// The themes to look in for `theme`, in order: itself, then those it inherits, hicolor last.
template<typename Visit>
void eachTheme(const QString &theme, Visit visit)
{
    QSet<QString> seen;
    QStringList queue{theme};
    while (!queue.isEmpty()) {
        const QString next = queue.takeFirst();
        if (next.isEmpty() || seen.contains(next))
            continue;
        // Marked before the visit, so a theme that names itself as a parent is not queued again.
        // Together with the check above this ends cycles of inheritance.
        seen.insert(next);
        QStringList inherits;
        if (visit(next, seen, inherits))
            return;
        queue += inherits;
        if (queue.isEmpty() && !seen.contains(QStringLiteral("hicolor")))
            queue << QStringLiteral("hicolor");
    }
}

}

namespace DesktopIconTheme {

// No check is made here that the named theme exists; installed() answers that.
std::optional<QString> configured(const QString &configHome, bool kdeFirst)
{
    const auto kde = [&] { return DesktopIni::value(configHome + QStringLiteral("/kdeglobals"), QStringLiteral("Icons"), QStringLiteral("Theme")); };
    const auto gtk = [&]() -> std::optional<QString> {
        for (const char *version : {"gtk-3.0", "gtk-4.0"})
            if (auto name = DesktopIni::value(configHome + u'/' + QLatin1String(version) + QStringLiteral("/settings.ini"), QStringLiteral("Settings"),
                                     QStringLiteral("gtk-icon-theme-name")))
                return name;
        return std::nullopt;
    };
    if (kdeFirst) {
        if (auto name = kde())
            return name;
        return gtk();
    }
    if (auto name = gtk())
        return name;
    return kde();
}

QString iconFile(const QString &theme, const QString &name, const QString &context, const QStringList &searchPaths)
{
    QString file;
    eachTheme(theme, [&](const QString &next, const QSet<QString> &seen, QStringList &inherits) {
        Found best;
        lookIn(next, name, context, searchPaths, seen, inherits, best);
        file = best.file;
        // A theme with any drawing ends the search, even if a parent has a larger or scalable one.
        // All search paths of the theme have been compared by then.
        return !file.isEmpty();
    });
    return file;
}

QList<Drawing> iconDrawings(const QString &theme, const QString &name, const QString &context, const QStringList &searchPaths)
{
    QList<Drawing> found;
    eachTheme(theme, [&](const QString &next, const QSet<QString> &seen, QStringList &inherits) {
        // Held back until all folders of the theme are done. With an SVG in the 16 folder and a
        // PNG in the 48 folder, the list is the 48 PNG, then the 16 SVG.
        QList<Drawing> svgs;
        eachDirectory(next, name, context, searchPaths, seen, inherits, [&](const QString &stem, const ThemeIndex::Directory &directory) {
            Drawing drawing = directory.sizes;
            if (QFileInfo::exists(stem + QStringLiteral(".png"))) {
                drawing.file = stem + QStringLiteral(".png");
                found << drawing;
            } else if (QFileInfo::exists(stem + QStringLiteral(".svg"))) {
                drawing.file = stem + QStringLiteral(".svg");
                svgs << drawing;
            }
        });
        found += svgs;
        return !found.isEmpty();
    });
    return found;
}

// Makes two passes: the first drawing whose folder is made for the size and scale, then the one at
// the least distance.
qsizetype drawingFor(const QList<Drawing> &drawings, int side, int scale)
{
    using Type = Drawing::Type;
    const auto matches = [&](const Drawing &d) {
        // An exact match needs the same scale, so the sizes below are compared before scaling. A
        // threshold folder of 48 with threshold 2 takes sides from 46 to 50.
        if (d.scale != scale)
            return false;
        switch (d.type) {
        case Type::fixed:
            return d.size == side;
        case Type::scalable:
            return side >= d.minSize && side <= d.maxSize;
        case Type::threshold:
            return side >= d.size - d.threshold && side <= d.size + d.threshold;
        }
        return false;
    };
    const auto distance = [&](const Drawing &d) {
        // Distances are in real pixels: side 24 at scale 2 wants 48, so a fixed 48 at scale 1 is
        // at distance 0 although it is no exact match.
        const int wanted = side * scale;
        switch (d.type) {
        case Type::fixed:
            return std::abs(d.size * d.scale - wanted);
        case Type::scalable:
        case Type::threshold: {
            // These bounds tell whether the wanted size lies outside; the distance itself is
            // counted from minSize or maxSize. A threshold folder of 48 with threshold 2 and
            // default limits is 48 - 40 = 8 away from 40.
            const int low = d.type == Type::scalable ? d.minSize : d.size - d.threshold;
            const int high = d.type == Type::scalable ? d.maxSize : d.size + d.threshold;
            if (wanted < low * d.scale)
                return d.minSize * d.scale - wanted;
            if (wanted > high * d.scale)
                return wanted - d.maxSize * d.scale;
            return 0;
        }
        }
        return 0;
    };
    for (qsizetype i = 0; i < drawings.size(); ++i)
        if (matches(drawings.at(i)))
            return i;
    qsizetype nearest = -1;
    int least = std::numeric_limits<int>::max();
    // The strict comparison keeps the earlier of two equally near drawings: for side 40, fixed 32
    // and 48 are both 8 away and the first listed wins. An empty list leaves -1.
    for (qsizetype i = 0; i < drawings.size(); ++i)
        if (const int d = distance(drawings.at(i)); d < least) {
            least = d;
            nearest = i;
        }
    return nearest;
}

bool installed(const QString &theme, const QStringList &searchPaths)
{
    // A theme counts by its index.theme, the file the look-ups need; a folder of icons without one
    // does not. The empty name is ruled out because its path would point at an index.theme in the
    // search path itself.
    for (const QString &base : searchPaths)
        if (!theme.isEmpty() && QFileInfo::exists(base + u'/' + theme + QStringLiteral("/index.theme")))
            return true;
    return false;
}

}
