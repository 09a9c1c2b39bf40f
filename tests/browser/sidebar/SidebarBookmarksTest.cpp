/*
 * Runs the Bookmarks section of the sidebar against plain data instead of saved links. The fixture
 * puts lambdas into SidebarBookmarks::shared(): questions about collections, tags and contents are
 * answered from `links`, and requests to save, delete, move or name are recorded there. A test
 * fills links.summary, drives the model or a SidebarView built on it, then compares the records,
 * the page in `panes` or the listed entries. The shared hooks outlive a single test, so they are
 * put in place before the model is built and replaced at teardown.
 */
#include "SidebarStores.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/sidebar/SidebarBookmarks.h"
#include "browser/sidebar/SidebarModel.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/sidebar/views/SidebarView.h"
#include "platform/Defaults.h"
#include "platform/Symbols.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QMenu>
#include <QMimeData>

namespace {

using Kind = SidebarSelection::Kind;

// The saved links as plain data, and what the section asked of them.
struct FakeLinks {
    SidebarBookmarks::Summary summary;
    // An id with no entry here is answered with a default Contents, since QHash::value does not
    // fail on a missing key.
    QHash<QUuid, SidebarBookmarks::Contents> contents;
    // The second half is the collection the link goes into, and nullopt when it goes into none.
    QList<std::pair<QUrl, std::optional<QUuid>>> saved;
    QList<QUuid> deleted;
    // Taken inside the delete hook, so it shows the page at that very moment. A test can thus tell
    // that the page turned before the deletion and not after it. It is nullopt until something is
    // deleted.
    std::optional<PanesPage> pageAtDelete;
    // Positions of the dragged collections, then the position they are moved to.
    QList<std::pair<QList<int>, int>> moves;
    QList<QUuid> named;
};

class SidebarBookmarksTest : public SidebarStores {
protected:
    void SetUp() override
    {
        makeStores();
        SidebarBookmarks hooks;
        hooks.summary = [this] { return links.summary; };
        hooks.contents = [this](const QUuid &id) { return links.contents.value(id); };
        // The undo stack is ignored by these fakes, so nothing here checks what is registered for
        // undo.
        hooks.deleteCollection = [this](const QUuid &id, QUndoStack *) {
            links.deleted << id;
            links.pageAtDelete = panes->page();
        };
        hooks.saveLink = [this](const QUrl &url, const std::optional<QUuid> &collection, QUndoStack *) {
            links.saved.append({url, collection});
        };
        hooks.moveCollections = [this](const QList<int> &from, int to) { links.moves.append({from, to}); };
        hooks.nameCollection = [this](const QUuid &id) { links.named << id; };
        // The lambdas capture this fixture, so they must not stay in the shared object after the
        // test ends; TearDown replaces them.
        SidebarBookmarks::shared() = hooks;
        SidebarWindow window;
        // Starting a collection goes through the window's callback and not through the shared
        // hooks, so it has a counter of its own.
        window.startNewCollection = [this] { ++collectionsStarted; };
        model = std::make_unique<SidebarModel>(*panes, *settings, *saved, *locations, window);
    }
    void TearDown() override
    {
        // The base goes first, while the hooks can still be called; the default object then drops
        // the lambdas that point at this fixture.
        SidebarStores::TearDown();
        SidebarBookmarks::shared() = SidebarBookmarks();
    }

