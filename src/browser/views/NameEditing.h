#pragma once

#include <QString>

#include <optional>

// Rules for a name typed into the in-place rename field.
namespace NameEditing {

struct TextRange {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// The part of `name` selected when a rename starts: for a file everything before the
// last "." (unless there is none or it is the first character); for a folder the whole
// name. In UTF-16 code units, as QLineEdit counts.
TextRange nameStemRange(const QString &name, bool isFolder);

// The longest name, in bytes, that the file system of `folderPath` takes (NAME_MAX when
// it cannot be asked).
int nameMaxBytes(const QString &folderPath);

// Why a typed name can never be a name in the same folder, or none. The name is trimmed
// first. Refuses an empty name, "." and "..", a "/" or NUL character, and a name longer
// than `maxBytes` bytes in UTF-8: each of these would fail, or would move the item
// somewhere else, instead of renaming it.
std::optional<QString> typedNameRefusal(const QString &typed, int maxBytes);

}
