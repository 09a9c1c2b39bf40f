/*
 * Checks the rules of the bookmarks store: which addresses count as one link, how titles, tags and
 * names are tidied, how removals are undone, and how the list is written to and read from the
 * settings. The undo tests share one order of calls: a removal returns the state before it, a
 * snapshot is taken straight after, other changes may follow, and putBack gets both. Other tests
 * write raw bytes into the settings before building a store, to see what it makes of them. The
 * last ones check that sort keys made ahead and shared lists do not alter results.
 */
#include "bookmarks/BookmarkQueries.h"
#include "bookmarks/Bookmarks.h"
#include "platform/Defaults.h"
#include "platform/SortKeys.h"

#include "TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QUrl url(const char *text)
{
    return QUrl(QString::fromUtf8(text));
}

// The order matters: the settings need the folder's path and the store is built on the settings,
// so destruction runs from the store back to the folder.
struct Store {
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    Bookmarks store{defaults};
};

struct KeyCase {
    const char *a;
    const char *b;
    bool same;
};

class LinkKeys : public ::testing::TestWithParam<KeyCase> {};

// Two keys are compared with each other and not with a fixed text, so the form of a key may change
// as long as the same addresses still match.
TEST_P(LinkKeys, SameLinkOnlyForCaseFragmentAndOneTrailingSlash)
{
    EXPECT_EQ(Bookmarks::linkKey(url(GetParam().a)) == Bookmarks::linkKey(url(GetParam().b)), GetParam().same)
        << GetParam().a << " vs " << GetParam().b;
}

INSTANTIATE_TEST_SUITE_P(Table, LinkKeys,
                         ::testing::Values(KeyCase{"https://Example.COM/a", "HTTPS://example.com/a", true},
                                           KeyCase{"https://example.com/a#top", "https://example.com/a", true},
                                           KeyCase{"https://example.com/a/", "https://example.com/a", true},
                                           KeyCase{"https://example.com/a//", "https://example.com/a", false},
                                           KeyCase{"http://example.com/a", "https://example.com/a", false},
                                           KeyCase{"https://www.example.com/", "https://example.com/", false},
                                           KeyCase{"https://example.com/a?x=1", "https://example.com/a?x=2", false},
                                           KeyCase{"https://example.com/A", "https://example.com/a", false}));

TEST(BookmarksStore, SavingTheSameLinkAgainKeepsTheOldOneAndAddsTheCollectionOnce)
{
    Store s;
    // No collection with this id is ever added to the store, yet add accepts it: a link's
    // collection ids are not checked against the list of collections here.
    const QUuid collection = QUuid::createUuid();
    QList<QUuid> readFor;
    // Set before the first add, because the hook runs from within it. It is expected once in this
    // test, for the new link and not for the two repeats.
    s.store.readPage = [&](const Bookmark &link) {
        EXPECT_TRUE(s.store.link(link.id)); // stored before the hook runs
        readFor << link.id;
    };
    const auto first = s.store.add(url("https://example.com/page/"), std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, Bookmarks::Added::Kind::saved);
    const auto again = s.store.add(url("HTTPS://EXAMPLE.com/page#x"), collection);
    ASSERT_TRUE(again);
    // The repeat reports the id of the old link. The address first saved stays, with its trailing
    // slash, while the collection is still added to that link.
    EXPECT_EQ(*again, (Bookmarks::Added{Bookmarks::Added::Kind::alreadySaved, first->id}));
    s.store.add(url("https://example.com/page"), collection);
    ASSERT_EQ(s.store.links().size(), 1);
    EXPECT_EQ(s.store.links().first().url, url("https://example.com/page/"));
    EXPECT_EQ(s.store.links().first().collections, QList<QUuid>{collection});
    EXPECT_EQ(readFor, QList<QUuid>{first->id});

    // Refused addresses give no result and leave the list alone. The third has an accepted scheme
    // but no host.
    for (const char *bad : {"mailto:a@example.com", "file:///etc/passwd", "http://", "ftp://example.com/"})
        EXPECT_FALSE(s.store.add(url(bad))) << bad;
    EXPECT_EQ(s.store.links().size(), 1);
}

