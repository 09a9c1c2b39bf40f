/*
 * Exercises the list of home widgets from its stored JSON through edits and back. The store tests
 * each have a temporary directory and a Defaults file of their own, place a stored value first
 * where one is needed, and only then construct the store, since that value is what it loads. Edits
 * are checked by reading the key or by opening a second store on the same Defaults. The list rules
 * for adding, moving and toggling are also called directly, with plain lists and no storage.
 */
#include "support/TempHome.h"

#include "home/HomeWidgets.h"
#include "home/WorldCities.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The extra text is pasted right after the kind, so it has to bring its own leading comma. The
// values go into one arg() call, which fills the places in a single pass, so percent signs inside
// the extra text are not taken for places.
QString widgetRecord(const QString &kind, const QString &extra = {}, const QString &id = {})
{
    const QString uuid = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() : id;
    return QStringLiteral(R"({"id":"%1","kind":"%2"%3})").arg(uuid, kind, extra);
}

// A record without the cities key is dropped on loading, as the diskSpace case below shows, so
// records meant to be readable carry at least an empty list.
QString withCities(const QString &kind)
{
    return widgetRecord(kind, QStringLiteral(R"(,"cities":[])"));
}

QStringList kindsOf(const QList<HomeWidget> &list)
{
    QStringList kinds;
    for (const HomeWidget &widget : list)
        kinds << HomeWidgetKinds::rawValue(widget.kind);
    return kinds;
}

HomeWidget widgetOf(HomeWidgetKind kind)
{
    HomeWidget widget;
    widget.id = QUuid::createUuid();
    widget.kind = kind;
    return widget;
}

const QTimeZone kTokyo(QByteArray("Asia/Tokyo"));
// A fixed instant, because zone offsets change with the season: in January Tokyo is at UTC+9,
// London at UTC+0 and New York at UTC-5.
const QDateTime kJanuary(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

}

// The first start shows the default four and writes nothing until a change.
TEST(HomeWidgetsStore, DefaultListOnFirstStart)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    HomeWidgets store(defaults, kTokyo);
    EXPECT_EQ(kindsOf(store.all()), (QStringList{QStringLiteral("today"), QStringLiteral("downloadsInbox"),
                                                 QStringLiteral("diskSpace"), QStringLiteral("worldClock")}));
    EXPECT_EQ(store.all().at(3).cities, (QStringList{QStringLiteral("Asia/Kolkata"), QStringLiteral("Asia/Tokyo"),
                                                     QStringLiteral("America/New_York")}));
    for (const HomeWidget &widget : store.all()) {
        EXPECT_FALSE(widget.id.isNull());
        EXPECT_FALSE(widget.folderPath.has_value());
        EXPECT_FALSE(widget.folderBookmark.has_value());
    }
    EXPECT_FALSE(defaults.contains(HomeWidgets::kKey));
}

