/*
 * Checks how items from a phone are classified, dated, grouped by day, given free names,
 * remembered once copied, and sent to a folder or workspace. Most tests feed hand-made values to
 * the functions: fixed dates, a settings file in a temporary directory, movie files built byte by
 * byte. Items pass through recent() before days() groups them, and ids, names and trimming are
 * checked with clashing input. The copy target test works on the shared Defaults and Workspaces
 * under a TempHome, so its steps depend on order: one workspace is archived before stored targets
 * are read, and another is removed at the end.
 */
#include "support/TempHome.h"

#include "platform/Defaults.h"
#include "tools/phone/PhoneCopyTarget.h"
#include "tools/phone/PhoneLibrary.h"
#include "tools/phone/PhoneMemory.h"
#include "workspaces/Workspaces.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Without an explicit id the name doubles as the id, so two items of one name then count as the
// same item. Tests that need equal names on distinct items pass ids.
PhoneItem libraryItem(const QString &name, const QDateTime &date, const QString &id = {})
{
    PhoneItem item;
    item.id = id.isEmpty() ? name : id;
    item.name = name;
    item.date = date;
    return item;
}

}

TEST(PhoneLibrary, KindsLengthsAndDates)
{
    struct KindCase {
        const char *name;
        const char *type;
        std::optional<PhoneItem::Kind> kind;
    };
    // The type, where it is known, outranks the extension: IMG_3.jpg with public.png is a
    // screenshot, and odd.xyz is a photo through public.image alone. With an empty type the
    // extension decides, in any case of letters. An item that neither identifies has no kind.
    const KindCase kinds[] = {
        {"clip.MOV", "", PhoneItem::Kind::video},
        {"IMG_1.PNG", "", PhoneItem::Kind::screenshot},
        {"IMG_2.HEIC", "", PhoneItem::Kind::photo},
        {"notes.txt", "public.text", std::nullopt},
        {"odd.xyz", "public.image", PhoneItem::Kind::photo},
        {"IMG_3.jpg", "public.png", PhoneItem::Kind::screenshot},
        {"thing", "com.apple.quicktime-movie", PhoneItem::Kind::video},
        {"noext", "", std::nullopt},
    };
    for (const KindCase &c : kinds)
        EXPECT_EQ(PhoneLibrary::kind(QString::fromUtf8(c.name), QString::fromUtf8(c.type)), c.kind) << c.name;

    struct LengthCase {
        std::optional<double> seconds;
        std::optional<QString> text;
    };
    // Lengths are rounded to whole seconds before they are split: 59.5 becomes 60 and shows 1:00,
    // while 3599.4 becomes 3599 and stays 59:59. A length that rounds to 0 has no text, nor has an
    // absurdly long one. Hours appear from 3600 on, and the minutes are then padded to two digits.
    const LengthCase lengths[] = {
        {std::nullopt, std::nullopt}, {0.4, std::nullopt}, {7, QStringLiteral("0:07")}, {59.5, QStringLiteral("1:00")},
        {765, QStringLiteral("12:45")}, {3599.4, QStringLiteral("59:59")}, {3600, QStringLiteral("1:00:00")},
        {3723, QStringLiteral("1:02:03")}, {1e9, std::nullopt},
    };
    for (const LengthCase &c : lengths) {
        PhoneItem item;
        item.length = c.seconds;
        EXPECT_EQ(item.lengthText(), c.text) << c.seconds.value_or(-1);
    }

    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    // Candidates are tried in order and the first usable one wins. A date three days ahead is
    // passed over for the next candidate.
    EXPECT_EQ(PhoneLibrary::takenDate({now.addDays(3), now.addDays(-1)}, now), now.addDays(-1));
    // 172'800 seconds is exactly two days ahead and is still accepted, so a phone clock running
    // somewhat ahead does not lose its date.
    EXPECT_EQ(PhoneLibrary::takenDate({std::nullopt, now.addSecs(172'800)}, now), now.addSecs(172'800));
    // A missing date and an invalid one are both skipped, and with none left the result is
    // distantPast() rather than an invalid date.
    EXPECT_EQ(PhoneLibrary::takenDate({std::nullopt, QDateTime()}, now), PhoneLibrary::distantPast());
}

TEST(PhoneLibrary, SpansDaysAndIds)
{
    // One minute past midnight, so that an item two minutes old already belongs to the day before.
    // Grouping must go by calendar day, not by elapsed hours.
    const QDateTime now = QDateTime(QDate(2026, 6, 10), QTime(0, 1));
    const QList<PhoneItem> items{libraryItem(QStringLiteral("IMG_0101.HEIC"), now.addDays(-29)),
                                 libraryItem(QStringLiteral("IMG_0102.HEIC"), now.addDays(-29)),
                                 libraryItem(QStringLiteral("old.HEIC"), now.addDays(-31)),
                                 libraryItem(QStringLiteral("late.HEIC"), now.addSecs(-120)),
                                 libraryItem(QStringLiteral("lastyear.HEIC"), now.addYears(-1))};
    // Keeps the items 29 days old and the late one, and drops those of 31 days and a year ago. The
    // result is newest first, and of two items with the same date IMG_0102 comes before IMG_0101,
    // so ties do not keep the order of the input.
    const QList<PhoneItem> month = PhoneLibrary::recent(items, PhoneLibrary::Span::month, now);
    ASSERT_EQ(month.size(), 3);
    EXPECT_EQ(month.at(0).name, QStringLiteral("late.HEIC"));
    EXPECT_EQ(month.at(1).name, QStringLiteral("IMG_0102.HEIC"));
    EXPECT_EQ(PhoneLibrary::recent(items, PhoneLibrary::Span::everything, now).size(), 5);

    // Five items fall on four days: 9 June, 12 May with two items, 10 May, and 10 June 2025. A
    // title carries the year when it differs from the year of now.
    const QList<PhoneLibrary::Day> days = PhoneLibrary::days(PhoneLibrary::recent(items, PhoneLibrary::Span::everything, now), now);
    ASSERT_EQ(days.size(), 4);
    EXPECT_EQ(days.at(0).title, QStringLiteral("Yesterday")); // 23:59 yesterday, seen at 00:01
    EXPECT_EQ(days.at(1).items.size(), 2);
    EXPECT_FALSE(days.at(1).title.contains(u"2026"));
    EXPECT_TRUE(days.at(3).title.contains(u"2025"));

    QTemporaryDir dir;
    Defaults defaults(dir.filePath(QStringLiteral("d.json")));
    // A stored span counts when it is a number the code knows: 0 or 90. An unknown number such as
    // 7, a missing value, and the text "90" all fall back to a month.
    const std::pair<QVariant, PhoneLibrary::Span> spans[] = {
        {QVariant(), PhoneLibrary::Span::month}, {qint64(0), PhoneLibrary::Span::everything},
        {qint64(90), PhoneLibrary::Span::quarter}, {qint64(7), PhoneLibrary::Span::month},
        {QStringLiteral("90"), PhoneLibrary::Span::month}};
    for (const auto &[stored, span] : spans) {
        defaults.setValue(QLatin1String(PhoneLibrary::kSpanKey), stored);
        EXPECT_EQ(PhoneLibrary::storedSpan(defaults), span) << stored.toString().toStdString();
    }

    // itemID() adds each id it hands out to this set, so the same set must go through all calls
    // for one listing. Without it, two items alike in name, date and size would get the same id.
    QSet<QString> used;
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    EXPECT_EQ(PhoneLibrary::itemID(QStringLiteral("A.JPG"), date, 10, used), QStringLiteral("A.JPG|1700000000|10"));
    EXPECT_EQ(PhoneLibrary::itemID(QStringLiteral("A.JPG"), date, 10, used), QStringLiteral("A.JPG|1700000000|10|2"));
    EXPECT_EQ(PhoneLibrary::itemID(QStringLiteral("A.JPG"), date, 10, used), QStringLiteral("A.JPG|1700000000|10|3"));
    // Half a second before the epoch gives 0, as the fraction is dropped towards zero; rounding
    // down would give -1 and a different id.
    EXPECT_EQ(PhoneLibrary::itemID(QStringLiteral("B"), QDateTime::fromMSecsSinceEpoch(-500, Qt::UTC), 1, used),
              QStringLiteral("B|0|1"));
    // The id has 16 characters even for a name of one letter, so its length does not follow the
    // input.
    EXPECT_EQ(PhoneLibrary::phoneID(QStringLiteral("X")).size(), 16);
    EXPECT_NE(PhoneLibrary::phoneID(QStringLiteral("X")), PhoneLibrary::phoneID(QStringLiteral("Y")));
}

TEST(PhoneLibrary, PlansFreeNamesInAnyCase)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Six items that give four copies: the third repeats id 1 and is dropped without being
    // counted, and id 3 is counted as skipped. Ids 4 and 5 share a name but are separate items, so
    // both are copied.
    const QList<PhoneItem> items{libraryItem(QStringLiteral("IMG_0001.JPG"), now, QStringLiteral("1")),
                                 libraryItem(QStringLiteral("img_0001.jpg"), now, QStringLiteral("2")),
                                 libraryItem(QStringLiteral("IMG_0001.JPG"), now, QStringLiteral("1")),
                                 libraryItem(QStringLiteral("done.JPG"), now, QStringLiteral("3")),
                                 libraryItem(QStringLiteral("Holiday"), now, QStringLiteral("4")),
                                 libraryItem(QStringLiteral("Holiday"), now, QStringLiteral("5"))};
    // Takes the ids already copied, then the names already in the folder. Names are compared
    // without regard to case, and planned names count as taken too: IMG_0001.JPG meets
    // IMG_0001.jpg and gets 2, then img_0001.jpg finds both the plain name and 2 in use and gets
    // 3. The number goes before the extension, and each name keeps its own case.
    const PhoneLibrary::Plan plan =
        PhoneLibrary::plan(items, {QStringLiteral("3")}, {QStringLiteral("IMG_0001.jpg"), QStringLiteral("holiday")});
    EXPECT_EQ(plan.skipped, 1);
    QStringList names;
    for (const PhoneLibrary::Copy &copy : plan.copies)
        names << copy.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("IMG_0001 2.JPG"), QStringLiteral("img_0001 3.jpg"),
                                  QStringLiteral("Holiday 2"), QStringLiteral("Holiday 3")}));
    EXPECT_EQ(PhoneLibrary::phoneLine(QStringLiteral("iPhone"), std::nullopt), QStringLiteral("iPhone · Connected by cable"));
    EXPECT_EQ(PhoneLibrary::phoneLine(QStringLiteral("iPhone"), 87), QStringLiteral("iPhone · Connected by cable · 87% battery"));
}

