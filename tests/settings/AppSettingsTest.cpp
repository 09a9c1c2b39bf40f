/*
 * Checks how the settings read, normalise, store and announce their values, each test on a store
 * of its own in a temporary home. Stored values go in first, then a settings object is built on
 * them; a second object on the same store plays the next launch. Setters differ in when they
 * write: some only on a change, some on every call, and the in-memory ones not until the key is
 * stored explicitly. The welcome gate tests also depend on the event loop, and the last test uses
 * the process-wide settings.
 */
#include "platform/Clock.h"
#include "support/Eventually.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "settings/FolderStyle.h"
#include "settings/ThemePalette.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>

#include <functional>
#include <memory>

namespace {

// Holds a fresh home, clock and store for each test, and at most one settings object made by the
// fixture.
class AppSettingsTest : public ::testing::Test {
protected:
    // Runs before a test can build its settings, so they find the manual clock from the start.
    void SetUp() override { Clock::setShared(&clock); }
    void TearDown() override
    {
        // The settings go while the manual clock is still the shared one, and before the store
        // they were built on.
        settings.reset();
        Clock::setShared(nullptr);
    }

    // Reads whatever the store holds at this moment, so a test must put its stored values in
    // first. A second call destroys the object made before, and references to that one are then
    // invalid.
    AppSettings &make()
    {
        settings = std::make_unique<AppSettings>(store);
        return *settings;
    }
    // Keys written since the spy was made, in order.
    QStringList writtenKeys(const QSignalSpy &spy) const
    {
        // The first argument of the store's change signal is the key.
        QStringList keys;
        for (const QList<QVariant> &call : spy)
            keys.append(call.at(0).toString());
        return keys;
    }

    // The order of these members matters: the store's path comes from the home, and the settings,
    // declared last, are destroyed before the store.
    TempHome home;
    ManualClock clock;
    Defaults store{home.path(QStringLiteral("settings.json"))};
    std::unique_ptr<AppSettings> settings;
};

TEST_F(AppSettingsTest, AnEmptyStoreGivesEveryDefault)
{
    AppSettings &s = make();
    EXPECT_EQ(s.viewMode(), ViewMode::icons);
    EXPECT_EQ(s.iconSize(), IconSize::medium);
    // The list starts one step below the icon view, at small, which is also the smallest size it
    // accepts.
    EXPECT_EQ(s.listSize(), IconSize::small);
    EXPECT_EQ(s.workspaceFolderSize(), IconSize::medium);
    EXPECT_EQ(s.copyPathQuoting(), PathQuoting::none);
    EXPECT_EQ(s.motion(), MotionStyle::quiet);
    EXPECT_EQ(s.clickSound(), ClickSound::off);
    EXPECT_DOUBLE_EQ(s.clickVolume(), 0.6);
    EXPECT_EQ(s.sidebarSize(), SidebarSize::system);
    EXPECT_EQ(s.appearance(), AppearanceChoice::system);
    EXPECT_EQ(s.theme(), AppTheme::modern);
    EXPECT_EQ(s.folderStyle(), FolderStyle::glass);
    EXPECT_EQ(s.folderColour(), std::nullopt);
    EXPECT_EQ(s.accentColour(), std::nullopt);
    EXPECT_EQ(s.paneArrangement(), PaneArrangement::one);
    // The last arrangement with several panes has a default of its own, because the current
    // arrangement starts with one pane.
    EXPECT_EQ(s.paneLastMulti(), PaneArrangement::sideBySide);
    EXPECT_TRUE(s.showsInsights());
    EXPECT_TRUE(s.workspaceDocumentsAsTiles());
    EXPECT_TRUE(s.workspaceLinksAsTiles());
    EXPECT_TRUE(s.workspaceTilesAsCards());
    EXPECT_TRUE(s.showsWorkspaceRecent());
    EXPECT_TRUE(s.opensOnHome());
    EXPECT_TRUE(s.peekShowsInfo());
    EXPECT_TRUE(s.shelfEnabled());
    EXPECT_TRUE(s.shelfAtNotch());
    EXPECT_TRUE(s.shelfOnHover());
    EXPECT_TRUE(s.showsTrayIcon());
    EXPECT_TRUE(s.soundEffects());
    EXPECT_FALSE(s.trashWithDeleteKey());
    EXPECT_FALSE(s.welcomeFinished());
    EXPECT_EQ(s.markdownOpener(), MarkdownOpener::desktopDefault());
    EXPECT_EQ(s.shelfShortcut(), ShelfShortcut::defaultShelf());
    EXPECT_EQ(s.linkShortcut(), ShelfShortcut::defaultLink());
    EXPECT_EQ(s.lastAccessCheck(), std::nullopt);
    EXPECT_TRUE(s.openInAdded().isEmpty());

    // The one write of a first launch: "Locations" folded, once.
    EXPECT_EQ(store.boolean(QStringLiteral("locationsFoldedOnce")), true);
    EXPECT_EQ(s.foldedSidebarSections(), QSet<QString>{QStringLiteral("Locations")});
    EXPECT_EQ(store.array(QStringLiteral("foldedSidebarSections")), QVariantList{QStringLiteral("Locations")});
    // The complete list of keys is compared, so a default that was written merely by being read
    // would show up here. Sorting keeps the test from depending on the order in which the store
    // lists its keys.
    QStringList written = store.keys();
    written.sort();
    EXPECT_EQ(written, (QStringList{QStringLiteral("foldedSidebarSections"), QStringLiteral("locationsFoldedOnce")}));
}

// One stored value and what the settings make of it.
struct ReadCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    // Fills the store before any settings object exists.
    std::function<void(Defaults &)> stored;
    // Gets the settings built from that store, as const: a row checks reading alone.
    std::function<void(const AppSettings &)> check;
};

