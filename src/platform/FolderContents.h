#pragma once

#include "platform/FileCategory.h"

#include <QList>
#include <QString>

#include <array>
#include <utility>

// A quick summary of what a folder holds, for its automatic symbol: files counted by
// category (folders are counted apart), whether it is a code project, and whether it
// could be read at all. A plain value without allocations.
struct FolderContents {
    std::array<int, FileCategories::count> kinds {}; // indexed by FileCategory; 0 = absent
    int folders = 0;
    bool isProject = false;
    bool unreadable = false;

    int count(FileCategory category) const { return kinds[size_t(category)]; }
    // The number of files of every kind together.
    int fileCount() const;

    // Tallies (name, category) pairs of one folder's entries; `isProject` starts from
    // `startsAsProject` and becomes true when an entry is a project marker by name or
    // extension.
    static FolderContents tally(const QList<std::pair<QString, FileCategory>> &entries, bool startsAsProject);
    // The summary of a folder that could not be read.
    static FolderContents unreadableFolder();
    // True when `name` marks a code project ("package.json", "CMakeLists.txt", "*.sln" …).
    static bool isProjectMarker(const QString &name);

    friend bool operator==(const FolderContents &, const FolderContents &) = default;
};
