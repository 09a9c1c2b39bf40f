/*
 * Drives the bookmark views as a user would and checks what they show and what ends up in the
 * store. A shared fixture gives each test a temporary home, a clock moved by hand and a window
 * whose page scope is set before the page is built. The views read the shared bookmark store and
 * the shared view state, so tests change those and then look at the wall's items, labels, menus or
 * accessible names. Timed parts, such as toasts, the arrival notice and the shimmer, are stepped
 * just short of their limit and then just past it.
 */
#include "support/TempHome.h"
#include "support/UnnamedParts.h"

#include "app/ContentState.h"
#include "bookmarks/BookmarkQueries.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "bookmarks/LinkInbox.h"
#include "bookmarks/views/AddLinkBar.h"
#include "bookmarks/views/BookmarkMenu.h"
#include "bookmarks/views/BookmarkSheets.h"
#include "bookmarks/views/BookmarksPage.h"
#include "bookmarks/views/LinkNotice.h"
#include "bookmarks/views/LinkWall.h"
#include "workspaces/views/WorkspaceLinkViews.h"
#include "browser/lookups/StoreLookups.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"
#include "settings/views/ViewColours.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QKeySequence>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QLayout>

#include <gtest/gtest.h>

namespace {

// Parametrised suites further down derive from this fixture as well, so a change to its setup
// reaches them too.
class BookmarkViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the settings and views are made, so whatever reads the shared clock
        // sees the fixed time from the start.
        Clock::setShared(&clock);
        settings = std::make_unique<AppSettings>(Defaults::shared());
        start = home.folder(QStringLiteral("Downloads"));
    }
    void TearDown() override
    {
        // A test may have put in an opener of its own. The one left behind touches only the static
        // list, so it stays valid after the fixture is gone and a later click opens no browser.
        LinkWall::opener() = [](const QUrl &url) { opened << url; };
        Clock::setShared(nullptr);
    }
    // Saves at the manual clock's time, so links saved without moving the clock all share one
    // moment.
    QUuid save(const QString &url, const std::optional<QUuid> &collection = std::nullopt)
    {
        return Bookmarks::shared().add(QUrl(url), collection, std::nullopt, clock.now())->id;
    }
    // The scope is set on the window before the page is made from it. The window belongs to the
    // fixture and the page to the caller, so the page goes first. Calling this again replaces the
    // window, so an earlier page must be gone by then.
    std::unique_ptr<BookmarksPage> page(const BookmarkScope &scope)
    {
        window = std::make_unique<ContentState>(*settings, start);
        window->panes().setPage(PanesPage::bookmarks(scope));
        auto p = std::make_unique<BookmarksPage>(*window);
        p->resize(900, 700);
        p->show();
        return p;
    }
    // The menu's entries as plain text with separators as a dash, so order and grouping can be
    // compared in one go.
    static QStringList texts(const QMenu *menu)
    {
        QStringList out;
        for (const QAction *a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("—") : a->text());
        return out;
    }

    TempHome home;
    ManualClock clock{QDateTime(QDate(2026, 11, 12), QTime(12, 0), Qt::LocalTime)};
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<ContentState> window;
    QString start;
    // Static because the opener outlives each fixture; it is shared between tests, so one that
    // checks it clears it first.
    static inline QList<QUrl> opened;
};

TEST_F(BookmarkViews, EachLookLaysOutItsOwnParts)
{
    for (int i = 0; i < 5; ++i)
        save(QStringLiteral("https://site%1.example/").arg(i));
    auto p = page(BookmarkScope::all());
    // Reads the items afresh on each call, since a change of layout or sort replaces them.
    auto parts = [&] {
        QList<LinkWall::Part> out;
        for (const auto &item : p->wall()->items())
            out << item.part;
        return out;
    };
    using P = LinkWall::Part;
    BookmarksUI &ui = BookmarksUI::shared();
    ui.setLayout(BookmarksUI::Layout::cards);
    // Only cards and the list have a place to paste into among their items; headlines and masonry
    // consist of the five links alone.
    EXPECT_EQ(parts().first(), P::pasteTile);
    EXPECT_EQ(parts().count(P::card), 5);
    ui.setLayout(BookmarksUI::Layout::headlines);
    EXPECT_EQ(parts(), QList<P>(5, P::headline));
    ui.setLayout(BookmarksUI::Layout::masonry);
    EXPECT_EQ(parts(), QList<P>(5, P::tile));
    ui.setLayout(BookmarksUI::Layout::list);
    ui.setSort(BookmarkSort::newest);
    EXPECT_EQ(parts().mid(0, 3), (QList<P>{P::columns, P::pasteRow, P::heading}));
    EXPECT_EQ(parts().count(P::row), 5);
    ui.setSort(BookmarkSort::name);
    // Day headings belong to sorting by date, so sorting by name must drop them.
    EXPECT_EQ(parts().count(P::heading), 0);
    // Masonry tiles never overlap.
    ui.setLayout(BookmarksUI::Layout::masonry);
    const auto &items = p->wall()->items();
    // Compares each pair once; five tiles make ten pairs.
    for (int a = 0; a < items.size(); ++a)
        for (int b = a + 1; b < items.size(); ++b)
            EXPECT_FALSE(items.at(a).rect.intersects(items.at(b).rect)) << a << " " << b;
}

