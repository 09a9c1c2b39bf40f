/*
 * Checks the arithmetic behind the storage bar and the rules that decide what a move to the Trash
 * frees and may take. The storage tests follow sizes from measured folders to named parts, then to
 * the parts shown with the Trash split off, then to widths on a bar; one of them drives a whole
 * BrushUpModel along that path. The freed tests stamp items against real files, change those files
 * and ask again, so the order of steps inside a test matters. Tests that touch the disk make their
 * own TempHome, and the pure calculations run on tables of invented paths and sizes.
 */
#include "CleanFixtures.h"

#include "platform/Defaults.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/Freed.h"
#include "tools/clean/Storage.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace BrushUp;
using namespace CleanFixtures;

namespace {

// A qint64, so that products such as 500 * GB are worked out in 64 bits; they would not fit in an
// int.
constexpr qint64 GB = 1'000'000'000;

// Fills only the address, name and size. Stamp, own size, kept copy and group stay unset until a
// test assigns them or passes the item through stamped().
Item at(const QString &url, qint64 bytes)
{
    Item item;
    item.url = url;
    item.name = lastComponent(url);
    item.bytes = bytes;
    return item;
}

}

TEST(SmartCleanStorage, PartsAreAddedAsTheyAreMeasuredAndTheRestNeverGoesNegative)
{
    // The volume is 500 GB with 100 GB available, so 400 GB is used. With all three sizes known
    // the rest is 400 − 200 − 50 − 40 = 110; in the next row the sizes add up to 440 and the rest
    // stops at 0 instead of −40. An unknown size (nullopt) gives no part and also holds back the
    // rest, since the remainder can't be told yet. A size of 0 counts as known: "Apps" is still
    // listed at 0, while the system's part is dropped.
    const struct {
        std::optional<qint64> yours, apps, system;
        QStringList names;
        qint64 rest; // -1: no rest part
    } cases[] = {
        {std::nullopt, std::nullopt, 40 * GB, {"macOS & system files"}, -1},
        {200 * GB, 50 * GB, std::nullopt, {"Your files", "Apps"}, -1},
        {200 * GB, 50 * GB, 40 * GB, {"Your files", "Apps", "macOS & system files", "Other used space"}, 110 * GB},
        {300 * GB, 100 * GB, 40 * GB, {"Your files", "Apps", "macOS & system files", "Other used space"}, 0},
        // A volume without the system (a home of its own) has no system part, only the rest.
        {300 * GB, 0, 0, {"Your files", "Apps", "Other used space"}, 100 * GB},
    };
    for (const auto &c : cases) {
        const QList<Part> parts = storageParts(500 * GB, 100 * GB, c.yours, c.apps, c.system);
        QStringList names;
        for (const Part &part : parts)
            names << part.name;
        // The system's part is named for this system, never for the other platform.
        names.replaceInStrings(QRegularExpression(QStringLiteral("^.* & system files$")), QStringLiteral("macOS & system files"));
        EXPECT_EQ(names, c.names);
        // The rest comes last whenever it exists. The rows with −1 are already covered by the list
        // of names, which has no "Other used space".
        if (c.rest >= 0) {
            EXPECT_EQ(parts.last().bytes, c.rest);
        }
    }
    // Asked on the untouched name, because the replacement in the loop would hide a wrong one.
    // Only the system's size is given here, so its part is the first.
    EXPECT_FALSE(storageParts(1, 0, std::nullopt, std::nullopt, 5).first().name.contains(QLatin1String("macOS")));
}

