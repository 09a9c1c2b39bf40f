/*
 * Checks the rules that turn a stored toolbar arrangement into what a window shows, and back.
 * Stored items are trimmed, fitted to what a toolbar allows and applied; a save merges the
 * toolbar's items into the stored ones and passes the result on to the other toolbars. FakeToolbar
 * takes the place of a window, and a manual clock drives the time stamp that tells a user's change
 * from the echo of an applied one. That stamp and the list of registered toolbars are shared by
 * all callers, so each test starts from a reset.
 */
#include "app/FakeToolbar.h"
#include "support/TempHome.h"

#include "app/ToolbarButtons.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

QStringList L(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromLatin1(item);
    return list;
}

// A set has no order, so where a result is expected in order, that order comes from ToolbarButtons
// and not from the items listed here.
QSet<QString> S(std::initializer_list<const char *> items)
{
    QSet<QString> set;
    for (const char *item : items)
        set << QString::fromLatin1(item);
    return set;
}

class ToolbarButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        ToolbarButtons::resetForTesting();
    }
    // The shared clock points at a fixture member, so it is cleared before the fixture is
    // destroyed.
    void TearDown() override { Clock::setShared(nullptr); }

    // Without a mode the mode key is left out altogether, which is different from storing a mode
    // of 0.
    void store(const QStringList &items, std::optional<qint64> mode = std::nullopt, const char *key = ToolbarButtons::kStoreKey)
    {
        QVariantMap map;
        map.insert(QString::fromLatin1(ToolbarButtons::kItemsKey), QVariant(items));
        if (mode)
            map.insert(QString::fromLatin1(ToolbarButtons::kModeKey), QVariant(*mode));
        defaults.setDictionary(QString::fromLatin1(key), map);
    }

    // Declared before defaults, whose file path is taken from it.
    TempHome home;
    ManualClock clock;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
};

TEST_F(ToolbarButtonsTest, TrimDropsLeadingSpacesAndEveryToolkitItem)
{
    // The fixed space goes because only toolkit items stand before it. The flexible space comes
    // after "back" and stays.
    const QString framework = QString::fromLatin1(ToolbarButtons::kFrameworkPrefix) + QStringLiteral("x");
    EXPECT_EQ(ToolbarButtons::trimmed({framework, QStringLiteral("NSToolbarSpaceItem"), QStringLiteral("back"),
                                       QStringLiteral("NSToolbarFlexibleSpaceItem"), framework, QStringLiteral("share")}),
              L({"back", "NSToolbarFlexibleSpaceItem", "share"}));
}

TEST_F(ToolbarButtonsTest, FitKeepsAllowedItemsAndPutsPageItemsAfterTheNavigation)
{
    // "aboutMac" is allowed but not listed, and is added as a page item; "forward" is in the same
    // position and is not added.
    EXPECT_EQ(ToolbarButtons::fitted(L({"share", "back"}), S({"back", "forward", "share", "aboutMac"})),
              L({"share", "back", "aboutMac"}));
    // With no navigation items to follow, the page items go to the front, in their own order.
    // "trash" is not allowed here and drops out.
    EXPECT_EQ(ToolbarButtons::fitted(L({"share", "trash"}), S({"share", "bookmarkSort", "bookmarkView"})),
              L({"bookmarkView", "bookmarkSort", "share"}));
    // An empty allowed set filters nothing.
    EXPECT_EQ(ToolbarButtons::fitted(L({"a", "b"}), {}), L({"a", "b"}));
}

TEST_F(ToolbarButtonsTest, MergeKeepsOtherPagesItemsInTheirStoredPlaces)
{
    // The arguments are the toolbar's items, the stored items and the allowed set. "trash" is
    // allowed but no longer in the toolbar, so it counts as removed. The two bookmark items are
    // not allowed on this page, so their absence says nothing and they keep their place after
    // "forward".
    EXPECT_EQ(ToolbarButtons::merged(L({"back", "forward", "share"}),
                                     L({"back", "forward", "bookmarkView", "bookmarkSort", "share", "trash"}),
                                     S({"back", "forward", "share", "trash"})),
              L({"back", "forward", "bookmarkView", "bookmarkSort", "share"}));
    EXPECT_EQ(ToolbarButtons::merged(L({"share"}), L({"aboutMac", "share"}), S({"share"})), L({"aboutMac", "share"}));
    EXPECT_EQ(ToolbarButtons::merged(L({"share"}), std::nullopt, S({"share"})), L({"share"}));
}

