/*
 * Checks the state behind the bookmarks page: stored layout and sort, toasts, undo and redo, the
 * highlight, sheet requests and the clipboard link. Most tests build a Page, which joins a
 * temporary settings file, a store, a BookmarksUI and an undo stack, and puts a manual clock in
 * the shared place. They act through the ui, then read the result back from the store, the toast
 * and the stack, so all three must agree. Time passes by advancing the clock, so expiry is tested
 * without waiting.
 */
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "browser/model/PaneUndo.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include "TempHome.h"
#include "WithoutPermissionBypass.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Member order matters: the defaults need the path from home, the store needs the defaults, and
// the ui needs both. The undo stack comes last, so its commands are destroyed while the ui and
// store still exist.
struct Page {
    TempHome home;
    ManualClock clock;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    Bookmarks store{defaults};
    BookmarksUI ui{store, defaults};
    QUndoStack undo;
    // Runs after the members are built, so the clock is shared once the store and ui exist. The
    // destructor body runs before any member goes, so the shared pointer is cleared while the
    // clock is still alive.
    Page() { Clock::setShared(&clock); }
    ~Page() { Clock::setShared(nullptr); }
    // Adds straight to the store, past the ui, so the undo stack gets no step. The result is
    // dereferenced unchecked, so the address must be one the store accepts.
    QUuid save(const char *url)
    {
        return store.add(QUrl(QString::fromUtf8(url)), std::nullopt, std::nullopt, clock.now())->id;
    }
};

// A null view or sort means the key is not written at all, as on a first run. The last two fields
// are what the ui must show after reading the settings.
struct StoredChoice {
    const char *view;
    const char *sort;
    BookmarksUI::Layout layout;
    BookmarkSort order;
};

class StoredChoices : public ::testing::TestWithParam<StoredChoice> {};

TEST_P(StoredChoices, UnknownValuesFallBackAndStayStored)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    Bookmarks store(defaults);
    if (GetParam().view)
        defaults.setText(QStringLiteral("bookmarksView"), QString::fromUtf8(GetParam().view));
    if (GetParam().sort)
        defaults.setText(QStringLiteral("bookmarksSort"), QString::fromUtf8(GetParam().sort));
    // Built after the settings are written, so it meets them as if an earlier run had left them.
    BookmarksUI ui(store, defaults);
    EXPECT_EQ(ui.layout(), GetParam().layout);
    EXPECT_EQ(ui.sort(), GetParam().order);
    // Falling back must not overwrite the setting: "headline" shows as cards, yet the stored text
    // is still "headline" afterwards.
    if (GetParam().view) {
        EXPECT_EQ(defaults.text(QStringLiteral("bookmarksView")), QString::fromUtf8(GetParam().view));
    }
}

// The second row holds near misses, a missing s and a capital S, so names must match exactly. In
// the third row "grid" falls back to cards while "oldest" is honoured: one unknown value does not
// reset the other choice.
INSTANTIATE_TEST_SUITE_P(Table, StoredChoices,
                         ::testing::Values(StoredChoice{nullptr, nullptr, BookmarksUI::Layout::cards, BookmarkSort::newest},
                                           StoredChoice{"headline", "Site", BookmarksUI::Layout::cards, BookmarkSort::newest},
                                           StoredChoice{"grid", "oldest", BookmarksUI::Layout::cards, BookmarkSort::oldest},
                                           StoredChoice{"headlines", "site", BookmarksUI::Layout::headlines, BookmarkSort::site},
                                           StoredChoice{"masonry", "name", BookmarksUI::Layout::masonry, BookmarkSort::name}));