TEST(SmartCleanStorage, BarWidthsKeepSmallPartsVisibleAndStripesCoverWhatCouldGo)
{
    // One byte of 10^12 would be far thinner than a pixel on a bar 400 wide, so it is raised to
    // the minimum of 4. Zero and negative sizes get 0, not the minimum: nothing is drawn for what
    // isn't there.
    EXPECT_EQ(barWidths({1, 0, -5}, 1'000'000'000'000, 400, 4), (QList<double>{4, 0, 0}));
    // A whole of 0 gives width 0 instead of a division by zero.
    EXPECT_EQ(barWidths({500}, 0, 400, 4), (QList<double>{0}));
    // Above the minimum the width is plain proportion: 400 × 250 ÷ 1000 = 100.
    EXPECT_EQ(barWidths({250}, 1000, 400, 4), (QList<double>{100}));

    const Disk disk{QStringLiteral("Disk"), 1000, 400};
    // 600 is used, so the four parts are 300, 100, 50 and a rest of 150. Splitting off a Trash of
    // 100 leaves 200 in the first part and adds a fifth, which keeps the sum at 600.
    const QList<Part> parts = storageParts(1000, 400, 300, 100, 50);
    // The Trash's bytes move out of "Your files" into a part of their own.
    const QList<Part> shown = shownParts(parts, 100);
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown.first().bytes, 200);
    EXPECT_EQ(shown.last().bytes, 100);
    EXPECT_EQ(shown.last().name, QStringLiteral("In the Trash"));
    // A Trash larger than "Your files" (500 against 300) empties that part and doesn't take it
    // below 0.
    EXPECT_EQ(shownParts(parts, 500).first().bytes, 0);
    EXPECT_EQ(shownParts(std::nullopt, 100).size(), 0);

    // The third argument is the saving that the stripes stand for. On the same scale as the parts,
    // 50 of 1000 over a usable width of 1000 is 50 wide.
    const BarLayout layout = barLayout(shown, disk, 50, 1010);
    EXPECT_EQ(layout.widths.first(), 200.0); // (1010 − 2 × 5) × 200 ÷ 1000
    ASSERT_TRUE(layout.stripes);
    EXPECT_EQ(*layout.stripes, 50.0);
    EXPECT_TRUE(layout.caption);
    // A saving of 1 would be 1 wide by proportion; the stripes are kept at 6 so that they can be
    // seen.
    EXPECT_EQ(*barLayout(shown, disk, 1, 1010).stripes, 6.0);
    // "Your files" emptied by the Trash: the caption stays, the stripes go.
    const BarLayout emptied = barLayout(shownParts(parts, 500), disk, 50, 1010);
    EXPECT_FALSE(emptied.stripes);
    EXPECT_TRUE(emptied.caption);
    // Without a disk the parts fill the bar.
    EXPECT_EQ(barLayout({Part{QStringLiteral("x"), 10, {}, {}}}, std::nullopt, std::nullopt, 102).widths.first(), 100.0);
    // While the first argument is true the slot holds a placeholder, for an unknown saving and for
    // zero alike. Once it is false the amount decides: 5 shows the pill, and −5 shows nothing.
    EXPECT_EQ(savingSlot(true, std::nullopt), SavingSlot::placeholder);
    EXPECT_EQ(savingSlot(true, 0), SavingSlot::placeholder);
    EXPECT_EQ(savingSlot(false, 5), SavingSlot::pill);
    EXPECT_EQ(savingSlot(false, -5), SavingSlot::none);
}

