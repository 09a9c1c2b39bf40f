/*
 * Checks how the context menu's arrangement is stored, repaired, edited and saved.
 * ContextMenuLayout is a plain value: fromJson mends what it reads and reports whether something
 * was dropped, and each edit returns a changed copy, equal to the original when the edit is
 * refused. QuickActions holds one such layout over a Defaults store, and writes and signals only
 * when an edit really changes it. If the stored form could not be read in full, its raw bytes are
 * first copied to another key.
 */
#include "support/TempHome.h"

#include "browser/menus/ContextMenuLayout.h"
#include "browser/menus/QuickActions.h"
#include "platform/Defaults.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

using E = MenuEntry;
using Groups = QList<QList<MenuEntry>>;

// Keeps only the layout; tests that care whether something was dropped call fromJson themselves.
ContextMenuLayout decode(const QByteArray &json)
{
    return ContextMenuLayout::fromJson(json).layout;
}

// Starts from the standard layout's stored form and replaces a single field, so whatever differs
// after decoding comes from that field alone.
QByteArray withField(const char *key, const QJsonValue &value)
{
    QJsonObject object = QJsonDocument::fromJson(ContextMenuLayout::standard().toJson()).object();
    object.insert(QLatin1String(key), value);
    return QJsonDocument(object).toJson();
}

// Builds the expected groups: the given ones first, then the standard groups in order, without the
// one whose entries the given group has already gathered.
Groups standardAfter(const Groups &first, int skipStandard)
{
    Groups groups = first;
    const Groups &standard = ContextMenuLayout::standardGroups();
    for (int i = 0; i < standard.size(); ++i)
        if (i != skipStandard)
            groups << standard.at(i);
    return groups;
}

TEST(MenuEntry, RawValuesRoundTripAndEightEntriesStayOffTheBar)
{
    ASSERT_EQ(MenuEntries::all().size(), 27);
    int offBar = 0;
    for (MenuEntry entry : MenuEntries::all()) {
        EXPECT_EQ(MenuEntries::fromRawValue(MenuEntries::rawValue(entry)), entry);
        offBar += MenuEntries::fitsBar(entry) ? 0 : 1;
    }
    EXPECT_EQ(offBar, 8);
    EXPECT_EQ(MenuEntries::tileWord(E::makeAlias), QStringLiteral("Link")) << "a symbolic link here";
    EXPECT_EQ(MenuEntries::title(E::makeAlias), QStringLiteral("Make Link"));
    EXPECT_EQ(MenuEntries::tileWord(E::copy), QStringLiteral("Copy"));
    EXPECT_EQ(MenuEntries::title(E::uninstall), QStringLiteral("Uninstall\u2026"));
    // Raw names are matched by case: "open" is an entry, "Open" is none.
    EXPECT_FALSE(MenuEntries::fromRawValue(QStringLiteral("Open")));
}

TEST(ContextMenuLayout, StandardStoredFormHasTheFiveKeysAndSortedHidden)
{
    const QJsonObject object = QJsonDocument::fromJson(ContextMenuLayout::standard().toJson()).object();
    EXPECT_EQ(object.keys().size(), 5);
    EXPECT_EQ(object.value(QStringLiteral("groups")).toArray().size(), 9);
    EXPECT_EQ(object.value(QStringLiteral("groups")).toArray().first().toArray().first().toString(),
              QStringLiteral("open"));
    EXPECT_EQ(object.value(QStringLiteral("bar")).toArray().size(), 4); // no AirDrop here
    EXPECT_TRUE(object.value(QStringLiteral("opensOnHold")).toBool());

    ContextMenuLayout layout = ContextMenuLayout::standard();
    // A QSet has no fixed order, so the stored array must be sorted for equal layouts to give
    // equal text; copy comes before peek although it was inserted after it.
    layout.hidden = {E::peek, E::copy};
    const QJsonArray hidden = QJsonDocument::fromJson(layout.toJson()).object().value(QStringLiteral("hidden")).toArray();
    EXPECT_EQ(hidden, QJsonArray({QStringLiteral("copy"), QStringLiteral("peek")}));
    EXPECT_EQ(decode(layout.toJson()), layout);
}

TEST(ContextMenuLayout, RepeatsAndUnknownNamesAreDroppedAndMissingEntriesComeBackInPlace)
{
    const auto decoded = ContextMenuLayout::fromJson(
        withField("groups", QJsonArray{QJsonArray{QStringLiteral("copy"), QStringLiteral("cut")},
                                       QJsonArray{QStringLiteral("copy"), QStringLiteral("teleport")}}));
    // The second group holds only a repeat and an unknown name, so it disappears. The entries
    // missing from the cut and copy group come back right behind copy, which leaves cut at the
    // end, and the other eight standard groups follow.
    EXPECT_TRUE(decoded.dropped);
    const Groups expected = standardAfter(
        {{E::copy, E::paste, E::duplicate, E::makeAlias, E::newFolderWithSelection, E::cut}}, 2);
    EXPECT_EQ(decoded.layout.groups, expected);

    // A single stored entry is enough to draw its neighbours back: symbol and colour join rename,
    // and that standard group is not listed a second time.
    const ContextMenuLayout renameOnly = decode(withField("groups", QJsonArray{QJsonArray{QStringLiteral("rename")}}));
    EXPECT_EQ(renameOnly.groups, standardAfter({{E::rename, E::symbol, E::colour}}, 5));
}

