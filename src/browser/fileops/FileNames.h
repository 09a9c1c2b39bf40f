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

// The one rule for a name given to an item: by a rename field, New Folder, Batch Rename or a
// file operation. The name is judged as it will be used (callers trim what was typed).
struct NameRule {
    // The longest name the folder's file system takes, in bytes (NameFit::maxBytes).
    int maxBytes = 255;
    // Whether a leading "." may stay: a file operation may make a hidden item; a name typed by
    // the user may start with "." only when the item was hidden already.
    bool mayHide = true;
};
enum class NameFault { empty, dots, slash, nul, hidden, tooLong };
// Why `name` can't be given under `rule`, or none: empty, "." or "..", a "/" or NUL inside, a
// leading "." where the rule refuses one, more than maxBytes bytes.
std::optional<NameFault> nameFault(const QString &name, const NameRule &rule = {});
// What the user reads for a fault: one wording for each.
QString faultText(NameFault fault);
// nameFault() as the text the user reads.
std::optional<QString> nameProblem(const QString &name, const NameRule &rule = {});

}