TEST(SmartCleanStorage, TheKeptMeasureReadsAnySubsetAndDropsWhatDoesNotDecode)
{
    TempHome home;
    // Declared after home and so destroyed before it: the store never outlives the folder its file
    // lies in.
    Defaults defaults(home.path(QStringLiteral("store.json")));
    const struct {
        const char *json; // empty: no value
        std::optional<qint64> yours, apps, system;
        // Tells only whether a time was read. Its value is compared in the round trip at the end
        // of the test.
        bool at;
    } cases[] = {
        {"", std::nullopt, std::nullopt, std::nullopt, false},
        {"{\"apps\": 12}", std::nullopt, 12, std::nullopt, false},
        {"{\"yourFiles\": 1, \"apps\": 2, \"system\": 3, \"at\": 100.5, \"other\": true}", 1, 2, 3, true},
        {"{\"yourFiles\": \"1\", \"apps\": 2}", std::nullopt, std::nullopt, std::nullopt, false},
        {"not json", std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases) {
        if (*c.json)
            defaults.setData(QStringLiteral("storageMeasured"), QByteArray(c.json));
        else
            defaults.remove(QStringLiteral("storageMeasured"));
        // A missing key leaves just that field unset, and an unknown key is passed over. A key of
        // the wrong type drops the whole value: with "yourFiles" as a string, the valid "apps": 2
        // is not taken either.
        const BrushUpModel::Measured measured = BrushUpModel::Measured::load(defaults);
        EXPECT_EQ(measured.yourFiles, c.yours) << c.json;
        EXPECT_EQ(measured.apps, c.apps) << c.json;
        EXPECT_EQ(measured.system, c.system) << c.json;
        EXPECT_EQ(measured.at.has_value(), c.at) << c.json;
    }
    // "system" is never written; nothing is written without the users' or the apps' size.
    defaults.remove(QStringLiteral("storageMeasured"));
    // The fields run yourFiles, apps, system, at, so this measure knows the system's size and
    // nothing else.
    BrushUpModel::Measured only{std::nullopt, std::nullopt, 5, std::nullopt};
    only.save(defaults);
    EXPECT_FALSE(defaults.contains(QStringLiteral("storageMeasured")));
    // A fixed UTC time on a whole second, so that the comparison after loading depends neither on
    // the machine's time zone nor on fractions of a second.
    BrushUpModel::Measured full{7, 8, 9, QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC)};
    full.save(defaults);
    const QByteArray stored = *defaults.data(QStringLiteral("storageMeasured"));
    EXPECT_FALSE(stored.contains("system"));
    const BrushUpModel::Measured back = BrushUpModel::Measured::load(defaults);
    EXPECT_EQ(back.yourFiles, 7);
    EXPECT_EQ(back.apps, 8);
    EXPECT_EQ(back.at, full.at);
}

TEST(SmartCleanStorage, TheMeasuresStayOnTheirFoldersAndTheSystemWalksAroundTheOthers)
{
    TempHome home;
    const QString root = home.folder(QStringLiteral("root"));
    sized(home, QStringLiteral("root/home/ann/a.bin"), 40960);
    sized(home, QStringLiteral("root/opt/tool/t.bin"), 8192);
    sized(home, QStringLiteral("root/var/lib/flatpak/app/x.bin"), 16384);
    sized(home, QStringLiteral("root/var/log/syslog"), 4096);
    sized(home, QStringLiteral("root/usr/bin/prog"), 12288);
    sized(home, QStringLiteral("root/proc/ignored"), 4096);
    // The folders are worked out beneath the given root, which lets a small tree stand for a whole
    // system. The measured home is the parent /home, not just ann's folder.
    const StorageFolders folders = StorageFolders::on(root, root + QStringLiteral("/home/ann"));
    EXPECT_EQ(folders.yourFiles, QStringList{root + QStringLiteral("/home")});
    EXPECT_EQ(folders.apps, (QStringList{root + QStringLiteral("/var/lib/flatpak"), root + QStringLiteral("/opt")}));
    EXPECT_EQ(measuredFolder(folders.yourFiles.constFirst(), nullptr), 40960);
    QStringList excluded = folders.apps;
    excluded << folders.yourFiles;
    // What remains is var/log/syslog (4096) and usr/bin/prog (12288). The walk must step around
    // the Flatpak folder inside var and still count its neighbour log. The file under proc is in
    // no excluded list, yet it is left out; counting it would give 20480.
    EXPECT_EQ(systemFolderBytes(root, excluded, nullptr), 4096 + 12288);
    // Set before the walk starts. A stopped measure answers nullopt and never a partial sum, which
    // a caller could take for the real size.
    std::atomic_bool stop{true};
    EXPECT_EQ(systemFolderBytes(root, excluded, &stop), std::nullopt);
    // A folder that doesn't exist measures 0, a known size, unlike the nullopt of a stopped walk.
    EXPECT_EQ(measuredFolder(home.path(QStringLiteral("nothing")), nullptr), 0);
}

