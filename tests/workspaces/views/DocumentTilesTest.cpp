/*
 * Builds single document tiles and checks what they display and which callbacks their mouse input
 * reaches. A table pairs each file state with the expected detail text, locate button and pin
 * visibility. The other test records callbacks in a list, so the order of clicks can be read back.
 */
#include "workspaces/views/DocumentTiles.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using State = WorkspaceItemState;

WorkspacePage::FileEntry entry(const State &state, std::optional<QDateTime> modified)
{
    WorkspacePage::FileEntry e;
    e.file = WorkspaceFile{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/media/u/Backup/plan.txt")), state};
    e.place = {QStringLiteral("Backup"), QStringLiteral("externaldrive")};
    e.modified = modified;
    return e;
}

struct TileCase {
    const char *name;
    State state;
    bool pinned;
    QString detail;
    bool locate;
    bool pinShown;
};

class DocumentTileStates : public ::testing::TestWithParam<TileCase> {};

TEST_P(DocumentTileStates, SayWhereTheFileIsOrWhyItCantBeReached)
{
    const TileCase c = GetParam();
    // One instant serves both the file's time and the tile's clock, so the age is exactly five
    // seconds however slowly the test runs.
    const QDateTime now = QDateTime::currentDateTime();
    DocumentRow::Actions actions;
    // Even an empty pin action makes the tile create its pin button; the table then tests
    // visibility only.
    actions.togglePin = [] {};
    DocumentTile tile(entry(c.state, now.addSecs(-5)), false, c.pinned, now, actions, [] {});
    EXPECT_EQ(tile.detailText(), c.detail);
    EXPECT_EQ(tile.locateButton() != nullptr, c.locate);
    ASSERT_NE(tile.pinButton(), nullptr);
    // The tile is never shown, so isVisible would be false throughout; isVisibleTo asks whether
    // the button would appear along with the tile.
    EXPECT_EQ(tile.pinButton()->isVisibleTo(&tile), c.pinShown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentTileStates,
    ::testing::Values(TileCase{"found", State::found(), false, QStringLiteral("Backup · just now"), false, false},
                      TileCase{"foundPinned", State::found(), true, QStringLiteral("Backup · just now"), false, true},
                      TileCase{"unplugged", State::notConnected(QStringLiteral("Backup")), true,
                               QStringLiteral("Backup isn’t connected"), false, false},
                      TileCase{"missing", State::missing(), true, QString(), true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DocumentTile, ClickSelectsDoubleClickOpensAndLocateAsks)
{
    QStringList calls;
    DocumentRow::Actions actions;
    actions.select = [&] { calls << "select"; };
    actions.open = [&] { calls << "open"; };
    // The missing state is what gives this tile a locate button to click below.
    DocumentTile tile(entry(State::missing(), std::nullopt), false, false, QDateTime::currentDateTime(), actions,
                      [&] { calls << "locate"; });
    tile.resize(300, DocumentTile::kHeight);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseDClick(&tile, Qt::LeftButton, {}, QPoint(100, 10));
    tile.locateButton()->click();
    // A simulated double click can deliver ordinary presses too, so the checks look at the first
    // call, the last call and the presence of open, not at an exact list.
    EXPECT_EQ(calls.first(), QStringLiteral("select"));
    EXPECT_TRUE(calls.contains(QStringLiteral("open")));
    EXPECT_EQ(calls.last(), QStringLiteral("locate"));
    // Without a pin action there is no pin button.
    EXPECT_EQ(tile.pinButton(), nullptr);
}

}
