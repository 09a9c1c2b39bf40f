// Every structured store of the settings against values it cannot read whole: whatever was
// stored is, after one change and its save, either still in the store or in a kept-aside
// key that no later save overwrites.
#include "bookmarks/Bookmarks.h"
#include "browser/panes/SavedLayouts.h"
#include "browser/sidebar/SavedFolders.h"
#include "platform/Defaults.h"
#include "platform/DefaultsRecords.h"
#include "workspaces/Workspaces.h"

#include "TempHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the table needs of one store.
struct StoreKind {
    // Becomes part of the test's name at the end of the suite's setup, where GoogleTest accepts
    // only letters, digits and underscores.
    const char *name;
    QString key;
    // A valid stored value holding two records; `%1` is where a long text goes, `%2` where
    // members of a newer version go (", "futureField": …" or nothing).
    QString pattern;
    // The stores share no interface here but QObject. The other functions of an entry cast back
    // without a check, so they may be given only an object that this same entry made.
    std::function<std::unique_ptr<QObject>(Defaults &, TempHome &)> make;
    std::function<void(QObject &, TempHome &)> change; // one change of the user's, saved
    std::function<int(QObject &)> count;
    std::function<qsizetype(QObject &)> longestText;   // of what views lay out
    std::function<QString(QObject &)> keptAsideKey;
};

// Starts with a comma because it goes after the last member of an object. The word futureField
// occurs once in it, so counting that word counts the places where it was put.
const QString kFuture = QStringLiteral(R"(, "futureField": {"x": [1, 2, 3]})");

