/*
 * Checks when the news about a version is due, which window presents it and what its items say.
 * recordLaunch compares the running, last launched and featured versions and updates the store.
 * WhatsNewState then keeps the news wanted until an open window claims it, and that claim is what
 * marks it seen. The last tests cover the items, one of whose lines depends on the shortcut in
 * force.
 */
#include "support/TempHome.h"

#include "app/WhatsNewState.h"
#include "platform/Defaults.h"
#include "settings/ShortcutAction.h"

#include <algorithm>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(WhatsNewVersions, CompareByNumberedParts)
{
    using O = WhatsNewState::Order;
    // Parts compare as numbers, so 1.10 is newer than 1.9, and missing parts count as 0. A part
    // that is no number, such as "1b", or one too large to hold also counts as 0, which makes the
    // long row of nines older than 1. Empty parts are skipped, so "1..4." equals 1.4.
    const std::tuple<const char *, const char *, O> cases[] = {
        {"1.4", "1.4.0", O::same},   {"1.10", "1.9", O::newer}, {"1.4.1b", "1.4", O::same}, {"1..4.", "1.4", O::same},
        {"", "0", O::same},          {"1.3.2", "1.4.1", O::older}, {"+2", "1", O::newer},   {"99999999999999999999", "1", O::older},
    };
    for (const auto &[a, b, order] : cases)
        EXPECT_EQ(WhatsNewState::compareVersions(QString::fromLatin1(a), QString::fromLatin1(b)), order) << a << " vs " << b;
}

// The launch check on each kind of launch: (due, updated from) and what the store keeps.
TEST(WhatsNewVersions, TheLaunchCheckDecidesWithoutMarkingSeen)
{
    struct Case {
        const char *name;
        // An empty value means the key is not written at all, as on a first launch.
        std::optional<QString> last, seen;
        QString current;
        bool welcomeFinished;
        bool due;
        // Set only when the last version is older than the running one: 1.3.2 before 1.4.1 is
        // reported, 1.5 before 1.4.1 is not, although the news is still due.
        std::optional<QString> from;
        // A fresh installation is marked seen at once, as the welcome is still to come. Where the
        // news is due, or the build is older than the featured version, the key stays unset so
        // that it can still be shown later.
        std::optional<QString> seenAfter;
    };
    const QString featured = QStringLiteral("1.4.1");
    const Case cases[] = {
        {"fresh installation", std::nullopt, std::nullopt, featured, false, false, std::nullopt, featured},
        {"update from an older version", QStringLiteral("1.3.2"), std::nullopt, featured, true, true, QStringLiteral("1.3.2"), std::nullopt},
        {"first launch with the welcome done", std::nullopt, std::nullopt, featured, true, true, std::nullopt, std::nullopt},
        {"already seen", QStringLiteral("1.4.1"), featured, featured, true, false, std::nullopt, featured},
        {"running an older build than the featured one", QStringLiteral("1.3"), std::nullopt, QStringLiteral("1.4.0"), true, false,
         std::nullopt, std::nullopt},
        {"a downgrade", QStringLiteral("1.5"), std::nullopt, featured, true, true, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        // A new folder for each case, so no version stored by one case reaches the next.
        TempHome home;
        Defaults store(home.path(QStringLiteral("defaults.json")));
        if (c.last)
            store.setText(QStringLiteral("lastLaunchedVersion"), *c.last);
        if (c.seen)
            store.setText(QStringLiteral("whatsNewSeen"), *c.seen);
        const auto [due, from] = WhatsNewState::recordLaunch(c.current, c.welcomeFinished, featured, store);
        EXPECT_EQ(due, c.due) << c.name;
        EXPECT_EQ(from, c.from) << c.name;
        EXPECT_EQ(store.text(QStringLiteral("lastLaunchedVersion")), c.current) << c.name;
        EXPECT_EQ(store.text(QStringLiteral("whatsNewSeen")), c.seenAfter) << c.name;
    }
}

class WhatsNewClaims : public ::testing::Test {
protected:
    TempHome home;
    Defaults store{home.path(QStringLiteral("defaults.json"))};
    WhatsNewState state;
    QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
};

TEST_F(WhatsNewClaims, TheFrontWindowOrElseTheFirstPresentsItOnceAndThatMarksItSeen)
{
    store.setText(QStringLiteral("lastLaunchedVersion"), QStringLiteral("0.0.1"));
    state.checkVersion(store, WhatsNewState::featuredVersion(), true);
    ASSERT_TRUE(state.isWanted());
    EXPECT_FALSE(store.text(QStringLiteral("whatsNewSeen"))) << "a launch with no window yet loses nothing";
    // The first check has already stored the running version; a second one must not undo the
    // decision.
    state.checkVersion(store, WhatsNewState::featuredVersion(), true);
    EXPECT_TRUE(state.isChecked());

    state.addWindow(first);
    state.addWindow(second);
    // Adding a window twice keeps one entry, so the order of opening, which decides who is first,
    // does not change.
    state.addWindow(first);
    EXPECT_EQ(state.windows().size(), 2);
    state.claim(second, false);
    EXPECT_FALSE(state.shownIn()) << "neither front nor first";
    // The second argument tells whether the window is in front. A front window may claim even when
    // it was not the first to open.
    state.claim(second, true);
    EXPECT_EQ(state.shownIn(), second);
    EXPECT_FALSE(state.isWanted());
    EXPECT_EQ(store.text(QStringLiteral("whatsNewSeen")), WhatsNewState::featuredVersion());
    state.claim(first, true);
    EXPECT_EQ(state.shownIn(), second) << "one presentation at a time";

    state.showAgain();
    EXPECT_FALSE(state.isWanted()) << "already presented: asking again does nothing";
    state.removeWindow(second);
    EXPECT_FALSE(state.shownIn()) << "the presenting window closed";
    EXPECT_FALSE(state.isWanted()) << "and nothing is presented elsewhere";

    state.showAgain();
    ASSERT_TRUE(state.isWanted());
    // The second window is gone, so this one is now first in the list and may claim without being
    // in front.
    state.claim(first, false);
    EXPECT_EQ(state.shownIn(), first) << "no front window: the first one open takes it";
    state.dismiss();
    EXPECT_FALSE(state.shownIn() || state.isWanted());
}

TEST_F(WhatsNewClaims, ItStaysWantedUntilAWindowComes)
{
    // Nothing is stored as last launched here, yet the news is due because the welcome is
    // finished.
    state.checkVersion(store, WhatsNewState::featuredVersion(), true);
    ASSERT_TRUE(state.isWanted());
    state.claim(first, false);
    EXPECT_TRUE(state.isWanted()) << "a window not yet on screen is not the first";
    state.addWindow(first);
    state.claim(first, false);
    EXPECT_EQ(state.shownIn(), first);
}

TEST(WhatsNewItems, TheNewThingsAndTheirKinds)
{
    const QList<WhatsNewItem> items = WhatsNewItem::all();
    ASSERT_EQ(items.size(), 3);
    for (const WhatsNewItem &item : items) {
        // The raw value must lead back to the same kind, so a new kind needs both directions.
        EXPECT_EQ(WhatsNewItem::fromRawValue(WhatsNewItem::rawValue(item.kind)), item.kind);
        EXPECT_FALSE(item.title.contains(QStringLiteral("Mac"))) << item.title.toStdString();
        EXPECT_FALSE(item.line.contains(QStringLiteral("Mac "))) << item.line.toStdString();
    }
    // An unknown raw value gives nothing rather than some default kind.
    EXPECT_FALSE(WhatsNewItem::fromRawValue(QStringLiteral("services")));
    EXPECT_EQ(WhatsNewItem::improvements().size(), 2);
    EXPECT_EQ(WhatsNewItem::fixes().size(), 2);
}

}

