/*
 * Checks the object that keeps one toolbar in step with the stored arrangement. Once switched on,
 * its check applies what is stored, and the end of a customizing sheet or a display mode change is
 * saved and passed to the other registered toolbars. The tests move a manual clock to get past the
 * short time in which a change counts as the echo of an apply.
 */
#include "app/FakeToolbar.h"
#include "support/TempHome.h"

#include "app/ToolbarKeeper.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include <gtest/gtest.h>

namespace {

class ToolbarKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        ToolbarButtons::resetForTesting();
        toolbar.items = {QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("view")};
        toolbar.allowed = {QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("view"),
                           QStringLiteral("share"), QStringLiteral("search")};
        // Registering makes this toolbar one that saves from other windows reach. It comes after
        // the reset, and TearDown takes it out again before the member is destroyed.
        ToolbarButtons::registerToolbar(&toolbar);
    }
    void TearDown() override
    {
        ToolbarButtons::unregisterToolbar(&toolbar);
        Clock::setShared(nullptr);
    }
    void store(const QStringList &items, qint64 mode)
    {
        QVariantMap map;
        map.insert(QString::fromLatin1(ToolbarButtons::kItemsKey), QVariant(items));
        map.insert(QString::fromLatin1(ToolbarButtons::kModeKey), QVariant(mode));
        defaults.setDictionary(QString::fromLatin1(ToolbarButtons::kStoreKey), map);
    }

    TempHome home;
    ManualClock clock;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    FakeToolbar toolbar;
};

TEST_F(ToolbarKeeperTest, AdoptingAppliesTheStoredArrangementAndAddsTheSearchItem)
{
    store({QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("share")}, 2);
    // A toolbar record under the toolkit's own key, which has to be gone once the keeper has
    // adopted the toolbar.
    defaults.setBoolean(QStringLiteral("NSToolbar Configuration main-A"), true);
    ToolbarKeeper keeper(toolbar, defaults);
    const QStringList before = toolbar.items;
    keeper.check();
    EXPECT_EQ(toolbar.items, before) << "a keeper that is off does nothing";
    toolbar.items = {QStringLiteral("back")};
    keeper.setOn(true);
    keeper.check();
    // "search" is not in the stored items: the keeper adds it after applying them.
    EXPECT_EQ(toolbar.items, (QStringList{QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("share"),
                                          QStringLiteral("search")}));
    EXPECT_EQ(toolbar.mode, 2);
    EXPECT_FALSE(defaults.contains(QStringLiteral("NSToolbar Configuration main-A")));
}

TEST_F(ToolbarKeeperTest, ReappliesOnlyWhenTheOfferedItemsChange)
{
    // "aboutMac" is stored but not yet allowed, so the first check leaves it out.
    store({QStringLiteral("back"), QStringLiteral("aboutMac"), QStringLiteral("search")}, 0);
    ToolbarKeeper keeper(toolbar, defaults);
    keeper.setOn(true);
    keeper.check();
    // Changes the toolbar behind the keeper's back. The allowed set is the same as at the last
    // check, so the next check must leave this alone.
    toolbar.items = {QStringLiteral("search")};
    keeper.check();
    EXPECT_EQ(toolbar.items, QStringList{QStringLiteral("search")});
    // A larger allowed set makes the keeper apply the stored items again, and "aboutMac" now fits.
    toolbar.allowed << QStringLiteral("aboutMac");
    keeper.check();
    EXPECT_EQ(toolbar.items, (QStringList{QStringLiteral("back"), QStringLiteral("aboutMac"), QStringLiteral("search")}));
}

TEST_F(ToolbarKeeperTest, SavesAfterCustomizingUnlessItIsTheEchoOrNothingChanged)
{
    ToolbarKeeper keeper(toolbar, defaults);
    keeper.setOn(true);
    keeper.check(); // nothing stored: the toolbar keeps its own items
    toolbar.items = {QStringLiteral("back"), QStringLiteral("share"), QStringLiteral("search")};
    // No arrangement was applied before this, so the save goes through although the clock has not
    // moved.
    keeper.sheetEnded();
    ASSERT_TRUE(ToolbarButtons::storedLayout(defaults));
    EXPECT_EQ(ToolbarButtons::storedLayout(defaults)->items, toolbar.items);

    // A window that just had the arrangement applied ignores a sheet closing within a second.
    FakeToolbar second(QStringLiteral("main-B"));
    // This toolbar is not registered, but the first one is, which is why the save below reaches
    // it.
    second.allowed = toolbar.allowed;
    ToolbarKeeper other(second, defaults);
    other.setOn(true);
    other.check();
    second.items.removeAll(QStringLiteral("share"));
    // The first close comes 0.5 seconds after the apply and is ignored; the second comes at 1.5
    // seconds and removes "share" from the store.
    clock.advance(0.5);
    other.sheetEnded();
    EXPECT_TRUE(ToolbarButtons::storedLayout(defaults)->items.contains(QStringLiteral("share")));
    clock.advance(1);
    other.sheetEnded();
    EXPECT_FALSE(ToolbarButtons::storedLayout(defaults)->items.contains(QStringLiteral("share")));
    EXPECT_FALSE(toolbar.items.contains(QStringLiteral("share"))) << "the other window follows";
}

TEST_F(ToolbarKeeperTest, ADisplayModeChangeIsStoredAndSpread)
{
    store({QStringLiteral("back"), QStringLiteral("search")}, 1);
    FakeToolbar second(QStringLiteral("main-B"));
    ToolbarButtons::registerToolbar(&second);
    ToolbarKeeper keeper(toolbar, defaults);
    keeper.setOn(true);
    keeper.check();
    // Goes past the echo time of the apply in check, or the mode change would be ignored.
    clock.advance(2);
    toolbar.mode = 3;
    keeper.displayModeChanged();
    ASSERT_TRUE(ToolbarButtons::storedLayout(defaults));
    EXPECT_EQ(ToolbarButtons::storedLayout(defaults)->displayMode, 3);
    EXPECT_EQ(second.mode, 3);
    // The toolbar is a local, so it leaves the shared list before it goes out of scope.
    ToolbarButtons::unregisterToolbar(&second);
}

}