const QList<StoreKind> &stores()
{
    // Built once and kept, because store() hands out references into it. An entry's position is
    // the test parameter, so a fifth entry also needs a wider Range at the instantiation.
    static const QList<StoreKind> list = {
        {"workspaces", QString::fromLatin1(Workspaces::kKey),
         QStringLiteral(R"([{"id": "00000001-0000-4000-8000-000000000001", "name": "Alpha", "colour": 1,
              "description": "%1", "folders": [{"id": "00000002-0000-4000-8000-000000000002", "path": "/srv/a"%2}],
              "files": [], "pins": []%2},
             {"id": "00000003-0000-4000-8000-000000000003", "name": "Beta", "colour": 2, "folders": []%2}])"),
         [](Defaults &d, TempHome &home) -> std::unique_ptr<QObject> {
             // The trash lies in the temporary home and the list of mount points is empty, so the
             // result does not depend on the disks of the machine that runs the test.
             Workspaces::Environment env;
             env.trash = home.path(QStringLiteral(".local/share/Trash/files"));
             env.mountPoints = [] { return QStringList(); };
             return std::make_unique<Workspaces>(d, env);
         },
         [](QObject &o, TempHome &) { static_cast<Workspaces &>(o).create(QStringLiteral("Delta"), {}, 3); },
         [](QObject &o) { return int(static_cast<Workspaces &>(o).all().size()); },
         [](QObject &o) {
             qsizetype longest = 0;
             for (const Workspace &w : static_cast<Workspaces &>(o).all())
                 longest = std::max({longest, w.name.size(), w.description.size()});
             return longest;
         },
         [](QObject &o) { return static_cast<Workspaces &>(o).setAsideKey(); }},
        {"bookmarks", QString::fromLatin1(Bookmarks::kKey),
         QStringLiteral(R"({"links": [{"id": "00000400-0000-4000-8000-000000000400", "url": "https://news.example/a",
              "saved": 7.9e8, "tags": ["news"], "pageTitle": "%1"%2}],
              "collections": [{"id": "00000500-0000-4000-8000-000000000500", "name": "Reading"%2}]%2})"),
         [](Defaults &d, TempHome &) -> std::unique_ptr<QObject> { return std::make_unique<Bookmarks>(d); },
         [](QObject &o, TempHome &) { static_cast<Bookmarks &>(o).add(QUrl(QStringLiteral("https://other.example/x"))); },
         [](QObject &o) {
             // The pattern holds one link and one collection, so this store too starts with two
             // records, and adding a link makes three.
             auto &b = static_cast<Bookmarks &>(o);
             return int(b.links().size() + b.collections().size());
         },
         [](QObject &o) {
             qsizetype longest = 0;
             for (const Bookmark &link : static_cast<Bookmarks &>(o).links())
                 longest = std::max(longest, link.title().size());
             return longest;
         },
         [](QObject &o) { return static_cast<Bookmarks &>(o).keptAsideKey(); }},
        {"favourites", QStringLiteral("sidebarFavorites"),
         QStringLiteral(R"([{"id": "00000006-0000-4000-8000-000000000006", "path": "/srv/%1"%2},
              {"id": "00000007-0000-4000-8000-000000000007", "path": "/srv/b"%2}])"),
         [](Defaults &d, TempHome &home) -> std::unique_ptr<QObject> {
             return std::make_unique<SavedFolders>(d, QStringLiteral("sidebarFavorites"), QStringList(),
                                                   home.path(QStringLiteral(".local/share/Trash/files")));
         },
         [](QObject &o, TempHome &home) { static_cast<SavedFolders &>(o).add({home.folder(QStringLiteral("C"))}); },
         [](QObject &o) { return int(static_cast<SavedFolders &>(o).favorites().size()); },
         [](QObject &o) {
             qsizetype longest = 0;
             for (const SavedFolders::Favorite &f : static_cast<SavedFolders &>(o).favorites())
                 longest = std::max(longest, f.path.size());
             return longest;
         },
         [](QObject &o) { return static_cast<SavedFolders &>(o).keptAsideKey(); }},
        {"layouts", SavedLayouts::kKey,
         QStringLiteral(R"([{"id": "00000008-0000-4000-8000-000000000008", "name": "Work pair %1",
              "arrangement": "sideBySide", "folders": ["/srv/a", "/srv/b"]%2},
             {"id": "00000009-0000-4000-8000-000000000009", "name": "Solo", "arrangement": "one", "folders": ["/srv"]%2}])"),
         [](Defaults &d, TempHome &) -> std::unique_ptr<QObject> { return std::make_unique<SavedLayouts>(d); },
         [](QObject &o, TempHome &) { static_cast<SavedLayouts &>(o).saveCurrent(QStringLiteral("Mine"), PaneArrangement::one, {}); },
         [](QObject &o) { return int(static_cast<SavedLayouts &>(o).all().size()); },
         [](QObject &o) {
             qsizetype longest = 0;
             for (const SavedLayout &l : static_cast<SavedLayouts &>(o).all())
                 longest = std::max(longest, l.name.size());
             return longest;
         },
         [](QObject &o) { return static_cast<SavedLayouts &>(o).keptAsideKey(); }},
    };
    return list;
}

QByteArray stored(const StoreKind &store, const QString &text = QStringLiteral("a"), bool future = false)
{
    // Both places are filled in one pass, so a %2 inside the text would not be replaced in turn.
    // Each %2 of the pattern gets the same extra member.
    return store.pattern.arg(text, future ? kFuture : QString()).toUtf8();
}

// The keys holding exactly `value`, other than the store's own.
QStringList keysHolding(const Defaults &defaults, const QString &storeKey, const QVariant &value)
{
    // Searches by value, not by name, so a test can find a copy without trusting what the store
    // says about its key.
    QStringList keys;
    for (const QString &key : defaults.keys())
        if (key != storeKey && defaults.value(key) == value)
            keys << key;
    return keys;
}

class StoresKeepEverything : public ::testing::TestWithParam<int> {
protected:
    const StoreKind &store() const { return stores().at(GetParam()); }
    std::unique_ptr<QObject> make() { return store().make(defaults, home); }

    TempHome home;
    // Declared after the home, whose path it needs. Stores made one after another in a test share
    // these defaults, as successive runs of the program would.
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
};