TEST(PhoneMemory, RemembersPerPhoneKeepsDamagedNeighboursAndTrims)
{
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(QStringLiteral("d.json")));
    PhoneMemory memory(defaults);
    EXPECT_TRUE(memory.copied(QStringLiteral("a")).isEmpty());

    // Another phone's damaged record stays as it was; a third phone's pairs stay readable.
    const QByteArray stored = R"({"broken":{"copied":[1,2]},"c":{"copied":{"x":"/p/x"}}})";
    defaults.setData(QLatin1String(PhoneMemory::kKey), stored);
    memory.remember({{QStringLiteral("i1"), QStringLiteral("/one")}}, QStringLiteral("a"));
    // Remembering an id again replaces its path, so the latest copy is the one found.
    memory.remember({{QStringLiteral("i1"), QStringLiteral("/two")}}, QStringLiteral("a"));
    EXPECT_EQ(memory.copied(QStringLiteral("a")).value(QStringLiteral("i1")), QStringLiteral("/two"));
    EXPECT_EQ(memory.copied(QStringLiteral("c")).value(QStringLiteral("x")), QStringLiteral("/p/x"));
    // Reads the raw JSON, since this checks that saving phone "a" twice wrote the record of
    // "broken" back untouched, with its array where an object of pairs belongs.
    const QJsonObject all = QJsonDocument::fromJson(*defaults.data(QLatin1String(PhoneMemory::kKey))).object();
    EXPECT_EQ(all.value(QLatin1String("broken")).toObject().value(QLatin1String("copied")).toArray().size(), 2);

    QHash<QString, QString> many;
    // Makes ids m01000 to m05998. Equal width makes text order match number order, which matters
    // because a QHash has no order and the lowest ids are the ones dropped as oldest.
    for (int i = 0; i < 4999; ++i)
        many.insert(QStringLiteral("m%1").arg(i + 1000, 5, 10, QChar(u'0')), QStringLiteral("/x"));
    memory.remember(many, QStringLiteral("b"));
    // Three new copies with the lowest ids of all: they stay; the oldest of the rest go.
    memory.remember({{QStringLiteral("a0"), QStringLiteral("/n")}, {QStringLiteral("a1"), QStringLiteral("/n")},
                     {QStringLiteral("a2"), QStringLiteral("/n")}},
                    QStringLiteral("b"));
    // 4999 pairs and 3 new ones make 5002. Two must go to reach a limit of 5000: m01000 and
    // m01001. The ids starting with "a" sort before them, so trimming by id alone would have
    // thrown away the new copies instead.
    const QHash<QString, QString> kept = memory.copied(QStringLiteral("b"));
    EXPECT_EQ(kept.size(), PhoneMemory::kLimit);
    EXPECT_TRUE(kept.contains(QStringLiteral("a0")) && kept.contains(QStringLiteral("a2")));
    EXPECT_FALSE(kept.contains(QStringLiteral("m01000")));
    EXPECT_FALSE(kept.contains(QStringLiteral("m01001")));
    EXPECT_TRUE(kept.contains(QStringLiteral("m01002")));
}

