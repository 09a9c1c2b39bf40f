/*
 * Flattens workspaces, bookmark collections and links into one comparable item type and works out
 * what differs between two sets of them. The of() functions build the items, make() runs them over
 * the lists for the wanted kinds, and changes() sets the result against the items remembered from
 * before, matched by identifier() and compared field by field. Identifiers are built from fixed
 * raw words, while the labels people see are translated when asked for.
 */
#include "integration/DesktopSearchItem.h"

#include "platform/Counts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The context must be the one named in the QT_TRANSLATE_NOOP marks below; with another one the
// lookup finds nothing and the English source text is shown.
QString itemText(const char *text)
{
    return QCoreApplication::translate("DesktopSearchItem", text);
}

struct KindRow {
    DesktopSearchItem::Kind kind;
    const char *raw;
    const char *label; // first on the result's line: what the result is
};
// The rows stand in the order of the enum, because rowOf() uses the kind's number as the index
// without a bounds check: collection is 1 and finds row 1. A new kind needs its row at the same
// position.
constexpr KindRow kKindRows[] = {
    {DesktopSearchItem::Kind::workspace, "workspace", QT_TRANSLATE_NOOP("DesktopSearchItem", "Workspace")},
    {DesktopSearchItem::Kind::collection, "collection", QT_TRANSLATE_NOOP("DesktopSearchItem", "Bookmarks collection")},
    {DesktopSearchItem::Kind::link, "link", QT_TRANSLATE_NOOP("DesktopSearchItem", "Bookmark")},
};

const KindRow &rowOf(DesktopSearchItem::Kind kind)
{
    return kKindRows[int(kind)];
}

// The name a file manager shows for a folder: its last part, "/" for the root.
QString folderName(const QUrl &url)
{
    const QString path = url.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

}

uint qHash(DesktopSearchItem::Kind kind, uint seed)
{
    // The cast picks Qt's integer overload; without it this function would call itself without
    // end.
    return ::qHash(int(kind), seed);
}

QString DesktopSearchItem::rawValue(Kind kind)
{
    return QString::fromLatin1(rowOf(kind).raw);
}

std::optional<DesktopSearchItem::Kind> DesktopSearchItem::kindOf(const QString &raw)
{
    // The comparison is exact and case-sensitive: "link" is found, "Link" gives none.
    for (const KindRow &row : kKindRows) {
        if (raw == QLatin1String(row.raw))
            return row.kind;
    }
    return std::nullopt;
}

const QList<DesktopSearchItem::Kind> &DesktopSearchItem::allKinds()
{
    static const QList<Kind> kinds = {Kind::workspace, Kind::collection, Kind::link};
    return kinds;
}