TEST_P(StoresKeepEverything, AValueOfAnotherKindIsKeptAsideWholeBeforeTheFirstSave)
{
    // The same records, but as a list or map of the settings and not as the bytes that setData()
    // stores: right in content, wrong in kind.
    const QVariant records = QJsonDocument::fromJson(stored(store())).toVariant();
    ASSERT_TRUE(records.isValid());
    const QVariant kinds[] = {records, QVariant(qint64(42)), QVariant(true)};
    for (const QVariant &value : kinds) {
        defaults.setValue(store().key, value);
        // What the defaults hand back is the yardstick, so a change of type on the way in would
        // not count as a loss.
        const QVariant held = defaults.value(store().key);
        auto object = make();
        EXPECT_EQ(defaults.value(store().key), held) << "nothing is written before a change";
        store().change(*object, home);
        EXPECT_NE(defaults.value(store().key), held);
        // Copies from earlier rounds stay in the defaults but hold other values, so exactly one
        // foreign key has to match. None would mean a loss, two a needless second copy.
        EXPECT_EQ(keysHolding(defaults, store().key, held).size(), 1) << value.typeName();
        EXPECT_EQ(defaults.value(store().keptAsideKey(*object)), held);
    }
}

TEST_P(StoresKeepEverything, FieldsOfANewerVersionAreWrittenBackBySaves)
{
    const QByteArray value = stored(store(), QStringLiteral("a"), true);
    // Workspaces and bookmarks have three such places, favourites and layouts two. They sit at
    // different depths, for instance in a workspace and in a folder inside it.
    const qsizetype members = value.count("futureField");
    // Guards the comparisons below: with no such member in the pattern they would pass by finding
    // 0 equal to 0.
    ASSERT_GE(members, 2);
    defaults.setData(store().key, value);
    auto object = make();
    const int before = store().count(*object);
    store().change(*object, home);
    const QByteArray saved = *defaults.data(store().key);
    EXPECT_EQ(saved.count("futureField"), members) << saved.constData();
    // kFuture is written with spaces, while this looks for the form without them, the one expected
    // of a save. It shows that the field's value came through and not just its name.
    EXPECT_EQ(saved.count(R"("x":[1,2,3])"), members);
    EXPECT_TRUE(store().keptAsideKey(*object).isEmpty()) << "nothing was dropped";
    // And again through a second store that read the first one's save.
    auto again = make();
    // The first store's change counts as a record like the others: two from the pattern and one
    // added make three.
    EXPECT_EQ(store().count(*again), before + 1);
    store().change(*again, home);
    // The second change repeats the first, which a store may treat as a duplicate, so only the
    // fields are counted here and not the records.
    EXPECT_EQ(defaults.data(store().key)->count("futureField"), members);
}

TEST_P(StoresKeepEverything, EachDamagedValueIsKeptUnderAKeyOfItsOwn)
{
    const QByteArray good = stored(store());
    // Two different kinds of damage: JSON that breaks off halfway, and a shorter piece ending in
    // two bytes that never occur in UTF-8. They also differ from each other, so the copies can be
    // told apart at the end.
    const QByteArray damage[] = {good.left(good.size() / 2), good.left(good.size() / 3) + "\xff\xfe"};
    QStringList kept;
    for (const QByteArray &bytes : damage) {
        // Both rounds use the same defaults, so the second store meets the key that the first one
        // left and has to choose another.
        defaults.setData(store().key, bytes);
        auto object = make();
        store().change(*object, home);
        const QString key = store().keptAsideKey(*object);
        ASSERT_FALSE(key.isEmpty());
        EXPECT_FALSE(kept.contains(key));
        kept << key;
    }
    // Checked after both rounds, so the first copy must also have survived the second store's
    // save.
    EXPECT_EQ(defaults.data(kept.at(0)), damage[0]);
    EXPECT_EQ(defaults.data(kept.at(1)), damage[1]);
}