namespace {
// Builds one box: a 4-byte big-endian size, a 4-letter type, then the body. The size counts its
// own 8-byte header, so an empty body gives 8. Passing declared writes a false size while the real
// bytes stay the same, which is how the damaged cases are made.
QByteArray movieBox(const char *type, const QByteArray &body, std::optional<quint32> declared = {})
{
    QByteArray size(4, '\0');
    qToBigEndian<quint32>(declared.value_or(quint32(8 + body.size())), size.data());
    return size + QByteArray(type, 4) + body;
}

// Builds an mvhd box, zero except for the version, scale and duration. Version 1 stores its two
// leading times in 8 bytes each instead of 4, which moves the scale from offset 12 to 20, and it
// has an 8-byte duration at 24. Version 0 keeps the low 32 bits of the duration at 16.
QByteArray movieHeader(int version, quint32 scale, quint64 duration)
{
    QByteArray body(version == 1 ? 108 : 96, '\0');
    body[0] = char(version);
    if (version == 1) {
        qToBigEndian<quint32>(scale, body.data() + 20);
        qToBigEndian<quint64>(duration, body.data() + 24);
    } else {
        qToBigEndian<quint32>(scale, body.data() + 12);
        qToBigEndian<quint32>(quint32(duration), body.data() + 16);
    }
    return movieBox("mvhd", body);
}
} // namespace