// Stored values are read widget by widget: what cannot be read (or does not fit) is left
// out, and then the stored value is kept aside before the first save replaces it.
TEST(HomeWidgetsStore, DecodesRecordByRecord)
{
    const QString today = withCities(QStringLiteral("today"));
    const QString clock = widgetRecord(QStringLiteral("worldClock"), QStringLiteral(R"(,"cities":["Europe\/Paris"])"));
    const QString defaults4 = QStringLiteral("today,downloadsInbox,diskSpace,worldClock");
    struct Case {
        const char *name;
        QByteArray stored;
        QString kinds; // comma separated
        bool keptAside;
    };
    // A value is kept aside when something in it was not taken over. Six records load as four, so
    // downloadsInbox and worldClock would be lost and the old value is kept; two Todays both load,
    // so nothing is. An empty list stays empty, while a list whose records all fail, or text that
    // is no list, falls back to the default four.
    const Case cases[] = {
        {"list as stored", QStringLiteral("[%1,%2]").arg(today, clock).toUtf8(), QStringLiteral("today,worldClock"), false},
        {"empty list stays empty", QByteArray("[]"), QString(), false},
        {"six load as the first four",
         QStringLiteral("[%1,%2,%3,%4,%5,%6]")
             .arg(withCities(QStringLiteral("photoFrame")), withCities(QStringLiteral("today")),
                  withCities(QStringLiteral("diskSpace")), withCities(QStringLiteral("pinnedFolder")),
                  withCities(QStringLiteral("downloadsInbox")), withCities(QStringLiteral("worldClock")))
             .toUtf8(),
         QStringLiteral("photoFrame,today,diskSpace,pinnedFolder"), true},
        {"two of a kind are kept", QStringLiteral("[%1,%2]").arg(today, withCities(QStringLiteral("today"))).toUtf8(),
         QStringLiteral("today,today"), false},
        {"no cities", QStringLiteral("[%1,%2]").arg(widgetRecord(QStringLiteral("diskSpace")), today).toUtf8(),
         QStringLiteral("today"), true},
        {"unknown kind", QStringLiteral("[%1,%2]").arg(withCities(QStringLiteral("weather")), today).toUtf8(),
         QStringLiteral("today"), true},
        {"id not a UUID",
         QStringLiteral(R"([{"id":"seven","kind":"today","cities":[]},%1])").arg(clock).toUtf8(),
         QStringLiteral("worldClock"), true},
        {"a city not a text",
         QStringLiteral("[%1,%2]").arg(widgetRecord(QStringLiteral("worldClock"), QStringLiteral(R"(,"cities":[3])")), today).toUtf8(),
         QStringLiteral("today"), true},
        {"bookmark not Base64",
         QStringLiteral("[%1,%2]").arg(widgetRecord(QStringLiteral("photoFrame"), QStringLiteral(R"(,"cities":[],"folderBookmark":"%%%")")), today).toUtf8(),
         QStringLiteral("today"), true},
        {"nothing readable", QStringLiteral("[%1]").arg(withCities(QStringLiteral("weather"))).toUtf8(), defaults4, true},
        {"no JSON", QByteArray("[{"), defaults4, true},
        {"not a list", QByteArray(R"({"today":1})"), defaults4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        Defaults defaults{home.path(QStringLiteral("defaults.json"))};
        defaults.setData(HomeWidgets::kKey, c.stored);
        HomeWidgets store(defaults, kTokyo);
        EXPECT_EQ(kindsOf(store.all()).join(u','), c.kinds);
        // Loading never writes.
        EXPECT_EQ(defaults.data(HomeWidgets::kKey), c.stored);
        // Saving the list just as it was loaded is enough to have the old value kept aside, so the
        // key is asked for only afterwards.
        store.save(store.all());
        if (c.keptAside) {
            ASSERT_FALSE(store.keptAsideKey().isEmpty());
            EXPECT_EQ(defaults.data(store.keptAsideKey()), c.stored);
        } else {
            EXPECT_TRUE(store.keptAsideKey().isEmpty());
        }
    }
}

// The stored form: compact, upper-case ids, "/" escaped, cities always, folder fields only
// when present; read back field for field, whichever case and slash form was stored.
TEST(HomeWidgetsStore, JsonRoundTrip)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    HomeWidget frame = widgetOf(HomeWidgetKind::photoFrame);
    frame.folderPath = QStringLiteral("/home/me/Pictures/Fuji & Torii");
    // The length is given because the first byte is zero and would otherwise end the data at once.
    // It counts three raw bytes, ten characters of text and the literal's closing zero: 14.
    frame.folderBookmark = QByteArray("\x00\xff\xfe bookmark?", 14);
    HomeWidget clock = widgetOf(HomeWidgetKind::worldClock);
    clock.cities = {QStringLiteral("Asia/Tokyo"), QStringLiteral("America/Argentina/Buenos_Aires")};
    const QList<HomeWidget> list{frame, clock, widgetOf(HomeWidgetKind::today)};
    {
        // The inner block ends this store before anything is checked, so the list can come back
        // only from Defaults.
        HomeWidgets store(defaults, kTokyo);
        store.save(list);
    }
    const QByteArray stored = defaults.data(HomeWidgets::kKey).value_or(QByteArray());
    EXPECT_FALSE(stored.contains('\n'));
    EXPECT_FALSE(stored.contains("\": "));
    // In the raw string the backslash is a real character of the stored text. JSON reads an
    // escaped slash as a plain one, so the zone name is unchanged after parsing.
    EXPECT_TRUE(stored.contains(R"(Asia\/Tokyo)"));
    EXPECT_FALSE(stored.contains("Asia/Tokyo"));
    EXPECT_TRUE(stored.contains(frame.id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
    const QJsonArray array = QJsonDocument::fromJson(stored).array();
    ASSERT_EQ(array.size(), 3);
    EXPECT_EQ(array.at(2).toObject().value(QLatin1String("cities")).toArray().size(), 0);
    EXPECT_FALSE(array.at(2).toObject().contains(QLatin1String("folderPath")));
    EXPECT_FALSE(array.at(2).toObject().contains(QLatin1String("folderBookmark")));
    HomeWidgets again(defaults, kTokyo);
    EXPECT_EQ(again.all(), list);

    // Lower-case ids and plain slashes read the same.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const auto decoded = HomeWidgets::decode(QJsonDocument::fromJson(
        QStringLiteral(R"({"cities":["Asia/Seoul"],"kind":"worldClock","id":"%1","extra":true})").arg(id).toUtf8()).object());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->id, QUuid(id));
    EXPECT_EQ(decoded->cities, QStringList{QStringLiteral("Asia/Seoul")});
}

