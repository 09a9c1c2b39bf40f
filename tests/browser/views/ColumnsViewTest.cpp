/*
 * Drives a column browser over a real temporary folder tree and reads the outcome back from the
 * pane it shows. Clicks and keys go in through the view. The pane's selection and current folder,
 * the view's columns and its column logic are then checked. Folder listings arrive later than the
 * input that asks for them, so tests wait for a condition before they read rows. Further tests
 * compare a column's geometry with a plain QListView, repeat the key handling with items grouped
 * by kind, and check the name order straight on the controller.
 */
#include "ViewFixture.h"

#include "browser/model/ColumnListings.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/RenameField.h"
#include "platform/SortKeys.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QScrollBar>

namespace {

using Columns::Column;

class ColumnsTest : public ViewTest {
protected:
    // Builds the tree that the expected names and counts below rest on: Work/Projects holds two
    // folders and two files, four rows in all. Adding an entry here changes the counts 3, 4, 5 and
    // 104 or the key walks in the tests.
    void SetUp() override
    {
        home.folder(QStringLiteral("Work/Projects/Alpha"));
        home.folder(QStringLiteral("Work/Projects/Beta"));
        home.file(QStringLiteral("Work/Projects/Beta/b1.txt"), "1");
        home.file(QStringLiteral("Work/Projects/Beta/b2.txt"), "2");
        home.file(QStringLiteral("Work/Projects/readme.md"), "r");
        home.file(QStringLiteral("Work/Projects/zeta.txt"), "z");
        home.file(QStringLiteral("Work/notes.txt"), "n");
        pane = open(QStringLiteral("Work/Projects"), ViewMode::columns);
        view = std::make_unique<ColumnsView>(pane.get(), home.path());
        show(*view, QSize(1200, 600));
        // Waits for the first listings, so a test body starts with filled columns. A failed
        // assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(waitFor([&] { return !view->listings()->isSyncing(); }));
    }

    // Gives a path in the form used as a column's key. Cleaning drops a trailing slash, so an
    // empty relative path gives the home folder just as it stands in the chain.
    QString at(const QString &relative) const { return QDir::cleanPath(path(relative)); }
    Column *column(const QString &relative) const { return view->column(at(relative)); }
    // Returns the row's centre in the view's coordinates, not the list's. It checks with EXPECT
    // because ASSERT needs a function that returns void.
    QPoint rowPoint(const QString &columnKey, const QString &relative) const
    {
        const QRect rect = view->rowRect(columnKey, at(relative));
        EXPECT_FALSE(rect.isEmpty()) << relative.toStdString();
        return rect.center();
    }
    // Clicks through the column's list viewport.
    void click(const QString &columnRelative, const QString &relative, Qt::KeyboardModifiers modifiers = {})
    {
        Column *c = column(columnRelative);
        ASSERT_NE(c, nullptr);
        const QPoint inView = rowPoint(at(columnRelative), relative);
        // rowPoint() answers in the view's coordinates while the mouse event needs the viewport's,
        // so the point is mapped down first.
        const QPoint local = c->list()->viewport()->mapFrom(view.get(), inView);
        QTest::mouseClick(c->list()->viewport(), Qt::LeftButton, modifiers, local);
    }
    // Sends the key to the view itself, whichever widget has the focus. The rename test relies on
    // this to show that the view leaves arrow keys alone.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(view.get(), key, modifiers); }
    // Returns the text of a label that is visible in the column, or an empty string if none is. A
    // label inside a hidden parent counts as hidden too.
    QString note(Column *c) const
    {
        for (QLabel *label : c->findChildren<QLabel *>())
            if (label->isVisible())
                return label->text();
        return {};
    }

    // The view works on the pane through a raw pointer. Members are destroyed in reverse order, so
    // the pane has to stay declared before the view to outlive it.
    std::unique_ptr<DirectoryModel> pane;
    std::unique_ptr<ColumnsView> view;
};

TEST_F(ColumnsTest, ChainStartsAtHome)
{
    // The chain runs from the home folder given to the view down to the pane's folder, one column
    // per step: home, Work, Projects.
    EXPECT_EQ(view->columnLogic().chain(), (QStringList{at(QString()), at(QStringLiteral("Work")), at(QStringLiteral("Work/Projects"))}));
    ASSERT_EQ(view->columns().count(), 3);
    EXPECT_EQ(view->columns().first()->role(), Column::Role::listing);
    EXPECT_EQ(view->columns().last()->role(), Column::Role::current);
    // The current column lists names in name order, folders and files mixed.
    QStringList names;
    for (const FileItem &item : view->columnLogic().currentItems())
        names.append(item.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("readme.md"),
                                  QStringLiteral("zeta.txt")}));
}