TEST(PhoneLibrary, MovieLengthFromTheMovieHeader)
{
    const QByteArray ftyp = movieBox("ftyp", "qt  \0\0\0\0qt  ");
    // Far larger than the bytes a lookup may ask for, so reading through the media instead of
    // stepping over it would fail the test.
    const QByteArray media = movieBox("mdat", QByteArray(50'000, 'm'));
    // A 64-bit sized media box: size field 1, then the size.
    QByteArray large = QByteArray("\0\0\0\1mdat", 8) + QByteArray(8, '\0') + QByteArray(1000, 'm');
    // The 64-bit size also counts the whole box: 16 bytes of header and 1000 of media give 1016.
    // It can be written only once the box is complete.
    qToBigEndian<quint64>(quint64(large.size()), large.data() + 8);
    QByteArray huge = QByteArray("\0\0\0\1mdat", 8) + QByteArray(8, '\0');
    // The largest signed 64-bit value. The box starts after ftyp, so adding this size to its
    // offset would overflow unless the size is compared with the bytes that remain.
    qToBigEndian<quint64>(~quint64(0) / 2, huge.data() + 8);
    struct Case {
        const char *what;
        QByteArray file;
        std::optional<double> length;
    };
    // The length is duration divided by scale: 45'000 / 600 is 75 seconds. Boxes before the
    // header, in the file or inside moov, are stepped over by size, so a size of 4, less than its
    // own header, ends the search. A moov declared as 20 bytes has 12 left for children, too few
    // for the 104-byte mvhd, even though the file holds it. The file cut to 40 bytes is shorter
    // than the 112 its moov declares. A duration of all ones means unknown.
    const Case cases[] = {
        {"header first", ftyp + movieBox("moov", movieHeader(0, 600, 45'000)) + media, 75.0},
        {"header after the media", ftyp + media + movieBox("moov", movieBox("trak", "x") + movieHeader(0, 1000, 2'500)), 2.5},
        {"version 1", ftyp + movieBox("moov", movieHeader(1, 90'000, 90'000ULL * 4000)), 4000.0},
        {"64-bit box size", ftyp + large + movieBox("moov", movieHeader(0, 10, 30)), 3.0},
        {"no movie box", ftyp + media, std::nullopt},
        {"scale 0", ftyp + movieBox("moov", movieHeader(0, 0, 30)), std::nullopt},
        {"unknown duration", ftyp + movieBox("moov", movieHeader(0, 600, 0xFFFFFFFFu)), std::nullopt},
        {"box size below its header", ftyp + movieBox("mdat", "xxxx", 4) + movieBox("moov", movieHeader(0, 1, 1)),
         std::nullopt},
        {"box size past the file", ftyp + movieBox("mdat", "xxxx", 1'000'000) + movieBox("moov", movieHeader(0, 1, 1)),
         std::nullopt},
        {"huge 64-bit size", ftyp + huge + movieBox("moov", movieHeader(0, 1, 1)), std::nullopt},
        {"header past its parent", ftyp + movieBox("moov", movieHeader(0, 600, 600), 20) + media, std::nullopt},
        {"cut short", QByteArray(ftyp + movieBox("moov", movieHeader(0, 600, 600))).left(40), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const Case &c : cases) {
        qint64 asked = 0;
        // Stands in for reading from the phone. It counts the bytes asked for, not those returned,
        // and a read that crosses the end comes back short because mid() clips it, so the caller
        // must check what it gets.
        const PhoneLibrary::ReadAt readAt = [&](qint64 offset, qint64 count) -> std::optional<QByteArray> {
            asked += count;
            if (offset < 0 || offset > c.file.size())
                return std::nullopt;
            return c.file.mid(offset, count);
        };
        EXPECT_EQ(PhoneLibrary::movieLength(c.file.size(), readAt), c.length) << c.what;
        EXPECT_LT(asked, 200) << c.what; // headers only, never the media
    }
    // Endless tiny boxes are not walked for ever.
    const QByteArray many = movieBox("free", {}).repeated(10'000) + movieBox("moov", movieHeader(0, 1, 1));
    int reads = 0;
    EXPECT_EQ(PhoneLibrary::movieLength(many.size(), [&](qint64 offset, qint64 count) -> std::optional<QByteArray> {
                  ++reads;
                  return many.mid(offset, count);
              }),
              std::nullopt);
    EXPECT_LE(reads, 300);
}

// The remembered copy target falls back to Pictures whenever what it names is not there
// to take copies, and a workspace sends its copies to its first folder, else Pictures.
TEST(PhoneCopyTarget, StoredFormsFallBackToPicturesAndWorkspacesFindTheirFolder)
{
    TempHome home;
    Workspaces &workspaces = Workspaces::shared();
    const QString pictures = home.path(QStringLiteral("Pictures"));
    const QString trip = home.folder(QStringLiteral("Trip"));
    const QString file = home.file(QStringLiteral("notes.txt"), "x");
    const QUuid withFolder = *workspaces.create(QStringLiteral("Trip"), {}, 0x6B56DC, {QUrl::fromLocalFile(trip)});
    const QUuid bare = *workspaces.create(QStringLiteral("Taxes"), {}, 0x2F6FDB);
    const QUuid archived = *workspaces.create(QStringLiteral("Old"), {}, 0x2F6FDB);
    ASSERT_TRUE(workspaces.archive(archived, QDateTime::currentDateTime()));
    // The stored form is the kind, a colon, and the id in capitals without braces; QUuid writes
    // lower case by itself.
    const auto text = [](const QUuid &id) -> QString { return QStringLiteral("workspace:") + id.toString(QUuid::WithoutBraces).toUpper(); };
    struct Case {
        const char *what;
        std::optional<QString> stored;
        PhoneCopyTarget expected;
    };
    // A folder must exist and be a folder; it is then kept exactly as written, trailing slash
    // included. A workspace must exist and not be archived. In "workspace:folder:" the first word
    // sets the kind, and the rest fails as an id instead of being tried as a folder.
    const QList<Case> cases{
        {"nothing stored", std::nullopt, PhoneCopyTarget::ofFolder(pictures)},
        {"a folder, kept as written", QStringLiteral("folder:") + trip + QStringLiteral("/"), PhoneCopyTarget::ofFolder(trip + QStringLiteral("/"))},
        {"a folder that is a file now", QStringLiteral("folder:") + file, PhoneCopyTarget::ofFolder(pictures)},
        {"a folder that is gone", QStringLiteral("folder:") + home.path(QStringLiteral("Gone")), PhoneCopyTarget::ofFolder(pictures)},
        {"a workspace", text(bare), PhoneCopyTarget::ofWorkspace(bare)},
        {"an archived workspace", text(archived), PhoneCopyTarget::ofFolder(pictures)},
        {"a workspace never made", text(QUuid::createUuid()), PhoneCopyTarget::ofFolder(pictures)},
        {"not an id", QStringLiteral("workspace:folder:") + trip, PhoneCopyTarget::ofFolder(pictures)},
        {"a bare path, no kind", trip, PhoneCopyTarget::ofFolder(pictures)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The store() at the end of each round leaves a value behind, so a case with nothing
        // stored has to remove the key rather than rely on it being absent.
        if (c.stored)
            Defaults::shared().setText(QStringLiteral("iPhoneCopyTarget"), *c.stored);
        else
            Defaults::shared().remove(QStringLiteral("iPhoneCopyTarget"));
        const PhoneCopyTarget got = PhoneCopyTarget::stored(Defaults::shared(), workspaces);
        EXPECT_EQ(got, c.expected);
        // What is stored again reads back the same.
        got.store(Defaults::shared());
        // Holds after a fallback as well: storing the result replaces the unusable text with the
        // Pictures folder, which then reads back as itself.
        EXPECT_EQ(PhoneCopyTarget::stored(Defaults::shared(), workspaces), got);
    }

    // Where copies go, and whether they join the workspace as files.
    EXPECT_EQ(PhoneCopyTarget::ofWorkspace(withFolder).destination(workspaces), trip);
    // The two answers go together: copies sent to the workspace's own folder are not added as
    // files, while those that land in Pictures are, as nothing else would tie them to the
    // workspace.
    EXPECT_FALSE(PhoneCopyTarget::ofWorkspace(withFolder).addsFiles(workspaces));
    EXPECT_EQ(PhoneCopyTarget::ofWorkspace(bare).destination(workspaces), pictures);
    EXPECT_TRUE(PhoneCopyTarget::ofWorkspace(bare).addsFiles(workspaces));
    EXPECT_EQ(PhoneCopyTarget::ofWorkspace(bare).title(workspaces), QStringLiteral("Taxes"));
    // An archived workspace already chosen keeps its name and folder.
    EXPECT_EQ(PhoneCopyTarget::ofWorkspace(archived).title(workspaces), QStringLiteral("Old"));
    // Pictures here because this workspace was made without a folder. Being archived matters to
    // stored(), not to a target already held.
    EXPECT_EQ(PhoneCopyTarget::ofWorkspace(archived).destination(workspaces), pictures);
    ASSERT_TRUE(workspaces.remove(bare));
    // A target keeps the id and looks the workspace up at each call, so removal shows at once. A
    // removed workspace has no destination at all, unlike one without a folder, which gets
    // Pictures, so callers must handle the empty result.
    EXPECT_EQ(PhoneCopyTarget::ofWorkspace(bare).destination(workspaces), std::nullopt);
    EXPECT_TRUE(PhoneCopyTarget::ofWorkspace(bare).title(workspaces).isEmpty());
    // A folder target takes its title from the last part of its path.
    EXPECT_EQ(PhoneCopyTarget::ofFolder(trip).title(workspaces), QStringLiteral("Trip"));
}