// Fields a newer version wrote go back with their widget at the next save.
TEST(HomeWidgetsStore, KeepsUnknownFields)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    defaults.setData(HomeWidgets::kKey,
                     QStringLiteral("[%1]").arg(widgetRecord(QStringLiteral("today"), QStringLiteral(R"(,"cities":[],"size":"large")"))).toUtf8());
    HomeWidgets store(defaults, kTokyo);
    // Adding saves the whole list, so the loaded Today is written anew. Its size survives only if
    // loading held on to it.
    ASSERT_TRUE(store.add(HomeWidgetKind::diskSpace));
    const QJsonArray array = QJsonDocument::fromJson(defaults.data(HomeWidgets::kKey).value_or(QByteArray())).array();
    ASSERT_EQ(array.size(), 2);
    EXPECT_EQ(array.at(0).toObject().value(QLatin1String("size")).toString(), QStringLiteral("large"));
}

TEST(HomeWidgetsStore, AddRefusesAFifthOrASecondOfAKind)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    HomeWidgets store(defaults, kTokyo);
    ASSERT_EQ(store.all().size(), 4);
    // photoFrame is not among the default four, so only the count can refuse it. The refused call
    // does not save either.
    EXPECT_FALSE(store.add(HomeWidgetKind::photoFrame));
    EXPECT_FALSE(defaults.contains(HomeWidgets::kKey));
    // Removing downloadsInbox leaves three, so the next refusal can only come from the kind.
    store.remove(store.all().at(1).id);
    EXPECT_FALSE(store.add(HomeWidgetKind::today));
    ASSERT_TRUE(store.add(HomeWidgetKind::photoFrame));
    EXPECT_EQ(kindsOf(store.all()).last(), QStringLiteral("photoFrame"));
    EXPECT_TRUE(store.has(HomeWidgetKind::photoFrame));
    EXPECT_FALSE(store.has(HomeWidgetKind::downloadsInbox));
    HomeWidgets again(defaults, kTokyo);
    EXPECT_EQ(again.all(), store.all());

    // Two Todays stored: a third is refused.
    defaults.setData(HomeWidgets::kKey, QStringLiteral("[%1,%2]").arg(withCities(QStringLiteral("today")), withCities(QStringLiteral("today"))).toUtf8());
    // The new value is in place before this store is constructed. With two of four places taken, a
    // stored duplicate blocks its own kind but not worldClock.
    HomeWidgets twice(defaults, kTokyo);
    EXPECT_FALSE(twice.add(HomeWidgetKind::today));
    EXPECT_TRUE(twice.add(HomeWidgetKind::worldClock));
}