TEST(SmartCleanStorage, YourFilesMeasureTheUsersHomeWhereverItLies)
{
    TempHome home;
    // The system's volume, with homes in three places.
    const QString root = home.folder(QStringLiteral("root"));
    home.folder(QStringLiteral("root/etc"));
    sized(home, QStringLiteral("root/home/bob/a.bin"), 8192);
    sized(home, QStringLiteral("root/srv/users/ana/b.bin"), 40960);
    sized(home, QStringLiteral("root/var/home/cy/c.bin"), 4096);
    // A home that is a volume of its own, and a /home of its own: no system on either.
    const QString ownHome = home.folder(QStringLiteral("dee"));
    sized(home, QStringLiteral("dee/Documents/d.bin"), 16384);
    const QString homes = home.folder(QStringLiteral("homes"));
    sized(home, QStringLiteral("homes/eve/e.bin"), 8192);
    sized(home, QStringLiteral("homes/fay/f.bin"), 4096);
    // One volume and one user's home on it, with the folders that "Your files" should then be made
    // of.
    struct HomeCase {
        QString volume;
        QString home;
        QStringList measured;
        bool holdsSystem;
        qint64 atLeast; // bytes "Your files" measures at least
    };
    // A home outside /home is added to /home, not put in its place: for ana that is 8192 for bob
    // plus 40960 of her own. On a volume without a system the whole volume is measured, so eve's
    // row also counts fay's 4096.
    const QList<HomeCase> cases{
        {root, root + QStringLiteral("/home/bob"), {root + QStringLiteral("/home")}, true, 8192},
        {root, root + QStringLiteral("/srv/users/ana"), {root + QStringLiteral("/home"), root + QStringLiteral("/srv/users/ana")}, true, 40960 + 8192},
        {root, root + QStringLiteral("/var/home/cy"), {root + QStringLiteral("/home"), root + QStringLiteral("/var/home/cy")}, true, 8192 + 4096},
        {ownHome, ownHome, {ownHome}, false, 16384},
        {homes, homes + QStringLiteral("/eve"), {homes}, false, 8192 + 4096},
    };
    for (const HomeCase &row : cases) {
        SCOPED_TRACE(row.home.toStdString());
        const StorageFolders folders = StorageFolders::on(row.volume, row.home);
        EXPECT_EQ(folders.yourFiles, row.measured);
        EXPECT_EQ(folders.holdsSystem, row.holdsSystem);
        // Without a system on the volume there are no app folders to measure either.
        EXPECT_TRUE(row.holdsSystem || folders.apps.isEmpty());
        // What the user's own home holds is measured as theirs, and never again as the system's.
        qint64 measured = 0;
        for (const QString &folder : folders.yourFiles)
            measured += measuredFolder(folder, nullptr).value_or(0);
        // A lower bound, since a measure may hold more than the files made here. A folder that
        // can't be measured adds 0 through value_or and so shows up as a sum that is too small.
        EXPECT_GE(measured, row.atLeast);
    }
}