TEST(ContextMenuLayout, TheBarKeepsSixEntriesThatFitInOrder)
{
    // Share does not fit the bar, the second rename is a repeat and warp is unknown. The limit
    // counts only what is left, so moveToTrash takes the sixth place and open falls off the end.
    QJsonArray bar;
    for (const char *raw : {"rename", "share", "rename", "copy", "cut", "paste", "duplicate", "warp", "moveToTrash", "open"})
        bar.append(QLatin1String(raw));
    EXPECT_EQ(decode(withField("bar", bar)).bar,
              QList<MenuEntry>({E::rename, E::copy, E::cut, E::paste, E::duplicate, E::moveToTrash}));
}

// One damaged or newer record never costs the rest of the arrangement.
TEST(ContextMenuLayout, ABadFieldOrRecordIsSkippedAloneNotTheWholeLayout)
{
    // Bar, hidden and onMenuTop are set away from the standard, so the checks can tell a value
    // that survived from one that was merely filled in.
    ContextMenuLayout mine = ContextMenuLayout::standard();
    mine.bar = {E::open, E::peek};
    mine.hidden = {E::services};
    mine.onMenuTop = false;
    QJsonObject object = QJsonDocument::fromJson(mine.toJson()).object();
    object.insert(QStringLiteral("opensOnHold"), QStringLiteral("yes")); // wrong kind
    QJsonArray hidden = object.value(QStringLiteral("hidden")).toArray();
    hidden.append(42);                             // damaged record
    hidden.append(QStringLiteral("sendToPhone")); // an entry of a newer version
    object.insert(QStringLiteral("hidden"), hidden);
    object.remove(QStringLiteral("groups"));

    const auto decoded = ContextMenuLayout::fromJson(QJsonDocument(object).toJson());
    EXPECT_TRUE(decoded.dropped);
    EXPECT_EQ(decoded.layout.bar, mine.bar);
    EXPECT_EQ(decoded.layout.hidden, QSet<MenuEntry>({E::services}));
    EXPECT_FALSE(decoded.layout.onMenuTop);
    // The text "yes" is not taken for true: the field falls back to its standard value, which
    // happens to be true.
    EXPECT_TRUE(decoded.layout.opensOnHold);
    EXPECT_EQ(decoded.layout.groups, ContextMenuLayout::standardGroups());

    EXPECT_EQ(decode("not json"), ContextMenuLayout::standard());
    // Reading back an undamaged form must not report a loss, or QuickActions would set copies
    // aside for no reason.
    EXPECT_FALSE(ContextMenuLayout::fromJson(mine.toJson()).dropped);
}

