#pragma once

#include "workspaces/picker/PickerItem.h"

#include <QList>
#include <QString>

#include <atomic>
#include <optional>

struct FileItem;
struct SidebarLocation;
namespace FindOnMac {
struct Hit;
}

// The picker's places from the disk and the drives, and the listing of one folder.
namespace PickerPlaces {

// The rows between "Recent" and "Links": Desktop, Documents, Downloads (the folder in use)
// and Pictures where the user's folders name them, then the drives among `locations` in
// their order. Reads no disk.
QList<PickerPlaceRow> placeRows(const QList<SidebarLocation> &locations);

// Lists one folder: its entries that are not hidden, as items in list order, the first
// `limit` kept (none for 0) and every one counted. None when the folder cannot be read.
// One statx per entry. Blocking: run it on a worker.
std::optional<PickerFolder> listing(const QString &folder, int limit, const std::atomic_bool *cancelled = nullptr);

// An item for one listed entry: a folder is a directory (as the workspace store counts
// one), an image is what the name says is a picture, anything else a file.
PickerItem fromListed(const FileItem &entry);
// An item for one found path.
PickerItem fromHit(const FindOnMac::Hit &hit);

}