TEST_F(ColumnsTest, ClickSelectsAndAFolderOpensTheNextColumn)
{
    // The window's preview pane stands last; here a plain widget stands for it.
    int made = 0;
    BrowserHooks::setColumnPreviewMaker([&made](DirectoryModel *, QWidget *parent) -> QWidget * {
        ++made;
        return new QLabel(parent);
    });
    // The hook is shared beyond this test and its lambda refers to the local counter. Left in
    // place, it would later write to a variable that is gone.
    const auto unset = qScopeGuard([] { BrowserHooks::setColumnPreviewMaker({}); });
    click(QStringLiteral("Work/Projects"), QStringLiteral("Work/Projects/Beta"));
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("Work/Projects/Beta"))});
    EXPECT_EQ(pane->selection().anchor(), at(QStringLiteral("Work/Projects/Beta")));
    // The column can appear before its folder has been read, so the wait also asks for Beta's two
    // rows.
    ASSERT_TRUE(waitFor([&] { return column(QStringLiteral("Work/Projects/Beta")) != nullptr
                                     && column(QStringLiteral("Work/Projects/Beta"))->rowsModel()->rowCount() == 2; }));
    // Two selected items: no extra column and no preview.
    click(QStringLiteral("Work/Projects"), QStringLiteral("Work/Projects/zeta.txt"), Qt::ControlModifier);
    EXPECT_EQ(view->columns().count(), 3);
    EXPECT_EQ(view->preview(), nullptr);
    // One file: its preview follows.
    click(QStringLiteral("Work/Projects"), QStringLiteral("Work/Projects/zeta.txt"));
    ASSERT_NE(view->preview(), nullptr);
    EXPECT_TRUE(view->preview()->isVisible());
    EXPECT_EQ(view->preview()->width(), ColumnsView::kPreviewWidth);
    // Another file: the same pane, which follows the selection itself.
    QWidget *shown = view->preview();
    click(QStringLiteral("Work/Projects"), QStringLiteral("Work/Projects/readme.md"));
    EXPECT_EQ(view->preview(), shown);
    // Moving from one file to another must reuse the widget, so the maker has run just once.
    EXPECT_EQ(made, 1);
    // A folder: the pane goes.
    click(QStringLiteral("Work/Projects"), QStringLiteral("Work/Projects/Alpha"));
    EXPECT_EQ(view->preview(), nullptr);
    // The pointer is read after the view has let go of the preview, so the widget must be hidden
    // at once but deleted no earlier than a later turn of the event loop.
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(ColumnsTest, ClickInAnAncestorColumnMakesItCurrent)
{
    // Two effects come at different times: the pane changes folder within the click, while the
    // clicked file can be selected once that folder has been listed. Hence a direct check first
    // and a wait after it.
    click(QStringLiteral("Work"), QStringLiteral("Work/notes.txt"));
    EXPECT_EQ(pane->currentFolder(), at(QStringLiteral("Work")));
    ASSERT_TRUE(settled(*pane));
    EXPECT_TRUE(waitFor([&] { return pane->selection().paths() == QSet<QString>{at(QStringLiteral("Work/notes.txt"))}; }));
}