TEST(BookmarksPageState, PickingTheShownLayoutStillWritesItAndTellsNobody)
{
    Page p;
    // With the key gone, the text found after setLayout can come only from that call. Cards is
    // already the layout shown, so the same call must not emit layoutChanged.
    p.defaults.remove(QStringLiteral("bookmarksView"));
    int told = 0;
    QObject::connect(&p.ui, &BookmarksUI::layoutChanged, [&] { ++told; });
    p.ui.setLayout(BookmarksUI::Layout::cards);
    EXPECT_EQ(p.defaults.text(QStringLiteral("bookmarksView")), QStringLiteral("cards"));
    EXPECT_EQ(told, 0);
    p.ui.setLayout(BookmarksUI::Layout::list);
    EXPECT_EQ(told, 1);
    // Filter and search are not kept.
    p.ui.setFilter(BookmarkFilter::video);
    p.ui.setQuery(QStringLiteral("x"));
    // A second ui on the same defaults stands for the next start. What went through the settings
    // survives, so the list layout is back, while the video filter and the query "x" are gone.
    BookmarksUI again(p.store, p.defaults);
    EXPECT_EQ(again.layout(), BookmarksUI::Layout::list);
    EXPECT_EQ(again.filter(), BookmarkFilter::all);
    EXPECT_TRUE(again.query().isEmpty());
}

TEST(BookmarksPageState, ANewerToastKeepsItsFullTime)
{
    Page p;
    p.ui.showToast(QStringLiteral("first"));
    p.clock.advance(1.0);
    p.ui.showToast(QStringLiteral("second"));
    // The clock now stands 0.1 s before the second toast's end but 0.9 s past the first one's. If
    // the first toast's expiry still applied, it would have cleared the newer text here.
    p.clock.advance(BookmarksUI::kToastSeconds - 0.1);
    ASSERT_TRUE(p.ui.toast());
    EXPECT_EQ(p.ui.toast()->text, QStringLiteral("second"));
    p.clock.advance(0.2);
    EXPECT_FALSE(p.ui.toast());
    // A toast that offers undo runs for its own length, kToastUndoSeconds. An empty entry is
    // enough, since its presence is what counts. The two checks fall 0.1 s before and 0.1 s after
    // the end.
    p.ui.showToast(QStringLiteral("with undo"), std::make_shared<PaneUndoEntry>());
    p.clock.advance(BookmarksUI::kToastUndoSeconds - 0.1);
    EXPECT_TRUE(p.ui.toast());
    p.clock.advance(0.2);
    EXPECT_FALSE(p.ui.toast());
}