TEST_P(StoresKeepEverything, AnOversizedTextIsCutOrRefusedWhenReadAndTheValueKept)
{
    // 4 * 1024 * 1024 letters of one byte each, about 4 MB. The length has to stay well above
    // kLongestText, or nothing would be cut.
    const QByteArray value = stored(store(), QString(4 * 1024 * 1024, u'x'));
    defaults.setData(store().key, value);
    auto object = make();
    // The 20 leaves room for what a pattern puts before the long text: "Work pair " has ten
    // characters and "/srv/" has five.
    EXPECT_LE(store().longestText(*object), DefaultsRecords::kLongestText + 20);
    // One and not two, because a store may refuse the record with the long text altogether instead
    // of cutting it.
    EXPECT_GE(store().count(*object), 1) << "the other records are read";
    store().change(*object, home);
    EXPECT_EQ(defaults.data(store().keptAsideKey(*object)), value);
}

// Data tags this program never writes (not base64, or not in the form it writes) are
// kept aside exactly as they stand in the file.
TEST_P(StoresKeepEverything, ADataTagThatIsNotOursIsKeptAsideAsItsText)
{
    // The second text uses only base64 letters but has three of them, where the padded form comes
    // in groups of four. The spacing matters as well, since the file is searched for these exact
    // bytes.
    const QByteArray texts[] = {R"({"$data": "@@@ not base64 ###"})", R"({"$data": "aGk"})"};
    for (const QByteArray &text : texts) {
        const QString file = home.path(QStringLiteral("tagged.json"));
        QFile::remove(file);
        // Written by hand, because setting the value through Defaults would not produce a tag in
        // this form.
        home.file(QStringLiteral("tagged.json"), "{\"" + store().key.toUtf8() + "\": " + text + "}");
        QString aside;
        {
            // The block ends before the file is read, so even a save made as late as the
            // destruction of these objects would be seen. The store is destroyed first, as it uses
            // `tagged`.
            Defaults tagged(file);
            auto object = store().make(tagged, home);
            store().change(*object, home);
            aside = store().keptAsideKey(*object);
            ASSERT_FALSE(aside.isEmpty()) << text.constData();
        }
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // Looks at the raw file and not through Defaults, whose reading could hide a change in the
        // text. Key and value have to stand together, joined by a colon and one space.
        EXPECT_TRUE(bytes.contains(QByteArray("\"" + aside.toUtf8() + "\": " + text))) << bytes.constData();
    }
}

// Range leaves out its end, so this gives 0, 1, 2 and 3, one for each entry of stores().
INSTANTIATE_TEST_SUITE_P(Stores, StoresKeepEverything, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(stores().at(info.param).name);
                         });

// ---- The shared reader's bounds ----

struct NumberCase {
    const char *json;
    bool accepted;
};

TEST(StoredFields, MomentsOutOfRangeAreRefusedNeverCast)
{
    // Converting a double to an integer type that cannot hold it is undefined in C++, so range has
    // to be checked first. 9.3e18 is just above the largest qint64, about 9.22e18. A number in
    // quotes and null are refused for their type.
    const NumberCase cases[] = {
        {"7.9e8", true}, {"0", true}, {"-6.3e10", true}, {"2.5e11", true},
        {"1e300", false}, {"-1e300", false}, {"9.3e18", false}, {"\"12\"", false}, {"null", false},
    };
    for (const NumberCase &c : cases) {
        // QJsonDocument reads only an array or an object at the top, so the value is wrapped and
        // taken out again: 0 is parsed as [0].
        const QJsonValue value = QJsonDocument::fromJson(QByteArray("[") + c.json + "]").array().at(0);
        const std::optional<QDateTime> moment = DefaultsRecords::referenceDate(value);
        EXPECT_EQ(moment.has_value(), c.accepted) << c.json;
        if (moment) {
            // An accepted moment has to turn back into the same number of seconds, so a value
            // silently moved into range would fail here.
            EXPECT_DOUBLE_EQ(DefaultsRecords::referenceSeconds(*moment), value.toDouble()) << c.json;
        }
    }
    EXPECT_EQ(DefaultsRecords::wholeNumber(QJsonValue(9.3e18), 0, std::numeric_limits<qint64>::max()), std::nullopt);
    // One above the limit: 0xFFFFFFFF is 4294967295, which the next line accepts, so the upper
    // limit itself belongs to the range.
    EXPECT_EQ(DefaultsRecords::wholeNumber(QJsonValue(4294967296.0), 0, 0xFFFFFFFF), std::nullopt);
    EXPECT_EQ(DefaultsRecords::wholeNumber(QJsonValue(4294967295.0), 0, 0xFFFFFFFF), 4294967295);
    // Within 0 to 10 but not whole: it is refused, not rounded to 1 or 2.
    EXPECT_EQ(DefaultsRecords::wholeNumber(QJsonValue(1.5), 0, 10), std::nullopt);
}