TEST_F(ColumnsTest, UpAndDownWalkTheCurrentColumn)
{
    // With nothing selected, Down picks the first row. The Up that follows has no row above Alpha
    // and leaves it selected.
    key(Qt::Key_Down);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("Work/Projects/Alpha"))});
    key(Qt::Key_Up);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("Work/Projects/Alpha"))});
    key(Qt::Key_Down);
    // Shift extends from the anchor: Beta was picked by the plain Down before, so it stays the
    // anchor while readme.md joins it.
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(pane->selection().paths(), (QSet<QString>{at(QStringLiteral("Work/Projects/Beta")),
                                                at(QStringLiteral("Work/Projects/readme.md"))}));
    EXPECT_EQ(pane->selection().anchor(), at(QStringLiteral("Work/Projects/Beta")));
    // Three presses are more than it takes to reach the last row, which shows that the walk stops
    // at zeta.txt and doesn't wrap round to Alpha.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("Work/Projects/zeta.txt"))});
    // Ctrl+arrow passes on.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    QCoreApplication::sendEvent(view.get(), &event);
    EXPECT_FALSE(event.isAccepted());
}

// A column lists its items by name, folders among files, whichever kind the pane puts first
// and whichever way the pane sorts its names.
TEST_F(ColumnsTest, AColumnListsFoldersAmongFilesByName)
{
    // The additions interleave the kinds: the file apple.txt belongs between the folders Alpha and
    // Beta, and the folder Mid before readme.md. A list split by kind, or one that compares case,
    // would fail.
    home.folder(QStringLiteral("Work/Projects/Mid"));
    home.file(QStringLiteral("Work/Projects/apple.txt"), "a");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    const QStringList byName{QStringLiteral("Alpha"), QStringLiteral("apple.txt"), QStringLiteral("Beta"),
                             QStringLiteral("Mid"), QStringLiteral("readme.md"), QStringLiteral("zeta.txt")};
    const struct {
        bool filesFirst;
        bool ascending;
    } cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    for (const auto &c : cases) {
        pane->setFilesFirst(c.filesFirst);
        pane->setSortOrder(SortOrders::comparators(SortField::name, c.ascending));
        ASSERT_TRUE(settled(*pane));
        QStringList shown;
        // A settled pane doesn't mean that the column has caught up, so the list is read again on
        // each try. It is cleared first, and the last reading is left for the failure message.
        ASSERT_TRUE(waitFor([&] {
            shown.clear();
            for (int r = 0; r < view->columnLogic().currentCount(); ++r)
                shown.append(view->columnLogic().currentAt(r).name);
            return shown == byName;
        })) << "files first " << c.filesFirst << ", ascending " << c.ascending << ": "
            << shown.join(QLatin1Char(',')).toStdString();
    }
}

// A folder's size arriving changes the item in place: the column keeps its name order
// instead of sorting its items again, and its rows, laid out once, show the new value.
TEST_F(ColumnsTest, ASizePatchKeepsTheNameOrderWithoutSortingAgain)
{
    ASSERT_GT(view->columnLogic().currentCount(), 0);
    // The folders' own walked sizes come first, so none lands on the patch below.
    ASSERT_TRUE(waitFor([&] {
        // Rows 0 and 1 are Alpha and Beta, the two folders patched below. Their sizes must be in,
        // and no further sizes on the way, before the counters start.
        return !pane->statistics().isComputingSizes() && view->columnLogic().currentAt(0).size.has_value()
               && view->columnLogic().currentAt(1).size.has_value();
    }));
    // The count so far is the baseline, as setting up has already sorted: a patch must leave it
    // alone, and a new file must raise it.
    const int sorted = view->columnLogic().sortCount();
    QAbstractItemModel *rows = column(QStringLiteral("Work/Projects"))->list()->model();
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    // A list lays its rows out again on a timer of its own: none may come for a patch.
    struct Timers : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Timer;
            return false;
        }
    } layouts;
    QListView *list = column(QStringLiteral("Work/Projects"))->list();
    // Layout work left over from the setup runs out before the filter is installed, otherwise it
    // would be counted against the patch.
    QCoreApplication::processEvents();
    list->installEventFilter(&layouts);
    // Beta is patched before Alpha and gets the smaller size, so neither the order of arrival nor
    // the size may move the rows.
    pane->shown().setListedSizes(at(QStringLiteral("Work/Projects/Beta")), 4096, 2048);
    pane->shown().setListedSizes(at(QStringLiteral("Work/Projects/Alpha")), 8192, 4096);
    QCoreApplication::processEvents();
    // The second pass picks up work that the first one may have queued.
    QCoreApplication::processEvents();
    list->removeEventFilter(&layouts);
    EXPECT_EQ(view->columnLogic().sortCount(), sorted) << "a patch sorts nothing";
    EXPECT_EQ(resets.size(), 0) << "a patch lays no row out again";
    EXPECT_EQ(layouts.count, 0) << "a patch lays no row out again";
    EXPECT_GT(changed.size(), 0);
    EXPECT_EQ(view->columnLogic().currentAt(1).path(), at(QStringLiteral("Work/Projects/Beta")));
    // The first of the two numbers passed for Beta is the one that the item reports as its size.
    EXPECT_EQ(view->columnLogic().currentAt(1).size, 4096);
    // A change of members is sorted again.
    home.file(QStringLiteral("Work/Projects/apple.txt"), "a");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    // The new file brings the four items to five, which shows that the change has arrived before
    // the sort count is read.
    ASSERT_TRUE(waitFor([&] { return view->columnLogic().currentCount() == 5; }));
    EXPECT_GT(view->columnLogic().sortCount(), sorted);
}