// Smart Clean over a home that is a volume of its own: the bar counts the home once, as
// "Your files", shows no system part, and its parts never add up past the used space.
TEST(SmartCleanStorage, AHomeOfItsOwnIsCountedOnceAndHasNoSystemPart)
{
    TempHome home;
    const QString volume = home.folder(QStringLiteral("volume"));
    sized(home, QStringLiteral("volume/Documents/report.bin"), 1 << 20);
    sized(home, QStringLiteral("volume/.cache/thing.bin"), 1 << 18);
    Defaults defaults(home.path(QStringLiteral("store.json")));
    BrushUpModel::Setup setup;
    setup.root = volume;
    setup.trashURL = home.folder(QStringLiteral("data/Trash"));
    setup.defaults = &defaults;
    // Captures volume by reference and is kept by the model. That holds because the model is
    // declared last and destroyed first; the same goes for the pointer to defaults.
    setup.places = [&] { return Places::empty(volume, QDateTime::currentDateTimeUtc()); };
    setup.sound = [](SoundEffects::Effect) {};
    setup.isPreview = true;
    BrushUpModel model(setup);
    model.search();
    // Measuring is tracked apart from the search, so the parts are read only after both have
    // ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.hasSearched() && !model.isSearching() && !model.isMeasuring(); }, 10000));
    // Both are optional and dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(model.parts() && model.disk());
    QStringList names;
    qint64 sum = 0;
    for (const Part &part : *model.parts()) {
        names << part.name;
        sum += part.bytes;
    }
    EXPECT_EQ(names, (QStringList{"Your files", "Apps", "Other used space"}));
    // The hidden .cache counts too: 1048576 + 262144 = 1310720 bytes at least.
    EXPECT_GE(model.parts()->first().bytes, (1 << 20) + (1 << 18));
    // The test doesn't set the disk's figures, so it checks a bound: counting the home a second
    // time could push the sum past what is used.
    EXPECT_LE(sum, model.disk()->total - model.disk()->available);
}

TEST(SmartCleanStorage, ThePathsVolumeIsTheNearestMountAtOrAboveIt)
{
    TempHome home;
    // Written in the form of Linux's /proc/self/mountinfo, where a space in a mount point is
    // escaped as the octal \040. Unless that is decoded, "/mnt/Back Up" never matches its own
    // line.
    const QString table = home.file(QStringLiteral("mountinfo"),
                                    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                    "40 22 8:17 / /mnt/Back\\040Up rw,relatime shared:9 - ext4 /dev/sdb1 rw\n"
                                    "41 22 8:33 / /srv/users rw,relatime shared:10 - xfs /dev/sdc1 rw\n");
    struct MountCase {
        const char *path;
        const char *volume;
    };
    // A trailing slash doesn't change the answer, and a path need not exist: "/nowhere/at/all"
    // falls back to the root mount.
    const QList<MountCase> cases{
        {"/", "/"},
        {"/mnt/Back Up", "/mnt/Back Up"},
        {"/mnt/Back Up/", "/mnt/Back Up"},
        {"/mnt/Back Up/Photos", "/mnt/Back Up"},
        {"/srv/users/ana", "/srv/users"},
        {"/home/bob", "/"},
        {"/nowhere/at/all", "/"},
    };
    for (const MountCase &row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(volumeRootOf(QString::fromUtf8(row.path), table), QString::fromUtf8(row.volume));
    }
    // The same path gave "/srv/users" with the table; when the table can't be read the answer is
    // "/".
    EXPECT_EQ(volumeRootOf(QStringLiteral("/srv/users/ana"), home.path(QStringLiteral("no table"))), QStringLiteral("/"));
}

TEST(SmartCleanStorage, TheTrashCountsEachEntryAndALinkAsTheLinkItself)
{
    TempHome home;
    const QString trash = home.folder(QStringLiteral("Trash"));
    sized(home, QStringLiteral("Trash/files/folder/a.bin"), 40960);
    sized(home, QStringLiteral("Trash/files/b.bin"), 8192);
    const QString outside = sized(home, QStringLiteral("Elsewhere/big/huge.bin"), 409600);
    home.link(QStringLiteral("Trash/files/link"), home.path(QStringLiteral("Elsewhere/big")));
    home.file(QStringLiteral("Trash/info/b.bin.trashinfo"), "[Trash Info]\nPath=/x\n");
    const TrashFacts facts = trashContents(trash);
    // The entries are folder, b.bin and link. The file inside folder belongs to its entry, and the
    // record under info is not an entry.
    EXPECT_EQ(facts.count, 3);
    EXPECT_TRUE(facts.listed);
    EXPECT_GE(facts.bytes, 40960 + 8192);
    EXPECT_LT(facts.bytes, 40960 + 8192 + 409600); // never what the link points to
    // A Trash that was never made counts as empty and listed, which sets it apart from one that
    // exists but can't be read.
    EXPECT_EQ(trashContents(home.path(QStringLiteral("Never made"))).count, 0);
    EXPECT_TRUE(trashContents(home.path(QStringLiteral("Never made"))).listed);
    // A Trash whose files/ cannot be listed says so.
    home.file(QStringLiteral("Broken/files"), "not a folder");
    EXPECT_FALSE(trashContents(home.path(QStringLiteral("Broken"))).listed);
    Q_UNUSED(outside);
}

