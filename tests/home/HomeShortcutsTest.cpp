/*
 * Runs a store of home shortcuts against a real defaults file in a temporary home, from raw stored
 * bytes to the list it shows and back. Small builders make shortcuts and JSON records, and tables
 * of cases feed them to the store or to its static list functions, which take a list and return a
 * new one. Most store tests share one pattern: act on one store, then build a second over the same
 * Defaults to see what was really written. Looking for missing folders and resolving a folder
 * finish later, so those tests wait before they read the outcome.
 */
#include "support/Eventually.h"
#include "support/TempHome.h"

#include "home/HomeShortcuts.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Shortcuts get ids at random, so most expectations compare titles, which also show the order.
QStringList titles(const QList<HomeShortcut> &list)
{
    QStringList result;
    for (const HomeShortcut &shortcut : list)
        result << shortcut.title;
    return result;
}

// The kind goes in as raw JSON, not as a quoted string, so callers pass a whole object such as
// {"search":{"_0":"a"}}. Without an id the record gets a fresh UUID in the stored form, upper case
// and without braces; passing one lets a case store an id that cannot be read.
QString record(const QString &title, const QString &kind, const QString &id = {})
{
    const QString uuid = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() : id;
    return QStringLiteral(R"({"id":"%1","kind":%2,"title":"%3"})").arg(uuid, kind, title);
}

// A kind is an object with a single key that names it. Actions and searches hold their value under
// "_0", while a folder has a "path" and, optionally, a "bookmark", left out here.
const QString kDocs = QStringLiteral(R"({"folder":{"path":"/tmp/docs"}})");
const QString kAction = QStringLiteral(R"({"action":{"_0":"tidyDownloads"}})");
const QString kSearch = QStringLiteral(R"({"search":{"_0":"invoice"}})");

HomeShortcut action(HomeAction a)
{
    return HomeShortcut::make(HomeShortcut::Kind::ofAction(a), HomeActions::title(a));
}

HomeShortcut search(const QString &text)
{
    return HomeShortcut::make(HomeShortcut::Kind::ofSearch(text), text);
}

HomeShortcut folder(const QString &path)
{
    return HomeShortcut::make(HomeShortcut::Kind::folder(path), path);
}

// The fallback list handed to the store as a function. Its single title appears in no stored
// record, so a test can tell at once whether the fallback or the stored value is showing.
QList<HomeShortcut> starting()
{
    return {action(HomeAction::aboutComputer)};
}

}