// A new World Clock starts in the user's zone, with no second zone of the same offset.
TEST(HomeWidgetsStore, NewWorldClockStartsAtHome)
{
    // Works on a plain list and returns a new one, with the instant passed in to settle the
    // offsets. Tokyo, New York and London lie at +9, -5 and 0 hours, so all three places are
    // filled without a repeat.
    const auto list = HomeWidgets::adding(HomeWidgetKind::worldClock, {}, kTokyo, kJanuary);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->at(0).cities, (QStringList{QStringLiteral("Asia/Tokyo"), QStringLiteral("America/New_York"),
                                                QStringLiteral("Europe/London")}));
    const auto today = HomeWidgets::adding(HomeWidgetKind::today, *list, kTokyo, kJanuary);
    ASSERT_TRUE(today.has_value());
    EXPECT_TRUE(today->at(1).cities.isEmpty());
}

// A toggle removes a city that is listed and appends one that is not, within a lower limit of one
// and an upper limit of three.
TEST(HomeWidgetsStore, TogglingCities)
{
    const QString a = QStringLiteral("Asia/Tokyo"), b = QStringLiteral("Europe/Paris"), c = QStringLiteral("Asia/Dubai"),
                  d = QStringLiteral("Africa/Lagos");
    struct Case {
        QString city;
        QStringList before;
        QStringList after;
    };
    // Removing the first or middle city closes the gap and keeps the order of the rest. The lower
    // limit applies to removal only, so an empty list still takes a city.
    const Case cases[] = {
        {b, {a}, {a, b}},
        {a, {a, b, c}, {b, c}},
        {b, {a, b, c}, {a, c}},
        {a, {a}, {a}},          // the only city stays
        {d, {a, b, c}, {a, b, c}}, // no fourth
        {d, {}, {d}},
    };
    for (const Case &each : cases)
        EXPECT_EQ(HomeWidget::toggling(each.city, each.before), each.after) << each.city.toStdString();

    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    HomeWidgets store(defaults, kTokyo);
    const QUuid clock = store.all().at(3).id;
    store.toggleCity(QStringLiteral("Europe/Paris"), clock);
    // Refused, and still saved.
    EXPECT_TRUE(defaults.contains(HomeWidgets::kKey));
    EXPECT_EQ(store.all().at(3).cities.size(), 3);
    store.toggleCity(QStringLiteral("Asia/Tokyo"), clock);
    EXPECT_EQ(store.all().at(3).cities, (QStringList{QStringLiteral("Asia/Kolkata"), QStringLiteral("America/New_York")}));
    EXPECT_EQ(HomeWidgets(defaults, kTokyo).all().at(3).cities, store.all().at(3).cities);
}

// The dragged widget ends at the index the target had, and those between shift by one place to
// fill the gap.
TEST(HomeWidgetsStore, MovingTakesTheTargetsPlace)
{
    const QList<HomeWidget> list{widgetOf(HomeWidgetKind::today), widgetOf(HomeWidgetKind::downloadsInbox),
                                 widgetOf(HomeWidgetKind::diskSpace), widgetOf(HomeWidgetKind::worldClock)};
    // Names each widget by its place in the original list, A to D, so a result reads as a word. A
    // widget that is not in that list would show as @, as indexOf() gives -1.
    auto order = [&list](const QList<HomeWidget> &moved) {
        QString text;
        for (const HomeWidget &widget : moved)
            text += QChar(char16_t(u'A' + list.indexOf(widget)));
        return text;
    };
    struct Case {
        int dragged;
        int target;
        const char *order;
    };
    // Dragging 0 onto 2 takes A out of ABCD and puts it at index 2 of BCD, giving BCAD, behind the
    // target. Dragging 3 onto 1 puts D at index 1 of ABC, giving ADBC, before the target.
    const Case cases[] = {{0, 2, "BCAD"}, {3, 1, "ADBC"}, {0, 3, "BCDA"}, {2, 2, "ABCD"}, {1, 0, "BACD"}};
    for (const Case &c : cases)
        EXPECT_EQ(order(HomeWidgets::moving(list.at(c.dragged).id, list.at(c.target).id, list)), QLatin1String(c.order));
    // An id that is not in the list, dragged or target, leaves the order as it was.
    EXPECT_EQ(order(HomeWidgets::moving(QUuid::createUuid(), list.at(0).id, list)), QStringLiteral("ABCD"));
    EXPECT_EQ(order(HomeWidgets::moving(list.at(0).id, QUuid::createUuid(), list)), QStringLiteral("ABCD"));
}

