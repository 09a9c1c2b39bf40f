#include "settings/ShortcutAction.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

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
    ASSERT_EQ(all.size(), 64);
    QSet<QString> names;
    for (ShortcutAction action : all) {
        const QString name = ShortcutActions::name(action);
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
        EXPECT_EQ(ShortcutActions::fromName(name), action);
    }
    EXPECT_EQ(ShortcutActions::fromName(QStringLiteral("nothing")), std::nullopt);
}

TEST(ShortcutAction, DefaultsFollowThisDesktopsConventionsWhereTheyClash)
{
    using S = ShortcutAction;
    EXPECT_EQ(ShortcutActions::shortcut(S::moveToTrash), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(ShortcutActions::shortcut(S::back), QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(ShortcutActions::shortcut(S::forward), QKeySequence(Qt::ALT | Qt::Key_Right));
    EXPECT_EQ(ShortcutActions::shortcut(S::enclosingFolder), QKeySequence(Qt::ALT | Qt::Key_Up));
    EXPECT_EQ(ShortcutActions::shortcut(S::hiddenFiles), QKeySequence(Qt::CTRL | Qt::Key_H));
    // The rest keep the program's own, with Command as Ctrl and Control as Meta.
    EXPECT_EQ(ShortcutActions::shortcut(S::newFolder), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    EXPECT_EQ(ShortcutActions::shortcut(S::groupByKind), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_K));
    EXPECT_EQ(ShortcutActions::shortcut(S::copyToOtherPane), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(ShortcutActions::shortcut(S::duplicate).isEmpty());
}

TEST(ShortcutAction, NoTwoDefaultsShareAKey)
{
    QHash<QKeySequence, QString> seen;
    for (ShortcutAction action : ShortcutActions::all()) {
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
    ShortcutActions::setProvider([](ShortcutAction action) -> std::optional<std::optional<KeyCombo>> {
        if (action == S::asIcons)
            return std::optional<KeyCombo>(KeyCombo{QStringLiteral("I"), KeyCombo::Control | KeyCombo::Command});
        if (action == S::back)
            return std::optional<KeyCombo>(); // removed by the user
        return std::nullopt;
    });
    EXPECT_EQ(ShortcutActions::shortcut(S::asIcons), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_I));
    EXPECT_TRUE(ShortcutActions::shortcut(S::back).isEmpty());
    EXPECT_EQ(ShortcutActions::withShortcut(QStringLiteral("Back"), S::back), QStringLiteral("Back"));
    EXPECT_EQ(ShortcutActions::withShortcut(QStringLiteral("List"), S::asList),
              QStringLiteral("List (") + QKeySequence(Qt::CTRL | Qt::Key_1).toString(QKeySequence::NativeText)
                  + QStringLiteral(")"));
    ShortcutActions::setProvider({});
}

}