TEST(BookmarksStore, RenamingToBlankOrThePageTitleClearsTheOwnTitle)
{
    Store s;
    const QUuid id = s.store.add(url("https://example.com/"))->id;
    // Gives the link a page title, which the renames below are compared with and which shows again
    // once the own title is cleared.
    s.store.applyPage(id, QStringLiteral("Page"), std::nullopt, false, false, std::nullopt);
    s.store.rename(id, QStringLiteral("  Mine  "));
    EXPECT_EQ(s.store.link(id)->customTitle, QStringLiteral("Mine"));
    s.store.rename(id, QStringLiteral("Page"));
    EXPECT_EQ(s.store.link(id)->customTitle, std::nullopt);
    // The comparison with the page title is exact: "page" differs from "Page" in case, so it is
    // kept as an own title.
    s.store.rename(id, QStringLiteral("page"));
    EXPECT_EQ(s.store.link(id)->customTitle, QStringLiteral("page"));
    s.store.rename(id, QStringLiteral("   "));
    EXPECT_EQ(s.store.link(id)->customTitle, std::nullopt);
    EXPECT_EQ(s.store.link(id)->title(), QStringLiteral("Page"));
}

struct UnreadTitleCase {
    const char *url;
    const char *title;
};

class UnreadTitles : public ::testing::TestWithParam<UnreadTitleCase> {};