// While the settings cannot be written, a saved link is not confirmed as kept.
TEST(BookmarksPageState, ASaveTheSettingsCannotKeepIsNotConfirmed)
{
    TempHome home;
    ManualClock clock;
    Clock::setShared(&clock);
    const QString folder = home.folder(QStringLiteral("settings"));
    {
        // Root ignores the write bit of a folder, so the guard stands ahead of the chmod;
        // otherwise the settings could still be written and the error would not appear.
        WithoutPermissionBypass ordinaryUser;
        // Mode 0555 lets the folder be read and entered but no file be created in it. It is set
        // before Defaults is built on a path inside.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        Defaults defaults(folder + QStringLiteral("/defaults.json"));
        Bookmarks store(defaults);
        BookmarksUI ui(store, defaults);
        // The undo stack may be null; the toast is still made.
        ui.saveLink(QUrl(QStringLiteral("https://example.com/a")), std::nullopt, std::nullopt, nullptr);
        ASSERT_TRUE(ui.toast());
        EXPECT_TRUE(ui.toast()->isError);
        EXPECT_TRUE(ui.toast()->text.contains(QStringLiteral("can't save")));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    // Comes after the inner block, so the ui, store and defaults are gone before the clock is
    // taken away.
    Clock::setShared(nullptr);
}

TEST(BookmarksPageState, SavingAgainSaysAlreadySavedHighlightsAndOffersNoUndo)
{
    Page p;
    p.ui.saveLink(QUrl(QStringLiteral("https://www.example.com/a")), std::nullopt, std::nullopt, &p.undo);
    ASSERT_TRUE(p.ui.toast());
    EXPECT_EQ(p.ui.toast()->text, QStringLiteral("Saved example.com"));
    EXPECT_TRUE(p.ui.toast()->undo);
    EXPECT_EQ(p.undo.count(), 1);
    EXPECT_EQ(p.undo.undoText(), QStringLiteral("Save Link"));
    // Differs from the first address in the case of the host and in the fragment, and still counts
    // as the same link. Nothing is added, so the stack stays at one step and the toast has no
    // undo; the link already there is highlighted instead.
    p.ui.saveLink(QUrl(QStringLiteral("https://WWW.example.com/a#frag")), std::nullopt, std::nullopt, &p.undo);
    EXPECT_EQ(p.ui.toast()->text, QStringLiteral("Already saved"));
    EXPECT_FALSE(p.ui.toast()->undo);
    EXPECT_EQ(p.undo.count(), 1);
    EXPECT_EQ(p.ui.highlighted(), p.store.links().first().id);
    p.clock.advance(BookmarksUI::kHighlightSeconds + 0.1);
    EXPECT_FALSE(p.ui.highlighted());
    // Only "www" followed by a dot is cut from the name, so "wwwx.example" stays whole.
    p.ui.saveLink(QUrl(QStringLiteral("https://wwwx.example/")), std::nullopt, std::nullopt, nullptr);
    EXPECT_EQ(p.ui.toast()->text, QStringLiteral("Saved wwwx.example"));
}

// Undo and Redo of a save bring the link back as it was last seen: a page found unreachable
// keeps its mark (and so its Try Again); a link taken out before its page was read is read.
TEST(BookmarksPageState, RedoOfASaveKeepsWhatWasLearntOfThePage)
{
    Page p;
    QList<QUuid> reads;
    // The hook records which links the store asks to have read, in place of fetching a page.
    p.store.readPage = [&reads](const Bookmark &link) { reads.append(link.id); };
    p.ui.saveLink(QUrl(QStringLiteral("https://example.org/a")), std::nullopt, std::nullopt, &p.undo);
    ASSERT_EQ(p.store.links().size(), 1);
    const QUuid id = p.store.links().first().id;
    // The final true reports the page as unreachable. The link counts as read all the same, which
    // the check after the redo relies on.
    p.store.applyPage(id, std::nullopt, std::nullopt, false, false, std::nullopt, true);
    ASSERT_TRUE(p.store.link(id)->unreachable);
    p.undo.undo();
    EXPECT_FALSE(p.store.link(id));
    // Redo must return the link under its old id with what was learnt since the save. Adding the
    // address afresh would lose both marks.
    p.undo.redo();
    ASSERT_TRUE(p.store.link(id));
    EXPECT_TRUE(p.store.link(id)->read);
    EXPECT_TRUE(p.store.link(id)->unreachable) << "the offline mark was lost on the way";

    reads.clear();
    p.ui.saveLink(QUrl(QStringLiteral("https://example.org/b")), std::nullopt, std::nullopt, &p.undo);
    // The list was cleared just before, so its first entry is the second link. With no read asked
    // for, value(0) gives a null id, and the next line stops the test.
    const QUuid unread = reads.value(0);
    ASSERT_FALSE(unread.isNull());
    p.undo.undo();
    // Cleared between undo and redo, so a read found at the end was asked for by the redo. Exactly
    // one is expected.
    reads.clear();
    p.undo.redo();
    ASSERT_TRUE(p.store.link(unread));
    EXPECT_EQ(reads, QList<QUuid>{unread}) << "a link back before its page was read is never read";
}

TEST(BookmarksPageState, ASavedLinkDroppedOnACollectionJoinsItWithUndo)
{
    Page p;
    const QUuid reading = p.store.addCollection(QStringLiteral("Reading"), std::nullopt);
    const QUuid link = p.save("https://blog.example/notes");
    // Taken when the link is saved but in no collection, so comparing whole snapshots after the
    // undo shows that nothing else moved.
    const BookmarksSnapshot before = p.store.snapshot();
    // Saving a known address with a collection adds the existing link to it. The undo step is
    // named for that change, not for a save.
    p.ui.saveLink(QUrl(QStringLiteral("https://blog.example/notes")), reading, std::nullopt, &p.undo);
    ASSERT_TRUE(p.ui.toast());
    EXPECT_EQ(p.ui.toast()->text, QStringLiteral("Added “blog.example/notes” to Reading"));
    EXPECT_TRUE(p.ui.toast()->undo);
    EXPECT_EQ(p.undo.undoText(), QStringLiteral("Add to Collection"));
    EXPECT_TRUE(p.store.link(link)->collections.contains(reading));
    p.undo.undo();
    EXPECT_EQ(p.store.snapshot(), before) << "Undo takes it out of the collection and keeps the link";
    // Dropped again where it already is: nothing changes, nothing to undo.
    p.store.setCollection(link, reading, true);
    p.ui.saveLink(QUrl(QStringLiteral("https://blog.example/notes")), reading, std::nullopt, &p.undo);
    EXPECT_EQ(p.ui.toast()->text, QStringLiteral("Already saved"));
    EXPECT_FALSE(p.ui.toast()->undo);
}

// Names the four ways the ui can take something away; each runs through the same test below.
enum class Removal { link, fromCollection, fromWorkspace, collection };

class UndoOfRemovals : public ::testing::TestWithParam<Removal> {};

TEST_P(UndoOfRemovals, PutBackExactlyWhatWasTakenAndKeepLaterChanges)
{
    Page p;
    const QUuid work = p.store.addCollection(QStringLiteral("Work"), std::nullopt);
    const QUuid workspace = QUuid::createUuid();
    const QUuid first = p.save("https://one.example/");
    // The target is saved between two others, so putting it back at either end of the list would
    // show in the order checked later.
    const QUuid target = p.save("https://two.example/");
    const QUuid last = p.save("https://three.example/");
    p.store.setCollection(target, work, true);
    p.store.setWorkspace(target, workspace, true);
    const BookmarksSnapshot original = p.store.snapshot();
    const Bookmark link = *p.store.link(target);
    switch (GetParam()) {
    case Removal::link: p.ui.removeLink(link, &p.undo); break;
    case Removal::fromCollection: p.ui.removeFromCollection(link, work, &p.undo); break;
    case Removal::fromWorkspace: p.ui.removeFromWorkspace(link, workspace, &p.undo); break;
    case Removal::collection: p.ui.deleteCollection(*p.store.collection(work), &p.undo); break;
    }
    // Guards against a removal that did nothing, for which the undo checks would pass without
    // proving much.
    EXPECT_NE(p.store.snapshot(), original);
    // Changes made after the removal: a new link and an edit of another one.
    const QUuid later = p.save("https://later.example/");
    p.store.setFavourite(first, true);
    p.undo.undo();
    EXPECT_EQ(p.ui.toast()->text, QStringLiteral("Put back"));
    // Redo makes the change again, from Edit or from the toast.
    EXPECT_TRUE(p.undo.canRedo());
    EXPECT_TRUE(p.ui.toast()->redo);
    // The whole snapshot can't be compared here, since the later link and the favourite must stay.
    // So the target, the collections and the order are checked one by one.
    EXPECT_EQ(*p.store.link(target), link);
    EXPECT_EQ(p.store.collections(), original.collections);
    ASSERT_TRUE(p.store.link(later));
    EXPECT_TRUE(p.store.link(first)->isFavourite);
    QList<QUuid> order;
    for (const auto &l : p.store.links())
        order << l.id;
    // Newest first: the link saved after the removal leads, and the target is back between its old
    // neighbours.
    EXPECT_EQ(order, (QList<QUuid>{later, last, target, first}));

    // The toast now carries a redo, so the same call that would undo takes the change away again.
    p.ui.undoToast(); // its Redo
    // Covers every kind of removal: the link is either absent or present without one of its
    // memberships, and both differ from the copy taken at the start.
    EXPECT_NE(p.store.link(target), link);
    ASSERT_TRUE(p.store.link(later));
    EXPECT_TRUE(p.store.link(first)->isFavourite);
    // A redo from the toast must move the stack too, or Edit would offer the same step a second
    // time.
    EXPECT_FALSE(p.undo.canRedo());
    EXPECT_TRUE(p.undo.canUndo());
}

INSTANTIATE_TEST_SUITE_P(Each, UndoOfRemovals,
                         ::testing::Values(Removal::link, Removal::fromCollection, Removal::fromWorkspace, Removal::collection));

TEST(BookmarksPageState, TheToastsUndoAndEditUndoPutBackTheSameOnce)
{
    Page p;
    const QUuid a = p.save("https://a.example/");
    p.ui.removeLink(*p.store.link(a), &p.undo);
    p.ui.undoToast();
    EXPECT_EQ(p.store.links().size(), 1);
    EXPECT_EQ(p.ui.toast()->text, QStringLiteral("Put back"));
    EXPECT_FALSE(p.ui.toast()->undo);
    // The toast and the stack share one step. The toast has used it up, so this undo must find
    // nothing to do and the link must not come back twice.
    p.undo.undo();
    EXPECT_EQ(p.store.links().size(), 1);
}

TEST(BookmarksPageState, OnlyAKeyWindowTakesSheetRequests)
{
    Page p;
    Bookmark link;
    link.id = QUuid::createUuid();
    p.ui.setRenaming(link);
    // False stands for a window that is not key: it gets nothing and the request stays waiting.
    // The call with true hands the request over and clears it, so one window opens the sheet.
    EXPECT_FALSE(p.ui.takeSheets(false));
    EXPECT_TRUE(p.ui.hasSheetRequest());
    const auto sheets = p.ui.takeSheets(true);
    ASSERT_TRUE(sheets);
    EXPECT_EQ(sheets->renaming, link);
    EXPECT_FALSE(p.ui.hasSheetRequest());
    p.ui.setRenaming(link); // asking again is a new request
    EXPECT_TRUE(p.ui.takeSheets(true));
}

TEST(BookmarksPageState, EditTitleSavedUnchangedOnAnUnreadLinkStoresNoTitle)
{
    Page p;
    const QUuid id = p.save("https://www.unread.example/page");
    const Bookmark shown = *p.store.link(id);
    ASSERT_EQ(shown.title(), QStringLiteral("unread.example/page"));
    // The derived title must not be stored as the user's own, or it would hide the real title that
    // applyPage brings next.
    p.ui.renameFromSheet(shown, shown.title());
    EXPECT_EQ(p.store.link(id)->customTitle, std::nullopt);
    p.store.applyPage(id, QStringLiteral("The real title"), std::nullopt, false, false, std::nullopt);
    EXPECT_EQ(p.store.link(id)->title(), QStringLiteral("The real title"));
    p.ui.renameFromSheet(*p.store.link(id), QStringLiteral("Mine"));
    EXPECT_EQ(p.store.link(id)->customTitle, QStringLiteral("Mine"));
    // An empty title removes the custom one, so the page's title shows again.
    p.ui.renameFromSheet(*p.store.link(id), QString());
    EXPECT_EQ(p.store.link(id)->customTitle, std::nullopt);
}

TEST(BookmarksPageState, TheClipboardsLinkComesFromItsTextWhenItsOnlyUrlIsAFile)
{
    // The clipboard takes ownership of the data in setMimeData, so neither object is deleted here.
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/file.txt"))});
    data->setText(QStringLiteral("Read this: https://example.org/post, it is good"));
    QGuiApplication::clipboard()->setMimeData(data);
    // The file address is no web link, so the text is searched instead, and the comma after "post"
    // is left off.
    EXPECT_EQ(BookmarksUI::clipboardWebLink(), QUrl(QStringLiteral("https://example.org/post")));
    auto *plain = new QMimeData;
    plain->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/file.txt"))});
    QGuiApplication::clipboard()->setMimeData(plain);
    EXPECT_EQ(BookmarksUI::clipboardWebLink(), std::nullopt);
}

}
