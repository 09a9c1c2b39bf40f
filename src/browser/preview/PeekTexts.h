#pragma once

#include <QString>

#include <optional>

struct FileItem;
struct Peek;

// The words of Peek: where in its files it stands, how many items a folder holds, and
// what shows instead of a preview of a file that must not be read.
namespace PeekTexts {

// "4 of 8": the shown file's place among the files Peek walks through.
QString positionText(const Peek &peek);
// "1 item", "3 items".
QString itemCountText(int count);
// "Still downloading" for a file whose download has not finished; none for a file that
// may be previewed. Reads nothing from the disk.
std::optional<QString> placeholderText(const FileItem &item);

}
