/*
 * Checks that the look pickers write a workspace's look into AppSettings, read it back, and follow
 * settings and colours changed outside them. The table drives the static choose and lookOf without
 * a widget, while the plain tests build the pickers and click their buttons. Settings are the
 * state the two sides share: a click writes there, and a write made there comes back to the
 * buttons. The TempHome is made before the AppSettings in each test and so outlives them.
 */
#include "workspaces/views/WorkspaceViewPickers.h"

#include "TempHome.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QToolButton>

namespace {

using Look = WorkspaceViewPickers::Look;

// One row of the table: cardsBefore is the cards setting that choose finds, and the three flags
// after chosen are what the settings must hold afterwards.
struct ChooseCase {
    const char *name;
    bool cardsBefore;
    Look chosen;
    bool documents, links, cards;
};

class PickerChoices : public ::testing::TestWithParam<ChooseCase> {
protected:
    TempHome home;
};

TEST_P(PickerChoices, WritesDocumentsAndLinksTogetherAndKeepsCardsForList)
{
    const ChooseCase c = GetParam();
    AppSettings settings(Defaults::shared());
    settings.setWorkspaceTilesAsCards(c.cardsBefore);
    WorkspaceViewPickers::choose(settings, c.chosen);
    EXPECT_EQ(settings.workspaceDocumentsAsTiles(), c.documents);
    EXPECT_EQ(settings.workspaceLinksAsTiles(), c.links);
    EXPECT_EQ(settings.workspaceTilesAsCards(), c.cards);
    // The way back must agree too. In listKeepsCards the settings end as false, false, true, so
    // the cards flag alone must not make lookOf answer cards.
    EXPECT_EQ(WorkspaceViewPickers::lookOf(settings), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Table, PickerChoices,
                         ::testing::Values(ChooseCase{"listKeepsCards", true, Look::list, false, false, true},
                                           ChooseCase{"listKeepsTiles", false, Look::list, false, false, false},
                                           ChooseCase{"tiles", true, Look::tiles, true, true, false},
                                           ChooseCase{"cards", false, Look::cards, true, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WorkspaceViewPickers, SizePickerLeavesWithTheListAndFollowsOtherWindows)
{
    TempHome home;
    AppSettings settings(Defaults::shared());
    WorkspaceViewPickers pickers(settings, 0x2F6FDB);
    // isVisibleTo asks about visibility within the pickers, which are not on screen in this test.
    EXPECT_TRUE(pickers.sizePicker()->isVisibleTo(&pickers));
    EXPECT_TRUE(pickers.lookButtons().at(int(Look::cards))->isChecked());
    pickers.lookButtons().at(int(Look::list))->click();
    EXPECT_FALSE(settings.workspaceDocumentsAsTiles());
    EXPECT_FALSE(pickers.sizePicker()->isVisibleTo(&pickers));
    // A change made elsewhere shows at once.
    settings.setShowsWorkspaceRecent(false);
    // No event loop runs between the write and this check, so the button has to follow within the
    // call itself.
    EXPECT_FALSE(pickers.changedLatelyButton()->isChecked());
    pickers.changedLatelyButton()->click();
    EXPECT_TRUE(settings.showsWorkspaceRecent());
}

TEST(WorkspaceViewPickers, TakeANewColourAtOnce)
{
    TempHome home;
    AppSettings settings(Defaults::shared());
    WorkspaceViewPickers pickers(settings, 0x2F6FDB);
    EXPECT_EQ(pickers.colour(), 0x2F6FDBu);
    // QIcon offers no comparison of what it draws, so the icon is rendered to a 14 by 14 image
    // that can be compared once the colour has changed.
    const QImage before = pickers.lookButtons().first()->icon().pixmap(14, 14).toImage();
    const QString sheetBefore = pickers.changedLatelyButton()->styleSheet();
    pickers.setColour(0xD9467A);
    EXPECT_EQ(pickers.colour(), 0xD9467Au);
    QList<QToolButton *> buttons = pickers.sizeButtons() + pickers.lookButtons();
    buttons.append(pickers.changedLatelyButton());
    for (QToolButton *button : buttons) {
        EXPECT_NE(button->styleSheet(), sheetBefore);
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_NE(pickers.lookButtons().first()->icon().pixmap(14, 14).toImage(), before);
}

}

namespace {

// Each of the seven small icon buttons is named for a screen reader and tells its name on
// hover; no two share a name.
TEST(WorkspaceViewPickers, EveryButtonHasItsOwnNameAndHelpTag)
{
    TempHome home;
    AppSettings settings(Defaults::shared());
    WorkspaceViewPickers pickers(settings, 0x2F6FDB);
    QList<QToolButton *> buttons = pickers.sizeButtons() + pickers.lookButtons();
    buttons.append(pickers.changedLatelyButton());
    ASSERT_EQ(buttons.size(), 7);
    QSet<QString> names;
    for (const QToolButton *button : buttons) {
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_FALSE(button->toolTip().isEmpty()) << qPrintable(button->accessibleName());
        names.insert(button->accessibleName());
    }
    EXPECT_EQ(names.size(), 7);
}

}