// The rubber band drawn up from below the last row picks the rows under it, and only those.
TEST_F(ColumnsTest, TheBandPicksTheRowsUnderIt)
{
    Column *current = column(QStringLiteral("Work/Projects"));
    ASSERT_NE(current, nullptr);
    QListView *list = current->list();
    const int rows = list->model()->rowCount();
    ASSERT_EQ(rows, 4);
    const QRect last = list->visualRect(list->model()->index(rows - 1, 0));
    // The drag starts 30 pixels below the last row, on empty ground, since a press on a row would
    // act on that row instead.
    const QPoint from(40, last.bottom() + 30);
    ASSERT_LT(from.y(), list->viewport()->height()) << "room under the rows";
    // Going up one row height from the centre of the last row lands on the centre of the row
    // above, so the band covers zeta.txt and readme.md but doesn't reach Beta.
    const QPoint over(60, last.center().y() - last.height()); // up over the last two rows
    const auto send = [&](QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, list->viewport()->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        // sendEvent() delivers before it returns, so the selection can be checked straight after
        // the last move, with the button still down.
        QCoreApplication::sendEvent(list->viewport(), &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from - QPoint(0, 10), Qt::LeftButton);
    send(QEvent::MouseMove, over, Qt::LeftButton);
    EXPECT_EQ(pane->selection().paths(), (QSet<QString>{at(QStringLiteral("Work/Projects/readme.md")),
                                                at(QStringLiteral("Work/Projects/zeta.txt"))}));
    send(QEvent::MouseButtonRelease, over, Qt::NoButton);
    // Letting go must keep what the band picked.
    EXPECT_EQ(pane->selection().size(), 2);
}

// A plain QListView made as a column's list is, drawing rows of the same height.
class ReferenceList : public QListView {
public:
    // The setup sits in a subclass because setViewportMargins() is protected. Scrolling per pixel
    // makes the bar's values pixels, which the comparisons below depend on. These settings have to
    // follow those of a column's list, or the two differ for reasons that have nothing to do with
    // its layout.
    ReferenceList()
    {
        setViewMode(QListView::ListMode);
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::NoSelection);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setViewportMargins(Column::kPadding, Column::kPadding, Column::kPadding, Column::kPadding);
        // A view doesn't own its delegate, so the delegate is given the view as its parent, which
        // deletes it.
        setItemDelegate(new Hint(this));
    }

private:
    class Hint : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
        {
            // The gap between rows is part of the row's height here, so row n starts at n times
            // this sum.
            return QSize(100, Column::kRowHeight + Column::kRowSpacing);
        }
    };
};