namespace {

// The line about New Folder with Selection names the keys the window binds for it, and none
// when it has none (no key the desktop keeps, such as Meta, is ever offered).
TEST(WhatsNewItems, TheNewFolderLineNamesTheKeysInForce)
{
    const struct {
        // Two layers: an empty outer value means the user changed nothing and the default applies,
        // an empty inner value means the shortcut was removed, and a combination replaces it.
        std::optional<std::optional<KeyCombo>> change;
        QString line;
    } cases[] = {
        {std::nullopt, ShortcutActions::shortcutText(ShortcutAction::newFolderWithSelection).isEmpty()
                           ? QStringLiteral("Select some items, then right-click › New Folder with Selection.")
                           : QStringLiteral("Select some items, then right-click › New Folder with Selection, or press %1.")
                                 .arg(ShortcutActions::shortcutText(ShortcutAction::newFolderWithSelection))},
        {std::optional<KeyCombo>(KeyCombo{QStringLiteral("J"), KeyCombo::Command | KeyCombo::Shift}),
         QStringLiteral("Select some items, then right-click › New Folder with Selection, or press Ctrl+Shift+J.")},
        {std::optional<KeyCombo>(), QStringLiteral("Select some items, then right-click › New Folder with Selection.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // The provider refers to the current case, so it is replaced on each pass and cleared
        // after the loop. The items must be built after it is set, since their text takes in the
        // shortcut.
        ShortcutActions::setProvider([&c](ShortcutAction action) -> std::optional<std::optional<KeyCombo>> {
            return action == ShortcutAction::newFolderWithSelection ? c.change : std::nullopt;
        });
        const QList<WhatsNewItem> items = WhatsNewItem::all();
        const auto found = std::find_if(items.begin(), items.end(),
                                        [](const WhatsNewItem &item) { return item.kind == WhatsNewItem::Kind::newFolderWithSelection; });
        // Stops here if the item is missing, because the next line reads through the iterator.
        ASSERT_NE(found, items.end());
        EXPECT_EQ(found->line, c.line);
        EXPECT_FALSE(found->line.contains(QStringLiteral("Meta")));
    }
    ShortcutActions::setProvider({});
}

}
