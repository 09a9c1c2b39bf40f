#pragma once

#include "bookmarks/Bookmark.h"
#include "workspaces/Workspace.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

// One of the program's own things as the desktop's search sees it: a workspace, a bookmark
// collection or a saved link, flattened to a title, a second line and the words it is found
// by. A plain value, equal when all eight fields are.
struct DesktopSearchItem {
    enum class Kind : quint8 { workspace, collection, link };

    Kind kind = Kind::workspace;
    QUuid id;
    QString title;
    QString detail;
    QStringList keywords;
    std::optional<QUrl> url;        // links only
    std::optional<quint32> colour;  // workspaces only, 0xRRGGBB
    std::optional<QString> symbol;  // collections only

    bool operator==(const DesktopSearchItem &) const = default;

    // "workspace", "collection", "link"; kindOf() reads them back (anything else: none).
    static QString rawValue(Kind kind);
    static std::optional<Kind> kindOf(const QString &raw);
    static const QList<Kind> &allKinds();

    // The kind's raw value, a colon and the id in upper-case 8-4-4-4-12 form: the key the
    // index remembers an item under, and the id the desktop's search hands back.
    QString identifier() const;
    // The kind's label, then " · " and the detail when there is one.
    QString line() const;
    static QString label(Kind kind);

    static DesktopSearchItem of(const Workspace &workspace);
    // `links`: every saved link, to count the collection's.
    static DesktopSearchItem of(const BookmarkCollection &collection, const QList<Bookmark> &links);
    static DesktopSearchItem of(const Bookmark &link);
    // The host the desktop's search shows for a link: the host, or the whole URL text
    // without one, less one leading "www.".
    static QString hostText(const QUrl &url);
    // The id as the identifier writes it.
    static QString idText(const QUuid &id);
};

uint qHash(DesktopSearchItem::Kind kind, uint seed = 0);

namespace DesktopSearchItems {

// One item per workspace, then per collection, then per link, for the kinds in `kinds`,
// each group in its input order.
QList<DesktopSearchItem> make(const QList<Workspace> &workspaces, const QList<BookmarkCollection> &collections,
                          const QList<Bookmark> &links, const QSet<DesktopSearchItem::Kind> &kinds);

// What a refresh hands on: the new or altered items in list order, and the items no longer
// wanted, by identifier. On a shared identifier the first item wins.
struct Changes {
    QList<DesktopSearchItem> changed;
    QList<DesktopSearchItem> removed;
    bool isEmpty() const { return changed.isEmpty() && removed.isEmpty(); }
};
Changes changes(const QHash<QString, DesktopSearchItem> &from, const QList<DesktopSearchItem> &to);
// The items by identifier, the first one winning.
QHash<QString, DesktopSearchItem> byIdentifier(const QList<DesktopSearchItem> &items);

}