// A column's rows stand, answer the pointer and scroll where a plain QListView's would: its
// scroll range, each row's place, the row under a point and where each kind of scroll to a
// row lands, from the top, the middle and the bottom, a heading and group rows included.
TEST_F(ColumnsTest, AColumnsRowsStandWhereAListViewWouldPutThem)
{
    // The numbers are padded to three digits, "many 000.txt" to "many 099.txt". With the four
    // entries from the setup that makes the 104 rows awaited below.
    for (int i = 0; i < 100; ++i)
        home.file(QStringLiteral("Work/Projects/many %1.txt").arg(i, 3, 10, QLatin1Char('0')), "m");
    pane->reload(false);
    Column *c = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // The column is looked up anew on each try, so the pointer kept for later is the one in
        // use when the wait ends.
        c = column(QStringLiteral("Work/Projects"));
        return c && c->rowsModel()->rowCount() == 104;
    }));
    for (const bool withGroups : {false, true}) {
        if (withGroups) {
            pane->setGroupMode(GroupMode::kind);
            ASSERT_TRUE(waitFor([&] {
                c = column(QStringLiteral("Work/Projects"));
                const std::optional<Columns::Row> last = c ? c->rowsModel()->rowAt(c->rowsModel()->rowCount() - 1) : std::nullopt;
                // A group as the last row is the sign that the grouped rows have replaced the
                // plain ones.
                return last && last->kind == Columns::Row::Kind::group;
            }));
        }
        QListView *list = c->list();
        ReferenceList reference;
        // Both lists share one model, so the same index can be given to either and the answers
        // compared directly.
        reference.setModel(c->rowsModel());
        reference.resize(list->size());
        reference.show();
        // The reference needs to be on screen and laid out before its scroll range means anything.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference));
        QCoreApplication::processEvents();
        // Scroll ranges and positions depend on the room for rows, so unequal viewports would make
        // the comparisons below pointless.
        ASSERT_EQ(list->viewport()->size(), reference.viewport()->size());
        QScrollBar *ours = list->verticalScrollBar();
        QScrollBar *qts = reference.verticalScrollBar();
        EXPECT_EQ(ours->maximum(), qts->maximum());
        EXPECT_EQ(ours->pageStep(), qts->pageStep());
        EXPECT_EQ(ours->singleStep(), qts->singleStep());
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum());
        if (!withGroups) {
            ASSERT_GT(qts->maximum(), 0); // the items' column scrolls; the groups' one fits
        }
        const int rows = c->rowsModel()->rowCount();
        const QSize room = reference.viewport()->size();
        const QAbstractItemView::ScrollHint hints[] = {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
                                                       QAbstractItemView::PositionAtCenter,
                                                       QAbstractItemView::PositionAtBottom};
        // The middle start is shifted by 7 pixels so it needn't fall on a row's edge. Where the
        // rows fit, the maximum is 0 and the scroll bar clamps that 7 back to 0.
        for (const int from : {0, qts->maximum() / 2 + 7, qts->maximum()}) {
            ours->setValue(from);
            qts->setValue(from);
            // The last value is one past the final row, so the two lists are also compared on a
            // row that doesn't exist.
            for (const int row : {0, 1, rows / 2, rows - 2, rows - 1, rows}) {
                const QModelIndex index = c->rowsModel()->index(row, 0);
                EXPECT_EQ(list->visualRect(index), reference.visualRect(index)) << "row " << row << " from " << from;
            }
            // The points include some just outside the left, right and top edges, where the column
            // has to answer as the plain list does.
            for (const int x : {-1, 0, 5, room.width() - 1, room.width()}) {
                for (const int y : {-1, 0, 22, 23, 100, room.height() - 1}) {
                    EXPECT_EQ(list->indexAt(QPoint(x, y)), reference.indexAt(QPoint(x, y)))
                        << "at " << x << "," << y << " from " << from;
                }
            }
            for (const QAbstractItemView::ScrollHint hint : hints) {
                for (const int row : {0, 3, rows / 2, rows - 1}) {
                    // Where a scroll ends can depend on where it began: EnsureVisible doesn't move
                    // if the row is already in view. Both bars therefore go back to the same start
                    // before each scroll.
                    ours->setValue(from);
                    qts->setValue(from);
                    list->scrollTo(c->rowsModel()->index(row, 0), hint);
                    reference.scrollTo(c->rowsModel()->index(row, 0), hint);
                    EXPECT_EQ(ours->value(), qts->value()) << "hint " << int(hint) << " row " << row << " from " << from;
                }
            }
        }
        ours->setValue(0);
    }
}