// Newest first under day headings, in one pass over links handed in newest first, and the
// same groups when they come in any other order.
TEST_F(BookmarkViews, TheListPutsEachLinkUnderItsDayInEitherOrderHandedIn)
{
    const QDateTime now = clock.now();
    const auto link = [](const char *url, const QDateTime &saved) {
        Bookmark b;
        b.id = QUuid::createUuid();
        b.url = QUrl(QString::fromLatin1(url));
        b.saved = saved;
        return b;
    };
    // The days are spread so that they fall under several headings, and the last link has no saved
    // date at all, which must still give it a place.
    const QList<Bookmark> newest = {link("https://a.example/", now.addSecs(-3600)),
                                    link("https://b.example/", now.addDays(-1)),
                                    link("https://c.example/", now.addDays(-10)),
                                    link("https://d.example/", now.addDays(-60)),
                                    link("https://e.example/", QDateTime())};
    // The expected list is the query's own grouping laid flat, heading then hosts, so this checks
    // that the wall agrees with the query and not the wording of the titles.
    QStringList expected;
    for (const BookmarkQueries::DayGroup &group : BookmarkQueries::dayGroups(newest, now.toLocalTime())) {
        expected << group.title;
        for (const Bookmark &b : group.links)
            expected << b.url.host();
    }
    // Five hosts and at least three headings make eight; with fewer headings the comparison would
    // say little about grouping.
    ASSERT_GE(expected.size(), 8) << "several days, several headings";
    BookmarksUI &ui = BookmarksUI::shared();
    ui.setLayout(BookmarksUI::Layout::list);
    ui.setSort(BookmarkSort::newest);
    LinkWall wall(ui);
    wall.resize(800, 600);
    // Neither newest first nor oldest first, so the wall cannot get the right order by keeping or
    // reversing what it was handed.
    const QList<Bookmark> shuffled = {newest.at(2), newest.at(4), newest.at(0), newest.at(3), newest.at(1)};
    for (const QList<Bookmark> &handed : {newest, shuffled}) {
        wall.setLinks(handed, std::nullopt);
        QStringList shown;
        for (const LinkWall::Item &item : wall.items()) {
            if (item.part == LinkWall::Part::heading)
                shown << item.text;
            else if (item.part == LinkWall::Part::row)
                shown << wall.links().at(item.link).url.host();
        }
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(BookmarkViews, AssistiveTechnologyReadsEachLinkByItsTitle)
{
    const QUuid a = save(QStringLiteral("https://alpha.example/"));
    // Only this link gets a title; the other has to be read out by its host.
    Bookmarks::shared().applyPage(a, QStringLiteral("Alpha page"), std::nullopt, false, false, std::nullopt);
    save(QStringLiteral("https://beta.example/"));
    auto p = page(BookmarkScope::all());
    BookmarksUI::shared().setLayout(BookmarksUI::Layout::headlines);
    QAccessibleInterface *wall = QAccessible::queryAccessibleInterface(p->wall());
    ASSERT_TRUE(wall);
    ASSERT_EQ(wall->childCount(), 2);
    // Both links were saved at the same clock time, and the one added later still comes first.
    EXPECT_EQ(wall->child(0)->text(QAccessible::Name), QStringLiteral("beta.example"));
    EXPECT_EQ(wall->child(1)->text(QAccessible::Name), QStringLiteral("Alpha page"));
    EXPECT_EQ(wall->child(1)->role(), QAccessible::ListItem);
}

TEST_F(BookmarkViews, TheCountFollowsTheSearchAndAFilterWithNothingSaysSo)
{
    const QUuid a = save(QStringLiteral("https://alpha.example/"));
    save(QStringLiteral("https://beta.example/"));
    // The page's kind is set to an article, so the video filter further down has nothing to match.
    Bookmarks::shared().applyPage(a, QStringLiteral("Alpha page"), std::nullopt, false, false, QStringLiteral("article"));
    auto p = page(BookmarkScope::all());
    BookmarksUI &ui = BookmarksUI::shared();
    window->setSearchFieldText(QStringLiteral("alpha"));
    EXPECT_EQ(p->visibleLinks().size(), 1);
    // The search is cleared first, so the empty result that follows comes from the filter alone.
    window->setSearchFieldText(QString());
    ui.setFilter(BookmarkFilter::video);
    EXPECT_TRUE(p->visibleLinks().isEmpty());
    bool saysNone = false;
    // Only visible labels count, since the page may hold labels it is not showing.
    for (const QLabel *label : p->findChildren<QLabel *>())
        saysNone = saysNone || (label->isVisible() && label->text() == QStringLiteral("No videos here."));
    EXPECT_TRUE(saysNone);
    // Another scope puts the filter back to All.
    window->panes().setPage(PanesPage::bookmarks(BookmarkScope::favourites()));
    EXPECT_EQ(ui.filter(), BookmarkFilter::all);
}

TEST_F(BookmarkViews, PasteWithoutALinkSaysSoAndPastesNothing)
{
    auto p = page(BookmarkScope::all());
    auto *data = new QMimeData;
    // A file's address is a URL too, but not a link to save; this is the case that must be told
    // apart from a web address.
    data->setUrls({QUrl::fromLocalFile(home.file(QStringLiteral("a.txt"), "x"))});
    QApplication::clipboard()->setMimeData(data);
    // True although nothing was saved: the paste was dealt with, by a toast that gives the reason.
    EXPECT_TRUE(p->pasteFromClipboard());
    ASSERT_TRUE(BookmarksUI::shared().toast());
    EXPECT_EQ(BookmarksUI::shared().toast()->text, QStringLiteral("No link on the clipboard"));
    EXPECT_TRUE(Bookmarks::shared().links().isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("https://pasted.example/a"));
    p->pasteFromClipboard();
    EXPECT_EQ(Bookmarks::shared().links().size(), 1);
}

// One kind of page without links. `collection` says whether a link pasted there must land in the
// collection, `offersTile` whether the paste tile is shown at all.
struct EmptyScope {
    const char *name;
    bool collection;
    BookmarkScope::Kind kind;
    bool offersTile;
};
void PrintTo(const EmptyScope &scope, std::ostream *out) { *out << scope.name; }

class EmptyPages : public BookmarkViews, public ::testing::WithParamInterface<EmptyScope> {};

TEST_P(EmptyPages, OfferTheDashedPasteTileOnlyWhereALinkCanLand)
{
    // The view state is shared by the whole program, so a request left by an earlier case would
    // spoil the checks on adding().
    BookmarksUI::shared().setAdding(std::nullopt);
    const QUuid reading = Bookmarks::shared().addCollection(QStringLiteral("Reading"), std::nullopt);
    // A collection scope needs its id and a tag scope its tag; the other kinds are complete with
    // the kind alone.
    BookmarkScope scope;
    scope.kind = GetParam().kind;
    if (GetParam().kind == BookmarkScope::Kind::collection)
        scope.collection = reading;
    if (GetParam().kind == BookmarkScope::Kind::tag)
        scope.tag = QStringLiteral("later");
    auto p = page(scope);
    QCoreApplication::processEvents();
    QAbstractButton *tile = nullptr;
    // Found by its accessible name and only if visible, so a tile that exists but is hidden counts
    // as not offered.
    for (QAbstractButton *b : p->findChildren<QAbstractButton *>())
        if (b->accessibleName() == QStringLiteral("Paste Link") && b->isVisible())
            tile = b;
    if (!GetParam().offersTile) {
        EXPECT_EQ(tile, nullptr);
        return;
    }
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->width(), 260);
    EXPECT_GE(tile->height(), 252);
    EXPECT_EQ(tile->accessibleDescription(),
              QStringLiteral("Copy a link anywhere, then press %1").arg(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)));

    // The rounded corners are outside the tile: a click there asks for nothing.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(BookmarksUI::shared().adding());

    // The centre lies inside the rounded shape, so the same click that did nothing at the corner
    // now leaves a request.
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    const auto request = BookmarksUI::shared().adding();
    ASSERT_TRUE(request);
    // The request carries the collection only on a collection's page; on the page of all links it
    // stays empty.
    EXPECT_EQ(request->collection, GetParam().collection ? std::optional<QUuid>(reading) : std::nullopt);
    // The window's add-link bar, made for that request, saves where the tile asked.
    bool closed = false;
    // Built by hand from the request, since no window is there to do it; the last argument reports
    // that the bar wants to close.
    AddLinkBar bar(*request, BookmarksUI::shared(), {}, [&closed] { closed = true; });
    // Outside a collection the menu's current entry holds no id, which reads as a null QUuid.
    EXPECT_EQ(bar.collectionMenu()->currentData().toUuid(), GetParam().collection ? reading : QUuid());
    QTest::keyClicks(bar.field(), QStringLiteral("https://first.example/page"));
    QTest::keyClick(bar.field(), Qt::Key_Return);
    EXPECT_TRUE(closed);
    const QList<Bookmark> links = Bookmarks::shared().links();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().url, QUrl(QStringLiteral("https://first.example/page")));
    EXPECT_EQ(links.first().collections.contains(reading), GetParam().collection);
    // Withdraws the request, so the next test does not start with the add bar asked for.
    BookmarksUI::shared().setAdding(std::nullopt);
}