TEST_F(ToolbarButtonsTest, StoredLayoutFallsBackToTheLegacyRecordAndKeepsOnlyTwoKeys)
{
    EXPECT_EQ(ToolbarButtons::storedLayout(defaults), std::nullopt);
    QVariantMap legacy;
    legacy.insert(QString::fromLatin1(ToolbarButtons::kItemsKey), QVariant(L({"back", "share"})));
    legacy.insert(QString::fromLatin1(ToolbarButtons::kModeKey), QVariant(qint64(2)));
    legacy.insert(QStringLiteral("TB Size Mode"), QVariant(qint64(1)));
    defaults.setDictionary(QString::fromLatin1(ToolbarButtons::kLegacyKey), legacy);
    const auto layout = ToolbarButtons::storedLayout(defaults);
    ASSERT_TRUE(layout);
    EXPECT_EQ(*layout, (ToolbarButtons::Layout{L({"back", "share"}), 2}));
    // Reading the legacy record does not copy it to the current key.
    EXPECT_FALSE(defaults.contains(QString::fromLatin1(ToolbarButtons::kStoreKey)));

    // The legacy record is still there, yet a current record with unusable items gives no layout
    // instead of falling back to it.
    QVariantMap damaged;
    damaged.insert(QString::fromLatin1(ToolbarButtons::kItemsKey), QVariant(QVariantList{1, 2}));
    defaults.setDictionary(QString::fromLatin1(ToolbarButtons::kStoreKey), damaged);
    EXPECT_EQ(ToolbarButtons::storedLayout(defaults), std::nullopt);
}

TEST_F(ToolbarButtonsTest, ApplyFitsTheStoredItemsAndStampsOnlyRealChanges)
{
    FakeToolbar toolbar;
    toolbar.items = L({"back", "forward", "view"});
    toolbar.allowed = S({"back", "forward", "view", "share", "search"});
    // "trash" is dropped because the toolbar does not allow it, and "view" goes because the
    // arrangement does not list it.
    ToolbarButtons::apply({L({"back", "forward", "share", "trash", "search"}), 2}, toolbar);
    EXPECT_EQ(toolbar.items, L({"back", "forward", "share", "search"}));
    EXPECT_EQ(toolbar.mode, 2);
    const double stamp = ToolbarButtons::lastApplied();
    EXPECT_EQ(stamp, clock.monotonic());

    clock.advance(5);
    // The items already match and no mode is given, so the toolbar is not set again and the stamp
    // keeps its old time although the clock has moved.
    ToolbarButtons::apply({L({"back", "forward", "share", "search"}), std::nullopt}, toolbar);
    EXPECT_EQ(ToolbarButtons::lastApplied(), stamp);
    EXPECT_EQ(toolbar.setCount, 1);
}

TEST_F(ToolbarButtonsTest, SaveStoresMergedItemsAndUpdatesOtherWindowsButNotOneBeingCustomized)
{
    store(L({"back", "forward", "bookmarkView", "share"}), 1);
    FakeToolbar source, other, busy(QStringLiteral("main-C"));
    source.items = L({"back", "forward", "view", "share"});
    source.allowed = S({"back", "forward", "view", "share"});
    source.mode = 2;
    other.items = L({"back"});
    other.allowed = S({"back", "forward", "view", "share"});
    busy.items = L({"back"});
    busy.customizing = true;
    // "bookmarkView" is kept from the store because the source cannot show it, and "view" comes in
    // ahead of "share". The other toolbar gets the new arrangement fitted to its own allowed set,
    // so it shows no "bookmarkView".
    ToolbarButtons::save(source, defaults, QList<ToolbarHost *>{&source, &other, &busy});
    const auto stored = ToolbarButtons::storedLayout(defaults);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->items, L({"back", "forward", "bookmarkView", "view", "share"}));
    EXPECT_EQ(stored->displayMode, 2);
    EXPECT_EQ(other.items, L({"back", "forward", "view", "share"}));
    EXPECT_EQ(other.mode, 2);
    EXPECT_EQ(busy.items, L({"back"}));

    // A source that is itself still being customized is not saved, so its half-done items never
    // reach the store.
    source.customizing = true;
    source.items = L({"back"});
    ToolbarButtons::save(source, defaults, QList<ToolbarHost *>{});
    EXPECT_EQ(ToolbarButtons::storedLayout(defaults)->items, L({"back", "forward", "bookmarkView", "view", "share"}));
}

