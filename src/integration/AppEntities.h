#pragma once

#include "integration/DesktopSearchIndex.h"
#include "integration/DesktopSearchItem.h"

#include <QByteArray>
#include <QVariantMap>

#include <optional>

// The program's workspaces, collections and links as other programs see them through the
// bus: plain values made from one item and its picture, never stored. Any thread.
struct WorkspaceEntity {
    QUuid id;
    QString name;
    QString detail;
    QString line;
    QStringList keywords;
    std::optional<QByteArray> picture;
    static WorkspaceEntity from(const DesktopSearchItem &item, const std::optional<QByteArray> &picture);
    bool operator==(const WorkspaceEntity &) const = default;
};

struct CollectionEntity {
    QUuid id;
    QString name;
    QString detail;
    QString line;
    std::optional<QByteArray> picture;
    static CollectionEntity from(const DesktopSearchItem &item, const std::optional<QByteArray> &picture);
    bool operator==(const CollectionEntity &) const = default;
};

struct LinkEntity {
    QUuid id;
    QString title;
    QString site;
    QString line;
    QUrl url;
    QStringList keywords;
    std::optional<QByteArray> picture;
    // None for an item without a URL.
    static std::optional<LinkEntity> from(const DesktopSearchItem &item, const std::optional<QByteArray> &picture);
    bool operator==(const LinkEntity &) const = default;
};

namespace AppEntities {

// The theme icon shown for an entity without a picture.
QString iconName(DesktopSearchItem::Kind kind);

// One entity as the bus hands it (a{sv}): "id" (the upper-case UUID), "kind", "title",
// "subtitle" (only when the entity shows one), "line", "keywords", "url" (links), "icon"
// (a theme icon name) and "picture" (PNG bytes) when there is one. None for a link item
// without a URL.
std::optional<QVariantMap> describe(const DesktopSearchItem &item, const std::optional<QByteArray> &picture);

}

// Finding entities: by id, by typed text, or all of a kind. They always see everything the
// stores hold, archived workspaces included, whatever the search switches say. Pure.
namespace EntityQueries {

// Every item of one kind, in store order.
QList<DesktopSearchItem> entityItems(const DesktopSearchIndex::Contents &contents, DesktopSearchItem::Kind kind);
// The items whose id is among `ids`, in item order, each once.
QList<DesktopSearchItem> itemsFor(const QList<DesktopSearchItem> &items, const QList<QUuid> &ids);
// Spaces and tabs trimmed from both ends (line breaks stay), lower-cased: the items whose
// title, detail or one keyword contains it, in order; all items for empty text. Accents
// must match; composed and decomposed accents count as equal.
QList<DesktopSearchItem> matchItems(const QList<DesktopSearchItem> &items, const QString &text);

}
