#pragma once

#include "integration/DesktopSearchItem.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The pictures the desktop's search and the program's bus methods show beside an item: a
// folder in the workspace's colour, a tile with the collection's symbol, a link's site icon.
// Every picture handed to another process is a PNG this program encoded, at most
// kSide × kSide pixels: a site icon read from disk is decoded with a size cap and encoded
// again, never passed on as its bytes. Drawn pictures are kept per colour and symbol for
// the life of the process. Main thread, except reencoded(), which any thread may call.
namespace DesktopSearchPictures {

constexpr int kSide = 256;       // pixels: a 128-point canvas at scale 2
constexpr int kMaxSourceSide = 2048;  // a larger site icon is not decoded at all
constexpr qint64 kMaxSourceBytes = 4 * 1024 * 1024;

// The drawn picture of an item: workspaces and collections; links get the link tile here
// (their site icon is read by linkPicture on a worker). None when drawing failed.
std::optional<QByteArray> picture(const DesktopSearchItem &item);
std::optional<QByteArray> folderPicture(quint32 colour);
std::optional<QByteArray> tilePicture(const QString &symbol, const QString &key);

// Reads the site icon saved for a link and encodes it again; none when it is missing,
// unreadable, too large or not a picture. Blocking: call it on a worker.
std::optional<QByteArray> linkIcon(const QString &iconFile);
// Decodes `data` (at most kMaxSourceBytes and kMaxSourceSide pixels a side), scales it to
// fit kSide and encodes it as PNG.
std::optional<QByteArray> reencoded(const QByteArray &data);

// For tests: the cached keys, and emptying the cache.
QStringList cachedKeys();
void clearCache();

}
