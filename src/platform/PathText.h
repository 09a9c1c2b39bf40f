#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

class TextPack;

// File names and paths as the disk gave them. A name is bytes; most are UTF-8, and those
// read as their text. A byte that is not part of valid UTF-8 is kept in the text as the
// lone surrogate U+DC80 + (byte − 0x80), which no valid text holds, so the exact bytes come
// back from the text: every action on such an item reaches exactly that item, never a
// neighbour whose name holds U+FFFD. QFile::encodeName cannot do this; file-system calls
// on listed names go through encode().
namespace PathText {

// The text of a name or path read from the disk.
QString decode(const char *bytes, qsizetype size);
// The same text kept in `pack` (a listing's names).
QString decode(const char *bytes, qsizetype size, TextPack &pack);
inline QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}
// The bytes a text from decode() came from (plain UTF-8 for any other text).
QByteArray encode(QStringView text);
// True when the text holds a byte kept by decode(): such a path cannot go through Qt's
// file classes, which would write U+FFFD in its place.
bool hasKeptBytes(QStringView text);
// For showing: each kept byte as U+FFFD.
QString shown(const QString &text);
// Control characters, and the marks and isolates that turn the order of what follows
// (U+202E and its kin): characters with which a name can disguise itself.
bool isDisguising(char32_t c);
// A file URL for a path, its bytes percent-encoded (a kept byte as itself, e.g. %E9), and
// the path of a local file URL read back the same way.
QUrl fileUrl(const QString &path);
QString pathOfUrl(const QUrl &url);

}
