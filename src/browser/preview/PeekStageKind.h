#pragma once

#include <QString>

struct FileItem;

// Which of Peek's stages shows an item.
enum class PeekStageKind {
    text,           // plain text in the interface font
    monospacedText, // source code, JSON and the like in the fixed font
    folder,         // the folder card
    archive,        // an archive: its card, until archives can be browsed in place
    pdf,
    image,
    media,
    other,          // the file's icon, name and size
};

namespace PeekStages {

// The stage for an item, first rule that holds: a folder; an archive by its extension
// (any case); no type; PDF; a picture that is not SVG; sound or video; a property list
// (often binary, never decoded as text); not text, or RTF, HTML or XML; code and JSON in
// the fixed font; other text.
PeekStageKind kind(const FileItem &item);

}
