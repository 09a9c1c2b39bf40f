/*
 * Answers two sorts of question for the finders: whether an application ID belongs to an app or
 * maker in a given set, and what sort of folder a path names or lies in. The ID rules work on
 * strings alone, with vendorPrefix as the measure of a maker. The folder rules try the folder's
 * name first and then marker files, so the disk is read only when the name decides nothing.
 * isInsideProject climbs from a file towards a root and puts the project rule to the folders it
 * passes.
 */
#include "tools/clean/AppRules.h"

#include "platform/PathText.h"
#include "tools/clean/ScanRoutines.h"

#include <sys/stat.h>

namespace {

bool appRulesExistsInside(const QString &folder, const char *name)
{
    struct stat status;
    const QByteArray path = PathText::encode(folder) + '/' + name;
    // lstat does not follow a link, so a marker counts even when it is a link whose target is
    // gone. A path that cannot be reached counts as absent.
    return ::lstat(path.constData(), &status) == 0;
}

}

namespace BrushUp {

QString vendorPrefix(const QString &identifier)
{
    const QStringList parts = identifier.toLower().split(u'.', Qt::SkipEmptyParts);
    return parts.mid(0, 2).join(u'.');
}

QList<QString> vendorPrefixes(const QSet<QString> &identifiers)
{
    QList<QString> prefixes;
    for (const QString &identifier : identifiers)
        prefixes.append(vendorPrefix(identifier));
    return prefixes;
}

bool startsWithTeamID(const QString &name)
{
    const QStringList parts = name.split(u'.', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.first().size() != 10)
        return false;
    for (const QChar c : parts.first())
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

bool hasIDOrChild(const QString &identifier, const QSet<QString> &set)
{
    if (set.contains(identifier))
        return true;
    // The added dot keeps the match to whole parts: org.demo finds org.demo.helper but not
    // org.demolition.
    const QString child = identifier + u'.';
    for (const QString &member : set)
        if (member.startsWith(child))
            return true;
    return false;
}

bool belongsToKnownApp(const QString &identifier, const QSet<QString> &set)
{
    if (identifier.isEmpty())
        return false;
    if (hasIDOrChild(identifier, set))
        return true;
    // Makers are compared lower-cased, unlike the IDs above, so Com.Example.One is known by
    // com.example.two.
    const QString maker = vendorPrefix(identifier);
    for (const QString &member : set)
        if (vendorPrefix(member) == maker)
            return true;
    return false;
}

QSet<QString> appIDsInApplications(const Places &places)
{
    return places.allAppIDs();
}

bool isProjectFolder(const FileURL &folder)
{
    const QString lower = lastComponent(folder).toLower();
    static const QSet<QString> buildNames{QStringLiteral("build"), QStringLiteral("builds"),  QStringLiteral("dist"),
                                          QStringLiteral("release"), QStringLiteral("releases"), QStringLiteral("out"),
                                          QStringLiteral("deriveddata")};
    if (buildNames.contains(lower) || lower.endsWith(QLatin1String(".noindex")))
        return true;
    for (const char *marker : {".git", "package.json", "Package.swift", "Cargo.toml", "go.mod", "pyproject.toml",
                               "Gemfile", "pom.xml", "build.gradle", "Podfile"})
        if (appRulesExistsInside(folder, marker))
            return true;
    // These bundles have names of their own before the extension, so no fixed marker can find them
    // and the folder has to be listed.
    const QStringList names = namesIn(folder);
    for (const QString &name : names)
        if (name.endsWith(QLatin1String(".xcodeproj")) || name.endsWith(QLatin1String(".xcworkspace")))
            return true;
    return false;
}

bool isMediaLibraryFolder(const FileURL &folder)
{
    const QString lower = lastComponent(folder).toLower();
    if (lower == QLatin1String("itunes media") || lower == QLatin1String("itunes music"))
        return true;
    for (const char *marker : {"iTunes Library.itl", "iTunes Library.xml", "Music Library.musiclibrary"})
        if (appRulesExistsInside(folder, marker))
            return true;
    return false;
}

bool isInsideProject(const FileURL &file, const QString &root)
{
    const QString rootPath = standardized(root);
    QString folder = folderOf(standardized(file));
    while (folder.size() > rootPath.size()) {
        // The added slash keeps /home/me2/x out of the root /home/me. A root of "/" is exempt,
        // since the test would then ask for a path starting with "//".
        if (!folder.startsWith(rootPath + u'/') && rootPath != QLatin1String("/"))
            return false;
        if (isProjectFolder(folder))
            return true;
        folder = folderOf(folder);
    }
    return false;
}

bool isRightInDownloadsOrDesktop(const FileURL &item, const Places &places)
{
    const QString folder = folderOf(standardized(item));
    return folder == standardized(places.downloads()) || folder == standardized(places.desktop());
}

}
