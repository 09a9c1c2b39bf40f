/*
 * Checks how a folder card turns a folder's state, facts and colour into text, a pill and a drawn
 * colour. The card() helper builds the input, and set() takes it with a fallback colour, an icon
 * size and the time that changes are measured from. Calling set() again on the same card replaces
 * what it showed, which several tests rely on. Clicks reach the callback given to the constructor.
 */
#include "workspaces/views/WorkspaceFolderCard.h"

#include "settings/ThemePalette.h"
#include "workspaces/views/WorkspaceLook.h"
#include "workspaces/views/WorkspacePill.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

using State = WorkspaceItemState;

// The last part of the path, Acme, is the name the expected texts use. An argument left out stays
// nullopt, meaning not known, which differs from a count of 0.
WorkspacePage::Card card(const State &state, std::optional<int> count = std::nullopt,
                         std::optional<QDateTime> changed = std::nullopt, std::optional<quint32> colour = std::nullopt)
{
    WorkspacePage::Card c;
    c.folder = WorkspaceFolder{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/home/u/Projects/Acme")), state};
    c.place = {QStringLiteral("Projects"), QStringLiteral("folder")};
    c.itemCount = count;
    c.changed = changed;
    c.colour = colour;
    return c;
}

// One row of the table: a state that can't be reached and all the texts it must lead to. The name
// ends the test's name, so it must be unique and free of spaces.
struct StateCase {
    const char *name;
    State state;
    QString pill;
    QString symbol;
    WorkspacePill::Style style;
    QString tooltip;
    QString accessible;
};

class FolderCardStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(FolderCardStates, UnreachableFoldersAreGreyWithAWarningPill)
{
    const StateCase c = GetParam();
    WorkspaceFolderCard view({}, {});
    // A count of 4, a fresh change date and a colour are all supplied, so the blank texts and the
    // grey below come from the state, not from a lack of facts.
    view.set(card(c.state, 4, QDateTime::currentDateTime()), 0x2F6FDB, IconSize::medium, QDateTime::currentDateTime());
    EXPECT_EQ(view.pill()->text(), c.pill);
    EXPECT_EQ(view.pill()->symbol(), c.symbol);
    EXPECT_EQ(view.pill()->style(), c.style);
    EXPECT_FALSE(view.pill()->isBlank());
    EXPECT_EQ(view.toolTip(), c.tooltip);
    EXPECT_EQ(view.accessibleName(), c.accessible);
    EXPECT_EQ(view.drawnColour(), WorkspaceLook::kUnreachableGrey);
    // The face is blank: the facts of a folder that can't be read are not shown.
    EXPECT_EQ(view.countText(), QStringLiteral(" "));
    // A single space is expected; an empty string would fail.
    EXPECT_EQ(view.sizeCaption(), QStringLiteral(" "));
}

// Both states share the style and the accessible name; the pill's text, its symbol and the tooltip
// tell them apart. The drive's name, Backup, appears in none of the texts.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderCardStates,
    ::testing::Values(
        StateCase{"missing", State::missing(), QStringLiteral("Can’t find it"), QStringLiteral("questionmark.folder"),
                  WorkspacePill::Style::warning, QStringLiteral("Can’t find “Acme”. Click to locate it."),
                  QStringLiteral("Acme, folder, can’t be found")},
        StateCase{"unplugged", State::notConnected(QStringLiteral("Backup")), QStringLiteral("Not connected"),
                  QStringLiteral("externaldrive.badge.xmark"), WorkspacePill::Style::warning,
                  QStringLiteral("Plug in the drive to see “Acme”."), QStringLiteral("Acme, folder, can’t be found")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FolderCard, FoundFolderShowsItsFactsAndWhenItChanged)
{
    // Read once and used for both the change date and the time it is measured from, so the age is
    // exactly 10 seconds however slowly the test runs.
    const QDateTime now = QDateTime::currentDateTime();
    WorkspaceFolderCard view({}, {});
    view.set(card(State::found(), std::nullopt), 0x2F6FDB, IconSize::medium, now);
    EXPECT_EQ(view.countText(), QStringLiteral("Counting…"));
    EXPECT_EQ(view.sizeCaption(), QStringLiteral("Calculating size…"));
    // No change known: the pill keeps its room but shows nothing.
    EXPECT_TRUE(view.pill()->isBlank());
    // Kept to compare with the height once the pill has text: the card must not change height when
    // a change date arrives.
    const int blankHeight = view.sizeHint().height();

    // A count of 0 is a known fact and reads Empty, where nullopt above read Counting…
    view.set(card(State::found(), 0, now.addSecs(-10)), 0x2F6FDB, IconSize::medium, now);
    EXPECT_EQ(view.sizeCaption(), QStringLiteral("Empty"));
    EXPECT_FALSE(view.pill()->isBlank());
    EXPECT_EQ(view.pill()->text(), QStringLiteral("Changed just now"));
    EXPECT_EQ(view.pill()->style(), WorkspacePill::Style::plain);
    EXPECT_EQ(view.sizeHint().height(), blankHeight);
    EXPECT_EQ(view.toolTip(), QStringLiteral("/home/u/Projects/Acme"));
    EXPECT_EQ(view.drawnColour(), 0x2F6FDBu);
}

TEST(FolderCard, OnlyTheFoldersOwnPurpleTakesTheFixedPalette)
{
    WorkspaceFolderCard own({}, {});
    // The same purple comes in by two routes: here as the folder's own colour, below as the
    // fallback passed to set(). Both are purple, but just the first may switch to the fixed
    // palette, so the drawn colour alone can't decide it.
    own.set(card(State::found(), 1, std::nullopt, ThemePalette::kPurple), 0x2F6FDB, IconSize::medium, QDateTime());
    EXPECT_TRUE(own.usesFixedPurple());
    WorkspaceFolderCard inherited({}, {});
    inherited.set(card(State::found(), 1), ThemePalette::kPurple, IconSize::medium, QDateTime());
    EXPECT_FALSE(inherited.usesFixedPurple());
    EXPECT_EQ(inherited.drawnColour(), ThemePalette::kPurple);
}

TEST(FolderCard, MoreButtonOnlyOnLargeCardsAndClicksOpen)
{
    int opened = 0;
    WorkspaceFolderCard view([&] { ++opened; }, [](QMenu &menu) { menu.addAction(QStringLiteral("Open")); });
    view.set(card(State::found(), 2), 0x2F6FDB, IconSize::small, QDateTime());
    EXPECT_FALSE(view.moreButton()->isVisibleTo(&view));
    // The same card goes from small to large, so the button has to follow the latest set(), not
    // the first.
    view.set(card(State::found(), 2), 0x2F6FDB, IconSize::large, QDateTime());
    EXPECT_TRUE(view.moreButton()->isVisibleTo(&view));
    EXPECT_EQ(view.moreButton()->accessibleName(), QStringLiteral("More for Acme"));
    // The card is never shown, so it needs a size before a click can land inside it.
    view.resize(view.sizeHint());
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.width() / 2, 40));
    // One click, one call: neither set() nor the resize may open the folder.
    EXPECT_EQ(opened, 1);
}


}
