#include "browser/model/DirectoryModel.h"
#include "browser/model/PaneTransfers.h"
#include "browser/views/IconGridView.h"
#include "browser/views/ItemDrag.h"
#include "platform/WorkerPools.h"
#include "support/Eventually.h"
#include "support/StalledPaths.h"
#include "support/TempHome.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A drag of items from a drive that stops answering: the drag's picture, its look at the
// folder under the pointer and the drop's own choice take their facts from the listing or
// from a worker, never from the drive on the main thread; the drop goes on once the drive
// answers.
TEST(DragLooks, ADragFromADriveThatDoesNotAnswerNeverLooksAtItOnTheMainThread)
{
    TempHome home;
    const QString drive = home.folder(QStringLiteral("Drive"));
    const QString moved = home.file(QStringLiteral("Drive/notes.txt"), "n");
    home.folder(QStringLiteral("Drive/Box"));
    home.folder(QStringLiteral("Drive/Shelf"));
    const QString box = drive + QStringLiteral("/Box");
    auto pane = std::make_unique<DirectoryModel>(drive, nullptr, home.path());
    ASSERT_EVENTUALLY(!pane->isListing() && pane->items().size() == 3);
    IconGridView grid(pane.get());
    grid.resize(700, 500);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    ASSERT_EVENTUALLY(!grid.tileRect(moved).isEmpty() && !grid.tileRect(box).isEmpty()
                      && !grid.tileRect(drive + QStringLiteral("/Shelf")).isEmpty());
    PaneTransfers::forgetDragged();

    std::optional<StalledPaths::Hold> held;
    held.emplace(QStringList{drive});
    // The drag begins from the view (its picture is made here).
    const QPoint from = grid.tileRect(moved).center();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), from + QPoint(40, 6));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 6));
    QStringList calls = StalledPaths::mainThreadCalls();
    // It passes over two folders of the drive and is dropped on the first: a drag of this
    // program's own (a source), with no key held.
    for (const QString &folder : QStringList{box, drive + QStringLiteral("/Shelf"), box})
        EXPECT_EQ(ItemDrag::knownAction(pane.get(), {moved}, folder, Qt::NoModifier, &grid, Qt::MoveAction),
                  std::nullopt)
            << "nothing is known of the drive yet";
    EXPECT_TRUE(ItemDrag::dropInto(pane.get(), {moved}, box, Qt::NoModifier, &grid, Qt::MoveAction));
    // The record of what was dragged knows it without the drive.
    EXPECT_TRUE(PaneTransfers::areDraggedFromHere({moved}));
    calls << StalledPaths::mainThreadCalls();
    calls.removeDuplicates();
    EXPECT_TRUE(calls.isEmpty()) << "the main thread touched the drive: " << calls.join(u", ").toStdString();

    held.reset();
    ASSERT_EVENTUALLY(QFileInfo::exists(box + QStringLiteral("/notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(moved)) << "one drive: the drop moves";
    EXPECT_EQ(ItemDrag::knownAction(pane.get(), {moved}, drive + QStringLiteral("/Shelf"), Qt::NoModifier, &grid,
                                    Qt::MoveAction),
              Qt::MoveAction)
        << "the look asked for while the drive was held answers once it does";
    PaneTransfers::forgetDragged();
    EXPECT_TRUE(WorkerPools::drainAll(20000));
}
