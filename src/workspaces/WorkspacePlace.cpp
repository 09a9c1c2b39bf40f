/*
 * Turns an item's path into a short text and symbol for its parent folder, by text comparison in a
 * fixed order: the home folder itself, a folder on a drive, a folder under home, then the rest of
 * the system disk. The first match wins, so a drive mounted inside home is named as a drive. Each
 * case after the first splits the remaining path into a leading name and a trail, which
 * joinedTrail shortens.
 */
#include "workspaces/WorkspacePlace.h"

#include "platform/Volumes.h"
#include "settings/FolderSymbols.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString placeText(const char *source, const char *comment)
{
    return QCoreApplication::translate("WorkspacePlace", source, comment);
}

// The added slash keeps "/home/u2" from counting as inside "/home/u". The folder itself doesn't
// match either, only what lies below it.
bool startsWithFolder(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

// Up to two trail parts are written in full; a longer trail keeps only its last. "Documents" with
// A, B, C gives "Documents › … › C", with A, B it gives "Documents › A › B".
QString joinedTrail(const QString &name, const QStringList &trail)
{
    static const QString separator = QStringLiteral(" \u203A ");
    QStringList parts{name};
    if (trail.size() <= 2)
        parts.append(trail);
    else
        parts << QStringLiteral("\u2026") << trail.last();
    return parts.join(separator);
}

}

WorkspacePlace::Place WorkspacePlace::place(const QUrl &item, const QString &home, const QStringList &driveFolders)
{
    const QString path = QDir::cleanPath(item.toLocalFile());
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // For "/etc" the last slash is at 0 and the parent is the root; a path without a slash is
    // treated the same way.
    const QString parent = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    const QString homePath = QDir::cleanPath(home);

    if (parent == homePath)
        return {placeText("Home", "Where a workspace item lives: directly in the home folder"), QStringLiteral("house")};

    // A drive: its name, then the folders inside it.
    const QStringList drives = driveFolders.isEmpty() ? Volumes::driveFolders(Volumes::currentUser()) : driveFolders;
    for (const QString &folder : drives) {
        const QString root = QDir::cleanPath(folder);
        if (!startsWithFolder(parent, root))
            continue;
        // With a drive folder "/media/u" and the parent "/media/u/USB/Photos", the pieces are USB
        // and Photos, so the text is "USB › Photos".
        QStringList pieces = parent.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const QString name = pieces.isEmpty() ? placeText("Drive", "Where a workspace item lives: a drive without a name")
                                              : pieces.takeFirst();
        return {joinedTrail(name, pieces), QStringLiteral("externaldrive")};
    }

    // An empty home has to be ruled out first, since a bare slash would match every absolute path.
    if (!homePath.isEmpty() && startsWithFolder(parent, homePath)) {
        QStringList pieces = parent.mid(homePath.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // There is at least one piece: the parent is a clean path that goes on after the home
        // folder's slash.
        const QString name = pieces.takeFirst();
        // The symbol follows the first folder below home, however deep the item lies, so
        // everything under a special folder shares its symbol.
        const std::optional<QString> symbol =
            FolderSymbols::specialFolderSymbol(QUrl::fromLocalFile(homePath + QLatin1Char('/') + name), homePath);
        return {joinedTrail(name, pieces), symbol.value_or(QStringLiteral("folder"))};
    }

    QStringList pieces = parent.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {placeText("File System", "Where a workspace item lives: the top of the system disk"),
                QStringLiteral("internaldrive")};
    const QString name = pieces.takeFirst();
    return {joinedTrail(name, pieces), QStringLiteral("internaldrive")};
}
