/*
 * Builds a path bar's trail by choosing the deepest start that holds the folder, then walking from
 * the folder upwards and putting each part in front until that start or "/" is reached.
 */
#include "browser/sidebar/PathTrail.h"

#include <QDir>

namespace {

// The added slash keeps "/data" from holding "/database"; "/" is handled apart because it already
// ends in one.
bool holds(const QString &start, const QString &folder)
{
    if (start == folder)
        return true;
    if (start == QLatin1String("/"))
        return folder.startsWith(u'/');
    return folder.startsWith(start + u'/');
}

int depth(const QString &path)
{
    return int(path.split(u'/', Qt::SkipEmptyParts).size());
}

}

QList<PathComponent> PathTrail::start(const QString &folder, const QList<Start> &starts, const QString &rootTitle)
{
    const QString path = QDir::cleanPath(folder);
    const Start *chosen = nullptr;
    QString chosenPath;
    for (const Start &start : starts) {
        const QString startPath = QDir::cleanPath(start.path);
        if (!holds(startPath, path))
            continue;
        // Strictly deeper, so an earlier start of equal depth stays chosen.
        if (!chosen || depth(startPath) > depth(chosenPath)) {
            chosen = &start;
            chosenPath = startPath;
        }
    }
    QList<PathComponent> parts;
    QString current = path;
    for (;;) {
        if (chosen && current == chosenPath) {
            parts.prepend({chosen->title, current, false});
            if (chosen->above)
                parts.prepend(*chosen->above);
            break;
        }
        if (current == QLatin1String("/")) {
            parts.prepend({rootTitle, current, false});
            break;
        }
        parts.prepend({current.section(u'/', -1), current, false});
        const qsizetype slash = current.lastIndexOf(u'/');
        // For "/srv" the slash is at 0, which must give "/" and not an empty path.
        current = slash <= 0 ? QStringLiteral("/") : current.left(slash);
    }
    return parts;
}
