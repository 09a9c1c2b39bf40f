/*
 * Checks the sticker collage of the home page from storage to drawing. The store tests go through
 * a defaults file in a temporary home, while the rules for slots, order and corners are tested on
 * static functions that take a list and return a new one. The stamp tests follow path text through
 * its two stages, first into tokens and then into a painter path, and run every stamp of the
 * catalog through the same parser. The catalog tests cover pack order, flags and search, with the
 * locale fixed where names depend on it.
 */
#include "support/TempHome.h"

#include "home/HomeStickers.h"
#include "home/StampPath.h"
#include "home/StickerCatalog.h"
#include "platform/Defaults.h"
#include "support/DefaultLocale.h"

#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The tilt is fixed at -9, and the kind goes in as raw JSON. The x and y are filled in by later
// arg calls, so the kind text must not contain a % marker of its own.
QString stickerRecord(const QString &kind, double x = 7, double y = 5, const QString &id = {})
{
    const QString uuid = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() : id;
    return QStringLiteral(R"({"id":"%1","kind":%2,"x":%3,"y":%4,"tilt":-9})").arg(uuid, kind).arg(x).arg(y);
}

QStringList stickerPayloads(const QList<HomeSticker> &list)
{
    QStringList result;
    for (const HomeSticker &sticker : list)
        result << sticker.kind.payload;
    return result;
}

// Each call makes a new id, so two stickers at the same place still count as different.
HomeSticker stickerAt(double x, double y, const QString &payload = QStringLiteral("x"))
{
    return HomeSticker{QUuid::createUuid(), HomeSticker::Kind::emoji(payload), x, y, 0};
}

// Writes the tokens as one line separated by spaces, so that a row of expected text shows both
// where the tokens split and what each number became: ".7" comes out as "0.7".
QString stampTokensText(const QString &text)
{
    QStringList parts;
    for (const StampPath::Token &token : StampPath::tokens(text))
        parts << (token.type == StampPath::Token::Type::command ? QString(token.command) : QString::number(token.number));
    return parts.join(u' ');
}

// A painter path stores a move or a line as one element and a cubic curve as three, two control
// points and the end. The expected lists below therefore have three points for each curve.
QList<QPointF> stampPathPoints(const QPainterPath &path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points << QPointF(path.elementAt(i));
    return points;
}

}

// The first start shows the five starter stickers without writing anything.
TEST(HomeStickersStore, StarterCollage)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    HomeStickers store(defaults);
    const QList<HomeSticker> all = store.all();
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(stickerPayloads(all), (QStringList{QStringLiteral("JP"), QString::fromUcs4(U"\U0001F338"),
                                                 QString::fromUcs4(U"\u26E9\uFE0F"), QStringLiteral("fuji"), QStringLiteral("torii")}));
    EXPECT_EQ(all.at(0).kind.type, HomeSticker::Type::flag);
    EXPECT_EQ(all.at(3).kind.type, HomeSticker::Type::stamp);
    // Starter sticker i sits exactly on slot i, with the slot's tilt, so the first free slot for a
    // new sticker is the sixth.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(all.at(i).x, HomeStickers::kSlots[i].x);
        EXPECT_EQ(all.at(i).y, HomeStickers::kSlots[i].y);
        EXPECT_EQ(all.at(i).tilt, HomeStickers::kSlots[i].tilt);
    }
    EXPECT_EQ(store.corner(), CollageCorner::topTrailing);
    // Showing the starters must not store them, or the first look at the page would already count
    // as a change.
    EXPECT_FALSE(defaults.contains(HomeStickers::kKey));
}