TEST(SmartCleanFreed, HardLinksFreeNothingAndStampingKeepsTheOwnSize)
{
    TempHome home;
    const QString file = sized(home, QStringLiteral("a.bin"), 8192);
    // With a single name on the disk, removing the file frees its full size. A folder and a
    // missing path give nullopt, meaning no answer, which differs from the 0 below.
    EXPECT_EQ(freedBytes(file, 8192), 8192);
    EXPECT_EQ(freedBytes(home.path(), 8192), std::nullopt);
    EXPECT_EQ(freedBytes(home.path(QStringLiteral("gone")), 8192), std::nullopt);
    // Gives the same contents a second name. Removing one of the two then frees nothing, because
    // the data stays as long as the other name exists.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(home.path("b.bin")).constData()), 0);
    EXPECT_EQ(freedBytes(file, 8192), 0);
    // Stamping replaces the file's bytes with what would be freed (0) and keeps the 8192 in
    // ownSize. The folder has no freed size, so its 500 stands.
    const QList<Item> items = stamped({at(file, 8192), at(home.path(), 500)});
    EXPECT_EQ(items.at(0).bytes, 0);
    EXPECT_EQ(items.at(0).ownSize, 8192);
    EXPECT_TRUE(items.at(0).stamp);
    EXPECT_EQ(items.at(1).bytes, 500); // a folder keeps its measured size
    EXPECT_FALSE(items.at(1).ownSize);
    // Of the two items the duplicates suggestion lists one and reports the other through
    // notListed. The same items as big files leave none out.
    const Suggestion duplicates = makeSuggestion(Kind::duplicates, items);
    EXPECT_EQ(duplicates.items.size(), 1);
    EXPECT_EQ(duplicates.notListed, 1);
    EXPECT_EQ(makeSuggestion(Kind::bigFiles, items).notListed, 0);
}

