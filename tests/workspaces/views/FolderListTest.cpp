/*
 * Checks folder rows on their own, then a whole list with its callbacks. The table feeds a row a
 * state, a count and a size, and reads back the pill, locate button, size text and accessible
 * name. The list test clicks through two rows and compares the recorded calls in order.
 */
#include "workspaces/views/FolderList.h"

#include "workspaces/views/WorkspacePill.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using State = WorkspaceItemState;

WorkspacePage::Card folder(const QString &name, const State &state, std::optional<int> count, std::optional<qint64> size)
{
    WorkspacePage::Card c;
    // The name becomes the last part of the path, which lets the callbacks below identify a card
    // by its url's fileName.
    c.folder = WorkspaceFolder{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/home/u/") + name), state};
    c.place = {QStringLiteral("Home"), QStringLiteral("house")};
    c.itemCount = count;
    c.size = size;
    return c;
}

struct RowCase {
    const char *name;
    State state;
    std::optional<int> count;
    std::optional<qint64> size;
    bool pill;
    bool locate;
    bool sizeEmpty;
    QString accessible;
};

class FolderRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(FolderRows, ShowTheFoldersStateInTheirCells)
{
    const RowCase c = GetParam();
    // The trailing arguments stay empty because this test only reads the row and never clicks it.
    FolderRow row(folder(QStringLiteral("Acme"), c.state, c.count, c.size), 0x2F6FDB, QDateTime::currentDateTime(), {}, {}, {});
    EXPECT_EQ(row.pill() != nullptr, c.pill);
    EXPECT_EQ(row.locateButton() != nullptr, c.locate);
    EXPECT_EQ(row.sizeText().isEmpty(), c.sizeEmpty);
    EXPECT_EQ(row.accessibleName(), c.accessible);
}

// An unreachable folder shows neither count nor size, even though 3 and 100 are supplied. Both
// unreachable states get a pill and the same accessible name, but only the missing one offers to
// locate. With no count, the accessible name simply ends after "folder".
INSTANTIATE_TEST_SUITE_P(
    Table, FolderRows,
    ::testing::Values(RowCase{"missing", State::missing(), 3, 100, true, true, true, "Acme, folder, can’t be found"},
                      RowCase{"unplugged", State::notConnected("Backup"), 3, 100, true, false, true,
                              "Acme, folder, can’t be found"},
                      RowCase{"counted", State::found(), 3, 2000, false, false, false, "Acme, folder, 3 items"},
                      RowCase{"notCounted", State::found(), std::nullopt, std::nullopt, false, false, true, "Acme, folder"}),
    [](const auto &info) { return std::string(info.param.name); });

// A count of zero takes precedence over the size, so 4096 bytes still read as "Empty".
TEST(FolderList, AnEmptyFolderReadsEmptyEvenWithASize)
{
    FolderRow row(folder(QStringLiteral("Acme"), State::found(), 0, 4096), 0x2F6FDB, QDateTime::currentDateTime(), {}, {}, {});
    EXPECT_EQ(row.sizeText(), QStringLiteral("Empty"));
}

TEST(FolderList, ClickOpensAndLocateAsksForTheMissingFolder)
{
    QStringList calls;
    const QList<WorkspacePage::Card> cards = {folder(QStringLiteral("Here"), State::found(), 1, 1),
                                              folder(QStringLiteral("Gone"), State::missing(), {}, {})};
    FolderList list(
        cards, 0x2F6FDB, QDateTime::currentDateTime(),
        [&](const WorkspacePage::Card &c) { calls << "open " + c.folder.url.fileName(); },
        [&](const WorkspacePage::Card &c) { calls << "locate " + c.folder.url.fileName(); }, {});
    list.resize(700, 200);
    // Showing the list lays out its rows, so the click point at x 300 falls inside a row of real
    // width.
    list.show();
    QTest::mouseClick(list.rows().at(0), Qt::LeftButton, {}, QPoint(300, 25));
    list.rows().at(1)->locateButton()->click();
    // Comparing the whole list also proves that neither click triggered the other callback or
    // fired twice.
    EXPECT_EQ(calls, (QStringList{"open Here", "locate Gone"}));
}

}