TEST_F(ColumnsTest, RightEntersASelectedFolderAndLeftGoesBack)
{
    key(Qt::Key_Down);
    key(Qt::Key_Down); // Beta
    // Beta's listing has to be there before Right is pressed, so that entering the folder finds
    // rows to choose from.
    ASSERT_TRUE(waitFor([&] { return view->listings()->listing(at(QStringLiteral("Work/Projects/Beta"))).has_value(); }));
    key(Qt::Key_Right);
    EXPECT_EQ(pane->currentFolder(), at(QStringLiteral("Work/Projects/Beta")));
    ASSERT_TRUE(settled(*pane));
    // Entering a folder selects its first item, b1.txt. Going back with Left selects the folder
    // just left, not the first row.
    EXPECT_TRUE(waitFor([&] { return pane->selection().paths() == QSet<QString>{at(QStringLiteral("Work/Projects/Beta/b1.txt"))}; }));
    key(Qt::Key_Left);
    EXPECT_EQ(pane->currentFolder(), at(QStringLiteral("Work/Projects")));
    ASSERT_TRUE(settled(*pane));
    EXPECT_TRUE(waitFor([&] { return pane->selection().paths() == QSet<QString>{at(QStringLiteral("Work/Projects/Beta"))}; }));
    // Right on a file does nothing.
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    EXPECT_EQ(pane->currentFolder(), at(QStringLiteral("Work/Projects")));
}

TEST_F(ColumnsTest, LeftInTheFirstColumnStays)
{
    // At home the chain has a single column. Left must not climb to home's own parent, though that
    // folder exists on disk.
    pane->navigate(home.path());
    ASSERT_TRUE(settled(*pane));
    EXPECT_EQ(view->columns().count(), 1);
    key(Qt::Key_Left);
    EXPECT_EQ(pane->currentFolder(), QDir::cleanPath(home.path()));
}

TEST_F(ColumnsTest, AFolderThatCannotBeReadSaysSoNotEmpty)
{
    // The folder goes after the pane listed it: its column cannot be read.
    home.folder(QStringLiteral("Work/Projects/Empty"));
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    // The pane still lists Alpha at this point, so it can be selected although nothing is left on
    // disk to read.
    QDir(at(QStringLiteral("Work/Projects/Alpha"))).removeRecursively();
    pane->selection().select(at(QStringLiteral("Work/Projects/Alpha")), false);
    ASSERT_TRUE(waitFor([&] { return column(QStringLiteral("Work/Projects/Alpha")) != nullptr
                                     && view->listings()->isUnreadable(at(QStringLiteral("Work/Projects/Alpha"))); }));
    // The listing's state is known before the column has had to redraw its note, so pending events
    // run first.
    QCoreApplication::processEvents();
    EXPECT_EQ(note(column(QStringLiteral("Work/Projects/Alpha"))), QStringLiteral("Couldn't open this folder"));
    pane->selection().select(at(QStringLiteral("Work/Projects/Empty")), false);
    ASSERT_TRUE(waitFor([&] { return view->listings()->listing(at(QStringLiteral("Work/Projects/Empty"))).has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(note(column(QStringLiteral("Work/Projects/Empty"))), QStringLiteral("Empty"));
}

TEST_F(ColumnsTest, DraggedWidthFollowsTheFolderAndIsClamped)
{
    const QString key = at(QStringLiteral("Work"));
    // 230 is the width without any dragging. Asking for 90 gives 140, the lower bound, while 320
    // is within the range and is taken as it is.
    EXPECT_EQ(column(QStringLiteral("Work"))->width(), 230);
    view->setColumnWidth(key, 90);
    EXPECT_EQ(column(QStringLiteral("Work"))->width(), 140);
    view->setColumnWidth(key, 320);
    pane->navigate(at(QStringLiteral("Work/Projects/Beta")));
    ASSERT_TRUE(settled(*pane));
    // The width belongs to the folder's path, so Work keeps 320 after the pane moves on and the
    // chain grows by a column.
    EXPECT_EQ(column(QStringLiteral("Work"))->width(), 320);
}

TEST_F(ColumnsTest, FittedWidthFollowsARename)
{
    view->setFitsNamesOverride(true);
    // Measured after fitting is switched on, so the comparison is between two fitted widths and
    // not between a fixed and a fitted one.
    const int before = column(QStringLiteral("Work/Projects"))->width();
    QFile::rename(at(QStringLiteral("Work/Projects/zeta.txt")),
                  at(QStringLiteral("Work/Projects/zeta with a much, much longer name than before.txt")));
    // The file was renamed on disk without going through the pane, so the pane is told to read the
    // folder again.
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    QCoreApplication::processEvents();
    EXPECT_GT(column(QStringLiteral("Work/Projects"))->width(), before);
}

TEST_F(ColumnsTest, RenameInTheCurrentColumn)
{
    pane->actions().startRename(at(QStringLiteral("Work/Projects/readme.md")));
    ASSERT_NE(view->renameField(), nullptr);
    EXPECT_EQ(view->renameField()->selectedText(), QStringLiteral("readme"));
    // Just the stem is selected at first, but setText() replaces the whole text, so the new name
    // has to carry its own extension.
    view->renameField()->setText(QStringLiteral("guide.md"));
    QTest::keyClick(view->renameField(), Qt::Key_Return);
    // Checked without a wait: the file must have its new name by the time the Return key has been
    // handled.
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("Work/Projects/guide.md"))));
    // Arrow keys belong to the field while a rename runs.
    pane->actions().startRename(at(QStringLiteral("Work/Projects/zeta.txt")));
    const QSet<QString> before = pane->selection().paths();
    key(Qt::Key_Down);
    EXPECT_EQ(pane->selection().paths(), before);
}