    // The Bookmarks section's lines as "title count", with "+" for a button and "  " for
    // a row inside the tags' fold.
    QStringList section()
    {
        // Built from model->entries() at each call, so a change to links.summary shows in the next
        // call without a new model.
        QStringList out;
        for (const SidebarEntry &entry : model->entries()) {
            if (entry.section != QLatin1String("Bookmarks") || entry.type == SidebarEntry::Type::header)
                continue;
            // A tag "News" with indent 1 and count "2" becomes "  News 2". The count is text, and
            // a row whose count is empty ends with its title, as "Starred" does when there are no
            // favourites.
            QString line = (entry.type == SidebarEntry::Type::button ? QStringLiteral("+") : QString())
                + QString(entry.indent * 2, u' ') + entry.title;
            if (!entry.count.isEmpty())
                line += u' ' + entry.count;
            out << line;
        }
        return out;
    }
    SidebarBookmarks::Collection collection(const QString &name, int count)
    {
        // Each call makes a new id, so keep the returned value when a test has to refer to the
        // collection later.
        return {QUuid::createUuid(), name, QStringLiteral("rectangle.stack"), count};
    }

    FakeLinks links;
    int collectionsStarted = 0;
};

TEST_F(SidebarBookmarksTest, TheRowsFollowTheCollectionsAndTags)
{
    struct Case {
        const char *name;
        SidebarBookmarks::Summary summary;
        QStringList rows;
    };
    // Each summary below copies the one before and adds to it, so the cases differ just by what is
    // added.
    SidebarBookmarks::Summary none;
    none.all = 3;
    none.favourites = 0;
    SidebarBookmarks::Summary tagged = none;
    tagged.tags = {{QStringLiteral("News"), 2}, {QStringLiteral("news"), 1}};
    SidebarBookmarks::Summary collected = tagged;
    collected.unsorted = 1;
    collected.favourites = 2;
    // With a collection present, the Unsorted row appears and the New Collection button goes.
    // "Empty" holds 0 links and is therefore listed without a number.
    collected.collections = {collection(QStringLiteral("Reading"), 2), collection(QStringLiteral("Empty"), 0)};
    const Case cases[] = {
        {"no collection, no tag", none, {"All Bookmarks 3", "Starred", "+New Collection…"}},
        // Tags that differ only in case are rows of their own.
        {"tags, no collection", tagged, {"All Bookmarks 3", "Starred", "Tags 2", "  News 2", "  news 1", "+New Collection…"}},
        {"collections", collected,
         {"All Bookmarks 3", "Unsorted 1", "Starred 2", "Reading 2", "Empty", "Tags 2", "  News 2", "  news 1"}},
    };
    for (const Case &c : cases) {
        links.summary = c.summary;
        EXPECT_EQ(section(), c.rows) << c.name;
    }
    // One name per thing: no row of links is called as a section of the sidebar is.
    for (const QString &row : section()) {
        // links.summary still holds the last case, so these are the rows with collections. Indent
        // and trailing count are cut off first: "  News 2" is compared as "News".
        const QString title = row.trimmed().remove(QRegularExpression(QStringLiteral(" \\d+$")));
        for (const char *key : {"Workspaces", "Bookmarks", "Favorites", "Tools", "Locations"})
            EXPECT_NE(title, SidebarModel::sectionTitle(QString::fromLatin1(key)));
    }
}

TEST_F(SidebarBookmarksTest, TheTagsFoldIsRememberedAsItsOwnSection)
{
    links.summary.all = 1;
    links.summary.tags = {{QStringLiteral("work"), 1}};
    // The fold has its own key in the settings, so closing the tags leaves the section open. The
    // "Tags 1" row stays and just the tag under it disappears.
    model->setSectionFolded(SidebarModel::kTagsFold, true);
    EXPECT_EQ(section(), (QStringList{"All Bookmarks 1", "Starred", "Tags 1", "+New Collection…"}));
    EXPECT_TRUE(settings->isSidebarSectionFolded(QStringLiteral("Bookmarks › Tags")));
    EXPECT_FALSE(settings->isSidebarSectionFolded(QStringLiteral("Bookmarks")));
    model->setSectionFolded(SidebarModel::kTagsFold, false);
    // All Bookmarks, Starred, Tags, the tag "work" and the New Collection button.
    EXPECT_EQ(section().size(), 5);
}

TEST_F(SidebarBookmarksTest, PickingARowShowsThatScopeAndTheHighlightFollows)
{
    const SidebarBookmarks::Collection reading = collection(QStringLiteral("Reading"), 1);
    links.summary.collections = {reading};
    links.summary.tags = {{QStringLiteral("work"), 1}};
    // A workspace is open beforehand so that the first pick has something to close; without it the
    // nullopt check below would hold from the start.
    panes->setOpenWorkspace(QUuid::createUuid());
    for (const BookmarkScope &scope : {BookmarkScope::ofCollection(reading.id), BookmarkScope::ofTag(QStringLiteral("work")),
                                       BookmarkScope::unsorted(), BookmarkScope::all()}) {
        // One pick has to change three things together: the page, the open workspace and the
        // highlighted row.
        model->pick(SidebarSelection::bookmarks(scope));
        EXPECT_EQ(panes->page(), PanesPage::bookmarks(scope)) << qPrintable(scope.key());
        EXPECT_EQ(panes->openWorkspace(), std::nullopt);
        EXPECT_EQ(model->shownSelection(), SidebarSelection::bookmarks(scope));
    }
}

TEST_F(SidebarBookmarksTest, AnEmptyCollectionGoesAtOnceAndItsShownPageTurnsToAllBookmarks)
{
    const SidebarBookmarks::Collection empty = collection(QStringLiteral("Empty"), 0);
    const SidebarBookmarks::Collection full = collection(QStringLiteral("Full"), 2);
    links.summary.collections = {empty, full};
    // The number is how many links the collection holds; the flag says whether they are also in
    // other workspaces or collections.
    links.contents.insert(full.id, {2, false});
    panes->setPage(PanesPage::bookmarks(BookmarkScope::ofCollection(empty.id)));

    // False means no question is needed: the deletion has already happened inside this call. True
    // leaves the collection alone until removeCollection is called.
    EXPECT_FALSE(model->askToDeleteCollection(empty.id));
    EXPECT_EQ(links.deleted, QList<QUuid>{empty.id});
    EXPECT_EQ(links.pageAtDelete, PanesPage::bookmarks(BookmarkScope::all()));

    // One holding links waits for the dialog.
    EXPECT_TRUE(model->askToDeleteCollection(full.id));
    EXPECT_EQ(links.deleted.size(), 1);
    // Another collection's page stays as it is.
    model->removeCollection(full.id);
    EXPECT_EQ(links.deleted.last(), full.id);
    EXPECT_EQ(links.pageAtDelete, PanesPage::bookmarks(BookmarkScope::all()));
}

TEST_F(SidebarBookmarksTest, TheDeleteMessageSaysWhatGoesWithTheCollection)
{
    const QUuid id = QUuid::createUuid();
    struct Case {
        SidebarBookmarks::Contents contents;
        const char *message;
    };
    const Case cases[] = {
        {{3, false}, "Its 3 links are deleted too. You can undo this."},
        {{3, true}, "Its 3 links are deleted too, from every workspace and collection they're in. You can undo this."},
        {{1, false}, "Its link is deleted too. You can undo this."},
        {{1, true}, "Its link is deleted too, from every workspace and collection it's in. You can undo this."},
    };
    for (const Case &c : cases) {
        // Inserting under the same id replaces the previous contents. The id is in no summary, so
        // the message is made from the contents alone: the number chooses "link" or "links", the
        // flag adds where else they go from.
        links.contents.insert(id, c.contents);
        EXPECT_EQ(model->deleteCollectionMessage(id), QString::fromUtf8(c.message));
    }
}

TEST_F(SidebarBookmarksTest, OnlyWebLinksAmongDroppedUrlsAreSavedInOrder)
{
    const QUuid reading = QUuid::createUuid();
    // Two of the five qualify. The folder and the ftp address have the wrong scheme, and the last
    // has https but no host. The capitals in the first web address do not matter, as QUrl lowers
    // the scheme when it parses.
    const QList<QUrl> mixed{QUrl::fromLocalFile(home.path()), QUrl(QStringLiteral("HTTPS://Example.com/a")),
                            QUrl(QStringLiteral("ftp://example.com/b")), QUrl(QStringLiteral("http://example.org/c")),
                            QUrl(QStringLiteral("https:///no-host"))};
    EXPECT_TRUE(model->saveDroppedLinks(mixed, reading));
    ASSERT_EQ(links.saved.size(), 2);
    EXPECT_EQ(links.saved.at(0).first, QUrl(QStringLiteral("HTTPS://Example.com/a")));
    EXPECT_EQ(links.saved.at(1).first, QUrl(QStringLiteral("http://example.org/c")));
    EXPECT_EQ(links.saved.at(0).second, reading);

    // With no web link in the list nothing is saved, and the result tells the caller that the drop
    // was not used.
    EXPECT_FALSE(model->saveDroppedLinks({QUrl::fromLocalFile(home.path())}, std::nullopt));
    EXPECT_EQ(links.saved.size(), 2);
}

TEST_F(SidebarBookmarksTest, TheViewSavesDroppedLinksWhereTheyFallAndMovesCollections)
{
    const SidebarBookmarks::Collection first = collection(QStringLiteral("First"), 0);
    const SidebarBookmarks::Collection second = collection(QStringLiteral("Second"), 0);
    links.summary.collections = {first, second};
    SidebarView view(*model);
    // The drops below are aimed by row geometry, so the view gets a size and is shown before
    // positions are taken.
    view.resize(240, 900);
    view.show();
    // `at` is the fraction of the row's height to aim for, 0.5 being the middle. A missing row is
    // reported with EXPECT because gtest's ASSERT returns no value, which a lambda returning a
    // point does not allow.
    const auto centreOf = [&](const SidebarSelection &selection, double at = 0.5) {
        SidebarRow *row = view.rowFor(selection);
        EXPECT_NE(row, nullptr);
        return row ? row->mapTo(&view, QPoint(row->width() / 2, int(row->height() * at))) : QPoint();
    };
    const SidebarSelection secondRow = SidebarSelection::bookmarks(BookmarkScope::ofCollection(second.id));

    QMimeData web;
    web.setUrls({QUrl::fromLocalFile(home.path()), QUrl(QStringLiteral("https://example.com/"))});
    // The folder in the same drop is passed over, so one link is saved, into the collection whose
    // row was hit.
    EXPECT_TRUE(view.handleDrop(&web, centreOf(secondRow), nullptr, Qt::NoModifier));
    ASSERT_EQ(links.saved.size(), 1);
    EXPECT_EQ(links.saved.at(0).second, second.id);
    EXPECT_TRUE(view.handleDrop(&web, centreOf(SidebarSelection::bookmarks(BookmarkScope::all())), nullptr, Qt::NoModifier));
    // The All Bookmarks row accepts the link without putting it in a collection.
    EXPECT_EQ(links.saved.at(1).second, std::nullopt);
    // Starred takes no links.
    EXPECT_FALSE(view.handleDrop(&web, centreOf(SidebarSelection::bookmarks(BookmarkScope::favourites())), nullptr,
                                 Qt::NoModifier));
    EXPECT_EQ(links.saved.size(), 2);

    // The second collection dragged onto the top half of the first lands before it.
    QMimeData move;
    // The data is the dragged collection's position counted from 0, so "1" is the second one.
    move.setData(SidebarView::kCollectionMime, "1");
    // The argument after the position is the widget the drag came from. Naming the view makes this
    // a drag of its own; the same data with nullptr is refused below.
    EXPECT_TRUE(view.handleDrop(&move, centreOf(SidebarSelection::bookmarks(BookmarkScope::ofCollection(first.id)), 0.2),
                                &view, Qt::NoModifier));
    ASSERT_EQ(links.moves.size(), 1);
    EXPECT_EQ(links.moves.at(0), (std::pair<QList<int>, int>{{1}, 0}));
    // Only from this program.
    EXPECT_FALSE(view.handleDrop(&move, centreOf(secondRow), nullptr, Qt::NoModifier));
    EXPECT_EQ(links.moves.size(), 1);
}

TEST_F(SidebarBookmarksTest, ACollectionsMenuOpensNamesAndDeletesAfterAsking)
{
    const SidebarBookmarks::Collection full = collection(QStringLiteral("Full"), 2);
    links.summary.collections = {full};
    links.contents.insert(full.id, {2, true});
    SidebarView view(*model);
    QString askedTitle;
    QString askedMessage;
    bool answer = false;
    // Stands in for the dialog. `answer` is captured by reference, so the test can refuse first
    // and agree later with the same view.
    view.confirmDeleteCollection = [&](const QString &title, const QString &message) {
        askedTitle = title;
        askedMessage = message;
        return answer;
    };
    SidebarRow *row = view.rowFor(SidebarSelection::bookmarks(BookmarkScope::ofCollection(full.id)));
    ASSERT_NE(row, nullptr);
    // The menu is handed to the caller, who has to delete it.
    std::unique_ptr<QMenu> menu(view.menuFor(row));
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction *action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
    // The separator counts as an action, which is why Delete is triggered at index 3 below.
    EXPECT_EQ(titles, (QStringList{"Open", "Name and Icon…", "—", "Delete Collection…"}));

    // This also leaves the collection's own page showing, which the deletion at the end must turn
    // away from.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(panes->page(), PanesPage::bookmarks(BookmarkScope::ofCollection(full.id)));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(links.named, QList<QUuid>{full.id});

    menu->actions().at(3)->trigger();
    EXPECT_EQ(askedTitle, QStringLiteral("Delete the collection “Full”?"));
    EXPECT_TRUE(askedMessage.startsWith(QStringLiteral("Its 2 links are deleted too, from every")));
    // Refusing leaves the collection in place although the question was asked.
    EXPECT_TRUE(links.deleted.isEmpty());
    answer = true;
    menu->actions().at(3)->trigger();
    EXPECT_EQ(links.deleted, QList<QUuid>{full.id});
    // The page of the deleted collection became All Bookmarks first.
    EXPECT_EQ(links.pageAtDelete, PanesPage::bookmarks(BookmarkScope::all()));
}

TEST_F(SidebarBookmarksTest, TheNewCollectionRowAndPlusStartACollection)
{
    SidebarView view(*model);
    for (SidebarRow *row : view.rows()) {
        // Leaves the header and the buttons, the entries that offer to start a collection. The
        // summary is empty here, so the New Collection button is among them.
        if (row->entry().section == QLatin1String("Bookmarks") && row->entry().type != SidebarEntry::Type::row) {
            ASSERT_TRUE(row->isEnabled()) << qPrintable(row->entry().title);
        }
    }
    model->startNewCollection();
    EXPECT_EQ(collectionsStarted, 1);
}

}

namespace {

TEST_F(SidebarBookmarksTest, EveryBookmarksRowDrawsAKnownSymbol)
{
    links.summary.all = 2;
    links.summary.collections = {collection(QStringLiteral("Reading"), 1)};
    links.summary.tags = {{QStringLiteral("work"), 1}};
    int checked = 0;
    for (const SidebarEntry &entry : model->entries()) {
        if (entry.section != QLatin1String("Bookmarks") || entry.type == SidebarEntry::Type::header)
            continue;
        EXPECT_TRUE(Symbols::isKnown(entry.symbol)) << qPrintable(entry.title) << " " << qPrintable(entry.symbol);
        ++checked;
    }
    // All Bookmarks, Unsorted, Starred, Reading, Tags and "work". The number also keeps the test
    // from passing when the loop finds no entries.
    EXPECT_EQ(checked, 6);
}

}