QString DesktopSearchItem::idText(const QUuid &id)
{
    // QUuid writes its hex digits in lower case. Identifiers are compared as plain strings, so the
    // case has to be settled here for everyone who builds or looks up one.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString DesktopSearchItem::identifier() const
{
    return rawValue(kind) + QLatin1Char(':') + idText(id);
}

QString DesktopSearchItem::label(Kind kind)
{
    return itemText(rowOf(kind).label);
}

QString DesktopSearchItem::line() const
{
    if (detail.isEmpty())
        return label(kind);
    return label(kind) + QStringLiteral(" \u00B7 ") + detail;
}

QString DesktopSearchItem::hostText(const QUrl &url)
{
    QString host = url.host();
    if (host.isEmpty())
        host = url.toString(QUrl::FullyEncoded);
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

DesktopSearchItem DesktopSearchItem::of(const Workspace &workspace)
{
    QStringList names;
    for (const WorkspaceFolder &folder : workspace.folders)
        names.append(folderName(folder.url));
    DesktopSearchItem item;
    item.kind = Kind::workspace;
    item.id = workspace.id;
    item.title = workspace.name;
    item.detail = workspace.description.trimmed();
    // A description of nothing but spaces counts as none after trimming, and the folder names
    // stand in: folders "a" and "b" give "a, b". The names are keywords in either case, so a
    // folder's name still finds a workspace that has a description.
    if (item.detail.isEmpty())
        item.detail = names.join(QStringLiteral(", "));
    item.keywords = QStringList{QStringLiteral("Workspace")} + names;
    item.colour = workspace.colour;
    return item;
}

DesktopSearchItem DesktopSearchItem::of(const BookmarkCollection &collection, const QList<Bookmark> &links)
{
    qint64 count = 0;
    // A link in two collections counts for both. As the count is part of the detail, adding a link
    // to a collection alters the collection's item too, and the next refresh sends it again.
    for (const Bookmark &link : links) {
        if (link.collections.contains(collection.id))
            ++count;
    }
    DesktopSearchItem item;
    item.kind = Kind::collection;
    item.id = collection.id;
    item.title = collection.name;
    item.detail = count > 0 ? Counts::text(count, itemText("%1 link"), itemText("%1 links")) : itemText("No links");
    item.keywords = {QStringLiteral("Collection"), QStringLiteral("Bookmarks")};
    item.symbol = collection.symbol.value_or(BookmarkCollection::defaultSymbol());
    return item;
}

DesktopSearchItem DesktopSearchItem::of(const Bookmark &link)
{
    const QString host = hostText(link.url);
    DesktopSearchItem item;
    item.kind = Kind::link;
    item.id = link.id;
    // Presence, not emptiness: an empty custom title stands.
    item.title = link.customTitle ? *link.customTitle : link.pageTitle ? *link.pageTitle : host;
    // Presence decides here as well: an empty site name is kept, and line() then shows the label
    // alone.
    item.detail = link.siteName ? *link.siteName : host;
    // The host is a keyword because the title and the detail may both hold other text.
    item.keywords = {QStringLiteral("Link"), QStringLiteral("Bookmark"), host};
    item.url = link.url;
    return item;
}

namespace DesktopSearchItems {

QList<DesktopSearchItem> make(const QList<Workspace> &workspaces, const QList<BookmarkCollection> &collections,
                          const QList<Bookmark> &links, const QSet<DesktopSearchItem::Kind> &kinds)
{
    QList<DesktopSearchItem> items;
    if (kinds.contains(DesktopSearchItem::Kind::workspace)) {
        for (const Workspace &workspace : workspaces)
            items.append(DesktopSearchItem::of(workspace));
    }
    if (kinds.contains(DesktopSearchItem::Kind::collection)) {
        // All links are passed even when the link kind is switched off, so the collection's count
        // does not depend on that switch.
        for (const BookmarkCollection &collection : collections)
            items.append(DesktopSearchItem::of(collection, links));
    }
    if (kinds.contains(DesktopSearchItem::Kind::link)) {
        for (const Bookmark &link : links)
            items.append(DesktopSearchItem::of(link));
    }
    return items;
}

QHash<QString, DesktopSearchItem> byIdentifier(const QList<DesktopSearchItem> &items)
{
    QHash<QString, DesktopSearchItem> map;
    map.reserve(items.size());
    for (const DesktopSearchItem &item : items) {
        const QString key = item.identifier();
        // QHash::insert() would replace the earlier value, so the check is what keeps the first
        // item.
        if (!map.contains(key))
            map.insert(key, item);
    }
    return map;
}

Changes changes(const QHash<QString, DesktopSearchItem> &from, const QList<DesktopSearchItem> &to)
{
    const QHash<QString, DesktopSearchItem> wanted = byIdentifier(to);
    Changes result;
    for (const DesktopSearchItem &item : to) {
        const auto held = from.constFind(item.identifier());
        if (held == from.constEnd() || !(*held == item))
            result.changed.append(item);
    }
    QStringList gone;
    for (auto it = from.constBegin(); it != from.constEnd(); ++it) {
        if (!wanted.contains(it.key()))
            gone.append(it.key());
    }
    // A QHash has no dependable order; sorting the keys makes the removals come out the same each
    // time, collections before links before workspaces, since the identifier begins with the kind.
    gone.sort();
    for (const QString &key : std::as_const(gone))
        result.removed.append(from.value(key));
    return result;
}

}