TEST(ContextMenuLayout, EditsFollowTheDragRules)
{
    const ContextMenuLayout standard = ContextMenuLayout::standard();
    EXPECT_EQ(standard.addToBar(E::colour), standard);
    EXPECT_EQ(standard.bar, QList<MenuEntry>({E::rename, E::duplicate, E::copy, E::moveToTrash})) << "no AirDrop here";
    // An entry already on the bar is not added twice but moves to the end.
    EXPECT_EQ(standard.addToBar(E::copy).bar, QList<MenuEntry>({E::rename, E::duplicate, E::moveToTrash, E::copy}));
    ContextMenuLayout full = standard;
    full.bar = {E::rename, E::duplicate, E::copy, E::peek, E::moveToTrash, E::cut};
    EXPECT_EQ(full.addToBar(E::open), full);
    // Entries that show nowhere here take no place, and none is added.
    ContextMenuLayout stored = standard;
    // Six entries are stored but airDrop does not show, so one place is free. Adding open fills it
    // and also takes airDrop out of the stored bar, which keeps the list at six.
    stored.bar = {E::rename, E::duplicate, E::copy, E::airDrop, E::moveToTrash, E::cut};
    EXPECT_EQ(stored.shownBar(), QList<MenuEntry>({E::rename, E::duplicate, E::copy, E::moveToTrash, E::cut}));
    EXPECT_EQ(stored.addToBar(E::open).bar, QList<MenuEntry>({E::rename, E::duplicate, E::copy, E::moveToTrash, E::cut, E::open}));
    for (const MenuEntry nowhere : {E::airDrop, E::share})
        EXPECT_EQ(standard.addToBar(nowhere), standard);

    // The dragged entry ends up at the target's old position: moved left it stands before the
    // target, moved right it stands behind it, since the entries between close up.
    EXPECT_EQ(standard.moveInBar(E::copy, E::rename).bar,
              QList<MenuEntry>({E::copy, E::rename, E::duplicate, E::moveToTrash}));
    EXPECT_EQ(standard.moveInBar(E::rename, E::copy).bar,
              QList<MenuEntry>({E::duplicate, E::copy, E::rename, E::moveToTrash}));

    EXPECT_EQ(standard.move(E::open, E::singlePeek).groups.first(),
              QList<MenuEntry>({E::openWith, E::peek, E::singlePeek, E::open, E::packageContents}));
    // Services was alone in its group, so that group vanishes when it leaves and nine become
    // eight. Coming from another group, it goes in front of the target.
    const ContextMenuLayout moved = standard.move(E::services, E::cut);
    EXPECT_EQ(moved.groups.size(), 8);
    EXPECT_EQ(moved.groups.at(2).first(), E::services);
    EXPECT_EQ(standard.move(E::cut, E::cut), standard);

    // What stands on the bar is not repeated in the menu below it.
    const Groups shown = standard.shownGroups();
    for (const auto &group : shown)
        for (MenuEntry entry : standard.bar)
            EXPECT_FALSE(group.contains(entry));
    EXPECT_EQ(shown.at(7), QList<MenuEntry>({E::uninstall}));
    for (const auto &group : shown)
        for (const MenuEntry nowhere : {E::airDrop, E::packageContents, E::singlePeek})
            EXPECT_FALSE(group.contains(nowhere)) << "shown though it shows nowhere here";
    // Share stands in the menu; its feature offers it where the mail portal takes the items.
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const auto &group) { return group.contains(E::share); }));
}

TEST(QuickActions, NothingIsWrittenUntilAnEditAndAnEditThatChangesNothingIsNotWritten)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("store.json")));
    QuickActions store(defaults);
    EXPECT_EQ(store.layout(), ContextMenuLayout::standard());
    EXPECT_FALSE(defaults.contains(QLatin1String(QuickActions::kKey)));

    QSignalSpy changed(&store, &QuickActions::layoutChanged);
    // Both calls yield a layout equal to the present one, so no signal goes out and the key is
    // still absent.
    store.resetBar();
    store.move(E::copy, E::copy);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(defaults.contains(QLatin1String(QuickActions::kKey)));

    // Each toggle is a change of its own and signals, even though the second restores the standard
    // layout.
    store.toggleHidden(E::peek);
    store.toggleHidden(E::peek);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(store.layout(), ContextMenuLayout::standard());
    store.setOnMenuTop(false);
    // A second object on the same store sees the flag, which shows the edit was written at once
    // and not held back until the first object goes away.
    QuickActions again(defaults);
    EXPECT_FALSE(again.layout().onMenuTop);
}

TEST(QuickActions, WhatCouldNotBeReadIsKeptAsideBeforeTheFirstSave)
{
    TempHome home;
    Defaults defaults(home.path(QStringLiteral("store.json")));
    const QByteArray stored = withField("bar", QJsonArray{QStringLiteral("copy"), QStringLiteral("sendToPhone")});
    defaults.setData(QLatin1String(QuickActions::kKey), stored);
    QuickActions store(defaults);
    EXPECT_EQ(store.layout().bar, QList<MenuEntry>({E::copy}));
    // Loading alone writes nothing, not even the copy; that waits for the first edit that has to
    // save.
    EXPECT_TRUE(store.keptAsideKey().isEmpty());

    // The order matters inside this call: the save replaces the value under the same key with copy
    // and cut, so the raw bytes naming sendToPhone must be copied out before it.
    store.addToBar(E::cut);
    const QString kept = store.keptAsideKey();
    EXPECT_TRUE(kept.startsWith(QLatin1String(QuickActions::kKey) + QStringLiteral(".kept-")));
    EXPECT_EQ(defaults.data(kept), stored);
    EXPECT_EQ(QuickActions(defaults).layout().bar, QList<MenuEntry>({E::copy, E::cut}));

    // Damaged again at a later start: a second copy beside the first, never over it.
    const QByteArray again = withField("bar", QJsonArray{QStringLiteral("cut"), QStringLiteral("sendToPhone")});
    // Puts an unreadable entry under the main key again while the first copy still exists, so the
    // next save has to find a key that is not yet taken.
    defaults.setData(QLatin1String(QuickActions::kKey), again);
    QuickActions later(defaults);
    later.addToBar(E::copy);
    EXPECT_NE(later.keptAsideKey(), kept);
    EXPECT_EQ(defaults.data(later.keptAsideKey()), again);
    EXPECT_EQ(defaults.data(kept), stored);
}

}