// Runs on the same tree with the pane grouped by kind: folders remain rows of their own, and files
// are reached through a group that opens as a further column.
class GroupedColumnsTest : public ColumnsTest {
protected:
    void SetUp() override
    {
        ColumnsTest::SetUp();
        pane->setGroupMode(GroupMode::kind);
        // Lets the change of grouping reach the view before a test asks it for its groups.
        QCoreApplication::processEvents();
    }
};

TEST_F(GroupedColumnsTest, KeysWalkFoldersThenGroupsAndIntoTheGroupColumn)
{
    const QList<FileGroup> groups = view->columnLogic().groups();
    ASSERT_GE(groups.size(), 1);
    key(Qt::Key_Down); // Alpha
    key(Qt::Key_Down); // Beta
    key(Qt::Key_Down); // the first group
    // A group isn't an item, so stepping onto it empties the pane's selection. The open group is
    // kept in the column logic instead, and its column has the key "group:" followed by the
    // group's id.
    EXPECT_TRUE(pane->selection().isEmpty());
    EXPECT_EQ(view->columnLogic().openGroup(), groups.first().id);
    ASSERT_NE(view->column(QStringLiteral("group:") + groups.first().id), nullptr);
    key(Qt::Key_Right);
    QList<FileItem> items = groups.first().items;
    ASSERT_EQ(pane->selection().size(), 1);
    // Left leaves the group's column but not the group: the item is dropped while the group stays
    // open. The Up after it moves on to Beta, and that closes the group.
    key(Qt::Key_Left);
    EXPECT_TRUE(pane->selection().isEmpty());
    EXPECT_EQ(view->columnLogic().openGroup(), groups.first().id);
    key(Qt::Key_Up);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("Work/Projects/Beta"))});
    EXPECT_TRUE(view->columnLogic().openGroup().isEmpty());
}

// Typed letters while grouped pick among the folders and the groups, a group opening as its
// column, and within a group's column among its items.
TEST_F(GroupedColumnsTest, TypedLettersPickAFolderAGroupOrAnItemOfTheOpenGroup)
{
    // The interval belongs to the whole application, so the old value is kept and put back at the
    // end for the tests that follow.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000); // typed letters belong together however loaded the machine
    const QList<FileGroup> groups = view->columnLogic().groups();
    ASSERT_GE(groups.size(), 1);
    const FileGroup &group = groups.last();
    const QString word = group.title.section(QLatin1Char(' '), 0, 0);
    // The title's first word must not begin with a folder's name, or typing it could pick that
    // folder and say nothing about groups.
    ASSERT_FALSE(word.startsWith(QStringLiteral("Alpha"), Qt::CaseInsensitive)
                 || word.startsWith(QStringLiteral("Beta"), Qt::CaseInsensitive))
        << word.toStdString();
    key(Qt::Key_B);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("Work/Projects/Beta"))});
    // Escape ends the typed word. With the interval at a minute, the B would otherwise still stand
    // in front of the group's title.
    key(Qt::Key_Escape);
    QTest::keyClicks(view.get(), word);
    EXPECT_TRUE(pane->selection().isEmpty()) << "a group is picked by its title";
    EXPECT_EQ(view->columnLogic().openGroup(), group.id);
    EXPECT_NE(view->column(QStringLiteral("group:") + group.id), nullptr);
    // Right moves into the group's column, and from there the letters are matched against its
    // items. The title typed before must not count as the start of the item's name.
    key(Qt::Key_Right);
    ASSERT_EQ(pane->selection().size(), 1);
    QList<FileItem> items = group.items;
    ASSERT_FALSE(items.isEmpty());
    // Sorted as the column shows them, so the last item is the one farthest from the first row.
    SortKeys::sortByName(items);
    QTest::keyClicks(view.get(), items.last().name);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{items.last().path()}) << "an item of the open group";
    QApplication::setKeyboardInputInterval(interval);
}

