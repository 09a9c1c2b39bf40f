/*
 * Counts the saved links for the sidebar and bundles the store and the page state into a set of
 * callbacks. The counts are worked out afresh from the store at each call, so the sidebar asks
 * again when the watch hook reports a change. Moving collections goes straight to the store, while
 * naming, deleting and saving go through the page state. The callbacks hold guarded pointers and
 * do nothing, or return empty values, once the object they need is gone.
 */
#include "bookmarks/BookmarkSidebar.h"

#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"

#include <QHash>
#include <algorithm>
#include <QObject>
#include <QPointer>

SidebarBookmarks::Summary BookmarkSidebar::summary(const Bookmarks &store)
{
    SidebarBookmarks::Summary summary;
    QHash<QUuid, int> inCollection;
    for (const Bookmark &link : store.links()) {
        ++summary.all;
        // Only collections decide this: a link that is in a workspace but in no collection still
        // counts as unsorted.
        if (link.collections.isEmpty())
            ++summary.unsorted;
        if (link.isFavourite)
            ++summary.favourites;
        // A link counts once in a collection however often its id was listed.
        QList<QUuid> seen;
        for (const QUuid &collection : link.collections) {
            // A link listing A, A, B adds one to A and one to B.
            if (seen.contains(collection))
                continue;
            seen.append(collection);
            ++inCollection[collection];
        }
    }
    // Follows the store's order of collections. One without links gets 0 from value(), and an id
    // that no collection has any more is counted but not shown.
    for (const BookmarkCollection &collection : store.collections())
        summary.collections.append(
            {collection.id, collection.name, collection.shownSymbol(), inCollection.value(collection.id)});
    for (const auto &[tag, count] : store.allTags())
        summary.tags.append({tag, count});
    return summary;
}

SidebarBookmarks::Contents BookmarkSidebar::contents(const Bookmarks &store, const QUuid &collection)
{
    SidebarBookmarks::Contents contents;
    for (const Bookmark &link : store.links(collection)) {
        ++contents.links;
        // True for the whole collection as soon as one of its links is also in a workspace or
        // another collection. With three links, one of them in a workspace, the answer is 3 and
        // true.
        const bool elsewhere = !link.workspaces.isEmpty()
            || std::any_of(link.collections.cbegin(), link.collections.cend(),
                           [&](const QUuid &other) { return other != collection; });
        contents.alsoElsewhere = contents.alsoElsewhere || elsewhere;
    }
    return contents;
}

SidebarBookmarks BookmarkSidebar::hooks(Bookmarks &store, BookmarksUI &ui)
{
    QPointer<Bookmarks> links(&store);
    QPointer<BookmarksUI> page(&ui);
    SidebarBookmarks hooks;
    hooks.summary = [links] { return links ? summary(*links) : SidebarBookmarks::Summary(); };
    hooks.watch = [links](QObject *context, std::function<void()> changed) {
        if (!links)
            return;
        // The context is the receiver, so both connections end with it. Deleting a collection that
        // holds links changes both lists and calls `changed` twice.
        QObject::connect(links, &Bookmarks::linksChanged, context, changed);
        QObject::connect(links, &Bookmarks::collectionsChanged, context, changed);
    };
    hooks.moveCollections = [links](const QList<int> &from, int to) {
        if (links)
            links->moveCollections(from, to);
    };
    hooks.nameCollection = [links, page](const QUuid &id) {
        if (!links || !page)
            return;
        // The collection is looked up when the command runs, so one deleted meanwhile opens no
        // editor. The fresh id makes two requests for the same collection differ.
        if (const std::optional<BookmarkCollection> collection = links->collection(id))
            page->setNaming(CollectionNaming{QUuid::createUuid(), collection, std::nullopt});
    };
    hooks.contents = [links](const QUuid &id) {
        return links ? contents(*links, id) : SidebarBookmarks::Contents();
    };
    hooks.deleteCollection = [links, page](const QUuid &id, QUndoStack *undo) {
        if (!links || !page)
            return;
        if (const std::optional<BookmarkCollection> collection = links->collection(id))
            page->deleteCollection(*collection, undo);
    };
    hooks.saveLink = [page](const QUrl &link, const std::optional<QUuid> &collection, QUndoStack *undo) {
        if (page)
            page->saveLink(link, collection, std::nullopt, undo);
    };
    return hooks;
}

void BookmarkSidebar::putLinkInCollection(Bookmarks &store, const QUrl &link, const QUuid &collection)
{
    const QString key = Bookmarks::linkKey(link);
    for (const Bookmark &saved : store.links()) {
        if (Bookmarks::linkKey(saved.url) == key) {
            // links() returns a list by value, so changing the store here does not disturb the
            // loop. Only the first match is changed.
            store.setCollection(saved.id, collection, true);
            return;
        }
    }
}