class AppSettingsReading : public AppSettingsTest, public ::testing::WithParamInterface<ReadCase> {
};

TEST_P(AppSettingsReading, NormalisesWhatItReads)
{
    // The order is the point: make() has to come after the stored value, or the settings would be
    // read from an empty store.
    GetParam().stored(store);
    GetParam().check(make());
}

// Short for a string made from a plain literal, so that the keys and values in the rows below stay
// readable.
const QString k(const char *key)
{
    return QString::fromLatin1(key);
}

QByteArray json(const char *text)
{
    return QByteArray(text);
}

// Each row runs as a test of its own with a new store. Together they fix what reading does with a
// value that is out of range, of the wrong type or unknown: it is clamped, raised to the nearest
// allowed size, dropped, or replaced by the default, depending on the key.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, AppSettingsReading,
    ::testing::Values(
        ReadCase{"ListSizeTinyIsRaisedToSmall", [](Defaults &d) { d.setText(k("listSize"), k("tiny")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.listSize(), IconSize::small); }},
        ReadCase{"IconSizeTinyStaysTiny", [](Defaults &d) { d.setText(k("iconSize"), k("tiny")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.iconSize(), IconSize::tiny); }},
        ReadCase{"WorkspaceFolderExtraSmallIsRaised",
                 [](Defaults &d) { d.setText(k("workspaceFolderSize"), k("extraSmall")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.workspaceFolderSize(), IconSize::small); }},
        ReadCase{"UnknownRawTextGivesTheDefault", [](Defaults &d) { d.setText(k("folderStyle"), k("Flat")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.folderStyle(), FolderStyle::glass); }},
        ReadCase{"KnownRawText", [](Defaults &d) { d.setText(k("motionStyle"), k("zoom")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.motion(), MotionStyle::zoom); }},
        ReadCase{"ARawTextOfAnotherKindGivesTheDefault", [](Defaults &d) { d.setInteger(k("viewMode"), 2); },
                 [](const AppSettings &s) { EXPECT_EQ(s.viewMode(), ViewMode::icons); }},
        ReadCase{"VolumeAboveOneIsOne", [](Defaults &d) { d.setInteger(k("clickVolume"), 3); },
                 [](const AppSettings &s) { EXPECT_DOUBLE_EQ(s.clickVolume(), 1.0); }},
        ReadCase{"VolumeBelowZeroIsZero", [](Defaults &d) { d.setReal(k("clickVolume"), -0.5); },
                 [](const AppSettings &s) { EXPECT_DOUBLE_EQ(s.clickVolume(), 0.0); }},
        ReadCase{"VolumeAsTextIsTheDefault", [](Defaults &d) { d.setText(k("clickVolume"), k("loud")); },
                 [](const AppSettings &s) { EXPECT_DOUBLE_EQ(s.clickVolume(), 0.6); }},
        ReadCase{"TrueBooleanHoldingTextReadsTrue", [](Defaults &d) { d.setText(k("showsInsights"), k("no")); },
                 [](const AppSettings &s) { EXPECT_TRUE(s.showsInsights()); }},
        ReadCase{"TrueBooleanStoredFalseReadsFalse", [](Defaults &d) { d.setBoolean(k("showsInsights"), false); },
                 [](const AppSettings &s) { EXPECT_FALSE(s.showsInsights()); }},
        ReadCase{"ArrangementFollowsDualPane", [](Defaults &d) { d.setBoolean(k("dualPane"), true); },
                 [](const AppSettings &s) { EXPECT_EQ(s.paneArrangement(), PaneArrangement::sideBySide); }},
        ReadCase{"UnknownArrangementFollowsDualPane",
                 [](Defaults &d) {
                     // With dualPane on, the fallback is told apart from the plain default: the
                     // default arrangement is one pane, while following dualPane gives side by
                     // side.
                     d.setBoolean(k("dualPane"), true);
                     d.setText(k("paneArrangement"), k("five"));
                 },
                 [](const AppSettings &s) { EXPECT_EQ(s.paneArrangement(), PaneArrangement::sideBySide); }},
        ReadCase{"LastMultiOneReadsSideBySide", [](Defaults &d) { d.setText(k("paneLastMulti"), k("one")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.paneLastMulti(), PaneArrangement::sideBySide); }},
        ReadCase{"SplitsWithOneTextValueAreDroppedWhole",
                 [](Defaults &d) {
                     // The entry for "three" is good, yet it goes too: one value that is not a
                     // list of numbers empties the whole dictionary.
                     d.setDictionary(k("paneSplits"), {{k("three"), QVariantList{0.3, 0.6}}, {k("four"), k("half")}});
                 },
                 [](const AppSettings &s) { EXPECT_TRUE(s.paneSplits().isEmpty()); }},
        ReadCase{"SplitsOfNumbers",
                 [](Defaults &d) { d.setDictionary(k("paneSplits"), {{k("three"), QVariantList{0.3, qint64(1)}}}); },
                 [](const AppSettings &s) {
                     // A whole number in the list counts as a number as well: the stored integer 1
                     // reads as 1.0.
                     EXPECT_EQ(s.paneSplits(), (PaneSplits{{k("three"), {0.3, 1.0}}}));
                 }},
        ReadCase{"ColourNumber", [](Defaults &d) { d.setInteger(k("accentColour"), 0x6B56DC); },
                 [](const AppSettings &s) { EXPECT_EQ(s.accentColour(), 0x6B56DCu); }},
        ReadCase{"ColourText", [](Defaults &d) { d.setText(k("folderColour"), k("6B56DC")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.folderColour(), std::nullopt); }},
        ReadCase{"ColourFarBeyondItsRange", [](Defaults &d) { d.setReal(k("accentColour"), 1e300); },
                 [](const AppSettings &s) { EXPECT_EQ(s.accentColour(), std::nullopt); }},
        ReadCase{"ColourNegative", [](Defaults &d) { d.setInteger(k("folderColour"), -1); },
                 [](const AppSettings &s) { EXPECT_EQ(s.folderColour(), std::nullopt); }},
        ReadCase{"ColourBeyond32Bits", [](Defaults &d) { d.setInteger(k("accentColour"), qint64(1) << 40); },
                 [](const AppSettings &s) { EXPECT_EQ(s.accentColour(), std::nullopt); }},
        ReadCase{"OpenerPath", [](Defaults &d) { d.setText(k("markdownOpener"), k("/Applications/Typora.app")); },
                 [](const AppSettings &s) {
                     // A full path is taken as an application, whereas the bare word "typora" in
                     // the next row falls back to the desktop's default.
                     EXPECT_EQ(s.markdownOpener().kind(), MarkdownOpener::Kind::app);
                     EXPECT_EQ(s.markdownOpener().applicationUrl(),
                               QUrl::fromLocalFile(k("/Applications/Typora.app")));
                 }},
        ReadCase{"OpenerOtherText", [](Defaults &d) { d.setText(k("markdownOpener"), k("typora")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.markdownOpener(), MarkdownOpener::desktopDefault()); }},
        ReadCase{"OpenerQuendo", [](Defaults &d) { d.setText(k("markdownOpener"), k("quendo")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.markdownOpener(), MarkdownOpener::quendo()); }},
        ReadCase{"SampleWorkspaceNotAUuid", [](Defaults &d) { d.setText(k("sampleWorkspace"), k("sample")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.sampleWorkspaceID(), std::nullopt); }},
        ReadCase{"SampleWorkspaceUuid",
                 [](Defaults &d) { d.setText(k("sampleWorkspace"), k("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")); },
                 [](const AppSettings &s) {
                     // The stored id is in capitals and the expected one is not: they are compared
                     // as UUIDs, not as text.
                     EXPECT_EQ(s.sampleWorkspaceID(), QUuid::fromString(k("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")));
                 }},
        ReadCase{"HiddenToolsDropDuplicates",
                 [](Defaults &d) { d.setArray(k("hiddenSidebarTools"), {k("agents"), k("agents"), k("installed")}); },
                 [](const AppSettings &s) {
                     EXPECT_EQ(s.hiddenTools(), (QSet<QString>{k("agents"), k("installed")}));
                 }},
        ReadCase{"LinkShortcutOff",
                 [](Defaults &d) {
                     // The off flag wins over a shortcut that is still stored beside it.
                     d.setBoolean(k("linkShortcutOff"), true);
                     d.setData(k("linkShortcut"), json(R"({"keyCode":11,"modifiers":1835008,"key":"B"})"));
                 },
                 [](const AppSettings &s) { EXPECT_EQ(s.linkShortcut(), std::nullopt); }},
        ReadCase{"LinkShortcutStored",
                 [](Defaults &d) {
                     d.setData(k("linkShortcut"), json(R"({"key":"L","modifiers":1048576,"keyCode":37})"));
                 },
                 [](const AppSettings &s) {
                     // The modifiers number 1048576 is read as the command flag, and the order of
                     // the keys in the JSON does not matter.
                     EXPECT_EQ(s.linkShortcut(), (ShelfShortcut{37, ShelfShortcut::kCommand, k("L")}));
                 }},
        ReadCase{"ShelfShortcutWithShiftOnly",
                 [](Defaults &d) {
                     // All three keys are present, so it is the modifiers value that makes the
                     // shortcut unacceptable, and the default takes its place.
                     d.setData(k("shelfShortcut"), json(R"({"keyCode":49,"modifiers":131072,"key":"Space"})"));
                 },
                 [](const AppSettings &s) { EXPECT_EQ(s.shelfShortcut(), ShelfShortcut::defaultShelf()); }},
        ReadCase{"ShelfShortcutWithoutKey",
                 [](Defaults &d) { d.setData(k("shelfShortcut"), json(R"({"keyCode":2,"modifiers":1048576})")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.shelfShortcut(), ShelfShortcut::defaultShelf()); }},
        ReadCase{"AccessReport",
                 [](Defaults &d) {
                     // The time is a number of seconds from the reference date: 86400.5 is one day
                     // and half a second, that is 86400500 ms in the check below.
                     d.setData(k("lastAccessCheck"),
                               json(R"({"checkedAt":86400.5,"folders":[{"isOpen":false,"name":"Desktop"}]})"));
                 },
                 [](const AppSettings &s) {
                     // Stops here when there is no report, before the optional is dereferenced.
                     ASSERT_TRUE(s.lastAccessCheck());
                     EXPECT_EQ(s.lastAccessCheck()->folders, (QList<AccessCheck::Folder>{{k("Desktop"), false}}));
                     EXPECT_EQ(s.lastAccessCheck()->checkedAt, AccessCheck::referenceDate().addMSecs(86400500));
                 }},
        ReadCase{"AccessReportMissingAKey",
                 [](Defaults &d) { d.setData(k("lastAccessCheck"), json(R"({"folders":[]})")); },
                 [](const AppSettings &s) { EXPECT_EQ(s.lastAccessCheck(), std::nullopt); }},
        ReadCase{"OpenInListKeepsTheGoodEntries",
                 [](Defaults &d) {
                     // Only the second entry is dropped, for its unknown role "pager". Unlike the
                     // pane splits, this list is read entry by entry.
                     d.setData(k("openInAdded"),
                               json(R"([{"bundleID":"a","role":"editor"},{"bundleID":"b","role":"pager"}])"));
                 },
                 [](const AppSettings &s) {
                     EXPECT_EQ(s.openInAdded(), (QList<OpenIn::Added>{{k("a"), OpenIn::Role::editor}}));
                 }}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST_F(AppSettingsTest, OnChangeSettersWriteOnlyOnAChange)
{
    AppSettings &s = make();
    // Made after the settings, so that the writes of a first launch (the folded "Locations") are
    // not counted.
    QSignalSpy writes(&store, &Defaults::changed);
    QSignalSpy announced(&s, &AppSettings::iconSizeChanged);

    // Medium is the value already in force, so nothing is written or announced and the key stays
    // absent.
    s.setIconSize(IconSize::medium);
    EXPECT_FALSE(store.contains(k("iconSize")));
    EXPECT_EQ(announced.count(), 0);

    s.setIconSize(IconSize::large);
    EXPECT_EQ(store.text(k("iconSize")), k("large"));
    EXPECT_EQ(announced.count(), 1);

    // tiny is raised to small, which the list already has.
    QSignalSpy listAnnounced(&s, &AppSettings::listSizeChanged);
    s.setListSize(IconSize::tiny);
    EXPECT_EQ(s.listSize(), IconSize::small);
    EXPECT_FALSE(store.contains(k("listSize")));
    EXPECT_EQ(listAnnounced.count(), 0);
    // Of the three calls, only the change to large reached the store.
    EXPECT_EQ(writtenKeys(writes), QStringList{k("iconSize")});
}

TEST_F(AppSettingsTest, AlwaysSettersWriteEvenWithoutAChange)
{
    AppSettings &s = make();
    QSignalSpy announced(&s, &AppSettings::showsInsightsChanged);
    // The value is true by default, so this call changes nothing: it is written all the same, but
    // not announced.
    s.setShowsInsights(true);
    EXPECT_EQ(store.boolean(k("showsInsights")), true);
    EXPECT_EQ(announced.count(), 0);

    // The size is raised before it is kept, so the store gets "small" and not the size that was
    // asked for.
    s.setWorkspaceFolderSize(IconSize::extraSmall);
    EXPECT_EQ(s.workspaceFolderSize(), IconSize::small);
    EXPECT_EQ(store.text(k("workspaceFolderSize")), k("small"));

    // Clamped on the way in: 1.5 becomes 1.0 both in memory and in the store.
    s.setClickVolume(1.5);
    EXPECT_DOUBLE_EQ(s.clickVolume(), 1.0);
    EXPECT_EQ(store.real(k("clickVolume")), 1.0);

    s.setMotion(MotionStyle::quiet);
    EXPECT_EQ(store.text(k("motionStyle")), k("quiet"));
}

TEST_F(AppSettingsTest, InMemorySettersAnnounceButNeverWrite)
{
    AppSettings &s = make();
    QSignalSpy writes(&store, &Defaults::changed);
    QSignalSpy announced(&s, &AppSettings::paneSplitsChanged);
    const PaneSplits splits{{k("sideBySide"), {0.4}}};
    // The result tells whether the value changed: true for the first call, false for the same
    // splits again, hence one announcement for two calls.
    EXPECT_TRUE(s.setPaneSplitsInMemory(splits));
    EXPECT_FALSE(s.setPaneSplitsInMemory(splits));
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(writes.count(), 0);

    // The feature that owns the key writes it in the stored form.
    s.store(AppSettings::Key::paneSplits);
    // Each list of plain numbers is turned into a list of variants, the form in which the table
    // above reads them.
    EXPECT_EQ(store.dictionary(k("paneSplits")), (QVariantMap{{k("sideBySide"), QVariantList{0.4}}}));
}

TEST_F(AppSettingsTest, ColoursAreStoredAsNumbersAndNoneRemovesTheKey)
{
    AppSettings &s = make();
    s.setFolderColour(0x0F9D8A);
    EXPECT_EQ(store.integer(k("folderColour")), 0x0F9D8A);
    // No colour is stored as an absent key, which reads back as no colour; there is no number that
    // stands for it.
    s.setFolderColour(std::nullopt);
    EXPECT_FALSE(store.contains(k("folderColour")));
}

TEST_F(AppSettingsTest, TheThemeIsPersistedAndChosenAtTheNextLaunch)
{
    make().setTheme(AppTheme::gruvbox);
    EXPECT_EQ(store.text(k("theme")), k("gruvbox"));
    // A second object on the same store plays the next launch.
    EXPECT_EQ(AppSettings(store).theme(), AppTheme::gruvbox);
}

TEST_F(AppSettingsTest, TheLocationsFoldHappensOncePerStore)
{
    // Building the settings folds "Locations" on a new store; true then opens the section again,
    // which leaves an empty list behind.
    make().setSidebarSection(k("Locations"), true);
    EXPECT_EQ(store.array(k("foldedSidebarSections")), QVariantList());
    // The flag locationsFoldedOnce is already set, so this second start respects the user's choice
    // and does not fold the section again.
    AppSettings again(store);
    EXPECT_FALSE(again.isSidebarSectionFolded(k("Locations")));
}

TEST_F(AppSettingsTest, ShortcutsAreStoredAsJsonAndSwitchedOff)
{
    AppSettings &s = make();
    const ShelfShortcut chosen{3, ShelfShortcut::kCommand | ShelfShortcut::kShift, k("F")};
    s.setShelfShortcutInMemory(chosen);
    s.store(AppSettings::Key::shelfShortcut);
    // A missing key gives empty bytes here, which cannot equal the chosen shortcut, so the
    // comparison also proves that the key was written.
    EXPECT_EQ(ShelfShortcut::fromJson(store.data(k("shelfShortcut")).value_or(QByteArray())), chosen);

    // Switching the shortcut off needs a flag of its own: an absent linkShortcut key reads as the
    // default shortcut, not as none.
    s.setLinkShortcutInMemory(std::nullopt);
    s.store(AppSettings::Key::linkShortcut);
    EXPECT_EQ(store.boolean(k("linkShortcutOff")), true);
    EXPECT_EQ(AppSettings(store).linkShortcut(), std::nullopt);
    // Switching off the link shortcut leaves the stored shelf shortcut as it was.
    EXPECT_EQ(AppSettings(store).shelfShortcut(), chosen);
}

TEST_F(AppSettingsTest, AddingAnOpenInAppReplacesItsEntry)
{
    AppSettings &s = make();
    s.addOpenInApp(k("com.example.term"), OpenIn::Role::terminal);
    s.addOpenInApp(k("com.example.code"), OpenIn::Role::editor);
    // The same app for the second time: its old entry goes and the new one is put at the end, so
    // the list holds two entries, code before term.
    s.addOpenInApp(k("com.example.term"), OpenIn::Role::editor);
    const QList<OpenIn::Added> expected{{k("com.example.code"), OpenIn::Role::editor},
                                        {k("com.example.term"), OpenIn::Role::editor}};
    EXPECT_EQ(s.openInAdded(), expected);
    EXPECT_EQ(OpenIn::Added::listFromJson(store.data(k("openInAdded")).value_or(QByteArray())), expected);
    // Read back through a new object, which shows that the removal reached the store without a
    // separate call to store().
    s.removeOpenInApp(k("com.example.code"));
    EXPECT_EQ(AppSettings(store).openInAdded(), (QList<OpenIn::Added>{expected[1]}));
}

TEST_F(AppSettingsTest, AListReadInPartIsKeptAsideBeforeItIsRewritten)
{
    // The second entry has a number where its id should be text, so only the first one is read.
    const QByteArray damaged = R"([{"bundleID":"a","role":"editor"},{"bundleID":7}])";
    store.setData(k("openInAdded"), damaged);
    AppSettings &s = make();
    // Reading alone makes no copy; the copy is due when the list is about to be rewritten and the
    // unread part would be lost.
    EXPECT_TRUE(s.keptAsideKey(k("openInAdded")).isEmpty());
    s.addOpenInApp(k("b"), OpenIn::Role::terminal);
    const QString kept = s.keptAsideKey(k("openInAdded"));
    EXPECT_TRUE(kept.startsWith(k("openInAdded.kept-")));
    // The copy is the stored value byte for byte, including the entry that could not be read.
    EXPECT_EQ(store.data(kept), damaged);
    // The one good entry that was read, "a", and the added "b".
    EXPECT_EQ(s.openInAdded().size(), 2);
}

// Damaged again at a later start (another version, another hand edit): the first copy stays,
// the second gets a key of its own.
TEST_F(AppSettingsTest, AValueDamagedAgainNeverOverwritesTheCopyKeptTheFirstTime)
{
    // Each value has one good entry and one that cannot be read, so each round has something to
    // keep aside.
    const QList<QByteArray> damaged = {R"([{"bundleID":"a","role":"editor"},{"bundleID":7}])",
                                       R"([{"bundleID":"c","role":"terminal"},{"role":false}])"};
    for (const QByteArray &value : damaged) {
        // Puts a damaged value in place of the list that the round before wrote. The test does not
        // move the manual clock between the rounds, so a key told apart by the time alone would be
        // the same twice.
        store.setData(k("openInAdded"), value);
        AppSettings again(store);
        again.addOpenInApp(k("b"), OpenIn::Role::terminal);
    }
    QList<QByteArray> keptValues;
    // The dot in the prefix leaves out the live key openInAdded itself and picks up only the
    // copies.
    for (const QString &key : store.keys())
        if (key.startsWith(k("openInAdded.")))
            keptValues.append(store.data(key).value_or(QByteArray()));
    EXPECT_EQ(keptValues.size(), 2);
    EXPECT_TRUE(keptValues.contains(damaged[0])) << "the first kept copy was overwritten";
    EXPECT_TRUE(keptValues.contains(damaged[1]));
}

TEST_F(AppSettingsTest, PaneArrangementWritesTheWholeLayout)
{
    AppSettings &s = make();
    const QString folder = home.folder(k("Projects"));
    // One call writes four keys: the arrangement, the last one with several panes, the dualPane
    // flag that goes with it, and the folders.
    s.setPaneArrangement(PaneArrangement::one, PaneArrangement::sideBySide, {QUrl::fromLocalFile(folder)});
    EXPECT_EQ(store.text(k("paneArrangement")), k("one"));
    EXPECT_EQ(store.text(k("paneLastMulti")), k("sideBySide"));
    EXPECT_EQ(store.boolean(k("dualPane")), false);
    // The folders are stored as plain paths, not as URLs.
    EXPECT_EQ(store.array(k("paneFolders")), QVariantList{folder});

    // The flag follows the arrangement: off for one pane above, on for four here.
    s.setPaneArrangement(PaneArrangement::four, PaneArrangement::four, {});
    AppSettings again(store);
    EXPECT_TRUE(again.dualPane());
    EXPECT_EQ(again.paneArrangement(), PaneArrangement::four);
}

TEST_F(AppSettingsTest, TheStandardDownloadsFolderInAnySpellingIsNoChoice)
{
    AppSettings &s = make();
    const QString other = home.folder(k("Inbox"));
    // The path is cleaned before it is kept: the trailing "/./" is gone both in memory and in the
    // store.
    s.setDownloadsFolder(QUrl::fromLocalFile(other + k("/./")));
    EXPECT_EQ(s.downloadsFolder(), other);
    EXPECT_EQ(store.text(k("downloadsFolder")), other);

    const QString standard = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Goes up from the standard folder and back into it, which is the same place because the
    // folder's last part is "Downloads". The other folder is still stored at this point, so the
    // missing key below shows that it was removed.
    s.setDownloadsFolder(QUrl::fromLocalFile(standard + k("/../Downloads/")));
    EXPECT_EQ(s.downloadsFolder(), std::nullopt);
    EXPECT_FALSE(store.contains(k("downloadsFolder")));
}

TEST_F(AppSettingsTest, MarkdownOpenerAndSampleWorkspace)
{
    AppSettings &s = make();
    QSignalSpy writes(&store, &Defaults::changed);
    // This is the default already, so the call is expected to write nothing.
    s.setMarkdownOpener(MarkdownOpener::desktopDefault());
    EXPECT_EQ(writes.count(), 0);
    // The ".." is resolved before storing: /opt/apps/../Typora.app becomes /opt/Typora.app.
    s.setMarkdownOpener(MarkdownOpener::app(QUrl::fromLocalFile(k("/opt/apps/../Typora.app"))));
    EXPECT_EQ(store.text(k("markdownOpener")), k("/opt/Typora.app"));

    const QUuid id = QUuid::createUuid();
    s.setSampleWorkspaceID(id);
    EXPECT_EQ(QUuid::fromString(store.text(k("sampleWorkspace")).value_or(QString())), id);
    // Taking the id away removes the key, just as for the colours.
    s.setSampleWorkspaceID(std::nullopt);
    EXPECT_FALSE(store.contains(k("sampleWorkspace")));
}

TEST_F(AppSettingsTest, TheWelcomeGateRunsOnceWhenTheWelcomeIsDone)
{
    AppSettings &s = make();
    int runs = 0;
    // The welcome is not finished on a new store, so the function is held back for later.
    s.whenWelcomeDone([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    s.finishWelcome();
    EXPECT_EQ(runs, 0); // never inside the change notice itself
    // The function runs from the event loop, after finishWelcome() has returned.
    ASSERT_EVENTUALLY_EQ(runs, 1);
    EXPECT_EQ(store.boolean(k("welcomeFinished")), true);
    // Finishing the welcome also writes this flag as false, so that no access check is left to
    // hold the gate closed.
    EXPECT_EQ(store.boolean(k("resumeAccessCheck")), false);

    // Closes the gate and opens it once more: a function that has run is forgotten, so the count
    // stays at 1 even after the events are processed.
    s.setResumeAccessCheck(true);
    s.finishWelcome();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);

    // Done already: runs before returning.
    int now = 0;
    s.whenWelcomeDone([&] { ++now; });
    EXPECT_EQ(now, 1);
}

TEST_F(AppSettingsTest, TheWelcomeGateWaitsForAResumedAccessCheck)
{
    // Both flags are in the store before the settings are made: the welcome is done, but an access
    // check is still to be resumed, and that alone keeps the gate closed.
    store.setBoolean(k("welcomeFinished"), true);
    store.setBoolean(k("resumeAccessCheck"), true);
    AppSettings &s = make();
    int runs = 0;
    s.whenWelcomeDone([&] { ++runs; });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    // Clearing the flag is enough to open the gate; finishWelcome() is not called again.
    s.setResumeAccessCheck(false);
    ASSERT_EVENTUALLY_EQ(runs, 1);
}

TEST_F(AppSettingsTest, TheGateDoesNothingOnceTheSettingsAreGone)
{
    int runs = 0;
    make().whenWelcomeDone([&] { ++runs; });
    // The run is now due, but it waits for the event loop. The settings go before the loop turns,
    // and the pending run must go with them instead of calling the function afterwards.
    settings->finishWelcome();
    settings.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

TEST_F(AppSettingsTest, AccessSettingsOpenedIsWrittenOnce)
{
    AppSettings &s = make();
    s.noteAccessSettingsOpened();
    EXPECT_EQ(store.boolean(k("openedAccessSettings")), true);
    // A second call finds the flag set and writes nothing.
    store.setBoolean(k("openedAccessSettings"), false);
    // The flag was cleared in the store directly, behind the settings' back, so a second write
    // would show by turning it to true again.
    s.noteAccessSettingsOpened();
    EXPECT_EQ(store.boolean(k("openedAccessSettings")), false);
}

TEST_F(AppSettingsTest, SidebarSetsWriteSortedAndOnlyOnAChange)
{
    AppSettings &s = make();
    QSignalSpy writes(&store, &Defaults::changed);
    // True means open, which this section already is, and no location is hidden that the next call
    // could show again: neither call writes.
    s.setSidebarSection(k("Bookmarks"), true);
    s.setLocationHidden(std::nullopt, false);
    EXPECT_EQ(writes.count(), 0);

    // Hidden in the order applications, agents, but stored as agents, applications: the list is
    // sorted when it is written.
    s.setToolHidden(SidebarTool::applications, true);
    s.setToolHidden(SidebarTool::agents, true);
    EXPECT_EQ(store.array(k("hiddenSidebarTools")), (QVariantList{k("agents"), k("applications")}));
    EXPECT_TRUE(s.isToolHidden(SidebarTool::agents));

    s.setLocationHidden(k("/media/b"), true);
    s.setLocationHidden(k("/media/a"), true);
    // A repeated path adds no second entry.
    s.setLocationHidden(k("/media/a"), true);
    EXPECT_EQ(store.array(k("hiddenSidebarLocations")), (QVariantList{k("/media/a"), k("/media/b")}));
    s.setLocationHidden(std::nullopt, true);
    s.setLocationHidden(std::nullopt, false);
    // After the two calls without a path no hidden location is left, and the key holds an empty
    // list instead of being removed.
    EXPECT_EQ(store.array(k("hiddenSidebarLocations")), QVariantList());
}

// A type of the test's own: visibleLocations() works on the caller's type and gives back a list of
// the same type.
struct Place {
    QUrl url;
    QString title;
};

TEST_F(AppSettingsTest, VisibleLocationsKeepTheirOrder)
{
    AppSettings &s = make();
    const QList<Place> places{{QUrl::fromLocalFile(k("/media/c")), k("c")},
                              {QUrl::fromLocalFile(k("/media/a/")), k("a")},
                              {QUrl::fromLocalFile(k("/media/b")), k("b")}};
    // Nothing is hidden yet, so the list comes back as it was given.
    const QList<Place> all = s.visibleLocations(places);
    ASSERT_EQ(all.size(), 3);
    // Equal pointers mean that both lists share one buffer, so no elements were copied. Both are
    // const and constData() does not detach them.
    EXPECT_EQ(all.constData(), places.constData()); // the very list, unchanged

    // Hidden without a trailing slash, while the place's URL has one: the two still match.
    s.setLocationHidden(k("/media/a"), true);
    QStringList titles;
    for (const Place &place : s.visibleLocations(places))
        titles.append(place.title);
    EXPECT_EQ(titles, (QStringList{k("c"), k("b")}));
}

TEST_F(AppSettingsTest, TheSharedSettingsMoveTheDrawingValuesFirst)
{
    AppSettings &shared = AppSettings::shared();
    // The process-wide style must still be at its default here, or the change below would prove
    // nothing.
    EXPECT_EQ(FolderStyles::current(), FolderStyle::glass);
    FolderStyle seen = FolderStyle::glass;
    // Reads the process-wide style at the moment of the signal, so the value seen shows whether
    // the style had moved before listeners were told. Views that redraw on the signal depend on
    // that order.
    QObject::connect(&shared, &AppSettings::folderStyleChanged, [&] { seen = FolderStyles::current(); });
    shared.setFolderStyle(FolderStyle::plain);
    EXPECT_EQ(seen, FolderStyle::plain);
    shared.setAccentColour(0xD97706);
    EXPECT_EQ(ThemePalette::currentAccentColour(), 0xD97706u);

    // Another settings object leaves them alone.
    make().setFolderStyle(FolderStyle::flat);
    // The fixture's own object changed its style to flat, yet the process-wide style stays plain:
    // only the shared settings drive it.
    EXPECT_EQ(FolderStyles::current(), FolderStyle::plain);
}

}