TEST_F(GroupedColumnsTest, AGroupOpenedElsewhereBecomesTheGroupColumn)
{
    const QList<FileGroup> groups = view->columnLogic().groups();
    ASSERT_GE(groups.size(), 1);
    // The old view goes before the pane is told of the opened group, so it is the new view that
    // finds it. The groups were copied into a local list and remain usable.
    view.reset();
    pane->setOpened(OpenedPlace::group(groups.first().id));
    view = std::make_unique<ColumnsView>(pane.get(), home.path());
    show(*view, QSize(1200, 600));
    // The view takes the opened place over and clears it from the pane, so it can't be applied a
    // second time.
    EXPECT_FALSE(pane->opened().has_value());
    EXPECT_EQ(view->columnLogic().openGroup(), groups.first().id);
}

}

namespace {

// The current column lists the pane's items by name, folders and files mixed, whatever
// the pane's own order, with names that collate alike kept folder first.
TEST_F(ViewTest, TheCurrentColumnListsTheItemsByName)
{
    struct Case {
        const char *name;
        QStringList folders;
        QStringList files;
    };
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("item %1").arg(i * 7 % 301);
    QStringList manyFiles;
    for (const QString &name : std::as_const(many))
        manyFiles << name + QStringLiteral(".txt");
    const Case cases[] = {
        {"a few folders among many files", {"b", "item 150", "zz"}, manyFiles},
        {"a few files among many folders", many, {"a.txt", "item 2.txt", "zz.txt"}},
        {"names alike but for case", {"Same", "beta"}, {"same", "Beta", "alpha"}},
        {"files only", {}, {"c", "a", "b"}},
        {"folders only", {"c", "a", "b"}, {}},
    };
    int round = 0;
    for (const Case &c : cases) {
        // Each case gets a folder of its own, Order0 to Order4, so the names of one don't turn up
        // in the next.
        const QString folder = QStringLiteral("Order%1").arg(round++);
        for (const QString &name : c.folders)
            home.folder(folder + u'/' + name);
        for (const QString &name : c.files)
            home.file(folder + u'/' + name, "x");
        auto pane = open(folder, ViewMode::columns);
        for (const bool ascending : {true, false}) {
            for (const bool filesFirst : {false, true}) {
                pane->setSortOrder(SortOrders::comparators(SortField::name, ascending));
                pane->setFilesFirst(filesFirst);
                // The controller is made anew for each of the four combinations, with no view
                // needed, after the pane's order has been set. What it lists is thus worked out
                // from the pane's present order.
                ColumnsController columns(pane.get(), nullptr, home.path());
                QList<FileItem> expected = pane->shownItems();
                // A stable sort leaves items that compare as equal in the pane's order, so the
                // controller has to settle such ties in the same way to match.
                std::stable_sort(expected.begin(), expected.end(), [](const FileItem &a, const FileItem &b) {
                    return SortKeys::compareNames(a, b) < 0;
                });
                QStringList listed;
                for (int i = 0; i < columns.currentCount(); ++i)
                    listed << columns.currentAt(i).name;
                QStringList wanted;
                for (const FileItem &item : std::as_const(expected))
                    wanted << item.name;
                EXPECT_EQ(listed, wanted) << c.name << (ascending ? " ascending" : " descending")
                                          << (filesFirst ? ", files first" : "");
            }
        }
    }
}

}
