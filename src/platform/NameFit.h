#pragma once

#include <QString>

#include <functional>

// Names the program makes (copies, numbered free names, Trash entries, hidden partial
// copies) must fit the file system's limit on a name's bytes, or the search for a free
// one never ends. Any thread.
namespace NameFit {

// The longest name, in bytes, the file system of `folder` takes (255 when it cannot tell).
// Asked of the disk once per mount and kept: the pane asks on a worker as it reads a
// folder's free space, so the main thread's asks find it kept.
int maxBytes(const QString &folder);

// `made(stem)` with the stem cut at a character boundary (never inside a character or a
// combining sequence) so that the whole name takes at most `maxBytes` bytes in UTF-8.
// A made name too long even with an empty stem is given as it is.
QString fitted(const QString &stem, const std::function<QString(const QString &)> &made, int maxBytes);

// `name` cut at a character boundary to at most `maxBytes` bytes.
QString cut(const QString &name, int maxBytes);

}
