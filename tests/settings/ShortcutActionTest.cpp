/*
 * Checks how shortcut actions map to names, default keys and the user's changes. Key names, action
 * names and defaults are read straight from ShortcutActions. The last test installs a provider
 * whose answers come before the defaults. That provider is shared state, so it is taken out again
 * at the end for tests that read the defaults through shortcut().
 */
#include "settings/ShortcutAction.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The name is UTF-8, since several keys are written as symbols, and is decoded as such before the
// lookup.
struct KeyCase {
    const char *name;
    int key;
};

class KeyNames : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNames, GiveTheirKey)
{
    EXPECT_EQ(ShortcutActions::keyForName(QString::fromUtf8(GetParam().name)), GetParam().key)
        << GetParam().name;
}

// Only F1 to F12 count as function keys: F0 and F13 fall back to their first letter and give the F
// key. Letters match in either case, and an empty name gives 0.
INSTANTIATE_TEST_SUITE_P(Table, KeyNames,
                         ::testing::Values(KeyCase{"↓", Qt::Key_Down}, KeyCase{"⌫", Qt::Key_Backspace},
                                           KeyCase{"⌦", Qt::Key_Delete}, KeyCase{"↩", Qt::Key_Return},
                                           KeyCase{"Space", Qt::Key_Space}, KeyCase{"⇟", Qt::Key_PageDown},
                                           KeyCase{"F5", Qt::Key_F5}, KeyCase{"F12", Qt::Key_F12},
                                           KeyCase{"F13", Qt::Key_F}, KeyCase{"F", Qt::Key_F},
                                           KeyCase{"F0", Qt::Key_F}, KeyCase{"K", Qt::Key_K},
                                           KeyCase{"k", Qt::Key_K}, KeyCase{"+", Qt::Key_Plus},
                                           KeyCase{"[", Qt::Key_BracketLeft}, KeyCase{"", 0}));

TEST(ShortcutAction, NamesAreUniqueAndRoundTrip)
{
    const auto all = ShortcutActions::all();
    // The exact count makes adding or removing an action a deliberate change here too.
    ASSERT_EQ(all.size(), 68);
    QSet<QString> names;
    for (ShortcutAction action : all) {
        const QString name = ShortcutActions::name(action);
        // Looked up before the insert, as a set would swallow a duplicate silently.
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
        EXPECT_EQ(ShortcutActions::fromName(name), action);
    }
    // An unknown name gives no action instead of some default one.
    EXPECT_EQ(ShortcutActions::fromName(QStringLiteral("nothing")), std::nullopt);
}

// The keys this desktop's file managers share are the defaults.
TEST(ShortcutAction, DefaultsAreTheKeysThisDesktopsFileManagersShare)
{
    using S = ShortcutAction;
    // An empty sequence, as for duplicate, states that the action has no key by default.
    const struct {
        ShortcutAction action;
        QKeySequence keys;
    } rows[] = {
        {S::open, QKeySequence(Qt::Key_Return)},
        {S::reload, QKeySequence(Qt::Key_F5)},
        {S::hiddenFiles, QKeySequence(Qt::CTRL | Qt::Key_H)},
        {S::enclosingFolder, QKeySequence(Qt::ALT | Qt::Key_Up)},
        {S::back, QKeySequence(Qt::ALT | Qt::Key_Left)},
        {S::forward, QKeySequence(Qt::ALT | Qt::Key_Right)},
        {S::moveToTrash, QKeySequence(Qt::Key_Delete)},
        {S::newFolder, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {S::typePath, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {S::openInTerminal, QKeySequence(Qt::Key_F4)},
        {S::dualPane, QKeySequence(Qt::Key_F3)},
        {S::quendoHelp, QKeySequence(Qt::Key_F1)},
        {S::home, QKeySequence(Qt::ALT | Qt::Key_Home)},
        {S::sidebar, QKeySequence(Qt::Key_F9)},
        {S::copyToOtherPane, QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {S::moveToOtherPane, QKeySequence(Qt::SHIFT | Qt::Key_F6)},
        {S::search, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {S::duplicate, QKeySequence()},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ShortcutActions::shortcut(row.action), row.keys) << ShortcutActions::name(row.action).toStdString();
}

// The desktop keeps Meta, its terminal (Ctrl+Alt+T) and its lock (Ctrl+Alt+L) for itself.
TEST(ShortcutAction, NoDefaultTakesAKeyTheDesktopKeeps)
{
    const QKeySequence desktops[] = {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L)};
    for (ShortcutAction action : ShortcutActions::all()) {
        // Empty for an action without a default key, which has nothing to clash with.
        const std::optional<KeyCombo> combo = ShortcutActions::defaultCombo(action);
        if (!combo)
            continue;
        const std::string name = ShortcutActions::name(action).toStdString();
        // KeyCombo's Control stands for Meta here, while its Command stands for Ctrl, so this bit
        // is the one to refuse.
        EXPECT_FALSE(combo->modifiers & KeyCombo::Control) << name << " holds Meta";
        for (const QKeySequence &taken : desktops)
            EXPECT_NE(ShortcutActions::keySequence(*combo), taken) << name;
    }
}

TEST(ShortcutAction, NoTwoDefaultsShareAKey)
{
    // Maps each key to the action that holds it, so that a clash can name both actions.
    QHash<QKeySequence, QString> seen;
    for (ShortcutAction action : ShortcutActions::all()) {
        // Actions without a key all give the same empty sequence, so they are skipped or they
        // would count as clashes.
        const QKeySequence keys = ShortcutActions::shortcut(action);
        if (keys.isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(keys)) << ShortcutActions::name(action).toStdString() << " and "
                                          << seen.value(keys).toStdString();
        seen.insert(keys, ShortcutActions::name(action));
    }
}

TEST(ShortcutAction, TheUsersChangeWinsAndAHelpTextShowsIt)
{
    using S = ShortcutAction;
    // The answer has two layers. An empty outer value means no change, so the default holds; an
    // outer value with an empty inner one means the key was removed; a full one carries the new
    // combination.
    ShortcutActions::setProvider([](ShortcutAction action) -> std::optional<std::optional<KeyCombo>> {
        if (action == S::asIcons)
            return std::optional<KeyCombo>(KeyCombo{QStringLiteral("I"), KeyCombo::Control | KeyCombo::Command});
        // The explicit inner type matters: it is wrapped into a filled outer value, whereas
        // std::nullopt would leave the outer one empty and bring the default back.
        if (action == S::back)
            return std::optional<KeyCombo>(); // removed by the user
        return std::nullopt;
    });
    // Control and Command in the combination come out as META and CTRL.
    EXPECT_EQ(ShortcutActions::shortcut(S::asIcons), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_I));
    EXPECT_TRUE(ShortcutActions::shortcut(S::back).isEmpty());
    // With its key removed, the action's text stays bare, without empty brackets.
    EXPECT_EQ(ShortcutActions::withShortcut(QStringLiteral("Back"), S::back), QStringLiteral("Back"));
    // The provider says nothing about asList, so its default Ctrl+1 shows. The expected text is
    // built with NativeText because Qt's spelling of keys depends on the platform.
    EXPECT_EQ(ShortcutActions::withShortcut(QStringLiteral("List"), S::asList),
              QStringLiteral("List (") + QKeySequence(Qt::CTRL | Qt::Key_1).toString(QKeySequence::NativeText)
                  + QStringLiteral(")"));
    ShortcutActions::setProvider({});
}

}