// Stored values are read record by record: what cannot be read is skipped, the rest shows,
// and the stored value is kept aside before the first save that would drop anything.
TEST(HomeShortcutsStore, DecodesRecordByRecord)
{
    struct Case {
        const char *name;
        QByteArray stored;
        QStringList shown;
        bool keptAside;
    };
    // One record more than the twelve a list may hold. The searches s0 to s12 all differ, so only
    // the limit can drop one, not the rule against equal targets.
    const QString many = []() -> QString {
        QStringList records;
        for (int i = 0; i < 13; ++i)
            records << record(QString::number(i), QStringLiteral(R"({"search":{"_0":"s%1"}})").arg(i));
        return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
    }();
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QString::number(i);
    const QString goodPair = record(QStringLiteral("Docs"), kDocs) + QLatin1Char(',') + record(QStringLiteral("Tidy"), kAction);
    // Most bad records sit beside the same good pair, which must survive. The newer kind comes
    // first in its list, to show that an unreadable record does not end the reading. "/tmp/docs/"
    // names the same folder as "/tmp/docs", so the later record goes. The fallback shows when
    // nothing can be read, but a stored "[]" is a valid empty list: it stays empty and nothing is
    // kept aside.
    const Case cases[] = {
        {"readable, folder without bookmark", ("[" + goodPair + "," + record("Bills", kSearch) + "]").toUtf8(),
         {"Docs", "Tidy", "Bills"}, false},
        {"an action of a newer version", ("[" + goodPair + "," + record("Later", R"({"action":{"_0":"teleport"}})") + "]").toUtf8(),
         {"Docs", "Tidy"}, true},
        {"a kind of a newer version", ("[" + record("New", R"({"stack":{"_0":"x"}})") + "," + goodPair + "]").toUtf8(),
         {"Docs", "Tidy"}, true},
        {"folder and search in one kind",
         ("[" + goodPair + "," + record("Both", R"({"folder":{"path":"/tmp/a"},"search":{"_0":"a"}})") + "]").toUtf8(),
         {"Docs", "Tidy"}, true},
        {"an id that is no UUID", ("[" + goodPair + "," + record("Bad id", kSearch, "not-a-uuid") + "]").toUtf8(),
         {"Docs", "Tidy"}, true},
        {"a bookmark that is no Base64",
         ("[" + goodPair + "," + record("Mark", R"({"folder":{"path":"/tmp/m","bookmark":"***"}})") + "]").toUtf8(),
         {"Docs", "Tidy"}, true},
        {"a relative folder path", ("[" + goodPair + "," + record("Rel", R"({"folder":{"path":"rel/x"}})") + "]").toUtf8(),
         {"Docs", "Tidy"}, true},
        {"thirteen records", many.toUtf8(), twelve, true},
        {"the same target twice", ("[" + goodPair + "," + record("Docs again", R"({"folder":{"path":"/tmp/docs/"}})") + "]").toUtf8(),
         {"Docs", "Tidy"}, true},
        {"not a list", R"({"id":"x"})", {HomeActions::title(HomeAction::aboutComputer)}, true},
        {"no record readable", ("[" + record("Later", R"({"action":{"_0":"teleport"}})") + "]").toUtf8(),
         {HomeActions::title(HomeAction::aboutComputer)}, true},
        {"an empty list", "[]", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        Defaults defaults{home.path(QStringLiteral("defaults.json"))};
        defaults.setData(HomeShortcuts::kKey, c.stored);
        HomeShortcuts store(defaults, starting);
        EXPECT_EQ(titles(store.all()), c.shown);
        // The list is saved back unchanged, because it is the save that sets the old value aside;
        // the key is checked only after it.
        store.save(store.all());
        if (c.keptAside) {
            ASSERT_FALSE(store.keptAsideKey().isEmpty());
            // The copy must match the original byte for byte, including the records the store
            // could not read.
            EXPECT_EQ(defaults.data(store.keptAsideKey()), c.stored);
        } else {
            EXPECT_TRUE(store.keptAsideKey().isEmpty());
        }
        // What was saved reads back as it shows.
        HomeShortcuts again(defaults, starting);
        EXPECT_EQ(again.all(), store.all());
    }
}

TEST(HomeShortcutsStore, WritesTheStoredFormat)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    HomeShortcuts store(defaults, starting);
    // The trailing slash must be gone in the stored path. The bookmark is the two bytes 01 and 02,
    // which are "AQI=" in Base64; the explicit length makes the byte count independent of any
    // terminator.
    HomeShortcut docs = HomeShortcut::make(HomeShortcut::Kind::folder(QStringLiteral("/tmp/docs/"), QByteArray("\x01\x02", 2)),
                                           QStringLiteral("Docs"));
    store.save({docs, action(HomeAction::tidyDownloads)});
    const QJsonArray array = QJsonDocument::fromJson(*defaults.data(HomeShortcuts::kKey)).array();
    ASSERT_EQ(array.size(), 2);
    const QJsonObject first = array.at(0).toObject();
    EXPECT_EQ(first.value("id").toString(), docs.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(first.value("kind").toObject().value("folder").toObject().value("path").toString(), "/tmp/docs");
    EXPECT_EQ(first.value("kind").toObject().value("folder").toObject().value("bookmark").toString(), "AQI=");
    // Comparing the whole object also fails on an extra key, which the lookups above would miss.
    EXPECT_EQ(array.at(1).toObject().value("kind").toObject(),
              QJsonObject({{"action", QJsonObject{{"_0", "tidyDownloads"}}}}));
    // Nothing stored: the starting list shows and is not written.
    TempHome other;
    Defaults fresh{other.path(QStringLiteral("defaults.json"))};
    HomeShortcuts first2(fresh, starting);
    EXPECT_EQ(titles(first2.all()), QStringList{HomeActions::title(HomeAction::aboutComputer)});
    EXPECT_FALSE(fresh.contains(HomeShortcuts::kKey));
}

TEST(HomeShortcutsStore, AddsUpToTwelveDistinctTargets)
{
    QList<HomeShortcut> eleven;
    for (int i = 0; i < 11; ++i)
        eleven << search(QStringLiteral("word%1").arg(i));
    // One target of each kind, so every case below meets an entry of its own kind as well as
    // entries of the others.
    const QList<HomeShortcut> base{folder(QStringLiteral("/tmp/a")), search(QStringLiteral("Café")),
                                   action(HomeAction::bookmarks),
                                   HomeShortcut::make(HomeShortcut::Kind::ofWorkspace(QUuid("{11111111-1111-1111-1111-111111111111}")), "W")};
    struct Case {
        const char *name;
        QList<HomeShortcut> list;
        HomeShortcut added;
        bool accepted;
    };
    QList<HomeShortcut> twelve = eleven;
    twelve << search(QStringLiteral("last"));
    // Two shortcuts are equal when kind and target match, whatever their titles: workspace "X" is
    // refused because its UUID is that of "W", and a random UUID titled "W" is accepted. Searches
    // ignore case and accents but compare the whole text, so "CAFE" equals "Café" and "Cafés" does
    // not. A search for "/tmp/a" is no duplicate of the folder there.
    const Case cases[] = {
        {"eleven: the twelfth fits", eleven, action(HomeAction::agents), true},
        {"twelve: full", twelve, action(HomeAction::agents), false},
        {"trailing slash", base, folder(QStringLiteral("/tmp/a/")), false},
        {"a dot part", base, folder(QStringLiteral("/tmp/./a")), false},
        {"another folder", base, folder(QStringLiteral("/tmp/ab")), true},
        {"case and accents", base, search(QStringLiteral("CAFE")), false},
        {"a plural", base, search(QStringLiteral("Cafés")), true},
        {"the same action", base, action(HomeAction::bookmarks), false},
        {"the same workspace",
         base, HomeShortcut::make(HomeShortcut::Kind::ofWorkspace(QUuid("{11111111-1111-1111-1111-111111111111}")), "X"), false},
        {"another workspace", base, HomeShortcut::make(HomeShortcut::Kind::ofWorkspace(QUuid::createUuid()), "W"), true},
        {"a search of a folder's path", base, search(QStringLiteral("/tmp/a")), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = HomeShortcuts::adding(c.added, c.list);
        // A refused shortcut gives no list at all rather than the old one, so the caller can tell
        // the two apart.
        ASSERT_EQ(result.has_value(), c.accepted);
        if (result) {
            EXPECT_EQ(result->size(), c.list.size() + 1);
            EXPECT_EQ(result->last(), c.added);
        }
    }
}

TEST(HomeShortcutsStore, MovesOntoTheTarget)
{
    const QList<HomeShortcut> list{search("A"), search("B"), search("C"), search("D")};
    struct Case {
        int moved;
        int target;
        QStringList order;
    };
    // The moved entry ends up at the index the target had. For 0 onto 3, taking A out leaves B, C,
    // D, and A goes in at index 3, after D; for 3 onto 0, D lands before A. Moving down thus
    // passes the target and moving up stops in front of it.
    const Case cases[] = {
        {0, 3, {"B", "C", "D", "A"}}, {3, 0, {"D", "A", "B", "C"}}, {1, 2, {"A", "C", "B", "D"}},
        {2, 1, {"A", "C", "B", "D"}}, {2, 2, {"A", "B", "C", "D"}}, {-1, 2, {"A", "B", "C", "D"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.moved << " onto " << c.target);
        // An index of -1 stands for an id that is not in the list, which must leave the order
        // alone.
        const QUuid moved = c.moved < 0 ? QUuid::createUuid() : list.at(c.moved).id;
        EXPECT_EQ(titles(HomeShortcuts::moving(moved, list.at(c.target).id, list)), c.order);
    }
}

TEST(HomeShortcutsStore, RenamesRemovesAndMarksMissing)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    const QString kept = home.folder(QStringLiteral("Kept"));
    const QString gone = home.folder(QStringLiteral("Gone"));
    HomeShortcuts store(defaults, starting);
    store.save({HomeShortcut::makeFolder(kept), HomeShortcut::makeFolder(gone), search(QStringLiteral("x"))});
    // The folder goes only after its shortcut was made and saved, so the store holds an entry
    // whose target no longer exists.
    ASSERT_TRUE(QDir(gone).removeRecursively());

    // A name of nothing but white space is ignored: the title stays and the stored bytes do not
    // change.
    const QByteArray before = *defaults.data(HomeShortcuts::kKey);
    store.rename(store.all().at(0).id, QStringLiteral(" \n\t "));
    EXPECT_EQ(store.all().at(0).title, QStringLiteral("Kept"));
    EXPECT_EQ(*defaults.data(HomeShortcuts::kKey), before);
    store.rename(store.all().at(0).id, QStringLiteral("  Work \n"));
    // A fresh store shows the trimmed title, so rename writes by itself without a call to save.
    EXPECT_EQ(HomeShortcuts(defaults, starting).all().at(0).title, QStringLiteral("Work"));

    store.lookForMissing();
    store.lookForMissing(); // ignored while the first runs
    // The search for missing folders runs in the background, and its result may be read only once
    // isLooking turns false.
    ASSERT_EVENTUALLY(!store.isLooking());
    const QUuid goneId = store.all().at(1).id;
    EXPECT_EQ(store.missing(), QSet<QUuid>{goneId});
    store.remove(goneId);
    // Removing a shortcut also takes its id out of the missing set, so no stale id stays behind.
    EXPECT_TRUE(store.missing().isEmpty());
    EXPECT_EQ(titles(HomeShortcuts(defaults, starting).all()), (QStringList{"Work", "x"}));
}

TEST(HomeShortcutsStore, ResolveFollowsARenamedFolder)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    const QString old = home.folder(QStringLiteral("Projects/Old"));
    HomeShortcuts store(defaults, starting);
    const HomeShortcut shortcut = HomeShortcut::makeFolder(old);
    // The folder is renamed below and its stored path then leads nowhere, so the bookmark is the
    // only way to find it again.
    ASSERT_TRUE(shortcut.kind.bookmark);
    store.save({shortcut});
    const QString renamed = home.path(QStringLiteral("Projects/New"));
    ASSERT_TRUE(QDir().rename(old, renamed));

    // The outer optional tells whether the callback has run, the inner one whether a folder was
    // found. A single optional could not tell "no answer yet" from "not found".
    std::optional<std::optional<QString>> result;
    store.resolve(shortcut, [&](std::optional<QString> path) { result = path; });
    ASSERT_EVENTUALLY(result.has_value());
    EXPECT_EQ(*result, renamed);
    // Resolving also updates the stored shortcut: it gets the new path and a new bookmark, while
    // the title stays "Old", since it belongs to the user and not to the folder.
    const HomeShortcut after = HomeShortcuts(defaults, starting).all().at(0);
    EXPECT_EQ(after.kind.path, renamed);
    EXPECT_EQ(after.title, QStringLiteral("Old"));
    EXPECT_NE(after.kind.bookmark, shortcut.kind.bookmark);

    // Neither bookmark nor path: none, and the shortcut stays as it was.
    ASSERT_TRUE(QDir(renamed).removeRecursively());
    // Cleared first, otherwise the wait below would pass at once on the answer from the first
    // call.
    result.reset();
    store.resolve(store.all().at(0), [&](std::optional<QString> path) { result = path; });
    ASSERT_EVENTUALLY(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(store.all().at(0).kind.path, renamed);
}

TEST(HomeShortcutsStore, StartingSet)
{
    TempHome home;
    const QUuid workspace = QUuid::createUuid();
    for (bool withWorkspace : {false, true}) {
        SCOPED_TRACE(withWorkspace);
        const auto list = HomeShortcuts::startingSet(
            home.folder("Downloads"), home.folder("Documents"), home.folder("Desktop"),
            withWorkspace ? std::optional(qMakePair(workspace, QStringLiteral("Thesis"))) : std::nullopt);
        QStringList expected{"Downloads", "Documents", "Desktop", "Free Up Space", "Tidy Downloads"};
        // The workspace goes between the three folders and the two actions, at index 3.
        if (withWorkspace)
            expected.insert(3, "Thesis");
        EXPECT_EQ(titles(list), expected);
        EXPECT_TRUE(list.at(0).kind.bookmark.has_value());
        if (withWorkspace) {
            EXPECT_EQ(list.at(3).kind.workspace, workspace);
        }
    }
}