// A link can be pasted into all links or into a collection. The tag, unsorted and favourites pages
// offer no tile even when they are empty.
INSTANTIATE_TEST_SUITE_P(Scopes, EmptyPages,
                         ::testing::Values(EmptyScope{"All", false, BookmarkScope::Kind::all, true},
                                           EmptyScope{"Collection", true, BookmarkScope::Kind::collection, true},
                                           EmptyScope{"Tag", false, BookmarkScope::Kind::tag, false},
                                           EmptyScope{"Unsorted", false, BookmarkScope::Kind::unsorted, false},
                                           EmptyScope{"Favourites", false, BookmarkScope::Kind::favourites, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Where the menu is opened from, and the removal entry it must then end with.
struct MenuPlace {
    bool workspace;
    bool collection;
    const char *last;
};

class LinkMenus : public BookmarkViews, public ::testing::WithParamInterface<MenuPlace> {};

TEST_P(LinkMenus, EndWithTheRemovalOfTheirPlace)
{
    Bookmark link = *Bookmarks::shared().link(save(QStringLiteral("https://menu.example/")));
    // The ids are made up on the spot: the menu has to choose its last entry by whether a place is
    // given, even if no such workspace or collection exists.
    QMenu *menu = BookmarkMenu::make(link, nullptr, GetParam().workspace ? std::optional<QUuid>(QUuid::createUuid()) : std::nullopt,
                                     GetParam().collection ? std::optional<QUuid>(QUuid::createUuid()) : std::nullopt, nullptr);
    const QStringList entries = texts(menu);
    EXPECT_EQ(entries.last(), QString::fromUtf8(GetParam().last));
    EXPECT_EQ(entries.mid(0, 3), (QStringList{"Open in Browser", "Copy Link", "Edit Title…"}));
    delete menu;
}

// The first row gives both places, and the workspace decides the wording; the collection counts
// only without one.
INSTANTIATE_TEST_SUITE_P(Places, LinkMenus,
                         ::testing::Values(MenuPlace{true, true, "Remove from Workspace"},
                                           MenuPlace{false, true, "Remove from Collection"},
                                           MenuPlace{false, false, "Remove"}));

TEST_F(BookmarkViews, AToastStillUpWhenThePageOpensSitsAtItsFoot)
{
    // Shown before the page exists, so the page has to pick the toast up when it is built and not
    // only on a change.
    BookmarksUI::shared().showToast(QStringLiteral("Link copied"));
    auto p = page(BookmarkScope::all());
    QWidget *toast = nullptr;
    // The label is only the toast's text; the capsule whose position matters is its parent.
    for (QLabel *label : p->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Link copied"))
            toast = label->parentWidget();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(toast->isVisible());
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so 1 is
    // added to get the edge. The gap to the page's foot is 18.
    EXPECT_EQ(toast->geometry().bottom() + 1, p->height() - 18);
}

TEST_F(BookmarkViews, AFilterThatLeavesNothingSaysSoUnderTheFiltersAndTheEmptyStateComesBack)
{
    const QUuid id = save(QStringLiteral("https://site.example/"));
    auto p = page(BookmarkScope::all());
    BookmarksUI &ui = BookmarksUI::shared();
    ui.setFilter(BookmarkFilter::video);
    QCoreApplication::processEvents();
    // Looks for a visible label by its exact text, so a hidden label left from another state is
    // not taken for the one shown.
    auto labelWith = [&](const QString &text) -> QLabel * {
        for (QLabel *label : p->findChildren<QLabel *>())
            if (label->text() == text && label->isVisible())
                return label;
        return nullptr;
    };
    QLabel *none = labelWith(QStringLiteral("No videos here."));
    ASSERT_NE(none, nullptr);
    QWidget *filters = nullptr;
    for (QWidget *w : p->findChildren<QWidget *>())
        if (w->accessibleName() == QStringLiteral("Filters"))
            filters = w;
    ASSERT_NE(filters, nullptr);
    // The filters keep their height and the line follows them at the layout's spacing, not
    // halfway down the page.
    p->layout()->activate();
    // A height equal to the hint means that the filter row did not stretch to fill the empty page.
    EXPECT_EQ(filters->height(), filters->sizeHint().height());
    // The top of the line is the row after the filters' last one plus the spacing of 18.
    EXPECT_EQ(none->geometry().top(), filters->geometry().bottom() + 1 + 18);

    // The last link goes: the page shows its empty state again.
    Bookmarks::shared().remove({id});
    // Back to all, so the page is empty because there are no links and not because a filter hides
    // them.
    ui.setFilter(BookmarkFilter::all);
    QCoreApplication::processEvents();
    QLabel *title = labelWith(QStringLiteral("No links yet"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
}

TEST_F(BookmarkViews, SubmenusWithNothingToOfferSayWhat)
{
    Bookmark link = *Bookmarks::shared().link(save(QStringLiteral("https://menu.example/")));
    std::unique_ptr<QMenu> menu(BookmarkMenu::make(link, nullptr, std::nullopt, std::nullopt, nullptr));
    // Kept as null until found, so a missing submenu fails the check below before it is used.
    QMenu *collections = nullptr;
    QMenu *workspaces = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->text() == QStringLiteral("Collections"))
            collections = a->menu();
        if (a->text() == QStringLiteral("In Workspace"))
            workspaces = a->menu();
    }
    ASSERT_TRUE(collections && workspaces);
    EXPECT_EQ(texts(collections), QStringList{"New Collection…"});
    EXPECT_EQ(texts(workspaces), QStringList{"No workspaces yet"});
    // The line is there to inform: it must not be something to pick.
    EXPECT_FALSE(workspaces->actions().first()->isEnabled());
    const QUuid a = Bookmarks::shared().addCollection(QStringLiteral("A"), std::nullopt);
    Bookmarks::shared().addCollection(QStringLiteral("B"), std::nullopt);
    Bookmarks::shared().setCollection(link.id, a, true);
    // Made again from a fresh copy of the link, since the menu above was built before the
    // collections existed and `link` still holds the old state.
    std::unique_ptr<QMenu> again(BookmarkMenu::make(*Bookmarks::shared().link(link.id), nullptr, std::nullopt, std::nullopt, nullptr));
    for (QAction *item : again->actions()) {
        if (item->text() == QStringLiteral("Collections")) {
            EXPECT_EQ(texts(item->menu()), (QStringList{"A", "B", "—", "New Collection…"}));
            EXPECT_TRUE(item->menu()->actions().at(0)->isChecked());
            EXPECT_FALSE(item->menu()->actions().at(1)->isChecked());
            // Ticking B must add to A and not replace it, hence two collections at the end.
            item->menu()->actions().at(1)->trigger();
        }
    }
    EXPECT_EQ(Bookmarks::shared().link(link.id)->collections.size(), 2);
}

TEST_F(BookmarkViews, TheTagsSheetSavesCleanTagsAndSuggestsTheOthers)
{
    const QUuid other = save(QStringLiteral("https://other.example/"));
    QStringList many;
    // Two digits with a leading zero, t00 to t29, so that order by name and order by number agree.
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
    Bookmarks::shared().setTags(other, many);
    const QUuid id = save(QStringLiteral("https://tagged.example/"));
    TagsSheet sheet(*Bookmarks::shared().link(id));
    // Thirty tags are known, but at most 24 are suggested.
    EXPECT_EQ(sheet.suggestions().size(), 24);
    // A tag already in the field is left out and the next moves up, so the 24 suggestions now run
    // from t01 to t24.
    sheet.field()->setText(QStringLiteral("t00"));
    EXPECT_EQ(sheet.suggestions().first(), QStringLiteral("t01"));
    EXPECT_EQ(sheet.suggestions().last(), QStringLiteral("t24"));
    // Adding a suggestion rewrites the whole field in its clean form: lower case, no hash sign,
    // single spaces after commas.
    sheet.field()->setText(QStringLiteral("Recipes  , #Home"));
    sheet.addSuggestion(QStringLiteral("travel"));
    EXPECT_EQ(sheet.field()->text(), QStringLiteral("recipes, home, travel"));
    // Saving cleans what was typed in the same way, without a suggestion being added first; the
    // space inside "travel notes" stays.
    sheet.field()->setText(QStringLiteral("Design,  Travel Notes ,#news"));
    sheet.save();
    EXPECT_EQ(Bookmarks::shared().link(id)->tags, (QStringList{"design", "travel notes", "news"}));
}

TEST_F(BookmarkViews, TheCollectionSheetMakesTheCollectionWithItsLink)
{
    const QUuid link = save(QStringLiteral("https://collect.example/"));
    // The link named here is put into the collection when it is saved, which the last check looks
    // for.
    CollectionNaming naming;
    naming.link = link;
    CollectionSheet sheet(naming);
    // Spaces alone are no name, so saving makes nothing and the same sheet can be used again.
    sheet.field()->setText(QStringLiteral("   "));
    sheet.save();
    EXPECT_TRUE(Bookmarks::shared().collections().isEmpty());
    // Longer than allowed: 45 letters are cut to 40, not refused.
    sheet.field()->setText(QString(45, QLatin1Char('n')));
    sheet.pickSymbol(QStringLiteral("star"));
    sheet.save();
    ASSERT_EQ(Bookmarks::shared().collections().size(), 1);
    const BookmarkCollection made = Bookmarks::shared().collections().first();
    EXPECT_EQ(made.name, QString(40, QLatin1Char('n')));
    EXPECT_EQ(made.symbol, QStringLiteral("star"));
    EXPECT_EQ(Bookmarks::shared().link(link)->collections, QList<QUuid>{made.id});
}

// The naming, collection and tags sheets, filled, are read with a name for every control.
TEST_F(BookmarkViews, EverySheetNamesEachControlForScreenReaders)
{
    // Another link with tags gives the tags sheet something to suggest, so its suggestion controls
    // are checked as well.
    const QUuid other = save(QStringLiteral("https://other.example/"));
    Bookmarks::shared().setTags(other, {QStringLiteral("travel"), QStringLiteral("news")});
    const QUuid id = save(QStringLiteral("https://tagged.example/"));
    Bookmarks::shared().setTags(id, {QStringLiteral("design")});
    const Bookmark link = *Bookmarks::shared().link(id);
    CollectionNaming naming;
    naming.link = id;
    NameSheet name(link);
    CollectionSheet collection(naming);
    collection.field()->setText(QStringLiteral("Reading"));
    collection.pickSymbol(QStringLiteral("star"));
    TagsSheet tags(link);
    const QList<std::pair<const char *, QDialog *>> sheets {{"name", &name}, {"collection", &collection}, {"tags", &tags}};
    for (const auto &[what, sheet] : sheets) {
        // Shown and given a turn of the event loop, so that controls made or revealed on showing
        // are there to be checked.
        sheet->show();
        QCoreApplication::processEvents();
        const QString unnamed = UnnamedParts::unnamedIn(sheet);
        EXPECT_TRUE(unnamed.isEmpty()) << what << ", no name:\n" << unnamed.toStdString();
    }
}

// The visible part of the screen, the tray icon's place if there is one, and the frame expected
// for the notice.
struct FrameCase {
    QRect visible;
    std::optional<QRect> anchor;
    QRect frame;
};

class NoticeFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(NoticeFrames, HangUnderTheTrayOrAtTheTopRight)
{
    EXPECT_EQ(LinkNoticeController::noticeFrame(QSize(320, 100), GetParam().visible, GetParam().anchor), GetParam().frame);
}

// The notice is 320 by 100. Without an anchor it keeps 10 from the top right: 1440 - 10 - 320 =
// 1110 and 24 + 10 = 34. With one, its right edge lies 10 past the icon's and it hangs 6 below:
// 1024 + 10 - 320 = 714 and 24 + 6 = 30. Near the right side the edge stops 5 short of the
// screen's, 1435 - 320 = 1115; near the left side x stops at 10. An icon at the foot puts it
// above: 876 - 6 - 100 = 770.
INSTANTIATE_TEST_SUITE_P(Table, NoticeFrames,
                         ::testing::Values(FrameCase{QRect(0, 24, 1440, 876), std::nullopt, QRect(1110, 34, 320, 100)},
                                           FrameCase{QRect(0, 24, 1440, 876), QRect(1000, 0, 24, 24), QRect(714, 30, 320, 100)},
                                           FrameCase{QRect(0, 24, 1440, 876), QRect(1420, 0, 20, 24), QRect(1115, 30, 320, 100)},
                                           FrameCase{QRect(0, 24, 1440, 876), QRect(100, 0, 20, 24), QRect(10, 30, 320, 100)},
                                           FrameCase{QRect(0, 0, 1440, 876), QRect(1400, 876, 24, 24), QRect(1114, 770, 320, 100)}));

TEST_F(BookmarkViews, TheNoticeNamesTheArrivalAndHidesOnItsOwn)
{
    AppSettings::shared().setWelcomeFinishedInMemory(true);
    LinkNoticeController &notice = LinkNoticeController::shared();
    notice.start();
    LinkIntake::receive({}, {QUrl(QStringLiteral("https://arrived.example/page"))}, LinkIntake::Source::selection);
    ASSERT_TRUE(notice.isShown());
    EXPECT_EQ(notice.window()->titleText(), QStringLiteral("Saved to Quendo"));
    EXPECT_EQ(notice.window()->detailText(), QStringLiteral("arrived.example"));
    // With no collections made there is nothing to choose from, so no rows appear.
    EXPECT_EQ(notice.window()->collectionRows(), 0);
    // The notice comes up while the user is busy elsewhere, so it must neither activate its window
    // nor take the keyboard focus.
    EXPECT_TRUE(notice.window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(notice.window()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // Inside the screen, at its top right.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Both sides use QRect::right(), the last column inside, so the difference is exactly the gap
    // of 10.
    EXPECT_EQ(notice.window()->geometry().right(), screen.right() - 10);
    EXPECT_EQ(notice.window()->width(), 320);
    // A tenth of a second before the limit it is still up; 0.2 more passes the limit and it goes.
    clock.advance(LinkNoticeController::kShowSeconds - 0.1);
    EXPECT_TRUE(notice.isShown());
    clock.advance(0.2);
    EXPECT_FALSE(notice.isShown());
    // Hiding also clears the delivery in the inbox, so the same arrival is not left standing as
    // current.
    EXPECT_FALSE(LinkInbox::shared().delivery());
}

TEST_F(BookmarkViews, TheNoticeStaysWhileThePointerRestsOnItAndGoesAfterItLeaves)
{
    AppSettings::shared().setWelcomeFinishedInMemory(true);
    LinkNoticeController &notice = LinkNoticeController::shared();
    notice.start();
    LinkIntake::receive({}, {QUrl(QStringLiteral("https://held.example/page"))}, LinkIntake::Source::selection);
    ASSERT_TRUE(notice.isShown());
    // The event is sent by hand, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(notice.window(), &enter);
    // Well past the normal time: the pointer has to hold the notice, not just lengthen its stay a
    // little.
    clock.advance(LinkNoticeController::kShowSeconds + 10);
    EXPECT_TRUE(notice.isShown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(notice.window(), &leave);
    // Leaving starts a new, separate wait; the time that ran out under the pointer must not close
    // the notice at once.
    clock.advance(LinkNoticeController::kAfterLeaveSeconds - 0.1);
    EXPECT_TRUE(notice.isShown());
    clock.advance(0.2);
    EXPECT_FALSE(notice.isShown());
}

TEST_F(BookmarkViews, PickingACollectionInTheNoticeMovesTheLinksAndCloses)
{
    AppSettings::shared().setWelcomeFinishedInMemory(true);
    for (int i = 0; i < 7; ++i)
        Bookmarks::shared().addCollection(QStringLiteral("C%1").arg(i), std::nullopt);
    LinkNoticeController &notice = LinkNoticeController::shared();
    notice.start();
    // Both addresses stand in one piece of text, so they have to be found in it and reported as a
    // single arrival of two links.
    LinkIntake::receive({QStringLiteral("https://one.example and https://two.example")}, {}, LinkIntake::Source::selection);
    ASSERT_TRUE(notice.isShown());
    EXPECT_EQ(notice.window()->titleText(), QStringLiteral("Saved 2 links"));
    EXPECT_EQ(notice.window()->collectionRows(), 7);
    QList<QPushButton *> rows = notice.window()->findChildren<QPushButton *>(QStringLiteral("collectionRow"));
    bool hasNewCollection = false;
    for (QPushButton *b : notice.window()->findChildren<QPushButton *>())
        hasNewCollection = hasNewCollection || b->text() == QStringLiteral("New Collection…");
    EXPECT_FALSE(hasNewCollection);
    // The rows follow the order of the collections, so index 2 is C2, the third one made.
    rows.at(2)->click();
    EXPECT_EQ(notice.window()->titleText(), QStringLiteral("Saved 2 links to C2"));
    const QUuid c2 = Bookmarks::shared().collections().at(2).id;
    // Each link ends up in the picked collection and in no other.
    for (const Bookmark &link : Bookmarks::shared().links())
        EXPECT_EQ(link.collections, QList<QUuid>{c2});
    // After a pick the notice stays for its own short time, so the new title can be read before it
    // closes.
    clock.advance(LinkNoticeController::kAfterPickSeconds + 0.05);
    EXPECT_FALSE(notice.isShown());
}

TEST_F(BookmarkViews, ALinkStillBeingReadShimmersUntilItsPageIsRead)
{
    const QUuid id = save(QStringLiteral("https://slow.example/"));
    auto p = page(BookmarkScope::all());
    auto *wall = p->findChild<LinkWall *>();
    ASSERT_NE(wall, nullptr);
    QApplication::processEvents();
    ASSERT_FALSE(wall->items().isEmpty());
    // repaint() draws at once and not on a later turn of the event loop, so the check below
    // follows a real drawing of the wall.
    wall->viewport()->repaint();
    EXPECT_FALSE(wall->isShimmering()); // a picture that comes at once never flickers
    clock.advance(0.2);
    EXPECT_TRUE(wall->isShimmering());

    // The page counts as read although it brought no picture, so there is nothing left to wait
    // for.
    Bookmarks::shared().applyPage(id, QStringLiteral("Slow"), std::nullopt, false, false, std::nullopt);
    QApplication::processEvents();
    wall->viewport()->repaint();
    EXPECT_FALSE(wall->isShimmering());
}

}

namespace {

TEST_F(BookmarkViews, ALinkWhosePageWasNotReachedSaysSoInEachLookAndItsCardReadsItAgain)
{
    // Three outcomes that look alike at first: not reached at all, reached without a title, and
    // reached with one.
    const QUuid gone = save(QStringLiteral("https://offline.example/a/b"));
    const QUuid found = save(QStringLiteral("https://quiet.example/"));
    const QUuid titled = save(QStringLiteral("https://titled.example/post"));
    Bookmarks &store = Bookmarks::shared();
    // The last argument marks the page as not reached; the call below leaves it out and counts as
    // reached.
    store.applyPage(gone, std::nullopt, std::nullopt, false, false, std::nullopt, true);
    store.applyPage(found, std::nullopt, std::nullopt, false, false, std::nullopt);
    store.applyPage(titled, QStringLiteral("A titled page"), std::nullopt, false, false, std::nullopt);
    QList<QUuid> readAgain;
    // The store is shared, so its hook is kept and put back at the end. The one used here only
    // notes the ids, which keeps the test off the network and lets it decide how the second read
    // ends.
    const auto hook = store.readPage;
    store.readPage = [&](const Bookmark &link) { readAgain << link.id; };
    opened.clear();
    LinkWall::opener() = [](const QUrl &url) { opened << url; };
    auto p = page(BookmarkScope::all());
    QAccessibleInterface *wall = QAccessible::queryAccessibleInterface(p->wall());
    ASSERT_TRUE(wall);
    BookmarksUI &ui = BookmarksUI::shared();
    for (const auto layout : {BookmarksUI::Layout::cards, BookmarksUI::Layout::headlines, BookmarksUI::Layout::masonry,
                              BookmarksUI::Layout::list}) {
        ui.setLayout(layout);
        QStringList descriptions;
        // Some looks have further children, such as the paste tile and headings; only the links
        // are list items.
        for (int i = 0; i < wall->childCount(); ++i)
            if (wall->child(i)->role() == QAccessible::ListItem)
                descriptions << wall->child(i)->text(QAccessible::Name) + " | " + wall->child(i)->text(QAccessible::Description);
        // Sorted so that the comparison does not depend on the order in which a look lists its
        // links.
        descriptions.sort();
        // Headlines and rows put the site beside the title: a title made of the address
        // already says the host, so the site is not said again.
        const bool besideTitle = layout == BookmarksUI::Layout::headlines || layout == BookmarksUI::Layout::list;
        EXPECT_EQ(descriptions, (QStringList{QStringLiteral("A titled page | titled.example"),
                                             QString::fromUtf8("offline.example/a/b | Couldn’t reach this page"),
                                             besideTitle ? QStringLiteral("quiet.example | ")
                                                         : QStringLiteral("quiet.example | quiet.example")}))
            << int(layout);
    }
    // Only the unreached link's menu offers to try again.
    for (const QUuid &id : {gone, found}) {
        QMenu *menu = BookmarkMenu::make(*store.link(id), nullptr, std::nullopt, std::nullopt, nullptr);
        EXPECT_EQ(texts(menu).contains(QStringLiteral("Try Again")), id == gone);
        delete menu;
    }
    ui.setLayout(BookmarksUI::Layout::cards);
    const auto &items = p->wall()->items();
    // The item gives only an index, so the card is matched through the wall's links.
    const auto card = std::find_if(items.cbegin(), items.cend(), [&](const LinkWall::Item &item) {
        return item.part == LinkWall::Part::card && p->wall()->links().at(item.link).id == gone;
    });
    ASSERT_NE(card, items.cend());
    const QRectF button = LinkWall::tryAgainRect(p->wall()->pictureWell(*card, *store.link(gone)));
    ASSERT_FALSE(button.isEmpty());
    // Item rectangles are measured in the whole scrolled content, while a click is placed in the
    // viewport, so the scroll position is taken off.
    const QPoint at = button.center().toPoint() - QPoint(0, p->wall()->verticalScrollBar()->value());
    QTest::mouseClick(p->wall()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(readAgain, QList<QUuid>{gone});
    // The hook did not finish the read, so the link stays unread until applyPage() is called
    // below.
    EXPECT_FALSE(store.link(gone)->read);
    EXPECT_TRUE(opened.isEmpty()); // the click read the page again and opened nothing
    // Still out of reach: a toast says so, since nothing else on the card changes.
    store.applyPage(gone, std::nullopt, std::nullopt, false, false, std::nullopt, true);
    ASSERT_TRUE(ui.toast());
    EXPECT_EQ(ui.toast()->text, QString::fromUtf8("Still couldn’t reach offline.example/a/b"));
    // The replacement refers to `readAgain`, a local of this test, so it must not stay in the
    // shared store.
    store.readPage = hook;
}

}

namespace {

// The mean colour of an icon's drawn pixels.
QColor inkOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Thin and soft edges are partly transparent and would blur the result, so only nearly
            // solid pixels count.
            if (c.alpha() < 200)
                continue;
            r += c.red(), g += c.green(), b += c.blue(), n += 1;
        }
    // An icon with no solid pixel gives an invalid colour, which also avoids a division by zero.
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// Each channel may differ by less than 40, which leaves room for rounding and soft edges while a
// light symbol still differs from a dark one.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

TEST_F(BookmarkViews, ChipSymbolsTakeTheChipsForeground)
{
    save(QStringLiteral("https://one.example/"));
    auto p = page(BookmarkScope::all());
    QWidget *filters = nullptr;
    for (QWidget *w : p->findChildren<QWidget *>())
        if (w->accessibleName() == QStringLiteral("Filters"))
            filters = w;
    ASSERT_TRUE(filters);
    const QList<QPushButton *> chips = filters->findChildren<QPushButton *>();
    // The chips must match the list of filters one for one, since both loops below and the click
    // go by index.
    ASSERT_EQ(chips.size(), BookmarkFilters::all().size());
    chips.at(int(BookmarkFilter::article))->click();
    const QColor onAccent = ThemePalette::current().onAccent.color();
    const QColor text = ViewColours::primary(p.get());
    for (int i = 0; i < chips.size(); ++i) {
        // A chip without a symbol has no ink to measure.
        if (chips.at(i)->icon().isNull())
            continue;
        // The selected chip is drawn on the accent colour, so its symbol takes the matching
        // foreground; the others take the page's text colour.
        const bool selected = BookmarkFilters::all().at(i) == BookmarkFilter::article;
        EXPECT_TRUE(near(inkOf(chips.at(i)->icon()), selected ? onAccent : text))
            << chips.at(i)->text().toStdString() << " drawn in " << inkOf(chips.at(i)->icon()).name().toStdString();
    }
}

}

namespace {

// The toast of the Bookmarks page and the one the workspace page shows for its links.
enum class ToastHost { bookmarksPage, workspacePage };

// Both hosts show the toast held in the shared view state, so the same steps must give the same
// times in either.
class ToastTimes : public BookmarkViews, public ::testing::WithParamInterface<ToastHost> {};

TEST_P(ToastTimes, StayTheirTimeAndWhileThePointerRestsOnThem)
{
    auto p = page(BookmarkScope::all());
    QWidget host;
    QWidget *capsule = nullptr;
    BookmarksUI &ui = BookmarksUI::shared();
    // The page has built its own toast, found by its accessible name. For the other host one is
    // made on a bare widget, which has to be shown because isVisible() is false under a hidden
    // parent.
    if (GetParam() == ToastHost::bookmarksPage) {
        for (QWidget *w : p->findChildren<QWidget *>())
            if (w->accessibleName() == QStringLiteral("Notice"))
                capsule = w;
    } else {
        host.resize(600, 400);
        host.show();
        capsule = new LinkToast(ui, &host);
    }
    ASSERT_TRUE(capsule);
    // Events go straight to the capsule, so the result does not depend on the real pointer.
    const auto enter = [&] {
        QEnterEvent event(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(capsule, &event);
    };
    const auto leave = [&] {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(capsule, &event);
    };

    // Left alone: its time, then gone.
    ui.showToast(QStringLiteral("Link copied"));
    EXPECT_TRUE(capsule->isVisible());
    // Two things are checked at each step: the toast in the shared state and the capsule on
    // screen, which must disappear together.
    clock.advance(BookmarksUI::kToastSeconds - 0.1);
    EXPECT_TRUE(ui.toast());
    clock.advance(0.2);
    EXPECT_FALSE(ui.toast());
    EXPECT_FALSE(capsule->isVisible());

    // Under the pointer it outlives its time, and goes a moment after the pointer leaves.
    ui.showToast(QStringLiteral("Saved example.net"));
    enter();
    // Longer than the time of a toast with an undo as well, so only the pointer can be keeping it
    // up.
    clock.advance(BookmarksUI::kToastUndoSeconds + 3);
    EXPECT_TRUE(ui.toast());
    EXPECT_TRUE(capsule->isVisible());
    leave();
    // The wait after leaving starts when the pointer goes, although the toast's own time ran out
    // long before.
    clock.advance(BookmarksUI::kToastAfterLeaveSeconds - 0.1);
    EXPECT_TRUE(ui.toast());
    clock.advance(0.2);
    EXPECT_FALSE(ui.toast());
    EXPECT_FALSE(capsule->isVisible());

    // The pointer passing over it within its time changes nothing; a hidden toast holds nothing.
    ui.showToast(QStringLiteral("Link copied"));
    enter();
    leave();
    clock.advance(BookmarksUI::kToastSeconds + 0.1);
    EXPECT_FALSE(ui.toast());
    ui.showToast(QStringLiteral("Link copied"));
    enter();
    // Hidden while the pointer was on it, the capsule gets no leave event from the test; the hold
    // has to end with the hiding, or the toast would stay up for good.
    capsule->hide();
    clock.advance(BookmarksUI::kToastSeconds + 0.1);
    EXPECT_FALSE(ui.toast());
}

// Named by host, so a failing case shows at once which of the two toasts went wrong.
INSTANTIATE_TEST_SUITE_P(Hosts, ToastTimes, ::testing::Values(ToastHost::bookmarksPage, ToastHost::workspacePage),
                         [](const auto &info) {
                             return std::string(info.param == ToastHost::bookmarksPage ? "bookmarksPage" : "workspacePage");
                         });

}
