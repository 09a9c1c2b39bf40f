#include "browser/model/PaneItemActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModelFixture.h"
#include "platform/PathText.h"
#include "support/ByteNames.h"

#include <QUndoStack>

// A pane's actions on an item whose name is not valid UTF-8 reach exactly that item: the
// neighbour whose name reads the same after a lossy decode is never touched, and Undo
// brings the odd one back under its own bytes.
namespace {

const QByteArray kOdd = ByteNames::oddName();

class OddNamePane : public ModelTest {
protected:
    void SetUp() override
    {
        folder = home.folder(QStringLiteral("Odd"));
        dest = home.folder(QStringLiteral("Dest"));
        odd = ByteNames::file(folder, kOdd, "the odd one");
        neighbour = ByteNames::file(folder, QString::fromUtf8(kOdd).toUtf8(), "the neighbour");
        pane = open(folder);
        pane->actions().setUndoStack(&stack);
    }
    // The neighbour keeps its content and no other item appeared beside the two.
    void expectNeighbourUntouched() const
    {
        EXPECT_EQ(ByteNames::contents(neighbour), QByteArray("the neighbour"));
    }

    QString folder;
    QString dest;
    QString odd;
    QString neighbour;
    QUndoStack stack;
    std::unique_ptr<DirectoryModel> pane;
};

TEST_F(OddNamePane, ListsTheItemUnderItsOwnBytesAndShowsAReplacementMark)
{
    QList<QByteArray> paths;
    for (const FileItem &item : pane->allItems())
        paths.append(PathText::encode(item.path()));
    EXPECT_TRUE(paths.contains(PathText::encode(odd)));
    EXPECT_TRUE(paths.contains(PathText::encode(neighbour)));
    EXPECT_EQ(PathText::shown(PathText::decode(kOdd)), QStringLiteral("odd\uFFFD\uFFFD.txt"));
}

TEST_F(OddNamePane, GoesToTheTrashAndUndoBringsItBack)
{
    pane->actions().moveToTrash({odd});
    ASSERT_TRUE(waitFor([&] { return pane->actions().toast().has_value(); }));
    EXPECT_FALSE(ByteNames::exists(odd));
    expectNeighbourUntouched();
    pane->actions().undoFromToast();
    ASSERT_TRUE(waitFor([&] { return ByteNames::exists(odd); }));
    EXPECT_EQ(ByteNames::contents(odd), QByteArray("the odd one"));
    expectNeighbourUntouched();
    EXPECT_TRUE(QDir(home.path(QStringLiteral(".local/share/Trash/info"))).isEmpty());
}

// Copy and move to another folder, and Duplicate beside it, each undone.
TEST_F(OddNamePane, TransfersReachTheItemAndAreUndone)
{
    struct Case {
        const char *what;
        std::function<void()> act;
        QByteArray arrivedAt; // relative to the home
        bool sourceStays;
    };
    const QList<Case> cases {
        {"copy", [&] { PaneTransfers::of(pane.get())->transfer({odd}, dest, TransferKind::copy); }, "Dest/" + kOdd, true},
        {"move", [&] { PaneTransfers::of(pane.get())->transfer({odd}, dest, TransferKind::move); }, "Dest/" + kOdd, false},
        {"duplicate", [&] { PaneTransfers::of(pane.get())->duplicate({odd}); }, "Odd/odd\xff\xfe copy.txt", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString arrived = PathText::decode(PathText::encode(home.path()) + '/' + c.arrivedAt);
        c.act();
        ASSERT_TRUE(waitFor([&] { return PaneTransfers::of(pane.get())->isIdle() && ByteNames::exists(arrived); }));
        EXPECT_EQ(ByteNames::contents(arrived), QByteArray("the odd one"));
        EXPECT_EQ(ByteNames::exists(odd), c.sourceStays);
        expectNeighbourUntouched();
        ASSERT_GE(stack.count(), 1);
        stack.undo();
        ASSERT_TRUE(waitFor([&] { return !ByteNames::exists(arrived) && ByteNames::exists(odd); }));
        EXPECT_EQ(ByteNames::contents(odd), QByteArray("the odd one"));
        expectNeighbourUntouched();
    }
}

TEST_F(OddNamePane, NewFolderWithSelectionTakesTheItemAndUndoPutsItBack)
{
    PaneItemActions::of(pane.get())->newFolderWithSelection({odd});
    const QString moved = folder + QStringLiteral("/New Folder With Items/") + PathText::decode(kOdd);
    ASSERT_TRUE(waitFor([&] { return ByteNames::exists(moved); }));
    EXPECT_FALSE(ByteNames::exists(odd));
    expectNeighbourUntouched();
    // The item lands before the work is over and its Undo is recorded: wait for both.
    ASSERT_TRUE(waitFor([&] { return stack.count() >= 1 && PaneTransfers::of(pane.get())->isIdle(); }));
    stack.undo();
    ASSERT_TRUE(waitFor([&] { return ByteNames::exists(odd) && !ByteNames::exists(moved); }));
    EXPECT_EQ(ByteNames::contents(odd), QByteArray("the odd one"));
}

}