// A link whose page was never read shows its host and path, so links of one site differ.
TEST_P(UnreadTitles, ShowHostAndPath)
{
    Bookmark link;
    link.url = url(GetParam().url);
    EXPECT_EQ(link.title(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(link.site(), link.bareHost());
}

INSTANTIATE_TEST_SUITE_P(Bookmarks, UnreadTitles,
                         ::testing::Values(UnreadTitleCase{"https://example.org/a", "example.org/a"},
                                           UnreadTitleCase{"https://www.example.org/", "example.org"},
                                           UnreadTitleCase{"https://example.org", "example.org"},
                                           UnreadTitleCase{"https://example.org/docs/guide/", "example.org/docs/guide"},
                                           UnreadTitleCase{"https://example.org/caf%C3%A9?q=1#top", "example.org/café"}));

struct TagCase {
    const char *text;
    QStringList tags;
};

class TagTexts : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagTexts, AreCleaned)
{
    EXPECT_EQ(Bookmarks::tags(QString::fromUtf8(GetParam().text)), GetParam().tags) << GetParam().text;
}

// Commas, hash signs and line breaks, including U+2028 and a lone carriage return, separate tags.
// Pieces are trimmed, put in lower case, inner runs of white space become one space, and empty or
// repeated pieces go. The last case has 40 letters and is cut to 30.
INSTANTIATE_TEST_SUITE_P(
    Table, TagTexts,
    ::testing::Values(TagCase{"Design#news\n  design  ,travel    notes", {"design", "news", "travel notes"}},
                      TagCase{"Work, work, WORK", {"work"}},
                      TagCase{"a\u2028b\rc", {"a", "b", "c"}},
                      TagCase{" , # ,", {}},
                      TagCase{"abcdefghijklmnopqrstuvwxyzabcdefghijklmn", {"abcdefghijklmnopqrstuvwxyzabcd"}}));

TEST(BookmarksStore, SetTagsSavesOnlyARealChange)
{
    Store s;
    const QUuid id = s.store.add(url("https://example.com/"))->id;
    s.store.setTags(id, {QStringLiteral("b"), QStringLiteral("a")});
    // The spy is made after the first setTags, so it counts just the calls below.
    QSignalSpy changed(&s.store, &Bookmarks::linksChanged);
    // Tags are cleaned before they are compared: "B" and " a " become b and a, the list already
    // stored, so nothing is announced.
    s.store.setTags(id, {QStringLiteral("B"), QStringLiteral(" a ")});
    EXPECT_EQ(changed.count(), 0);
    // The order is part of the value. The same two tags turned round count as a change, and the
    // new order is kept.
    s.store.setTags(id, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(s.store.link(id)->tags, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(BookmarksStore, CollectionNamesAreMadeUniqueAndSymbolsChecked)
{
    Store s;
    // A blank name becomes the default here, whereas renameCollection refuses one. The default
    // symbol is stored as no symbol, as is an unknown one.
    const QUuid a = s.store.addCollection(QStringLiteral("   "), QStringLiteral("rectangle.stack"));
    const QUuid b = s.store.addCollection(QString(), QStringLiteral("no.such.symbol"));
    // Names are compared without regard to case, so this one clashes with the two above and gets
    // 3, but keeps the case it was given.
    const QUuid c = s.store.addCollection(QStringLiteral("new collection"), QStringLiteral("star"));
    EXPECT_EQ(s.store.collection(a)->name, QStringLiteral("New Collection"));
    EXPECT_EQ(s.store.collection(b)->name, QStringLiteral("New Collection 2"));
    EXPECT_EQ(s.store.collection(c)->name, QStringLiteral("new collection 3"));
    EXPECT_EQ(s.store.collection(a)->symbol, std::nullopt);
    EXPECT_EQ(s.store.collection(b)->symbol, std::nullopt);
    EXPECT_EQ(s.store.collection(c)->symbol, QStringLiteral("star"));
    const QUuid long45 = s.store.addCollection(QString(45, QLatin1Char('x')), std::nullopt);
    EXPECT_EQ(s.store.collection(long45)->name, QString(40, QLatin1Char('x')));
    EXPECT_TRUE(s.store.renameCollection(a, QStringLiteral("NEW COLLECTION")));
    // " 2" and " 3" are taken by the others, and its own name counts as taken too.
    EXPECT_EQ(s.store.collection(a)->name, QStringLiteral("NEW COLLECTION 4"));
    EXPECT_FALSE(s.store.renameCollection(a, QStringLiteral("  ")));
    EXPECT_FALSE(s.store.renameCollection(QUuid::createUuid(), QStringLiteral("x")));
}

TEST(BookmarksStore, MovingCollectionsPutsThemBeforeTheTarget)
{
    Store s;
    QList<QUuid> ids;
    for (const char *name : {"a", "b", "c", "d"})
        ids << s.store.addCollection(QString::fromUtf8(name), std::nullopt);
    // The target is a position in the list as it was before the move, and 4, the size, means the
    // end. Taking a and c out of a b c d leaves b d, and the two follow in their old order.
    s.store.moveCollections({0, 2}, 4);
    QStringList names;
    for (const auto &c : s.store.collections())
        names << c.name;
    EXPECT_EQ(names, (QStringList{"b", "d", "a", "c"}));
    s.store.moveCollections({3}, 0);
    names.clear();
    for (const auto &c : s.store.collections())
        names << c.name;
    EXPECT_EQ(names, (QStringList{"c", "b", "d", "a"}));
}

TEST(BookmarksStore, DeletingACollectionTakesItsLinksAndPuttingBackRestoresBoth)
{
    Store s;
    const QUuid keep = s.store.addCollection(QStringLiteral("Keep"), std::nullopt);
    const QUuid gone = s.store.addCollection(QStringLiteral("Gone"), std::nullopt);
    const QUuid other = s.store.add(url("https://other.example/"))->id;
    const QUuid both = s.store.add(url("https://both.example/"), keep)->id;
    // The link is now in Keep and in Gone. Deleting Gone removes it altogether, although Keep
    // still holds it.
    s.store.setCollection(both, gone, true);
    const BookmarksSnapshot before = s.store.deleteCollection(gone);
    // Taken before anything else changes, so that the pair of snapshots differs by the deletion
    // alone. A later snapshot would mix other edits into what is undone.
    const BookmarksSnapshot after = s.store.snapshot();
    EXPECT_FALSE(s.store.link(both));
    EXPECT_TRUE(s.store.link(other));
    EXPECT_FALSE(s.store.collection(gone));
    // A link saved after the deletion stays when it is undone.
    const QUuid later = s.store.add(url("https://later.example/"))->id;
    s.store.putBack(before, after);
    EXPECT_TRUE(s.store.link(later));
    ASSERT_EQ(s.store.collections().size(), 2);
    EXPECT_EQ(s.store.collections().at(1).id, gone);
    QList<QUuid> order;
    for (const auto &l : s.store.links())
        order << l.id;
    // New links go to the front, so the later one stays first, and the restored link returns to
    // its place just before its old neighbour.
    EXPECT_EQ(order, (QList<QUuid>{later, both, other}));
}

TEST(BookmarksStore, PuttingBackARemovalKeepsEditsMadeSince)
{
    Store s;
    const QUuid a = s.store.add(url("https://a.example/"))->id;
    const QUuid b = s.store.add(url("https://b.example/"))->id;
    const QUuid c = s.store.add(url("https://c.example/"))->id;
    const BookmarksSnapshot before = s.store.remove({b});
    const BookmarksSnapshot after = s.store.snapshot();
    // Both edits touch links that the removal left alone. Putting the whole old list back would
    // lose them, so putBack has to add just what was removed.
    s.store.setFavourite(a, true);
    s.store.rename(c, QStringLiteral("Renamed since"));
    s.store.putBack(before, after);
    QList<QUuid> order;
    for (const auto &l : s.store.links())
        order << l.id;
    EXPECT_EQ(order, (QList<QUuid>{c, b, a}));
    EXPECT_TRUE(s.store.link(a)->isFavourite);
    EXPECT_EQ(s.store.link(c)->customTitle, QStringLiteral("Renamed since"));
    // Putting back twice changes nothing more.
    s.store.putBack(before, after);
    EXPECT_EQ(s.store.links().size(), 3);
}

// Undo of a removal puts each link back beside its old neighbours, whatever came or moved
// since; the same rule for a few links and for thousands (done in one pass).
TEST(BookmarksStore, PuttingBackPlacesEachLinkBesideItsOldNeighbours)
{
    struct Case {
        const char *removed;
        const char *since; // the list after changes made since the removal; "" as it was left
        const char *expected;
    };
    // A link follows the one that stood before it, wherever that is now. In the eighth case D and
    // E are removed, the rest is reordered to CAB, and D then E come after C, giving CDEAB. In the
    // ninth A had nothing before it and goes ahead of B.
    const Case cases[] = {
        {"BD", "", "ABCDE"},     {"AB", "", "ABCDE"},      {"DE", "", "ABCDE"},
        {"ABCDE", "", "ABCDE"},  {"ACE", "", "ABCDE"},     {"BC", "NADE", "NABCDE"},
        {"B", "EACD", "EABCD"},  {"DE", "CAB", "CDEAB"},   {"A", "BCDEN", "ABCDEN"},
    };
    for (const Case &c : cases) {
        Store s;
        // The links are kept by letter so that a reordered list is built from the same ids; with
        // fresh ids they would be strangers to the snapshots.
        QHash<QChar, Bookmark> byLetter;
        QList<Bookmark> all;
        for (const QChar letter : QStringLiteral("ABCDEN")) {
            Bookmark link;
            link.id = QUuid::createUuid();
            link.url = QUrl(QStringLiteral("https://%1.example/").arg(letter));
            byLetter.insert(letter, link);
            // N is made but left out of the first list, so that it can stand for a link that
            // arrived after the removal.
            if (letter != u'N')
                all << link;
        }
        s.store.setLinks(all);
        QSet<QUuid> removed;
        for (const QChar letter : QString::fromLatin1(c.removed))
            removed << byLetter.value(letter).id;
        const BookmarksSnapshot before = s.store.remove(removed);
        const BookmarksSnapshot after = s.store.snapshot();
        if (*c.since) {
            QList<Bookmark> since;
            for (const QChar letter : QString::fromLatin1(c.since))
                since << byLetter.value(letter);
            s.store.setLinks(since);
        }
        s.store.putBack(before, after);
        // QUrl gives hosts in lower case, so the first letter is raised to match the table:
        // a.example reads as A.
        QString order;
        for (const Bookmark &link : s.store.links())
            order += link.url.host().at(0).toUpper();
        EXPECT_EQ(order, QString::fromLatin1(c.expected)) << c.removed << " / " << c.since;
    }
    // Thousands alike: every other link of 4,000 comes back in its place.
    Store s;
    QList<Bookmark> many;
    for (int i = 0; i < 4000; ++i) {
        Bookmark link;
        link.id = QUuid::createUuid();
        link.url = QUrl(QStringLiteral("https://n%1.example/").arg(i));
        many << link;
    }
    s.store.setLinks(many);
    QSet<QUuid> half;
    // Takes positions 0, 2 and so on up to 3998, so 2,000 gaps are to be filled, one of them at
    // the very front with no link before it.
    for (int i = 0; i < many.size(); i += 2)
        half << many.at(i).id;
    const BookmarksSnapshot before = s.store.remove(half);
    const BookmarksSnapshot after = s.store.snapshot();
    s.store.putBack(before, after);
    EXPECT_EQ(s.store.links(), many);
}

TEST(BookmarksStore, RoundTripsThroughTheSettings)
{
    TempHome home;
    const QString file = home.path(QStringLiteral("defaults.json"));
    QUuid id;
    {
        Defaults defaults(file);
        Bookmarks store(defaults);
        const QUuid c = store.addCollection(QStringLiteral("Reading"), QStringLiteral("book"));
        id = store.add(url("https://example.com/x"), c, QUuid::createUuid(), QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC))->id;
        store.applyPage(id, QStringLiteral("T"), QStringLiteral("S"), true, false, QStringLiteral("article"));
        store.setTags(id, {QStringLiteral("x")});
        store.setFavourite(id, true);
        ASSERT_TRUE(defaults.flush());
    }
    Defaults defaults(file);
    Bookmarks store(defaults);
    ASSERT_EQ(store.links().size(), 1);
    const Bookmark link = store.links().first();
    EXPECT_EQ(link.id, id);
    EXPECT_EQ(link.saved, QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC));
    EXPECT_EQ(link.pageTitle, QStringLiteral("T"));
    EXPECT_TRUE(link.read && link.hasPicture && !link.hasIcon && link.isFavourite);
    EXPECT_EQ(link.pageKind, QStringLiteral("article"));
    EXPECT_EQ(store.collections().first().symbol, QStringLiteral("book"));
    const QJsonObject stored = QJsonDocument::fromJson(*defaults.data(QStringLiteral("bookmarks"))).object();
    const QJsonObject object = stored.value(QStringLiteral("links")).toArray().first().toObject();
    EXPECT_EQ(object.value(QStringLiteral("id")).toString(), id.toString(QUuid::WithoutBraces).toUpper());
    // Times are stored as seconds since the start of 2001 in UTC. From there to 4 March 2025 is
    // 8,828 days, or 762,739,200 seconds, and 05:06:07 adds 18,367, giving 762,757,567.
    EXPECT_NEAR(object.value(QStringLiteral("saved")).toDouble(), 762757567.0, 0.001);
    // A value that is not set is left out of the record, not written as null.
    EXPECT_FALSE(object.contains(QStringLiteral("customTitle")));
}

TEST(BookmarksStore, ADamagedRecordIsSkippedAndTheValueKeptAsideBeforeTheNextSave)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    const QByteArray raw = R"({"links":[
        {"id":"6F1E2D3C-0000-4000-8000-000000000001","url":"https://good.example/","saved":1.5},
        {"id":"6F1E2D3C-0000-4000-8000-000000000002","url":42,"saved":2},
        {"id":"not-a-uuid","url":"https://bad.example/","saved":3},
        {"id":"6F1E2D3C-0000-4000-8000-000000000004","url":"https://minimal.example/","saved":4,"tags":null}
      ],"collections":[{"id":"6F1E2D3C-0000-4000-8000-00000000000A","name":"Ok"},{"name":"no id"}]})";
    // The bytes must be in the settings before the store is built on them.
    defaults.setData(QStringLiteral("bookmarks"), raw);
    Bookmarks store(defaults);
    // The second record has a number for its address and the third an id that is no UUID, so both
    // are dropped. The first and the fourth remain: absent fields and null tags take their
    // defaults. The collection without an id goes in the same way.
    ASSERT_EQ(store.links().size(), 2);
    EXPECT_EQ(store.links().at(0).url, url("https://good.example/"));
    EXPECT_EQ(store.links().at(1).tags, QStringList());
    EXPECT_FALSE(store.links().at(1).read);
    EXPECT_EQ(store.collections().size(), 1);
    // Loading alone keeps nothing aside. The copy is made by the next change that saves, which
    // would otherwise overwrite the dropped records, and it holds the old bytes unaltered.
    EXPECT_TRUE(store.keptAsideKey().isEmpty());
    store.setFavourite(store.links().first().id, true);
    ASSERT_FALSE(store.keptAsideKey().isEmpty());
    EXPECT_EQ(defaults.data(store.keptAsideKey()), raw);
}

