/*
 * Splits a cleaned folder path into a starting place, home or root, and one part per folder below
 * it.
 */
#include "browser/model/PathComponent.h"

#include "platform/OsRelease.h"

#include <QDir>
#include <QFileInfo>

QList<PathComponent> PathComponent::defaultTrail(const QString &folder, const QString &home)
{
    const QString path = QDir::cleanPath(folder);
    const QString homePath = QDir::cleanPath(home);
    QString start;
    QString startTitle;
    // The added slash keeps /home/adam from counting as inside /home/ada.
    if (!homePath.isEmpty() && (path == homePath || path.startsWith(homePath + u'/'))) {
        start = homePath;
        startTitle = QFileInfo(homePath).fileName();
    } else {
        start = QStringLiteral("/");
        startTitle = OsRelease::systemName();
    }
    QList<PathComponent> trail{{startTitle, start, false}};
    const QString rest = path.mid(start.size());
    QString current = start;
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts)) {
        // The root already ends in a slash, so "usr" gives /usr there, not //usr.
        current = current == QLatin1String("/") ? QString(current + part) : QString(current + u'/' + part);
        trail.append({part, current, false});
    }
    return trail;
}
