#pragma once

#include "workspaces/picker/PickerItem.h"

#include <QList>
#include <QString>

#include <atomic>
#include <optional>

struct SidebarLocation;
namespace ComputerSearch {
struct Hit;
}

// The picker's places from the disk and the drives, and the listing of one folder.
namespace PickerPlaces {

// The rows between "Recent" and "Links": Desktop, Documents, Downloads (the folder in use)
// and Pictures where the user's folders name them, then the drives among `locations` in
// their order. Reads no disk.
QList<PickerPlaceRow> placeRows(const QList<SidebarLocation> &locations);

// Lists one folder: its entries that are not hidden, as items in list order, the first
// `limit` kept (none for 0) and every one counted. None when the folder cannot be read, or
// is gone by the end. At most one statx per entry, and only the kept entries are ordered
// and made into items. With `batches`, a large folder's first rows are handed over as soon
// as they are read, then the rest of the kept ones, before every entry is counted; the
// result holds all of them. Blocking: run it on a worker.
std::optional<PickerFolder> listing(const QString &folder, int limit, const std::atomic_bool *cancelled = nullptr,
                                    const PickerBatches &batches = {});
// How many rows the first run of a listing holds: more than the sheet shows at once.
inline constexpr int kFirstRun = 100;

// An item for one found path.
PickerItem fromHit(const ComputerSearch::Hit &hit);

}