TEST(BookmarksStore, AnUnreadableValueIsKeptAsideNotOverwritten)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("defaults.json")));
    defaults.setData(QStringLiteral("bookmarks"), QByteArray("{not json"));
    Bookmarks store(defaults);
    EXPECT_TRUE(store.links().isEmpty());
    store.add(url("https://example.com/"));
    EXPECT_EQ(defaults.data(store.keptAsideKey()), QByteArray("{not json"));
    // The unreadable value moves to the other key, while the usual key now holds a good value with
    // the one new link.
    EXPECT_EQ(Bookmarks::decode(*defaults.data(QStringLiteral("bookmarks"))).links.size(), 1);
}

TEST(BookmarksStore, AllTagsCountsAndOrdersByName)
{
    Store s;
    const QUuid a = s.store.add(url("https://a.example/"))->id;
    const QUuid b = s.store.add(url("https://b.example/"))->id;
    s.store.setTags(a, {QStringLiteral("tag10"), QStringLiteral("Zed"), QStringLiteral("tag9")});
    s.store.setTags(b, {QStringLiteral("tag9")});
    const auto all = s.store.allTags();
    ASSERT_EQ(all.size(), 3);
    // Numbers inside names are compared as numbers, so tag9 comes before tag10; plain text order
    // would turn them round. The count of 2 comes from both links.
    EXPECT_EQ(all.at(0), std::make_pair(QStringLiteral("tag9"), 2));
    EXPECT_EQ(all.at(1), std::make_pair(QStringLiteral("tag10"), 1));
    EXPECT_EQ(all.at(2).first, QStringLiteral("zed"));
}


