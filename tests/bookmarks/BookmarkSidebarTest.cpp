/*
 * Checks what the sidebar gets from the bookmarks store: its counts, what it says of one
 * collection, the actions it can call and the making of a collection from a link. The tests fill
 * the store of a Links fixture through ordinary store calls, then compare what BookmarkSidebar
 * returns or changes. The hooks test also follows a deletion through the undo stack and a naming
 * request into the UI object. The fixture installs its own clock as the shared one, so two
 * fixtures must not be alive at once.
 */
#include "bookmarks/BookmarkSidebar.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include "TempHome.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// Members are built in this order and destroyed in reverse. The folder has to exist before the
// settings path is asked for, and the store and the UI are handed objects declared above them, so
// a new member must go below whatever it uses.
struct Links {
    TempHome home;
    ManualClock clock;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    Bookmarks store{defaults};
    BookmarksUI ui{store, defaults};
    QUndoStack undo;
    Links() { Clock::setShared(&clock); }
    // The shared pointer refers to a member. A destructor body runs before the members are
    // destroyed, so the pointer is cleared while the clock still exists.
    ~Links() { Clock::setShared(nullptr); }
    // The result of add is used unchecked, so pass an http or https address with a host; others
    // give no result. An address already saved gives back the id of the link that is there.
    QUuid save(const char *url, const std::optional<QUuid> &collection = std::nullopt)
    {
        return store.add(QUrl(QString::fromUtf8(url)), collection, std::nullopt, clock.now())->id;
    }
};

TEST(BookmarkSidebar, TheSummaryCountsEachScopeOnce)
{
    Links links;
    const QUuid reading = links.store.addCollection(QStringLiteral("Reading"), QStringLiteral("book"));
    const QUuid empty = links.store.addCollection(QStringLiteral("Empty"), std::nullopt);
    const QUuid a = links.save("https://a.example/", reading);
    links.save("https://b.example/");
    const QUuid c = links.save("https://c.example/");
    links.store.setFavourite(c, true);
    links.store.setTags(a, {QStringLiteral("news"), QStringLiteral("work")});
    links.store.setTags(c, {QStringLiteral("news")});
    // A link listed twice in a collection still counts once there.
    QList<Bookmark> all = links.store.links();
    // Afterwards link a holds {reading, reading}. Counting memberships instead of links would give
    // 2 for Reading, where 1 is expected below.
    for (Bookmark &link : all)
        if (link.id == a)
            link.collections << reading;
    links.store.setLinks(all);

    const SidebarBookmarks::Summary summary = BookmarkSidebar::summary(links.store);
    EXPECT_EQ(summary.all, 3);
    // The unsorted links are b and c. Being a favourite or having tags does not take c out of this
    // count.
    EXPECT_EQ(summary.unsorted, 2);
    EXPECT_EQ(summary.favourites, 1);
    // An empty collection is still listed, with 0, and one saved without a symbol is reported with
    // rectangle.stack.
    EXPECT_EQ(summary.collections,
              (QList<SidebarBookmarks::Collection>{{reading, QStringLiteral("Reading"), QStringLiteral("book"), 1},
                                                   {empty, QStringLiteral("Empty"), QStringLiteral("rectangle.stack"), 0}}));
    EXPECT_EQ(summary.tags, (QList<SidebarBookmarks::Tag>{{QStringLiteral("news"), 2}, {QStringLiteral("work"), 1}}));
}

TEST(BookmarkSidebar, ACollectionsContentsSayWhetherItsLinksLiveElsewhere)
{
    Links links;
    const QUuid only = links.store.addCollection(QStringLiteral("Only"), std::nullopt);
    const QUuid shared = links.store.addCollection(QStringLiteral("Shared"), std::nullopt);
    const QUuid inWorkspace = links.store.addCollection(QStringLiteral("Workspace"), std::nullopt);
    links.save("https://a.example/", only);
    links.save("https://b.example/", only);
    const QUuid both = links.save("https://c.example/", shared);
    // This link was never in that collection, so taking it out must change nothing: the collection
    // still counts its own two links below.
    links.store.setCollection(both, only, false);
    links.store.setCollection(both, inWorkspace, true);
    const QUuid w = links.save("https://d.example/", inWorkspace);
    links.store.setWorkspace(w, QUuid::createUuid(), true);
    const QUuid plain = links.store.addCollection(QStringLiteral("Plain"), std::nullopt);
    links.save("https://e.example/", plain);

    struct Case {
        QUuid collection;
        int links;
        bool elsewhere;
    };
    // Link c.example is in both Shared and Workspace, so Shared gives 1 link that also lives
    // elsewhere, and Workspace gives 2 together with d.example. An unknown collection id gives 0
    // and false rather than an error.
    for (const Case &c : {Case{only, 2, false}, Case{shared, 1, true}, Case{inWorkspace, 2, true}, Case{plain, 1, false},
                          Case{QUuid::createUuid(), 0, false}}) {
        const SidebarBookmarks::Contents contents = BookmarkSidebar::contents(links.store, c.collection);
        EXPECT_EQ(contents.links, c.links);
        EXPECT_EQ(contents.alsoElsewhere, c.elsewhere);
    }
}

