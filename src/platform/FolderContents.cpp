/*
 * Counts a folder's entries by category and tells whether it is a code project, from names alone
 * and without reading the disk. tally() makes the summary in one pass and asks isProjectMarker(),
 * which looks in two fixed sets, one of whole names and one of extensions.
 */
#include "platform/FolderContents.h"

#include <QSet>

namespace {

// Names that make a folder a code project, compared exactly (case included).
const QSet<QString> &projectMarkers()
{
    // Never deleted, so a lookup while the program is exiting still finds the set.
    static const QSet<QString> &set = *new QSet<QString>([] {
        QSet<QString> names;
        for (const char *name : {"package.json", "Package.swift", "Cargo.toml", "go.mod", "pyproject.toml",
                                 "requirements.txt", "setup.py", "Gemfile", "pom.xml", "build.gradle",
                                 "build.gradle.kts", "composer.json", "CMakeLists.txt", "deno.json", "pubspec.yaml",
                                 "mix.exs"})
            names.insert(QString::fromLatin1(name));
        return names;
    }());
    return set;
}

const QSet<QString> &projectExtensions()
{
    static const QSet<QString> &set = *new QSet<QString>({QStringLiteral("xcodeproj"), QStringLiteral("xcworkspace"), QStringLiteral("sln"),
                                      QStringLiteral("csproj")});
    return set;
}

}

int FolderContents::fileCount() const
{
    int total = 0;
    for (int value : kinds)
        total += value;
    return total;
}

bool FolderContents::isProjectMarker(const QString &name)
{
    if (projectMarkers().contains(name))
        return true;
    // "App.SLN" is cut after the dot at 3 and lowered to "sln", so extensions match in any case as
    // long as the set holds them in lower case.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && projectExtensions().contains(name.mid(dot + 1).toLower());
}

FolderContents FolderContents::tally(const QList<std::pair<QString, FileCategory>> &entries, bool startsAsProject)
{
    FolderContents contents;
    contents.isProject = startsAsProject;
    for (const auto &[name, category] : entries) {
        if (category == FileCategory::folders)
            ++contents.folders;
        else
            ++contents.kinds[size_t(category)];
        // Folders are tested too, as an "App.xcodeproj" is one on disk. Once true, the flag spares
        // further lookups.
        if (!contents.isProject && isProjectMarker(name))
            contents.isProject = true;
    }
    return contents;
}

FolderContents FolderContents::unreadableFolder()
{
    FolderContents contents;
    contents.unreadable = true;
    return contents;
}
