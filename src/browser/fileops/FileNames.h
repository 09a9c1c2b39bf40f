#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// Free names for new items. Names are case-sensitive here.
namespace FileNames {

// The name of Duplicate's copy of `fileName` in `folder`: "x copy.pdf", then
// "x copy 2.pdf", "x copy 3.pdf" … skipping names taken on disk (anything lstat finds,
// a dangling link too) or in `alsoTaken`. Made names are shortened to fit the file
// system's name limit.
// A folder's whole name is the stem; a leading dot is not an extension.
QString copyName(const QString &folder, const QString &fileName, const QSet<QString> &alsoTaken = {});

// The name of a symbolic link made beside `fileName` in `folder`: "x link.pdf", then
// "x link 2.pdf" … (the extension stays at the end, so the link shows its target's kind),
// free as copyName's are. A folder's whole name is its stem.
QString linkName(const QString &folder, const QString &fileName, bool isFolder, const QSet<QString> &alsoTaken = {});

// `base`, else "base 2", "base 3" … the first free name in `folder` ("untitled folder").
QString freeName(const QString &folder, const QString &base, const QSet<QString> &alsoTaken = {});
// The same, a name's being taken told by `isTaken` (a listing on screen) instead of the disk.
QString freeName(const QString &folder, const QString &base, const std::function<bool(const QString &name)> &isTaken);

// The name split at its last "." (not a leading one): {"report", "pdf"}, {"notes", ""}.
std::pair<QString, QString> splitExtension(const QString &fileName);

// Makes the folder `path` and its missing parents, by their bytes; 0, or the errno of the
// step that failed (ENOTDIR when something else than a folder stands there).
int makeFolders(const QString &path);

// Why a name cannot be given to an item (empty, ".", "..", "/" inside, NUL, 256 bytes
// or more); none when it can.
std::optional<QString> nameProblem(const QString &name);

}
