/*
 * Shapes search items into the maps sent over the bus, and picks out the items a query asks for. A
 * query starts with entityItems, which builds the items of one kind, and may narrow them with
 * itemsFor or matchItems; describe() then turns each survivor into a map by way of the entity
 * struct for its kind. Nothing is kept between calls, and the filters preserve the order of the
 * items they are given.
 */
#include "integration/AppEntities.h"

#include <QSet>

WorkspaceEntity WorkspaceEntity::from(const DesktopSearchItem &item, const std::optional<QByteArray> &picture)
{
    return {item.id, item.title, item.detail, item.line(), item.keywords, picture};
}

CollectionEntity CollectionEntity::from(const DesktopSearchItem &item, const std::optional<QByteArray> &picture)
{
    return {item.id, item.title, item.detail, item.line(), picture};
}

std::optional<LinkEntity> LinkEntity::from(const DesktopSearchItem &item, const std::optional<QByteArray> &picture)
{
    // LinkEntity holds a plain QUrl, so an item without one yields no entity, and describe()
    // passes that on as none.
    if (!item.url)
        return std::nullopt;
    return LinkEntity{item.id, item.title, item.detail, item.line(), *item.url, item.keywords, picture};
}

namespace AppEntities {

QString iconName(DesktopSearchItem::Kind kind)
{
    switch (kind) {
    case DesktopSearchItem::Kind::workspace: return QStringLiteral("folder");
    case DesktopSearchItem::Kind::collection: return QStringLiteral("bookmarks");
    case DesktopSearchItem::Kind::link: break;
    }
    return QStringLiteral("link");
}

std::optional<QVariantMap> describe(const DesktopSearchItem &item, const std::optional<QByteArray> &picture)
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), DesktopSearchItem::idText(item.id));
    map.insert(QStringLiteral("kind"), DesktopSearchItem::rawValue(item.kind));
    map.insert(QStringLiteral("icon"), iconName(item.kind));
    // With no picture the key is absent, not empty; "icon" is there in either case.
    if (picture)
        map.insert(QStringLiteral("picture"), *picture);
    switch (item.kind) {
    case DesktopSearchItem::Kind::workspace: {
        const WorkspaceEntity entity = WorkspaceEntity::from(item, picture);
        map.insert(QStringLiteral("title"), entity.name);
        // A workspace without detail has no "subtitle" key, while collections and links set it
        // even when it is empty.
        if (!entity.detail.isEmpty())
            map.insert(QStringLiteral("subtitle"), entity.detail);
        map.insert(QStringLiteral("line"), entity.line);
        map.insert(QStringLiteral("keywords"), entity.keywords);
        break;
    }
    case DesktopSearchItem::Kind::collection: {
        const CollectionEntity entity = CollectionEntity::from(item, picture);
        map.insert(QStringLiteral("title"), entity.name);
        map.insert(QStringLiteral("subtitle"), entity.detail);
        map.insert(QStringLiteral("line"), entity.line);
        map.insert(QStringLiteral("keywords"), QStringList{QStringLiteral("Collection"), QStringLiteral("Bookmarks")});
        break;
    }
    case DesktopSearchItem::Kind::link: {
        const std::optional<LinkEntity> entity = LinkEntity::from(item, picture);
        if (!entity)
            return std::nullopt;
        map.insert(QStringLiteral("title"), entity->title);
        map.insert(QStringLiteral("subtitle"), entity->site);
        map.insert(QStringLiteral("line"), entity->line);
        map.insert(QStringLiteral("keywords"), entity->keywords);
        // Percent-encoded, so the text stays plain ASCII: a space in the path goes out as %20.
        map.insert(QStringLiteral("url"), entity->url.toString(QUrl::FullyEncoded));
        break;
    }
    }
    return map;
}

}

namespace EntityQueries {

namespace {

bool isEdgeSpace(QChar c)
{
    // The category takes in the no-break space too, but not line breaks, which Unicode files
    // elsewhere.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString comparable(const QString &text)
{
    // Composing first makes "e" plus a combining acute accent equal to the single letter "é"; a
    // plain "e" still differs from both.
    return text.normalized(QString::NormalizationForm_C).toLower();
}

}

QList<DesktopSearchItem> entityItems(const DesktopSearchIndex::Contents &contents, DesktopSearchItem::Kind kind)
{
    QList<DesktopSearchItem> items;
    for (const DesktopSearchItem &item : DesktopSearchItems::make(contents.workspaces, contents.collections, contents.links,
                                                          {kind})) {
        items.append(item);
    }
    return items;
}

QList<DesktopSearchItem> itemsFor(const QList<DesktopSearchItem> &items, const QList<QUuid> &ids)
{
    // The set drops repeated ids, and the loop below sets the order: ids B, A, B over items A, B,
    // C give A, B.
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    QList<DesktopSearchItem> kept;
    for (const DesktopSearchItem &item : items) {
        if (wanted.contains(item.id))
            kept.append(item);
    }
    return kept;
}

QList<DesktopSearchItem> matchItems(const QList<DesktopSearchItem> &items, const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // For a tab, a space, "tax" and a space, 6 characters in all, start stops at 2 and end at 5,
    // which leaves "tax". Text of nothing but spaces ends with start equal to end and lists all
    // items.
    while (start < end && isEdgeSpace(text.at(start)))
        ++start;
    while (end > start && isEdgeSpace(text.at(end - 1)))
        --end;
    const QString needle = comparable(text.mid(start, end - start));
    if (needle.isEmpty())
        return items;
    QList<DesktopSearchItem> kept;
    for (const DesktopSearchItem &item : items) {
        // The needle must lie within one field: "tax 2024" does not match a title "tax" with the
        // detail "2024". Keywords are tried just when title and detail fail.
        bool found = comparable(item.title).contains(needle) || comparable(item.detail).contains(needle);
        for (qsizetype i = 0; !found && i < item.keywords.size(); ++i)
            found = comparable(item.keywords.at(i)).contains(needle);
        if (found)
            kept.append(item);
    }
    return kept;
}

}