TEST(StoredFields, ALongTextIsCutAtACharacterBoundary)
{
    // A flag is two surrogate pairs: the cut never splits one.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
    QString text;
    // Whole flags are added until the text is at least ten units over the limit, so it has to be
    // cut.
    while (text.size() < DefaultsRecords::kLongestText + 10)
        text += flag;
    bool cut = false;
    const QString shorter = DefaultsRecords::shortened(text, cut);
    EXPECT_TRUE(cut);
    EXPECT_LE(shorter.size(), DefaultsRecords::kLongestText);
    // A flag is four UTF-16 units long. A cut inside a surrogate pair would leave a remainder of 1
    // or 3, and one between the two pairs a remainder of 2, so 0 rules out both.
    EXPECT_EQ(shorter.size() % flag.size(), 0);
    bool shortCut = false;
    // A text within the limit comes back unchanged and leaves the flag variable false, so the
    // caller can tell that nothing was lost.
    EXPECT_EQ(DefaultsRecords::shortened(flag, shortCut), flag);
    EXPECT_FALSE(shortCut);
}

}

// Two links of one id (a hand-edited or damaged value), the second with a newer version's
// field: a save gives neither of them the other's field, and the stored value is kept aside
// whole before it.
TEST(StoresKeepEverythingOnce, RecordsSharingAnIdNeverTakeEachOthersFields)
{
    TempHome home;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    // A link with another id stands between the two that share one, so they are not neighbours,
    // and only the last carries the newer field.
    const QByteArray value = R"({"links": [
        {"id": "00000400-0000-4000-8000-000000000400", "url": "https://news.example/a", "saved": 7.9e8},
        {"id": "00000401-0000-4000-8000-000000000401", "url": "https://two.example/b", "saved": 7.9e8},
        {"id": "00000400-0000-4000-8000-000000000400", "url": "https://dup.example/c", "saved": 7.9e8, "futureField": 9}],
        "collections": []})";
    defaults.setData(QString::fromLatin1(Bookmarks::kKey), value);
    Bookmarks bookmarks(defaults);
    // Adding any link causes the save; its address has nothing to do with the shared id.
    bookmarks.add(QUrl(QStringLiteral("https://other.example/x")));
    const QJsonDocument saved = QJsonDocument::fromJson(*defaults.data(QString::fromLatin1(Bookmarks::kKey)));
    ASSERT_TRUE(saved.isObject());
    for (const QJsonValue &link : saved.object().value(QStringLiteral("links")).toArray())
        EXPECT_FALSE(link.toObject().contains(QStringLiteral("futureField")))
            << link.toObject().value(QStringLiteral("url")).toString().toStdString() << ": a field of records that share an id was written back to one of them";
    ASSERT_FALSE(bookmarks.keptAsideKey().isEmpty());
    // The field that the save leaves out survives here, in a copy equal to the stored value byte
    // for byte.
    EXPECT_EQ(defaults.data(bookmarks.keptAsideKey()), value);
}
