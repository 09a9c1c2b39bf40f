/*
 * Checks a side card's pin button and its look when the item is missing, without putting the card
 * on screen. Enter and leave events are sent by hand, and visibility is asked relative to the
 * card. setPin and setMissing each take a callback, which the tests count after clicking the
 * matching button.
 */
#include "workspaces/views/SideCard.h"

#include "workspaces/views/WorkspacePill.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

// sendEvent delivers before it returns, so callers can check the card on the next line. It takes
// no ownership, which is why the events can live on the stack.
void hover(QWidget &widget, bool in)
{
    if (in) {
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
}

// The name becomes the end of the test's name, so it must be unique and hold just letters, digits
// or underscores.
struct PinCase {
    const char *name;
    bool pinned;
    QString accessibleName;
    QString helpTag;
};

class SideCardPins : public ::testing::TestWithParam<PinCase> {};

TEST_P(SideCardPins, ShowWhilePinnedOrHoveredAndSayWhatTheyDo)
{
    const PinCase c = GetParam();
    SideCard card({}, {}, [](QMenu &) {});
    card.resize(320, 90);
    int toggled = 0;
    card.setPin(c.pinned, QStringLiteral("plan.txt"), [&] { ++toggled; });
    QToolButton *pin = card.pinButton();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->accessibleName(), c.accessibleName);
    EXPECT_EQ(pin->toolTip(), c.helpTag);
    // isVisible() would be false for any child of a card that is not shown; isVisibleTo asks
    // whether the button would appear if the card did.
    EXPECT_EQ(pin->isVisibleTo(&card), c.pinned);
    hover(card, true);
    EXPECT_TRUE(pin->isVisibleTo(&card));
    hover(card, false);
    EXPECT_EQ(pin->isVisibleTo(&card), c.pinned);
    // In the unpinned case the button is hidden again by now; click() works on a hidden button as
    // long as it is enabled.
    pin->click();
    EXPECT_EQ(toggled, 1);
    // The pin sits left of More, clear of it.
    EXPECT_LE(pin->geometry().right(), card.moreButton()->geometry().left());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SideCardPins,
    ::testing::Values(PinCase{"pinned", true, QStringLiteral("Unpin plan.txt"), QStringLiteral("Unpin")},
                      PinCase{"unpinned", false, QStringLiteral("Pin plan.txt to the top"),
                              QStringLiteral("Pin to the top of the page")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SideCard, AMissingItemShowsItsPillAndLocateAsks)
{
    SideCard card({}, {}, [](QMenu &) {});
    SideCard::Lines lines;
    lines.name = QStringLiteral("plan.txt");
    lines.place = QStringLiteral("Documents");
    card.set(IconSize::medium, {}, lines, true, false);
    // The height is worked out before setMissing and the test sets no other, so the pill and
    // Locate… are checked against the size asked for without them.
    card.resize(320, card.heightForWidth(320));
    EXPECT_EQ(card.pill(), nullptr);
    int located = 0;
    card.setMissing([&] { ++located; });
    ASSERT_NE(card.pill(), nullptr);
    EXPECT_EQ(card.pill()->text(), QStringLiteral("Can’t find it"));
    EXPECT_EQ(card.pill()->style(), WorkspacePill::Style::warning);
    ASSERT_NE(card.locateButton(), nullptr);
    EXPECT_EQ(card.locateButton()->text(), QStringLiteral("Locate…"));
    EXPECT_FALSE(card.locateButton()->accessibleName().isEmpty());
    // Both lie inside the card, Locate… after the pill.
    EXPECT_TRUE(card.rect().contains(card.pill()->geometry()));
    EXPECT_TRUE(card.rect().contains(card.locateButton()->geometry()));
    // right() is the last pixel inside the pill: one at x 10 and 80 wide ends at 89, so the button
    // may start at 90.
    EXPECT_GT(card.locateButton()->x(), card.pill()->geometry().right());
    card.locateButton()->click();
    EXPECT_EQ(located, 1);
}

TEST(SideCard, WithoutLocateAMissingItemShowsThePillAlone)
{
    SideCard card({}, {}, [](QMenu &) {});
    // With no callback there is nothing for a Locate… button to call, so the card makes none,
    // rather than a disabled one.
    card.setMissing({});
    EXPECT_NE(card.pill(), nullptr);
    EXPECT_EQ(card.locateButton(), nullptr);
}

}