TEST(SmartCleanFreed, TotalsCountEachPathOnceAndNothingInsideAListedFolder)
{
    // A folder's size already includes b, so the first row is 5 and not 7. For a path listed twice
    // the later size counts: 2, neither 3 nor 5. "/h/ab" merely begins with the letters of "/h/a"
    // and is no child of it, so both count. "/" does not swallow "/h": 1 + 2 = 3.
    const struct {
        QList<Item> items;
        qint64 total;
    } cases[] = {
        {{at("/h/Caches/a", 5), at("/h/Caches/a/b", 2)}, 5},
        {{at("/h/x", 3), at("/h/x", 2)}, 2},
        {{at("/h/ab", 3), at("/h/a", 2)}, 5},
        {{at("/", 1), at("/h", 2)}, 3},
        {{}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(totalWithoutNesting(c.items), c.total);
}

TEST(SmartCleanFreed, TheLastCheckKeepsWhatChangedWentOrLostItsKeptCopyOrApp)
{
    TempHome home;
    const QString file = sized(home, QStringLiteral("a.bin"), 100);
    const QString kept = sized(home, QStringLiteral("k.bin"), 100);
    // The stamp records the file as it is now, and later checks compare against it. The file must
    // therefore stay untouched until the "changed" step near the end. An answer of nullopt means
    // the item may go.
    Item item = stamped({at(file, 100)}).first();
    EXPECT_EQ(whyNotMoved(item, Kind::bigFiles, {}, {}), std::nullopt);
    Item copy = item;
    copy.kept = kept;
    // Stamped again once kept is set, so that the stamp is taken with the kept copy known.
    // Removing that copy afterwards must hold the duplicate back.
    copy = stamped({copy}).first();
    EXPECT_EQ(whyNotMoved(copy, Kind::duplicates, {}, {}), std::nullopt);
    QFile::remove(kept);
    EXPECT_EQ(whyNotMoved(copy, Kind::duplicates, {}, {}),
              QStringLiteral("The copy to keep changed or moved after the search"));
    Item installer = item;
    // The group's last field points to a desktop entry that was never made, which is how an
    // installer's app counts as gone.
    installer.group = Group{QStringLiteral("app:x"), QStringLiteral("X"), QString(), home.path(QStringLiteral("x.desktop"))};
    EXPECT_EQ(whyNotMoved(installer, Kind::installers, {}, {}), QStringLiteral("Its app isn't installed any more"));
    InstalledApplication app;
    app.id = QStringLiteral("busy");
    app.location = file;
    // The item is matched to the app by location, then the app's id is looked up among the running
    // ones.
    EXPECT_EQ(whyNotMoved(item, Kind::unusedApps, {QStringLiteral("busy")}, {app}), QStringLiteral("It's open now"));
    // Written over the same path with 200 bytes instead of 100, so the file no longer fits the
    // stamp taken at the start.
    sized(home, QStringLiteral("a.bin"), 200);
    EXPECT_EQ(whyNotMoved(item, Kind::bigFiles, {}, {}), QStringLiteral("It changed after the search"));
    QFile::remove(file);
    EXPECT_EQ(whyNotMoved(item, Kind::bigFiles, {}, {}), QStringLiteral("It isn't there any more"));
}

TEST(SmartCleanFreed, TheCopyRuleKeepsOneCopyOfDuplicatedContentsWhateverKindListsIt)
{
    Item kept = at("/h/Documents/tool.deb", 10);
    Item copy = at("/h/Downloads/tool.deb", 10);
    copy.kept = kept.url;
    // Only the spare copy is listed as a duplicate; it names the file to keep through its kept
    // field. The last argument below holds the ticked duplicates, and that decides whether any
    // copy would be left.
    const QList<Item> duplicates{copy};
    // Its copies are all ticked to go: the kept file stays, for big files and installers alike.
    for (Kind kind : {Kind::bigFiles, Kind::installers, Kind::oldDownloads})
        EXPECT_EQ(BrushUpModel::whyCopyStays(kept, kind, {kept}, {}, duplicates, {copy.url}),
                  QStringLiteral("Its other copies are ticked to go too"));
    // A copy that stays: the kept file may go.
    EXPECT_EQ(BrushUpModel::whyCopyStays(kept, Kind::bigFiles, {kept}, {}, duplicates, {}), std::nullopt);
    // Its other copies are already in the Trash (the kept file itself, or a folder holding it).
    for (Kind kind : {Kind::bigFiles, Kind::installers})
        EXPECT_EQ(BrushUpModel::whyCopyStays(kept, kind, {}, {kept.url}, {}, {}),
                  QStringLiteral("Its other copies are in the Trash"));
    // The folder itself has no copies, but it holds the kept file, so moving it would take the
    // last copy along.
    EXPECT_EQ(BrushUpModel::whyCopyStays(at("/h/Documents", 0), Kind::oldDownloads, {}, {kept.url}, {}, {}),
              QStringLiteral("Its other copies are in the Trash"));
    // Duplicates never move a kept copy, so the rule never holds one back.
    EXPECT_EQ(BrushUpModel::whyCopyStays(copy, Kind::duplicates, {copy}, {copy.url}, duplicates, {copy.url}), std::nullopt);
    // Covering goes by whole path components, so "/h/a" covers "/h/a/b/c" but not "/h/ab". The "/"
    // in the list covers nothing beneath it, in line with the totals above.
    const auto covered = BrushUpModel::coveredTest({QStringLiteral("/h/a"), QStringLiteral("/")});
    EXPECT_TRUE(covered(QStringLiteral("/h/a/b/c")));
    EXPECT_FALSE(covered(QStringLiteral("/h/ab")));
    EXPECT_FALSE(covered(QStringLiteral("/x")));
}