TEST_F(ToolbarButtonsTest, ADisplayModeChangeRightAfterApplyingIsTakenAsItsEcho)
{
    store(L({"back"}), 1);
    FakeToolbar toolbar;
    toolbar.items = L({"back"});
    ToolbarButtons::apply(*ToolbarButtons::storedLayout(defaults), toolbar);
    toolbar.mode = 3;
    // Half a second after the apply the change is ignored. The next step brings the total to 1.1
    // seconds, and the same mode is then stored.
    clock.advance(0.5);
    ToolbarButtons::saveDisplayMode(toolbar, defaults, QList<ToolbarHost *>{});
    EXPECT_EQ(ToolbarButtons::storedLayout(defaults)->displayMode, 1);

    clock.advance(0.6);
    ToolbarButtons::saveDisplayMode(toolbar, defaults, QList<ToolbarHost *>{});
    EXPECT_EQ(ToolbarButtons::storedLayout(defaults)->displayMode, 3);

    // Saving a mode that is already stored must not write, or listeners would be told of a change
    // that did not happen.
    QSignalSpy writes(&defaults, &Defaults::changed);
    ToolbarButtons::saveDisplayMode(toolbar, defaults, QList<ToolbarHost *>{});
    EXPECT_EQ(writes.count(), 0);
}

TEST_F(ToolbarButtonsTest, ShowingPutsAButtonBackInItsPlaceAndHidingRemovesTheFirstOnly)
{
    FakeToolbar toolbar;
    toolbar.items = L({"back", "forward", "share", "view"});
    // "trash" takes its place from the fixed order of choices, where it comes before "share". In
    // the next step neither navigation item is present, so it lands at the very front.
    ToolbarButtons::setShown(QStringLiteral("trash"), true, toolbar);
    EXPECT_EQ(toolbar.items, L({"back", "forward", "trash", "share", "view"}));

    toolbar.items = L({"view", "search"});
    ToolbarButtons::setShown(QStringLiteral("trash"), true, toolbar);
    EXPECT_EQ(toolbar.items, L({"trash", "view", "search"}));

    toolbar.items = L({"share", "view", "share"});
    ToolbarButtons::setShown(QStringLiteral("share"), false, toolbar);
    EXPECT_EQ(toolbar.items, L({"view", "share"}));

    ToolbarButtons::setShown(QStringLiteral("somethingElse"), true, toolbar);
    EXPECT_EQ(toolbar.items, L({"view", "share"}));
}

TEST_F(ToolbarButtonsTest, ShowAllAddsEveryChoiceThisSystemOffersInOrder)
{
    FakeToolbar toolbar;
    toolbar.items = L({"back", "forward", "search"});
    ToolbarButtons::showAll(toolbar);
    // The eleven choices go between the navigation items and the search item.
    EXPECT_EQ(toolbar.items, L({"back", "forward", "newFolder", "trash", "share", "openIn", "groupBy", "sort", "view",
                                "preview", "insights", "layouts", "searchContents", "search"}));
    EXPECT_EQ(ToolbarButtons::choices().size(), 11); // no AirDrop here
    EXPECT_EQ(ToolbarButtons::catalogue().size(), 12);
    // An item counts as shown even when it is in the catalogue only and not among the choices
    // offered here.
    toolbar.items = L({"airDrop"});
    EXPECT_TRUE(ToolbarButtons::showsAny(toolbar));
}

TEST_F(ToolbarButtonsTest, TheSearchItemIsAlwaysPresent)
{
    FakeToolbar toolbar;
    // The toolkit's own search item is replaced where it stands; when there is none at all,
    // "search" goes at the end.
    toolbar.items = L({"back", ToolbarButtons::kFrameworkSearchItem, "share"});
    ToolbarButtons::ensureSearchItem(toolbar);
    EXPECT_EQ(toolbar.items, L({"back", "search", "share"}));
    toolbar.items = L({"back"});
    ToolbarButtons::ensureSearchItem(toolbar);
    EXPECT_EQ(toolbar.items, L({"back", "search"}));
}

TEST_F(ToolbarButtonsTest, MainToolbarsPutTheFrontWindowFirstAndSkipOthers)
{
    FakeToolbar a(QStringLiteral("main-A")), b(QStringLiteral("main-B")), c(QStringLiteral("settings"));
    b.front = true;
    ToolbarButtons::registerToolbar(&a);
    ToolbarButtons::registerToolbar(&b);
    ToolbarButtons::registerToolbar(&c);
    EXPECT_EQ(ToolbarButtons::mainToolbars(), (QList<ToolbarHost *>{&b, &a}));
    // The list holds plain pointers to locals of this test, so they must be taken out before the
    // toolbars are destroyed.
    ToolbarButtons::unregisterToolbar(&a);
    ToolbarButtons::unregisterToolbar(&b);
    ToolbarButtons::unregisterToolbar(&c);
    EXPECT_TRUE(ToolbarButtons::mainToolbars().isEmpty());
}

}
