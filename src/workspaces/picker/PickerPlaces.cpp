#include "workspaces/picker/PickerPlaces.h"

#include "browser/model/ViewChoices.h"
#include "browser/search/FindOnMac.h"
#include "browser/sidebar/LocationsStore.h"
#include "platform/FileCategory.h"
#include "platform/Listing.h"
#include "platform/SortKeys.h"
#include "platform/UserDirs.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

struct StandardFolder {
    const char *key; // the user-dirs key; empty: the Downloads folder in use
    const char *title;
    const char *comment;
};

// The standard folders of the side list, in order.
constexpr StandardFolder kStandardFolders[] = {
    {"DESKTOP", "Desktop",
     "Add to Workspace picker: the Desktop folder on the left"},
    {"DOCUMENTS", "Documents",
     "Add to Workspace picker: the Documents folder on the left"},
    {"", "Downloads",
     "Add to Workspace picker: the Downloads folder on the left"},
    {"PICTURES", "Pictures",
     "Add to Workspace picker: the Pictures folder on the left"},
};

PickerItem::Kind fileKind(const QString &name, const QString &contentType)
{
    const FileCategory category = FileCategories::classify(name, contentType, false);
    return category == FileCategory::images || category == FileCategory::screenshots ? PickerItem::Kind::image
                                                                                      : PickerItem::Kind::file;
}

bool downloading(const QString &name)
{
    return FileCategories::classify(name, QString(), false) == FileCategory::downloading;
}

}

namespace PickerPlaces {

QList<PickerPlaceRow> placeRows(const QList<SidebarLocation> &locations)
{
    QList<PickerPlaceRow> rows;
    for (const StandardFolder &standard : kStandardFolders) {
        const QString key = QString::fromLatin1(standard.key);
        const QString path = key.isEmpty() ? ViewChoices::downloadsFolderPath(ViewChoices::customDownloadsFolderPath(),
                                                                               ViewChoices::systemDownloadsPath())
                                           : UserDirs::folder(key);
        if (path.isEmpty())
            continue;
        rows.append({PickerPlace::folderAt(FindOnMac::standardized(path)),
                     QCoreApplication::translate("PickerPlaces", standard.title, standard.comment), QString(), false});
    }
    // Drives only: the home, the system disk, network shares and the Trash are not offered.
    for (const SidebarLocation &location : locations) {
        if (location.kind == SidebarLocation::Kind::drive)
            rows.append({PickerPlace::folderAt(location.path), location.title, QStringLiteral("externaldrive"), true});
        else if (location.kind == SidebarLocation::Kind::iCloud)
            rows.append({PickerPlace::folderAt(location.path), location.title, QStringLiteral("icloud"), true});
    }
    return rows;
}

PickerItem fromListed(const FileItem &entry)
{
    PickerItem item;
    item.name = entry.name;
    item.url = QUrl::fromLocalFile(entry.path());
    item.date = entry.modified;
    if (entry.isDirectoryOnDisk) {
        item.kind = PickerItem::Kind::folder;
        return item;
    }
    item.kind = fileKind(entry.name, entry.contentType);
    item.isDownloading = downloading(entry.name);
    return item;
}

PickerItem fromHit(const FindOnMac::Hit &hit)
{
    PickerItem item;
    item.url = QUrl::fromLocalFile(hit.path);
    item.name = hit.path.mid(hit.path.lastIndexOf(u'/') + 1);
    item.date = hit.lastUsed ? hit.lastUsed : hit.changed;
    if (hit.isFolder) {
        item.kind = PickerItem::Kind::folder;
        return item;
    }
    item.kind = fileKind(item.name, Listing::typeForName(item.name).contentType);
    item.isDownloading = downloading(item.name);
    return item;
}

std::optional<PickerFolder> listing(const QString &folder, int limit, const std::atomic_bool *cancelled)
{
    Listing::Options options;
    options.nameKeys = limit > 0; // counting needs no order
    options.cancelled = cancelled;
    Listing::Result listed = Listing::list(folder, options);
    if (!listed.ok())
        return std::nullopt;
    QList<FileItem> &entries = listed.items;
    entries.removeIf([](const FileItem &entry) { return entry.isHidden; });
    PickerFolder result;
    result.total = int(entries.size());
    if (limit <= 0)
        return result;
    // Only the first `limit` in list order are wanted: folders first, then by name key.
    const auto before = [](const FileItem &a, const FileItem &b) {
        if (a.isDirectoryOnDisk != b.isDirectoryOnDisk)
            return a.isDirectoryOnDisk;
        return SortKeys::compareNames(a, b) < 0;
    };
    const qsizetype kept = std::min<qsizetype>(limit, entries.size());
    std::partial_sort(entries.begin(), entries.begin() + kept, entries.end(), before);
    result.items.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i)
        result.items.append(fromListed(entries.at(i)));
    return result;
}

}
