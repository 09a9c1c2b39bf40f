#include "settings/KeyNames.h"
#include "settings/Shortcuts.h"

#include <gtest/gtest.h>

namespace {

// A keys text is cut into keycaps as it reads: each leading modifier a cap of its own, the
// rest one cap; a screen reader hears each cap by its name.
TEST(KeyNamesTest, KeysSplitIntoCapsAndAreSpokenByName)
{
    const struct {
        QString keys;
        QStringList caps;
        QString spoken;
    } cases[] = {
        {QStringLiteral("Ctrl+Shift+N"), {QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("N")},
         QStringLiteral("Control Shift N")},
        {QStringLiteral("Ctrl+Alt+Space"), {QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Space")},
         QStringLiteral("Control Alt Space")},
        // The plus key after a modifier is a key, not a separator.
        {QStringLiteral("Ctrl++"), {QStringLiteral("Ctrl"), QStringLiteral("+")}, QStringLiteral("Control Plus")},
        {QStringLiteral("Ctrl+,"), {QStringLiteral("Ctrl"), QStringLiteral(",")}, QStringLiteral("Control Comma")},
        {QStringLiteral("Meta+Ctrl+PgUp"), {QStringLiteral("Meta"), QStringLiteral("Ctrl"), QStringLiteral("PgUp")},
         QStringLiteral("Super Control Page Up")},
        // A range's modifiers are one cap: their repetition after the ellipsis is dropped.
        {QStringLiteral("Alt+1 … Alt+9"), {QStringLiteral("Alt"), QStringLiteral("1 … 9")},
         QStringLiteral("Alt 1 to 9")},
        {QStringLiteral("Ctrl+Alt+1 … Ctrl+Alt+6"), {QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("1 … 6")},
         QStringLiteral("Control Alt 1 to 6")},
        // A range of other modifiers after the ellipsis is kept as written.
        {QStringLiteral("Alt+1 … Ctrl+9"), {QStringLiteral("Alt"), QStringLiteral("1 … Ctrl+9")},
         QStringLiteral("Alt 1 to Control 9")},
        {QStringLiteral("Del"), {QStringLiteral("Del")}, QStringLiteral("Delete")},
        {QStringLiteral("F5"), {QStringLiteral("F5")}, QStringLiteral("F5")},
        {QStringLiteral("Shift+F6"), {QStringLiteral("Shift"), QStringLiteral("F6")}, QStringLiteral("Shift F6")},
        {QStringLiteral("Ctrl"), {QStringLiteral("Ctrl")}, QStringLiteral("Control")},
        {QString(), {}, QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeyNames::keycapLabels(c.keys), c.caps) << qPrintable(c.keys);
        EXPECT_EQ(KeyNames::spoken(c.keys), c.spoken) << qPrintable(c.keys);
    }
}

// The legend names the four modifiers in the order the keys texts write them, with the caps
// the combinations show.
TEST(KeyNamesTest, TheLegendNamesTheModifiersAsTheCombinationsWriteThem)
{
    const QList<KeyNames::Modifier> legend = KeyNames::legend();
    ASSERT_EQ(legend.size(), 4);
    QStringList caps;
    for (const KeyNames::Modifier &modifier : legend) {
        caps << modifier.cap;
        EXPECT_FALSE(modifier.name.isEmpty());
    }
    const KeyCombo all{QStringLiteral("k"), KeyCombo::Command | KeyCombo::Option | KeyCombo::Control | KeyCombo::Shift};
    EXPECT_EQ(KeyCombos::caps(all), caps + QStringList{QStringLiteral("K")});
    EXPECT_EQ(KeyNames::keycapLabels(KeyCombos::display(all)), KeyCombos::caps(all));
    EXPECT_EQ(legend.at(0).name, QStringLiteral("Control"));
    EXPECT_EQ(legend.at(2).spoken, QStringLiteral("Super"));
}

}
