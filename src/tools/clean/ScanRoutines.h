#pragma once

#include "tools/clean/BrushUp.h"

#include <QHash>
#include <QSet>

// Routines several Smart Clean finders share: the latest change anywhere inside a file or
// folder, the newest date of a file's facts, and whether a folder lies in a place whose
// files are not the user's own documents. They only read the disk (never moving access
// times); any thread.
namespace BrushUp {

// The names in a folder (not recursive), as the disk spells them (PathText); `ok` tells
// whether it could be listed.
QStringList namesIn(const FileURL &folder, bool includeHidden = true, bool *ok = nullptr);

// The folder names that hold a project's dependencies (compared lower-cased).
const QSet<QString> &dependencyFolderNames();

// The latest modification date of the item or anything inside it (links not followed,
// hidden entries walked too), or none when it cannot be known: unreadable attributes, a
// folder that cannot be walked, any error on the way, or more than `limit` entries.
// Entries named in `skipping` are neither counted nor entered.
std::optional<QDateTime> latestChange(const FileURL &url, const QSet<QString> &skipping = {}, int limit = 50000);

// The latest of the facts' added, created and modified dates; none when all are missing.
std::optional<QDateTime> newestDate(const FileFacts &facts);

// True when the folder, or a folder between it and the root, holds no user documents:
// a dependency folder, a name with an extension, a name holding "cache", a project or
// build folder or a music library. The root and anything outside it are never such a place.
// `memo` keeps each folder's answer for one search.
bool isInsideSkippedPlace(const FileURL &folder, const QString &rootPath, QHash<QString, bool> &memo);

}
