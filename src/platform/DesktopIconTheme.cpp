#include "platform/DesktopIconTheme.h"

#include "platform/DesktopIni.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

struct Found {
    QString file;
    bool scalable = false;
    int size = 0;
};

// A theme's index.theme as the look-ups need it, read once while the file stays the same.
struct ThemeIndex {
    struct Directory {
        QString name;
        QString context;
        bool scalable = false;
        int size = 0;
    };
    QList<Directory> directories;
    QStringList inherits;
    QDateTime modified;
    qint64 bytes = 0;
};

std::shared_ptr<const ThemeIndex> indexAt(const QString &path)
{
    static std::mutex lock;
    static QHash<QString, std::shared_ptr<const ThemeIndex>> kept;
    const QFileInfo info(path);
    if (!info.isFile())
        return nullptr;
    {
        const std::lock_guard held(lock);
        const auto found = kept.constFind(path);
        if (found != kept.cend() && (*found)->modified == info.lastModified() && (*found)->bytes == info.size())
            return *found;
    }
    auto index = std::make_shared<ThemeIndex>();
    index->modified = info.lastModified();
    index->bytes = info.size();
    const QSettings settings(path, QSettings::IniFormat);
    const QStringList directories = settings.value(QStringLiteral("Icon Theme/Directories")).toStringList()
        + settings.value(QStringLiteral("Icon Theme/ScaledDirectories")).toStringList();
    for (const QString &directory : directories) {
        const QString section = directory + u'/';
        index->directories.append({directory, settings.value(section + QStringLiteral("Context")).toString(),
                                   settings.value(section + QStringLiteral("Type")).toString() == QLatin1String("Scalable"),
                                   settings.value(section + QStringLiteral("Size")).toInt()
                                       * std::max(1, settings.value(section + QStringLiteral("Scale"), 1).toInt())});
    }
    for (const QString &parent : settings.value(QStringLiteral("Icon Theme/Inherits")).toStringList())
        index->inherits << parent.trimmed();
    const std::lock_guard held(lock);
    kept.insert(path, index);
    return index;
}

void lookIn(const QString &theme, const QString &name, const QString &context, const QStringList &searchPaths,
            QSet<QString> &seen, QStringList &inherits, Found &best)
{
    for (const QString &base : searchPaths) {
        const QString folder = base + u'/' + theme;
        const std::shared_ptr<const ThemeIndex> index = indexAt(folder + QStringLiteral("/index.theme"));
        if (!index)
            continue;
        for (const ThemeIndex::Directory &directory : index->directories) {
            if (!directory.context.isEmpty() && directory.context.compare(context, Qt::CaseInsensitive) != 0)
                continue;
            for (const char *extension : {".svg", ".png"}) {
                const QString file = folder + u'/' + directory.name + u'/' + name + QLatin1String(extension);
                // A drawing that scales beats any fixed one; among fixed ones the largest.
                const bool better = best.file.isEmpty() || (directory.scalable && !best.scalable)
                    || (directory.scalable == best.scalable && directory.size > best.size);
                if (better && QFileInfo::exists(file))
                    best = {file, directory.scalable, directory.size};
            }
        }
        for (const QString &parent : index->inherits)
            if (!seen.contains(parent))
                inherits << parent;
    }
}

}

namespace DesktopIconTheme {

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
    QSet<QString> seen;
    QStringList queue{theme};
    while (!queue.isEmpty()) {
        const QString next = queue.takeFirst();
        if (next.isEmpty() || seen.contains(next))
            continue;
        seen.insert(next);
        Found best;
        QStringList inherits;
        lookIn(next, name, context, searchPaths, seen, inherits, best);
        if (!best.file.isEmpty())
            return best.file;
        queue += inherits;
        // hicolor is every theme's last parent.
        if (queue.isEmpty() && !seen.contains(QStringLiteral("hicolor")))
            queue << QStringLiteral("hicolor");
    }
    return {};
}

bool installed(const QString &theme, const QStringList &searchPaths)
{
    for (const QString &base : searchPaths)
        if (!theme.isEmpty() && QFileInfo::exists(base + u'/' + theme + QStringLiteral("/index.theme")))
            return true;
    return false;
}

}
