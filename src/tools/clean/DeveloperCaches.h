#pragma once

#include "tools/clean/BrushUp.h"

// The developer caches kind: the table of caches that developer tools fill again by
// themselves, and the node_modules folders of old JavaScript projects. Any thread.
namespace BrushUp {

struct DeveloperCache {
    QString path; // relative to the home folder
    QString name;
    QString why;
    std::optional<QString> appID; // the application whose cache it is; none for command-line tools
    QString tool;
};

// The table, built once (thread-safe); never changed afterwards.
const QList<DeveloperCache> &developerCaches();

// The folders of old JavaScript projects in the user's folders: a node_modules folder
// beside a package.json, nothing outside node_modules changed for 180 days; at most five
// levels below each folder, hidden folders and node_modules folders never entered.
QList<FileURL> oldNodeProjects(const Places &places);

// The caches of the table that exist and take space (ticked), then the node_modules
// folders of old projects (held apart), in that order.
QList<Item> findDeveloperCaches(const Places &places);

// The tool of the table row whose path ends the URL's path, "node_modules" for such a
// folder, else none.
std::optional<QString> cacheTag(const FileURL &url);

// A folder tree's bytes on disk: 0 when it cannot be walked or is a system mirror path.
qint64 folderBytes(const FileURL &folder);

}