TEST(BookmarkSidebar, TheHooksDeleteWithUndoSaveDroppedLinksAndMoveCollections)
{
    Links links;
    // The hooks are made while the store is still empty, so what follows passes only if they work
    // on the live store and not on a copy of its contents.
    const SidebarBookmarks hooks = BookmarkSidebar::hooks(links.store, links.ui);
    const QUuid first = links.store.addCollection(QStringLiteral("First"), std::nullopt);
    const QUuid second = links.store.addCollection(QStringLiteral("Second"), std::nullopt);
    links.save("https://a.example/", first);
    links.save("https://b.example/");

    int changes = 0;
    QObject context;
    hooks.watch(&context, [&] { ++changes; });

    hooks.deleteCollection(first, &links.undo);
    EXPECT_FALSE(links.store.collection(first));
    EXPECT_EQ(links.store.links().size(), 1);
    // The test asks for at least one notice, not an exact number, so a deletion may announce links
    // and collections separately.
    EXPECT_GT(changes, 0);
    ASSERT_EQ(links.undo.count(), 1);
    links.undo.undo();
    EXPECT_TRUE(links.store.collection(first));
    EXPECT_EQ(links.store.links().size(), 2);

    hooks.saveLink(QUrl(QStringLiteral("https://c.example/")), second, &links.undo);
    // Saving the same address twice must leave one new link: two were restored by the undo, so the
    // total is 3, and Second holds 1.
    hooks.saveLink(QUrl(QStringLiteral("https://c.example/")), second, &links.undo);
    EXPECT_EQ(links.store.links().size(), 3);
    EXPECT_EQ(links.store.links(second).size(), 1);

    // Position 1 is Second, since the undo put First back at the front; moving it to 0 makes it
    // the first collection.
    hooks.moveCollections({1}, 0);
    EXPECT_EQ(links.store.collections().at(0).id, second);

    hooks.nameCollection(second);
    const auto sheets = links.ui.takeSheets(true);
    ASSERT_TRUE(sheets && sheets->naming && sheets->naming->collection);
    EXPECT_EQ(sheets->naming->collection->id, second);
}

TEST(BookmarkSidebar, ANewCollectionFromALinkTakesThatLink)
{
    Links links;
    const QUuid a = links.save("https://Example.com/page/");
    DraftStores stores;
    stores.addCollection = [&](const QString &name, const QString &symbol) -> std::optional<QUuid> {
        return links.store.addCollection(name, symbol);
    };
    stores.putLinkInCollection = [&](const QUrl &link, const QUuid &collection) {
        BookmarkSidebar::putLinkInCollection(links.store, link, collection);
    };
    // The draft's address differs from the saved one in host case and the trailing slash. Both
    // give the same link key, so the saved link is found and put in the new collection.
    SidebarDraft draft = SidebarDrafts::newCollection(QUrl(QStringLiteral("https://example.com/page")));
    draft.name = QStringLiteral("  ") + QString(50, u'x') + QStringLiteral("\n");
    draft.symbol = QStringLiteral("book");
    const std::optional<QUuid> id = SidebarDrafts::commit(draft, stores);
    ASSERT_TRUE(id);
    const std::optional<BookmarkCollection> made = links.store.collection(*id);
    ASSERT_TRUE(made);
    // The surrounding white space goes before the length is cut: the 50 letters become 40, with no
    // leading spaces among them.
    EXPECT_EQ(made->name, QString(40, u'x'));
    EXPECT_EQ(made->symbol, QStringLiteral("book"));
    EXPECT_EQ(links.store.link(a)->collections, QList<QUuid>{*id});

    // A blank name makes nothing.
    draft.name = QStringLiteral(" \n\t");
    // The draft has to be refused before the store is asked, because the store's addCollection
    // turns a blank name into a default one and would make a second collection.
    EXPECT_FALSE(SidebarDrafts::commit(draft, stores));
    EXPECT_EQ(links.store.collections().size(), 1);
}

}
