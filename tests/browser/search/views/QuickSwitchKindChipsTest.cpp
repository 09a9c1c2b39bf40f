/*
 * Checks the chip row on its own, outside the switcher. A test hands the row a chosen chip and a
 * function that gives a count per chip, then reads the chips back: their order, names, counts,
 * widths and which one is picked. Clicks go to the chip buttons themselves, and the row's signal
 * and its own idea of the chosen chip must then agree. The second test runs the same steps for
 * both flows, so any difference comes from the flow.
 */
#include "browser/search/views/QuickSwitchKindChips.h"
#include "browser/search/views/SwitcherCells.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

using Chip = QuickSwitchItem::Chip;

// The row always holds the eight chips in their order, each with the count it is handed (or
// none), the chosen one picked; a click picks the chip clicked and reports it.
TEST(QuickSwitchKindChipsTest, ShowsEveryChipWithItsCountAndTheChosenOnePicked)
{
    TempHome home;
    QuickSwitchKindChips row(QuickSwitchKindChips::Flow::oneLine);
    // Three cases must stay apart: a count, a count of zero and no count. Music gives 0 and reads
    // "Music, 0", while images gives nullopt and reads just "Images".
    const auto count = [](Chip chip) -> std::optional<int> {
        switch (chip) {
        case Chip::all: return 1234;
        case Chip::folders: return 2;
        case Chip::music: return 0;
        default: return std::nullopt;
        }
    };
    row.setChip(Chip::folders, count);
    // A chip without a count also returns 0 from count(), so hasCount() is what tells it from a
    // real zero.
    const struct {
        Chip chip;
        const char *name;
        bool picked;
        bool hasCount;
        int count;
    } expected[] = {
        {Chip::all, "All, 1234", false, true, 1234},        {Chip::workspaces, "Workspaces", false, false, 0},
        {Chip::folders, "Folders, 2", true, true, 2},        {Chip::images, "Images", false, false, 0},
        {Chip::videos, "Videos", false, false, 0},           {Chip::music, "Music, 0", false, true, 0},
        {Chip::documents, "Documents", false, false, 0},     {Chip::bookmarks, "Bookmarks", false, false, 0},
    };
    // Stops here on a mismatch, as the loop would otherwise index past the end of a shorter list.
    ASSERT_EQ(row.chips().size(), qsizetype(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SwitcherChip *chip = row.chips().at(qsizetype(i));
        EXPECT_EQ(chip->chip(), expected[i].chip) << i;
        EXPECT_EQ(chip->accessibleName(), QString::fromUtf8(expected[i].name)) << i;
        EXPECT_EQ(chip->isSelected(), expected[i].picked) << i;
        EXPECT_EQ(chip->hasCount(), expected[i].hasCount) << i;
        EXPECT_EQ(chip->count(), expected[i].count) << i;
        EXPECT_EQ(row.chipButton(expected[i].chip), chip) << i;
    }
    // A chip without a count is narrower than the same chip with one.
    const int without = row.chipButton(Chip::images)->sizeHint().width();
    // Setting the same chip again still replaces the counts: images goes from none to 7.
    row.setChip(Chip::folders, [](Chip) { return std::optional(7); });
    EXPECT_GT(row.chipButton(Chip::images)->sizeHint().width(), without);

    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QSignalSpy picked(&row, &QuickSwitchKindChips::picked);
    for (const Chip chip : {Chip::images, Chip::images, Chip::all}) {
        QTest::mouseClick(row.chipButton(chip), Qt::LeftButton);
        // Taking the signal out below leaves the spy empty when a click reports once, so this
        // check then proves that the next click sent a new one.
        ASSERT_FALSE(picked.isEmpty());
        EXPECT_EQ(picked.takeLast().at(0).value<Chip>(), chip) << "a click on the chosen chip is reported too";
        EXPECT_EQ(row.chip(), chip);
        for (const SwitcherChip *button : row.chips())
            EXPECT_EQ(button->isSelected(), button->chip() == chip);
    }
}

// On one line the chips never squeeze; wrapped they go onto more lines when narrow.
TEST(QuickSwitchKindChipsTest, OneLineKeepsEachChipWholeAndWrappingBreaksLines)
{
    TempHome home;
    for (const auto flow : {QuickSwitchKindChips::Flow::oneLine, QuickSwitchKindChips::Flow::wrapping}) {
        QWidget holder;
        QuickSwitchKindChips row(flow, &holder);
        row.setChip(Chip::all, [](Chip) { return std::optional(12); });
        holder.resize(300, 200);
        holder.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
        // The holder has no layout, so the row is sized by hand; where the height depends on the
        // width, it is asked for at 300.
        row.resize(300, row.hasHeightForWidth() ? row.heightForWidth(300) : row.sizeHint().height());
        QCoreApplication::processEvents();
        QSet<int> lines;
        for (const SwitcherChip *chip : row.chips()) {
            EXPECT_EQ(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
            lines.insert(chip->y());
        }
        if (flow == QuickSwitchKindChips::Flow::oneLine) {
            EXPECT_EQ(lines.size(), 1);
            // The row was asked to be 300 wide but must come out as wide as its whole line.
            EXPECT_EQ(row.width(), row.lineWidth());
        } else {
            EXPECT_GT(lines.size(), 1);
        }
    }
}

}
