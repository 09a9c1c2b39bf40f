/*
 * Gives picker entries what a list needs: an id, a sort order, counts by kind and chip titles.
 * Disk items and saved links share one type, and a set `link` tells them apart when the id is
 * made.
 */
#include "workspaces/picker/PickerItem.h"

#include "bookmarks/Bookmark.h"
#include "platform/ComputerSearch.h"
#include "platform/SortKeys.h"

#include <QCoreApplication>

QString PickerItem::path() const
{
    return ComputerSearch::standardized(url.toLocalFile());
}

QString PickerItem::id() const
{
    // The prefixes keep a link and a path from ever sharing an id.
    if (link)
        return QStringLiteral("link:") + link->toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral("path:") + path();
}

PickerItem PickerItem::fromLink(const Bookmark &link)
{
    PickerItem item;
    item.kind = Kind::link;
    item.name = link.title();
    item.url = link.url;
    item.link = link.id;
    // Without a valid saved time the date keeps its default.
    if (link.saved.isValid())
        item.date = link.saved;
    item.site = link.site();
    return item;
}

bool PickerItem::listOrder(const PickerItem &a, const PickerItem &b)
{
    const bool aFolder = a.kind == Kind::folder;
    const bool bFolder = b.kind == Kind::folder;
    // Folders come before all other kinds, which are mixed together by name.
    if (aFolder != bFolder)
        return aFolder;
    return SortKeys::compareTexts(a.name, b.name) < 0;
}

QHash<PickerItem::Kind, int> PickerItem::kindCounts(const QList<PickerItem> &items)
{
    QHash<Kind, int> counts;
    for (const PickerItem &item : items)
        ++counts[item.kind];
    return counts;
}

QString PickerItem::kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::folder:
        return QCoreApplication::translate("PickerItem", "Folders", "Add to Workspace picker: the chip that shows only folders");
    case Kind::file:
        return QCoreApplication::translate("PickerItem", "Files", "Add to Workspace picker: the chip that shows only files");
    case Kind::image:
        return QCoreApplication::translate("PickerItem", "Images", "Add to Workspace picker: the chip that shows only images");
    case Kind::link:
        return QCoreApplication::translate("PickerItem", "Links",
                                           "Add to Workspace picker: the chip that shows only saved links");
    }
    return {};
}

size_t qHash(const PickerPlace &place, size_t seed)
{
    // Equal places must hash alike, so only fields that equality also compares may go in here.
    return qHashMulti(seed, int(place.type), place.folder);
}
