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


}
