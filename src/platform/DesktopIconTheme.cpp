#include "platform/DesktopIconTheme.h"

#include "platform/DesktopIni.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <algorithm>

namespace {

struct Found {
    QString file;
    bool scalable = false;
    int size = 0;
};

void lookIn(const QString &theme, const QString &name, const QString &context, const QStringList &searchPaths,
            QSet<QString> &seen, QStringList &inherits, Found &best)
{
    for (const QString &base : searchPaths) {
        const QString folder = base + u'/' + theme;
        const QString index = folder + QStringLiteral("/index.theme");
        if (!QFileInfo::exists(index))
            continue;
        const QSettings settings(index, QSettings::IniFormat);
        const QStringList directories = settings.value(QStringLiteral("Icon Theme/Directories")).toStringList()
            + settings.value(QStringLiteral("Icon Theme/ScaledDirectories")).toStringList();
        for (const QString &directory : directories) {
            const QString section = directory + u'/';
            if (const QString own = settings.value(section + QStringLiteral("Context")).toString();
                !own.isEmpty() && own.compare(context, Qt::CaseInsensitive) != 0)
                continue;
            const bool scalable = settings.value(section + QStringLiteral("Type")).toString() == QLatin1String("Scalable");
            const int size = settings.value(section + QStringLiteral("Size")).toInt()
                * std::max(1, settings.value(section + QStringLiteral("Scale"), 1).toInt());
            for (const char *extension : {".svg", ".png"}) {
                const QString file = folder + u'/' + directory + u'/' + name + QLatin1String(extension);
                // A drawing that scales beats any fixed one; among fixed ones the largest.
                const bool better = best.file.isEmpty() || (scalable && !best.scalable) || (scalable == best.scalable && size > best.size);
                if (better && QFileInfo::exists(file))
                    best = {file, scalable, size};
            }
        }
        for (const QString &parent : settings.value(QStringLiteral("Icon Theme/Inherits")).toStringList())
            if (!seen.contains(parent.trimmed()))
                inherits << parent.trimmed();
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