// Stored values are read sticker by sticker; what cannot be read is skipped and the stored
// value kept aside before the first save replaces it.
TEST(HomeStickersStore, DecodesRecordByRecord)
{
    const QString flag = QStringLiteral(R"({"flag":{"_0":"JP"}})");
    const QString stamp = QStringLiteral(R"({"stamp":{"_0":"fuji"}})");
    const QString good = stickerRecord(flag) + u',' + stickerRecord(stamp, 84, 17);
    // Two more than the eight stickers a collage may hold; the case below expects e0 to e7.
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << stickerRecord(QStringLiteral(R"({"emoji":{"_0":"e%1"}})").arg(i));
    struct StickerDecodeCase {
        const char *name;
        QByteArray stored;
        QStringList shown; // empty: the starter collage
        CollageCorner corner;
        bool keptAside;
    };
    // A record must be complete: without a tilt the sticker is dropped, and two keys in one kind
    // make it unreadable. The corner is read apart from the stickers, so "topLeading" still holds
    // when no sticker can be read and the starters show. A missing corner falls back to
    // topTrailing and counts as a loss, so the stored value is kept aside.
    const StickerDecodeCase cases[] = {
        {"readable", (R"({"stickers":[)" + good + R"(],"corner":"bottomLeading"})").toUtf8(), {"JP", "fuji"},
         CollageCorner::bottomLeading, false},
        {"a kind of a newer version",
         (R"({"stickers":[)" + good + u',' + stickerRecord(R"({"sticker":{"_0":"x"}})") + R"(],"corner":"topLeading"})").toUtf8(),
         {"JP", "fuji"}, CollageCorner::topLeading, true},
        {"two keys in one kind",
         (R"({"stickers":[)" + good + u',' + stickerRecord(R"({"emoji":{"_0":"a"},"flag":{"_0":"b"}})") + R"(],"corner":"topLeading"})").toUtf8(),
         {"JP", "fuji"}, CollageCorner::topLeading, true},
        {"a sticker without tilt",
         (R"({"stickers":[)" + good + R"(,{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","kind":{"emoji":{"_0":"a"}},"x":1,"y":1}],"corner":"topLeading"})").toUtf8(),
         {"JP", "fuji"}, CollageCorner::topLeading, true},
        {"no corner", (R"({"stickers":[)" + good + R"(]})").toUtf8(), {"JP", "fuji"}, CollageCorner::topTrailing, true},
        {"ten stickers", (R"({"stickers":[)" + ten.join(u',') + R"(],"corner":"topLeading"})").toUtf8(),
         {"e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7"}, CollageCorner::topLeading, true},
        {"no sticker readable", (R"({"stickers":[)" + stickerRecord(R"({"sticker":{"_0":"x"}})") + R"(],"corner":"topLeading"})").toUtf8(),
         {}, CollageCorner::topLeading, true},
        {"not JSON", "{stickers", {}, CollageCorner::topTrailing, true},
        {"a list at the top", "[]", {}, CollageCorner::topTrailing, true},
    };
    for (const StickerDecodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        Defaults defaults{home.path(QStringLiteral("defaults.json"))};
        defaults.setData(HomeStickers::kKey, c.stored);
        HomeStickers store(defaults);
        // Only the payloads are compared, which is enough to recognise the starter collage without
        // depending on its ids.
        EXPECT_EQ(stickerPayloads(store.all()), c.shown.isEmpty() ? stickerPayloads(HomeStickers::starter()) : c.shown);
        EXPECT_EQ(store.corner(), c.corner);
        store.save();
        if (c.keptAside) {
            ASSERT_FALSE(store.keptAsideKey().isEmpty());
            // The value set aside must be the exact stored bytes, even when they were not JSON.
            EXPECT_EQ(defaults.data(store.keptAsideKey()), c.stored);
        } else {
            EXPECT_TRUE(store.keptAsideKey().isEmpty());
        }
        HomeStickers again(defaults);
        EXPECT_EQ(again.all(), store.all());
        EXPECT_EQ(again.corner(), store.corner());
    }
}

TEST(HomeStickersStore, WritesTheStoredFormat)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    HomeStickers store(defaults);
    store.setCorner(CollageCorner::topTrailing); // the current corner: nothing written
    EXPECT_FALSE(defaults.contains(HomeStickers::kKey));
    // A real change of corner writes the whole collage, starters included, which is why the first
    // stored sticker below is the JP flag.
    store.setCorner(CollageCorner::bottomLeading);
    const QJsonObject root = QJsonDocument::fromJson(*defaults.data(HomeStickers::kKey)).object();
    EXPECT_EQ(root.value(QLatin1String("corner")).toString(), QStringLiteral("bottomLeading"));
    const QJsonObject first = root.value(QLatin1String("stickers")).toArray().at(0).toObject();
    EXPECT_EQ(first.value(QLatin1String("kind")).toObject(),
              (QJsonObject{{QStringLiteral("flag"), QJsonObject{{QStringLiteral("_0"), QStringLiteral("JP")}}}}));
    EXPECT_EQ(first.value(QLatin1String("x")).toDouble(), 7);
    EXPECT_EQ(first.value(QLatin1String("tilt")).toDouble(), -9);
    const QString id = first.value(QLatin1String("id")).toString();
    // Equal to its own upper case form, so the id is stored in capitals.
    EXPECT_EQ(id, id.toUpper());
    EXPECT_FALSE(QUuid(id).isNull());
}