// The store makes its links' sort keys and search texts ahead while idle; what it made
// answers as keys and texts made on the spot would, also after a title, a site name and
// tags changed since they were made, before and after they are made again.
TEST(BookmarksStore, KeysAndTextsMadeAheadAnswerAsIfMadeOnTheSpot)
{
    Store s;
    const char *const titles[] = {"Zebra crossing", "item 10", "Item 9", "Éclair recipes", "apple pie", "Banana"};
    QList<QUuid> ids;
    // Sixty links over six titles give ten of each, and over seven sites give many equal site
    // names, so sorting by site has to fall back on the title. Every fifth link is declared an
    // article.
    for (int i = 0; i < 60; ++i) {
        ids << s.store.add(QUrl(QStringLiteral("https://site%1.example/p%2").arg(i % 7).arg(i)))->id;
        s.store.rename(ids.last(), QStringLiteral("%1 %2").arg(QString::fromUtf8(titles[i % 6])).arg(i));
        if (i % 5 == 0)
            s.store.applyPage(ids.last(), std::nullopt, std::nullopt, false, false, QStringLiteral("article"));
    }
    EXPECT_FALSE(s.store.isPrepared()); // a moment's pause first
    // The wait runs the event loop, without which the idle work could not take place; it gives up
    // after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.store.isPrepared(); }, 10000));
    // These changes hit what was made ahead: a title, a site name, tags and two kinds. An answer
    // from an outdated key or text would put these links in the wrong place or miss them.
    s.store.rename(ids.at(0), QStringLiteral("Aardvark"));
    s.store.applyPage(ids.at(1), std::nullopt, QStringLiteral("Wombat Weekly"), false, false, std::nullopt);
    s.store.setTags(ids.at(2), {QStringLiteral("quokka")});
    // The kind follows the declared page type and the address.
    s.store.applyPage(ids.at(5), std::nullopt, std::nullopt, false, false, QStringLiteral("video.other"));
    QList<Bookmark> moved = s.store.links();
    for (Bookmark &link : moved) {
        if (link.id == ids.at(4))
            link.url = QUrl(QStringLiteral("https://site4.example/photo.PNG"));
    }
    s.store.setLinks(moved);
    EXPECT_FALSE(s.store.isPrepared());
    QCollator collator = SortKeys::nameCollator();
    // The first round asks while the changed links have not been prepared again, the second after
    // they have. Both must agree with plain comparisons made here.
    for (const bool again : {false, true}) {
        if (again) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return s.store.isPrepared(); }, 10000));
        }
        const QList<Bookmark> links = s.store.links();
        QList<Bookmark> byName = links;
        // A stable sort leaves links that compare equal in list order, and the store's own sorting
        // is held to the same result.
        std::stable_sort(byName.begin(), byName.end(),
                         [&](const Bookmark &a, const Bookmark &b) { return collator.compare(a.title(), b.title()) < 0; });
        EXPECT_EQ(BookmarkQueries::sorted(links, BookmarkSort::name), byName) << "again " << again;
        QList<Bookmark> bySite = links;
        std::stable_sort(bySite.begin(), bySite.end(), [&](const Bookmark &a, const Bookmark &b) {
            const int c = collator.compare(a.site(), b.site());
            return c != 0 ? c < 0 : collator.compare(a.title(), b.title()) < 0;
        });
        EXPECT_EQ(BookmarkQueries::sorted(links, BookmarkSort::site), bySite) << "again " << again;
        EXPECT_EQ(BookmarkQueries::matching(links, QStringLiteral("aardvark")), QList<Bookmark>{*s.store.link(ids.at(0))});
        // Ten links began with this title, but the first was renamed to Aardvark, so 9 remain. A
        // tenth would mean its old search text was still in use.
        EXPECT_EQ(BookmarkQueries::matching(links, QStringLiteral("zebra")).size(), 9);
        EXPECT_EQ(BookmarkQueries::matching(links, QStringLiteral("wombat")), QList<Bookmark>{*s.store.link(ids.at(1))});
        EXPECT_EQ(BookmarkQueries::matching(links, QStringLiteral("#quokka")), QList<Bookmark>{*s.store.link(ids.at(2))});
        // Accents are ignored in a search: the ten links titled Éclair are found by plain letters.
        EXPECT_EQ(BookmarkQueries::matching(links, QStringLiteral("eclair")).size(), 10);
        for (const auto &[filter, kind] : {std::pair{BookmarkFilter::article, BookmarkKind::article},
                                           std::pair{BookmarkFilter::video, BookmarkKind::video},
                                           std::pair{BookmarkFilter::image, BookmarkKind::image}}) {
            QList<Bookmark> passing;
            for (const Bookmark &link : links) {
                if (BookmarkKinds::of(link) == kind)
                    passing << link;
            }
            EXPECT_EQ(BookmarkQueries::filtered(links, filter), passing) << "again " << again;
            // Two empty lists would also be equal, so this makes sure that the filter had
            // something to pass. For images that is the one link with the address ending in .PNG,
            // so the case of the ending does not matter.
            EXPECT_FALSE(passing.isEmpty());
        }
    }
}


// A save reads the links where they are: a page holding the same list (thousands of links)
// keeps sharing it, where a copy of the whole list was made at every change.
TEST(BookmarksStore, SavingReadsTheLinksWithoutCopyingAListHeldElsewhere)
{
    Store s;
    const QUuid a = s.store.add(url("https://a.example/"))->id;
    s.store.add(url("https://b.example/"));
    // QList copies share one buffer until either is written to, so this holds the store's own
    // buffer. Mere non-const access to the store's list during save would split the two and fail
    // the check below.
    const QList<Bookmark> held = s.store.links();
    s.store.save();
    EXPECT_TRUE(held.isSharedWith(s.store.links()));
    // The removal writes to the list, which splits it from the held copy: that one keeps its two
    // links and serves as the expected value after putBack.
    const BookmarksSnapshot before = s.store.remove({a});
    const QList<Bookmark> after = s.store.links();
    s.store.putBack(before, s.store.snapshot());
    EXPECT_EQ(s.store.links(), held);
    // Putting the link back must not reach the list taken in between, which still has its single
    // link.
    EXPECT_EQ(after.size(), 1);
}

}
