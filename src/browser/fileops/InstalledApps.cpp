/*
 * Collects lower-cased application names from .desktop files, two per file at most: one from the
 * file name, one from its contents. The set merges duplicates across folders.
 */
#include "browser/fileops/InstalledApps.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

QString desktopName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('[')) {
            // Other groups, such as "[Desktop Action …]", have Name lines too, so only this group
            // counts.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        // The "=" directly after "Name" keeps out translated entries such as "Name[de]=".
        if (inEntry && line.startsWith("Name="))
            return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return {};
}

}

QSet<QString> InstalledApps::namesIn(const QStringList &applicationFolders)
{
    QSet<QString> names;
    for (const QString &folder : applicationFolders) {
        const QStringList entries = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QString &entry : entries) {
            // Removes the 8 characters of ".desktop" before taking the last dotted part, which
            // would otherwise be "desktop" for each file.
            const QString stem = entry.chopped(8).section(QLatin1Char('.'), -1).toLower();
            if (!stem.isEmpty())
                names.insert(stem);
            const QString name = desktopName(QDir(folder).filePath(entry)).toLower();
            if (!name.isEmpty())
                names.insert(name);
        }
    }
    return names;
}

const QSet<QString> &InstalledApps::names()
{
    static const QSet<QString> names =
        namesIn(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
    return names;
}