TEST(HomeStickersStore, SlotsAndOrder)
{
    // Adding lands on the first free slot; a sticker within less than a point blocks it.
    const QList<HomeSticker> starter = HomeStickers::starter();
    // The starters fill the first five slots, so this one takes the sixth, at (65, 144) with a
    // tilt of -12.
    const auto added = HomeStickers::adding(HomeSticker::Kind::emoji(QStringLiteral("a")), starter);
    ASSERT_TRUE(added);
    EXPECT_EQ(QPointF(added->last().x, added->last().y), QPointF(65, 144));
    EXPECT_EQ(added->last().tilt, -12);
    EXPECT_EQ(HomeStickers::adding(HomeSticker::Kind::emoji(QStringLiteral("a")), {})->last().x, 7);
    // Moving the third starter away frees its slot, and the next sticker fills that gap at x 31
    // instead of going on to the sixth slot.
    QList<HomeSticker> moved = HomeStickers::moving(starter.at(2).id, QPointF(60, 60), starter);
    EXPECT_EQ(HomeStickers::adding(HomeSticker::Kind::emoji(QStringLiteral("b")), moved)->last().x, 31);
    // The first slot is at x 7. A sticker 0.9 away from it in x still blocks it and sends the new
    // one on to x 84; in the next line a full point of distance leaves the slot free.
    EXPECT_EQ(HomeStickers::adding(HomeSticker::Kind::emoji(QStringLiteral("b")), {stickerAt(7.9, 5.5)})->last().x, 84);
    EXPECT_EQ(HomeStickers::adding(HomeSticker::Kind::emoji(QStringLiteral("b")), {stickerAt(8, 5)})->last().x, 7);

    // Full: nothing is added or put back.
    QList<HomeSticker> eight;
    // One sticker on each of the eight slots, so both the slots and the allowed count are used up.
    for (int i = 0; i < 8; ++i)
        eight << stickerAt(HomeStickers::kSlots[i].x, HomeStickers::kSlots[i].y, QString::number(i));
    EXPECT_FALSE(HomeStickers::adding(HomeSticker::Kind::emoji(QStringLiteral("c")), eight));
    // Unlike adding, which returns nothing when full, inserting hands back the list as it was.
    EXPECT_EQ(HomeStickers::inserting(stickerAt(0, 0), 0, eight), eight);

    // Moving clamps and puts on top; the tilt stays.
    const QList<HomeSticker> far = HomeStickers::moving(starter.at(0).id, QPointF(-50, 300), starter);
    EXPECT_EQ(far.last().id, starter.at(0).id);
    EXPECT_EQ(QPointF(far.last().x, far.last().y), QPointF(-12, 192));
    EXPECT_EQ(far.last().tilt, -9);

    // Raising and putting back.
    const QList<HomeSticker> three{stickerAt(0, 0, QStringLiteral("a")), stickerAt(0, 0, QStringLiteral("b")),
                                   stickerAt(0, 0, QStringLiteral("c"))};
    // Raising the sticker that is already on top changes nothing.
    EXPECT_EQ(HomeStickers::raising(three.last().id, three), three);
    EXPECT_EQ(stickerPayloads(HomeStickers::raising(three.first().id, three)), (QStringList{"b", "c", "a"}));
    const HomeSticker extra = stickerAt(0, 0, QStringLiteral("d"));
    // An index outside the list is brought to the nearest end: 99 appends and -1 puts the sticker
    // first.
    EXPECT_EQ(stickerPayloads(HomeStickers::inserting(extra, 99, three)), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(stickerPayloads(HomeStickers::inserting(extra, -1, three)), (QStringList{"d", "a", "b", "c"}));
    // A sticker whose id is already in the list is not put in twice, nor moved to the given index.
    EXPECT_EQ(HomeStickers::inserting(three.at(1), 0, three), three);

    // Origins of the four corners.
    const QSizeF page(1000, 700);
    EXPECT_EQ(HomeStickers::origin(CollageCorner::topTrailing, page), QPointF(784, 36));
    EXPECT_EQ(HomeStickers::origin(CollageCorner::topLeading, page), QPointF(36, 36));
    EXPECT_EQ(HomeStickers::origin(CollageCorner::bottomLeading, page), QPointF(36, 412));
    EXPECT_EQ(HomeStickers::origin(CollageCorner::bottomTrailing, page), QPointF(784, 376));
    EXPECT_EQ(HomeStickers::origin(CollageCorner::bottomLeading, QSizeF(1000, 280)).y(), 24);
    EXPECT_EQ(HomeStickers::origin(CollageCorner::bottomTrailing, QSizeF(1000, 280)).y(), 24);
}

TEST(HomeStickersStore, TakeOffAndChange)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    HomeStickers store(defaults);
    // An id that is not in the collage returns nothing and must not cause a write.
    EXPECT_FALSE(store.takeOff(QUuid::createUuid()));
    EXPECT_FALSE(defaults.contains(HomeStickers::kKey));
    const HomeSticker second = store.all().at(1);
    // Changing a sticker swaps its kind and keeps its id, place and position in the list. The
    // picture names follow the stickers present, so the name goes away once the sticker is taken
    // off.
    store.change(second.id, HomeSticker::Kind::picture(QStringLiteral("A.png")));
    EXPECT_EQ(store.pictureNames(), QSet<QString>{QStringLiteral("A.png")});
    EXPECT_EQ(store.all().at(1).x, second.x);
    const auto taken = store.takeOff(second.id);
    ASSERT_TRUE(taken);
    // The result pairs the sticker with its old index, just what inserting needs to put it back.
    EXPECT_EQ(taken->second, 1);
    EXPECT_TRUE(store.pictureNames().isEmpty());
    HomeStickers again(defaults);
    // Four and not five: had nothing been written, the new store would show the full starter
    // collage.
    EXPECT_EQ(again.all().size(), 4);
}