// Saving what is there rewrites the value and announces nothing.
TEST(HomeWidgetsStore, UnchangedSavesAnnounceNothing)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    HomeWidgets store(defaults, kTokyo);
    QSignalSpy changed(&store, &HomeWidgets::allChanged);
    store.remove(QUuid::createUuid());
    store.setFolder(home.path(), QUuid::createUuid());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(HomeWidgets(defaults, kTokyo).all(), store.all());
    store.remove(store.all().at(0).id);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.all().size(), 3);
}

// A folder is kept by its cleaned path and a bookmark; a bookmark that cannot be made
// replaces nothing; the folder is found again after a rename.
TEST(HomeWidgetsStore, FoldersAndBookmarks)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    defaults.setData(HomeWidgets::kKey, QStringLiteral("[%1]").arg(withCities(QStringLiteral("pinnedFolder"))).toUtf8());
    HomeWidgets store(defaults, kTokyo);
    const QUuid id = store.all().at(0).id;
    const QString pictures = home.folder(QStringLiteral("Pictures/Trips"));
    // Dropping the dot, resolving Trips/.. and cutting the last slash turns this into
    // Pictures/Trips.
    store.setFolder(home.path(QStringLiteral("Pictures/./Trips/../Trips/")), id);
    HomeWidget widget = store.all().at(0);
    EXPECT_EQ(widget.folderPath, pictures);
    ASSERT_TRUE(widget.folderBookmark.has_value());
    EXPECT_EQ(HomeWidget::folderOf(widget), pictures);

    ASSERT_TRUE(QDir().rename(pictures, home.path(QStringLiteral("Pictures/Journeys"))));
    // The copied widget still holds the old path, where nothing is left, so the new one can come
    // only from the bookmark.
    EXPECT_EQ(HomeWidget::folderOf(widget), home.path(QStringLiteral("Pictures/Journeys")));

    // No such folder exists, so no bookmark can be made. The path is stored all the same and the
    // old bookmark goes, since folderOf() would otherwise still lead to Journeys.
    store.setFolder(home.path(QStringLiteral("Nowhere")), id);
    widget = store.all().at(0);
    EXPECT_EQ(widget.folderPath, home.path(QStringLiteral("Nowhere")));
    EXPECT_FALSE(widget.folderBookmark.has_value());
    EXPECT_FALSE(HomeWidget::folderOf(widget).has_value());
}

TEST(HomeWidgetsStore, KindTexts)
{
    // Goes through kAll, so a kind added there needs its texts and its way back from the stored
    // name before this passes.
    for (HomeWidgetKind kind : HomeWidgetKinds::kAll) {
        EXPECT_EQ(HomeWidgetKinds::fromRawValue(HomeWidgetKinds::rawValue(kind)), kind);
        EXPECT_FALSE(HomeWidgetKinds::title(kind).isEmpty());
        EXPECT_FALSE(HomeWidgetKinds::subtitle(kind).isEmpty());
    }
    EXPECT_EQ(HomeWidgetKinds::title(HomeWidgetKind::downloadsInbox), QStringLiteral("Downloads Inbox"));
    // Every reader of a line gets this desktop's words, a screen reader's description too.
    EXPECT_EQ(HomeWidgetKinds::subtitle(HomeWidgetKind::diskSpace), QStringLiteral("How full this computer is, and Free Up Space"));
    EXPECT_EQ(HomeWidgetKinds::tint(HomeWidgetKind::diskSpace, true), QColor(0x8A, 0x76, 0xEA));
    EXPECT_EQ(HomeWidgetKinds::tint(HomeWidgetKind::diskSpace, false), QColor(0x6B, 0x56, 0xDC));
    EXPECT_EQ(HomeWidgetKinds::tint(HomeWidgetKind::worldClock, false), QColor(240, 167, 58));
    EXPECT_FALSE(HomeWidgetKinds::fromRawValue(QStringLiteral("WorldClock")).has_value());
}