TEST(StampPath, Tokens)
{
    // A new number may start without a separator, at a minus sign or at a second decimal point:
    // "6.7.2" is 6.7 and 0.2. A lone minus sign and "1e" without digits give no token. Only the
    // small e starts an exponent here, so "+3E2" reads as 3 and 2.
    const std::pair<const char *, const char *> rows[] = {
        {"M12 3l2.6 5.6 6 .7-4.5", "M 12 3 l 2.6 5.6 6 0.7 -4.5"},
        {"1e-3", "0.001"},
        {"6.7.2", "6.7 0.2"},
        {"- 1e 5,+3E2", "5 3 2"},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(stampTokensText(QLatin1String(text)), QLatin1String(expected)) << text;
}

TEST(StampPath, Paths)
{
    using P = QPointF;
    struct StampPathCase {
        const char *text;
        QList<QPointF> points;
    };
    // Extra pairs after M or m are lines, and in the relative form they add up: (1, 1) plus (2, 2)
    // is (3, 3). A command short of numbers draws nothing, and neither do numbers after Z. An arc
    // with a zero radius becomes a line. After a curve, s mirrors the last control point about the
    // current point, so (5, 5) about (5, 0) gives (5, -5); after a line it uses the current point
    // itself.
    const StampPathCase cases[] = {
        {"M0 0 10 0 10 10", {P(0, 0), P(10, 0), P(10, 10)}},
        {"m1 1 2 2", {P(1, 1), P(3, 3)}},
        {"M0 0L10", {P(0, 0)}},
        {"M0 0L10 0Z5 5", {P(0, 0), P(10, 0), P(0, 0)}},
        {"M2 2a0 5 0 0 1 10 0", {P(2, 2), P(12, 2)}},
        {"M0 0l5 0s5 5 10 0", {P(0, 0), P(5, 0), P(5, 0), P(10, 5), P(15, 0)}},
        {"M0 0c0 5 5 5 5 0s5 -5 10 0", {P(0, 0), P(0, 5), P(5, 5), P(5, 0), P(5, -5), P(10, -5), P(15, 0)}},
        {"M2 2h3v4H1V0", {P(2, 2), P(5, 2), P(5, 6), P(1, 6), P(1, 0)}},
    };
    for (const StampPathCase &c : cases)
        EXPECT_EQ(stampPathPoints(StampPath::path(QLatin1String(c.text))), c.points) << c.text;

    // A half circle about (5, 0) in two pieces, whatever the rotation of a circle.
    for (const char *text : {"M0 0A5 5 0 0 1 10 0", "M0 0A5 5 45 0 1 10 0"}) {
        const QPainterPath half = StampPath::path(QLatin1String(text));
        // Seven elements are one move plus two curves of three points each.
        ASSERT_EQ(half.elementCount(), 7) << text;
        EXPECT_NEAR(half.elementAt(6).x, 10, 1e-9);
        EXPECT_NEAR(half.elementAt(6).y, 0, 1e-9);
        // Element 3 is the end of the first curve, the middle of the arc. It lies one radius from
        // the centre (5, 0); only the distance is checked, not the side.
        EXPECT_NEAR(half.elementAt(3).x, 5, 1e-9);
        EXPECT_NEAR(std::abs(half.elementAt(3).y), 5, 1e-9);
    }
    // The angle is signed and runs from the first vector to the second, so swapping them flips the
    // sign. Arcs need this to sweep the right way.
    EXPECT_NEAR(StampPath::angle(QPointF(1, 0), QPointF(0, 1)), M_PI / 2, 1e-12);
    EXPECT_NEAR(StampPath::angle(QPointF(0, 1), QPointF(1, 0)), -M_PI / 2, 1e-12);
}

// Every stamp of the table draws inside its 24-point box, and ids are unique.
TEST(StickerCatalog, StampsAndPacks)
{
    QSet<QString> ids;
    ASSERT_EQ(StickerStamp::all().size(), 23);
    for (const StickerStamp &stamp : StickerStamp::all()) {
        SCOPED_TRACE(stamp.id.toStdString());
        EXPECT_FALSE(ids.contains(stamp.id));
        ids.insert(stamp.id);
        const QRectF box = StampPath::path(stamp.path).boundingRect();
        // Guards against a path that broke off early and left only a line or a speck.
        EXPECT_GT(box.width() * box.height(), 20);
        // Half a point of slack on each side, so a shape may reach from -0.5 to 24.5.
        EXPECT_TRUE(QRectF(0, 0, 24, 24).adjusted(-0.5, -0.5, 0.5, 0.5).contains(box));
    }
    EXPECT_FALSE(StickerStamp::named(QStringLiteral("nope")));
    const QList<StickerPack> packs = StickerPack::all();
    QStringList packIds;
    int items = 0;
    for (const StickerPack &pack : packs) {
        packIds << pack.id;
        items += pack.items.size();
    }
    EXPECT_EQ(packIds, (QStringList{"jp", "cn", "us", "in", "eu", "fest", "day"}));
    EXPECT_EQ(items, 94);

    // The pack that matches the region moves to the front and the others keep their order, so DE
    // brings "eu" forward. Case does not matter. BR has no pack here and gives the same order as
    // no region.
    const std::pair<std::optional<QString>, QStringList> orders[] = {
        {QStringLiteral("JP"), {"jp", "cn", "us", "in", "eu", "fest", "day"}},
        {QStringLiteral("jp"), {"jp", "cn", "us", "in", "eu", "fest", "day"}},
        {QStringLiteral("DE"), {"eu", "jp", "cn", "us", "in", "fest", "day"}},
        {QStringLiteral("IN"), {"in", "jp", "cn", "us", "eu", "fest", "day"}},
        {QStringLiteral("BR"), {"jp", "cn", "us", "in", "eu", "fest", "day"}},
        {std::nullopt, {"jp", "cn", "us", "in", "eu", "fest", "day"}},
    };
    for (const auto &[region, expected] : orders) {
        const StickerPack::Ordered ordered = StickerPack::ordered(region);
        QStringList got;
        for (const StickerPack &pack : ordered.packs)
            got << pack.id;
        EXPECT_EQ(got, expected) << region.value_or(QStringLiteral("none")).toStdString();
        // For JP the order equals the default, since "jp" is first anyway, so this flag is the
        // only sign that the region matched. BR is the one region in the table without a match.
        EXPECT_EQ(ordered.regionalFirst, region && *region != QLatin1String("BR"));
    }
    // Each letter becomes its regional indicator symbol, counted from A at U+1F1E6: G is six
    // further, U+1F1EC, and B one further, U+1F1E7. Small letters work too.
    EXPECT_EQ(StickerPack::flagEmoji(QStringLiteral("gb")), QString::fromUcs4(U"\U0001F1EC\U0001F1E7"));
    EXPECT_EQ(StickerPack::flagEmoji(QStringLiteral("JP")), QString::fromUcs4(U"\U0001F1EF\U0001F1F5"));
    EXPECT_EQ(StickerPack::regionCodes().size(), 258);
}

TEST(StickerCatalog, Search)
{
    // A default QLocale copies the current default, which is put back at the end so that later
    // tests in the process are not affected.
    const QLocale before;
    setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList flags{QStringLiteral("JP"), QStringLiteral("DE"), QStringLiteral("US")};
    // The flags come from a fixed list and not from flagCodes, whose answer depends on the
    // installed fonts.
    auto kinds = [&](const QString &query) { return StickerPack::search(query, flags); };
    const HomeSticker::Kind blossom = HomeSticker::Kind::emoji(QString::fromUcs4(U"\U0001F338"));
    const HomeSticker::Kind sakura = HomeSticker::Kind::stamp(QStringLiteral("sakura"));
    // Blanks around the word and its case are ignored, and the Japanese word finds the same emoji
    // and stamp as the English one.
    for (const char *query : {"  Sakura ", "さくら"}) {
        const QList<HomeSticker::Kind> found = kinds(QString::fromUtf8(query));
        EXPECT_TRUE(found.contains(blossom)) << query;
        EXPECT_TRUE(found.contains(sakura)) << query;
    }
    const QList<HomeSticker::Kind> japan = kinds(QStringLiteral("japan"));
    // Flags are a type of their own and are not part of this count; the JP flag is checked
    // separately below.
    EXPECT_EQ(std::count_if(japan.cbegin(), japan.cend(), [](const HomeSticker::Kind &k) { return k.type == HomeSticker::Type::emoji; }), 16);
    EXPECT_TRUE(japan.contains(HomeSticker::Kind::stamp(QStringLiteral("fuji"))));
    EXPECT_TRUE(japan.contains(HomeSticker::Kind::stamp(QStringLiteral("torii"))));
    EXPECT_TRUE(japan.contains(HomeSticker::Kind::flag(QStringLiteral("JP"))));
    // The region's name in Japanese and Chinese finds its flag.
    EXPECT_TRUE(kinds(QString::fromUtf8("日本")).contains(HomeSticker::Kind::flag(QStringLiteral("JP"))));
    EXPECT_TRUE(kinds(QString::fromUtf8("德国")).contains(HomeSticker::Kind::flag(QStringLiteral("DE"))));
    const QList<HomeSticker::Kind> usa = kinds(QStringLiteral("usa"));
    EXPECT_EQ(std::count_if(usa.cbegin(), usa.cend(), [](const HomeSticker::Kind &k) { return k.type == HomeSticker::Type::emoji; }), 14);
    EXPECT_TRUE(usa.contains(HomeSticker::Kind::stamp(QStringLiteral("torch"))));
    EXPECT_TRUE(usa.contains(HomeSticker::Kind::stamp(QStringLiteral("stripes"))));
    const HomeSticker::Kind pinata = HomeSticker::Kind::emoji(QString::fromUcs4(U"\U0001FA85"));
    // The whole result is compared, so the three spellings must find this emoji and nothing else.
    // The tilde and the case make no difference.
    for (const char *query : {"pinata", "piñata", "PIÑATA"})
        EXPECT_EQ(kinds(QString::fromUtf8(query)), QList<HomeSticker::Kind>{pinata}) << query;
    // A query of blanks finds nothing, rather than matching everything.
    EXPECT_TRUE(kinds(QStringLiteral("   ")).isEmpty());
    // The checks above are EXPECT, which do not leave the test when they fail, so this line is
    // still reached.
    setDefaultLocaleWhileIdle(before);
}

// With the colour emoji font installed, the flags it draws are offered, all of them regions.
TEST(StickerCatalog, FlagsTheFontDraws)
{
    // The codes depend on what the font can draw, so without it the test is skipped, not failed.
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
        GTEST_SKIP() << "the colour emoji font is not installed";
    const QStringList codes = StickerPack::flagCodes();
    EXPECT_TRUE(codes.contains(QStringLiteral("JP")));
    EXPECT_TRUE(codes.contains(QStringLiteral("DE")));
    const QStringList regions = StickerPack::regionCodes();
    // Checked in one direction only: the font may lack flags for some regions, but must not offer
    // a code that is no region.
    for (const QString &code : codes)
        EXPECT_TRUE(regions.contains(code)) << code.toStdString();
}
