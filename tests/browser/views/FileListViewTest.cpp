/*
 * Drives a FileListView over a real folder with made-up clicks, keys and menu events, then checks
 * the pane's state, the model's rows or the pixels drawn. Items go from the folder through the
 * pane and PaneItemModel to the view, and picks go back into the pane, except that picked group
 * rows stay in the view. FileListTest builds folder, pane and view before each test, and
 * GroupedListTest adds grouping by kind on top. Listings, folder sizes and thumbnails may arrive
 * after the call that starts them, so tests wait for a condition before they rely on rows or
 * widths.
 */
#include "ViewFixture.h"
#include "support/Eventually.h"

#include "browser/views/FileListView.h"
#include "browser/model/PaneActions.h"
#include "browser/views/PaneItemModel.h"
#include "browser/views/RenameField.h"
#include "browser/views/SizeText.h"
#include "browser/preview/PreviewCache.h"
#include "browser/preview/ThumbnailLoader.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtMath>

namespace {

class FileListTest : public ViewTest {
protected:
    void SetUp() override
    {
        // Together these give six top-level rows: Folder A, Folder B, a.pdf, b.png, c.txt, d.png.
        // Tests rely on that order, on Folder B being row 1 and on Folder A holding a single file,
        // so a new item here changes their numbers.
        home.folder(QStringLiteral("list/Folder A"));
        home.file(QStringLiteral("list/Folder A/inner.txt"), "i");
        home.folder(QStringLiteral("list/Folder B"));
        home.file(QStringLiteral("list/b.png"), QByteArray(2000, 'p'));
        home.file(QStringLiteral("list/a.pdf"), QByteArray(500, 'd'));
        home.file(QStringLiteral("list/c.txt"), "c");
        home.file(QStringLiteral("list/d.png"), QByteArray(100, 'p'));
        pane = open(QStringLiteral("list"), ViewMode::list);
        view = std::make_unique<FileListView>(pane.get());
        show(*view);
    }

    QString at(const QString &name) const { return path(QStringLiteral("list/") + name); }
    // Gives a point in the viewport's coordinates, 60 pixels into the name column at the row's
    // middle height. A row that is not laid out has an empty rectangle, and its centre would be a
    // meaningless place to click, so that is reported with the row's path.
    QPoint rowPoint(const QString &identity) const
    {
        const QRect row = view->rowRect(identity);
        EXPECT_FALSE(row.isEmpty()) << identity.toStdString();
        return QPoint(view->columnViewportPosition(0) + 60, row.center().y());
    }
    void click(const QString &identity, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rowPoint(identity));
    }
    // A widget normally sees press, release, double-click, release. The click before and the
    // release after complete that order, and the point is worked out once so that all of them land
    // on the same spot.
    void doubleClick(const QString &identity)
    {
        const QPoint point = rowPoint(identity);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    // Lists the top-level rows alone; rows opened in place lie under their folder's index and are
    // not visited.
    QStringList shownNames() const
    {
        QStringList names;
        for (int r = 0; r < view->itemModel()->rowCount(); ++r)
            names.append(view->itemModel()->data(view->itemModel()->index(r, 0)).toString());
        return names;
    }

    // The view is built on the pane and declared after it, so it is destroyed first.
    std::unique_ptr<DirectoryModel> pane;
    std::unique_ptr<FileListView> view;
};

// A picture's row shows its thumbnail in place of the type's icon once it is made; a file
// without one keeps the icon. A hidden view lets its thumbnails go.
TEST_F(FileListTest, APicturesRowShowsItsThumbnailOnceMade)
{
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    const QString photo = at(QStringLiteral("e-photo.png"));
    ASSERT_TRUE(red.save(photo, "PNG"));
    pane->reload();
    ASSERT_EVENTUALLY(!view->rowRect(photo).isEmpty());
    // The icon stands after the row's indent for the folders' arrows: look along the row's
    // middle line up to the name.
    const auto iconIsRed = [this](const QString &path) {
        const QRect row = view->rowRect(path);
        const QImage shot = view->viewport()->grab().toImage();
        // The grabbed image is in device pixels while the row's rectangle is in logical ones. At a
        // ratio of 2, the logical point (10, 30) is read at (20, 60).
        const qreal ratio = view->viewport()->devicePixelRatioF();
        const int left = view->columnViewportPosition(0);
        for (int x = left; x < left + view->indentation() + 8 + int(view->iconWidth()); ++x) {
            const QColor c = shot.pixelColor(QPoint(x, row.center().y()) * ratio);
            // The picture is filled with 220, 20, 20. The limits leave room for small colour
            // shifts from scaling, but keep out greys and white.
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                return true;
        }
        return false;
    };
    ASSERT_EVENTUALLY_WITH_TIMEOUT(iconIsRed(photo), 10000);
    // A row without a thumbnail must fail the same search. This also shows that the red found
    // above did not come from something every row draws.
    EXPECT_FALSE(iconIsRed(at(QStringLiteral("c.txt"))));

    const qint64 mtime = QFileInfo(photo).lastModified().toSecsSinceEpoch();
    // Thumbnails are looked up by path, time in whole seconds and size in device pixels, rounded
    // up: an icon 18 wide at a ratio of 1.25 gives 22.5, so 23. With another side the lookup could
    // miss the picture the row uses.
    const int side = qCeil(view->iconWidth() * view->devicePixelRatioF());
    EXPECT_TRUE(ThumbnailLoader::shared().thumbnail(photo, mtime, QSize(side, side)).has_value());
    // The same lookup that has just succeeded must now find nothing, so hiding is what let the
    // picture go.
    view->hide();
    EXPECT_FALSE(ThumbnailLoader::shared().thumbnail(photo, mtime, QSize(side, side)).has_value())
        << "a hidden list keeps no pictures";
}

// A document's row keeps its type's icon even when a thumbnail of it is at hand: a page
// drawn at a row's icon size is a blank white square.
TEST_F(FileListTest, ADocumentsRowKeepsItsTypesIcon)
{
    const QString pdf = at(QStringLiteral("a.pdf"));
    ASSERT_EVENTUALLY(!view->rowRect(pdf).isEmpty());
    const qint64 mtime = QFileInfo(pdf).lastModified().toSecsSinceEpoch();
    const int side = qCeil(view->iconWidth() * view->devicePixelRatioF());
    QImage green(side, side, QImage::Format_RGB32);
    green.fill(QColor(20, 220, 20));
    // The file holds 500 equal bytes and is no real PDF, so a page is put in the cache by hand.
    // Path, side and time must be those the loader looks up.
    PreviewCache::shared().insert(green, PreviewCache::key(pdf, QSizeF(side, side), double(mtime)));
    // Makes sure the loader does find the planted picture. Without this, a mistake in the key
    // would let the test pass for the wrong reason.
    ASSERT_TRUE(ThumbnailLoader::shared().thumbnail(pdf, mtime, QSize(side, side)).has_value());
    const auto iconIsGreen = [this](const QString &path) {
        const QRect row = view->rowRect(path);
        const QImage shot = view->viewport()->grab().toImage();
        const qreal ratio = view->viewport()->devicePixelRatioF();
        const int left = view->columnViewportPosition(0);
        for (int x = left; x < left + view->indentation() + 8 + int(view->iconWidth()); ++x) {
            const QColor c = shot.pixelColor(QPoint(x, row.center().y()) * ratio);
            if (c.green() > 180 && c.red() < 80 && c.blue() < 80)
                return true;
        }
        return false;
    };
    // repaint() draws before it returns, so the row has had its chance to use the picture by the
    // time it is searched for green.
    view->viewport()->repaint();
    EXPECT_FALSE(iconIsGreen(pdf));
}

// Ctrl held from the press drags to copy, as the panes' hint says.
TEST_F(FileListTest, CtrlHeldFromThePressStartsADrag)
{
    EXPECT_TRUE(ctrlPressStartsDrag(view->viewport(), rowPoint(at(QStringLiteral("c.txt"))), at(QStringLiteral("c.txt"))));
}

TEST_F(FileListTest, ShowsTheRowsInThePanesOrder)
{
    // Folders come first, then files, each by name. SetUp makes b.png before a.pdf, so the order
    // in which they were made would not pass.
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Folder A"), QStringLiteral("Folder B"), QStringLiteral("a.pdf"),
                                         QStringLiteral("b.png"), QStringLiteral("c.txt"), QStringLiteral("d.png")}));
    // Column 3 is the size column; the tests on sizes and on header clicks use that number
    // directly.
    EXPECT_EQ(view->itemModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Size"));
}

TEST_F(FileListTest, ASizePatchAnnouncesOnlyItsOwnRow)
{
    // Folder sizes are computed in the background and reach the model as changes too. They must be
    // finished, and their events handled, before the spy starts counting.
    ASSERT_TRUE(waitFor([&] { return !pane->statistics().isComputingSizes(); }));
    QCoreApplication::processEvents();
    QSignalSpy changed(view->itemModel(), &QAbstractItemModel::dataChanged);
    pane->shown().setListedSizes(at(QStringLiteral("Folder B")), 12345, 12345);
    ASSERT_EQ(changed.size(), 1);
    const QModelIndex first = changed.at(0).at(0).value<QModelIndex>();
    const QModelIndex last = changed.at(0).at(1).value<QModelIndex>();
    // Folder B is row 1. The range has to begin and end there, reaching to the last column, so
    // that no other row is redrawn for it.
    EXPECT_EQ(first.row(), 1);
    EXPECT_EQ(last.row(), 1);
    EXPECT_EQ(last.column(), view->itemModel()->columnCount() - 1);
    // 12345 bytes come to about 12.3 thousand or 12.06 times 1024, so the rounded text is "12 KB"
    // by either count.
    EXPECT_EQ(view->itemModel()->data(view->itemModel()->index(1, 3)).toString(), QStringLiteral("12 KB"));
}

// A thumbnail arriving redraws its row on screen, at the top level or opened in place,
// without the rows being indexed by path first (in a long folder that index takes long to
// make, and each new set of rows needs it made again).
TEST_F(FileListTest, AThumbnailArrivingRedrawsItsRowWithoutIndexingTheRows)
{
    PaintedRegion paints;
    const struct {
        const char *what;
        bool opened;
        const char *name;
    } cases[] = {{"a top-level row", false, "d.png"}, {"a row opened in place", true, "Folder A/inner.txt"}};
    // Both cases run on the same view, one after the other. The folder opened for the second stays
    // open until the test ends.
    for (const auto &c : cases) {
        if (c.opened) {
            pane->inPlace().toggleOpenInPlace(at(QStringLiteral("Folder A")), true, false);
            ASSERT_TRUE(waitFor([&] { return !view->itemModel()->isFlat(); })) << c.what;
        }
        const QString path = at(QString::fromLatin1(c.name));
        ASSERT_TRUE(waitFor([&] { return !view->rowRect(path).isEmpty(); })) << c.what; // its folder's items read
        // Drops whatever path index the steps above may have made. The assertion after it confirms
        // this, as otherwise the later check on the index would say nothing about the redraw.
        pane->shown().resetRows(PaneShown::Rows::shown); // new rows, not indexed yet
        QCoreApplication::processEvents();
        ASSERT_FALSE(view->itemModel()->hasPathIndex()) << c.what;
        view->viewport()->installEventFilter(&paints);
        // Cleared right before the signal, so paints from setting up the case are not taken for
        // the redraw.
        paints.painted = {};
        // The signal is sent by hand and no thumbnail is made: the redraw is tested apart from the
        // loading.
        Q_EMIT ThumbnailLoader::shared().ready(path);
        // Checked before the row's rectangle is asked for, so that whatever this lookup does to
        // the index cannot be put down to the redraw.
        EXPECT_FALSE(view->itemModel()->hasPathIndex()) << c.what;
        const QRect row = view->rowRect(path);
        ASSERT_FALSE(row.isEmpty()) << c.what;
        EXPECT_TRUE(waitFor([&] { return paints.painted.contains(row); })) << c.what;
        view->viewport()->removeEventFilter(&paints);
    }
}

// A size arriving redraws its row, whether the list has a row opened in place or not.
TEST_F(FileListTest, ASizeArrivingRedrawsItsRow)
{
    // Sizes still being computed would cause repaints of their own, or overwrite the ones set
    // below.
    ASSERT_TRUE(waitFor([&] { return !pane->statistics().isComputingSizes(); }));
    PaintedRegion paints;
    const struct {
        const char *what;
        bool opened;
        // The two cases use different sizes, so the second is a real change and not the value
        // already shown.
        qint64 size;
    } cases[] = {{"no row opened", false, 12345}, {"a folder opened in place", true, 23456}};
    for (const auto &c : cases) {
        if (c.opened) {
            pane->inPlace().toggleOpenInPlace(at(QStringLiteral("Folder A")), true, false);
            ASSERT_TRUE(waitFor([&] { return !view->itemModel()->isFlat(); })) << c.what;
        }
        QCoreApplication::processEvents();
        view->viewport()->installEventFilter(&paints);
        paints.painted = {};
        pane->shown().setListedSizes(at(QStringLiteral("Folder B")), c.size, c.size);
        // The rectangle is taken afresh in each case, because opening Folder A moves Folder B down
        // by the child's row.
        const QRect row = view->rowRect(at(QStringLiteral("Folder B")));
        ASSERT_FALSE(row.isEmpty()) << c.what;
        EXPECT_TRUE(waitFor([&] { return paints.painted.contains(row); })) << c.what;
        view->viewport()->removeEventFilter(&paints);
        const QModelIndex index = view->itemModel()->indexOfPath(at(QStringLiteral("Folder B")));
        // The expected text comes from the formatter itself, so this checks that the new size
        // reached the column and not how sizes are worded.
        EXPECT_EQ(view->itemModel()->data(index.siblingAtColumn(3)).toString(), SizeText::itemSize(c.size, true)) << c.what;
    }
}

TEST_F(FileListTest, ClicksSelectWithAnchorAndCursor)
{
    click(at(QStringLiteral("a.pdf")));
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("a.pdf"))});
    // The range runs from the row of the plain click to this one, and so takes in b.png between
    // them.
    click(at(QStringLiteral("c.txt")), Qt::ShiftModifier);
    EXPECT_EQ(pane->selection().paths(), (QSet<QString>{at(QStringLiteral("a.pdf")), at(QStringLiteral("b.png")),
                                                at(QStringLiteral("c.txt"))}));
    // A Shift click moves the cursor but leaves the anchor, so a further Shift click would measure
    // its range from a.pdf again.
    EXPECT_EQ(pane->selection().anchor(), at(QStringLiteral("a.pdf")));
    EXPECT_EQ(pane->selection().cursor(), at(QStringLiteral("c.txt")));
    // A Ctrl click on a selected row takes out that row alone, which leaves a selection with a
    // gap.
    click(at(QStringLiteral("b.png")), Qt::ControlModifier);
    EXPECT_EQ(pane->selection().paths(), (QSet<QString>{at(QStringLiteral("a.pdf")), at(QStringLiteral("c.txt"))}));
    // A click below the rows clears the selection.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, view->viewport()->height() - 4));
    EXPECT_TRUE(pane->selection().isEmpty());
}

TEST_F(FileListTest, ArrowKeysMoveAndShiftExtends)
{
    view->setFocus();
    // With nothing selected yet, Down picks the first row instead of skipping to the second.
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("Folder A"))});
    QTest::keyClick(view.get(), Qt::Key_Down);
    // The cursor goes from Folder B to a.pdf while the anchor stays on Folder B.
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(pane->selection().paths(), (QSet<QString>{at(QStringLiteral("Folder B")), at(QStringLiteral("a.pdf"))}));
    EXPECT_EQ(pane->selection().anchor(), at(QStringLiteral("Folder B")));
    // From the cursor on a.pdf the first Up reaches Folder B and the second Folder A. The third
    // has nowhere to go and must neither clear the selection nor wrap round.
    QTest::keyClick(view.get(), Qt::Key_Up);
    QTest::keyClick(view.get(), Qt::Key_Up);
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("Folder A"))}); // stays on the first row
}

TEST_F(FileListTest, DoubleClickOpensAFolder)
{
    doubleClick(at(QStringLiteral("Folder B")));
    // Checked without waiting: the pane's current folder changes with the navigation itself,
    // before its items need be listed.
    EXPECT_EQ(pane->currentFolder(), at(QStringLiteral("Folder B")));
}

TEST_F(FileListTest, HeaderClicksSortByTheColumn)
{
    // The middle of the section keeps the click away from its borders, where a press would start a
    // resize instead of sorting.
    const QRect size(view->header()->sectionViewportPosition(3), 0, view->header()->sectionSize(3), 10);
    QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, Qt::NoModifier, size.center());
    ASSERT_FALSE(pane->sortOrder().isEmpty());
    EXPECT_EQ(pane->sortOrder().first().field, SortField::size);
    EXPECT_TRUE(pane->sortOrder().first().ascending);
    // A second click on the same column turns the direction round. The header's own arrow must
    // then agree with the pane's order.
    QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, Qt::NoModifier, size.center());
    EXPECT_FALSE(pane->sortOrder().first().ascending);
    EXPECT_EQ(view->header()->sortIndicatorSection(), 3);
    EXPECT_EQ(view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(FileListTest, ExpandingAFolderOpensItInPlace)
{
    const QRect row = view->rowRect(at(QStringLiteral("Folder A")));
    // The cell's rectangle begins after the indent, so half an indent to the left of it falls on
    // the arrow. A click on the name would select the row instead.
    const QRect cell = view->visualRect(view->itemModel()->indexOfPath(at(QStringLiteral("Folder A"))));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left() - view->indentation() / 2, row.center().y()));
    EXPECT_TRUE(pane->inPlace().isOpenInPlace(at(QStringLiteral("Folder A"))));
    // The folder counts as opened at once, but its items still have to be read before the child
    // has a row.
    EXPECT_TRUE(waitFor([&] { return view->itemModel()->indexOfPath(at(QStringLiteral("Folder A/inner.txt"))).isValid(); }));
    // The child row can be selected and takes part in ranges.
    click(at(QStringLiteral("Folder A/inner.txt")));
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("Folder A/inner.txt"))});
    // The rows now run Folder A, inner.txt, Folder B, a.pdf. A range from the child to a.pdf
    // therefore crosses from one level to another and takes in Folder B.
    click(at(QStringLiteral("a.pdf")), Qt::ShiftModifier);
    EXPECT_TRUE(pane->selection().contains(at(QStringLiteral("Folder B"))));
}

TEST_F(FileListTest, FocusPaneShowsThreeColumns)
{
    view->setInFocusPane(true);
    EXPECT_TRUE(view->isColumnHidden(1));
    EXPECT_TRUE(view->isColumnHidden(4));
    EXPECT_FALSE(view->isColumnHidden(2));
    // The name column may shrink to 140 in a focus pane and to 220 elsewhere. Leaving the focus
    // pane has to bring back both the columns and the larger minimum.
    EXPECT_EQ(view->minimumWidth(ListRows::Column::name), 140);
    view->setInFocusPane(false);
    EXPECT_FALSE(view->isColumnHidden(1));
    EXPECT_EQ(view->minimumWidth(ListRows::Column::name), 220);
}

// In a list narrower than the columns' ideal widths they share the room down to their
// minimums, so every column stays in sight; wide enough, each has its ideal width; a column
// sized by hand keeps its width.
TEST_F(FileListTest, ColumnsShareTheWidthTheListHas)
{
    // Takes the furthest right edge among the shown columns, so the result does not depend on the
    // order they stand in.
    const auto rightEdge = [&] {
        int edge = 0;
        for (int c = 0; c < ListRows::kColumnCount; ++c)
            if (!view->isColumnHidden(c))
                edge = std::max(edge, view->header()->sectionViewportPosition(c) + view->header()->sectionSize(c));
        return edge;
    };
    struct Width {
        int width;
        bool ideal;
    };
    // The last narrow width follows the wide one on purpose: columns that have grown to their
    // ideal widths must give the room back.
    for (const Width w : {Width{760, false}, Width{700, false}, Width{1400, true}, Width{760, false}}) {
        view->resize(w.width, 500);
        QCoreApplication::processEvents();
        SCOPED_TRACE(w.width);
        EXPECT_LE(rightEdge(), view->viewport()->width()) << "every column in sight";
        // A scroll bar with a maximum of 0 has nowhere to go, so nothing lies out of sight
        // sideways.
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        for (int c = 0; c < ListRows::kColumnCount; ++c) {
            if (!view->isColumnHidden(c)) {
                EXPECT_GE(view->header()->sectionSize(c), int(view->minimumWidth(ListRows::Column(c)))) << c;
            }
        }
        if (w.ideal) {
            EXPECT_EQ(view->header()->sectionSize(0), int(FileListView::idealWidth(ListRows::Column::name)));
        } else {
            EXPECT_LT(view->header()->sectionSize(0), int(FileListView::idealWidth(ListRows::Column::name)));
        }
    }
    // Fitting the size column makes all widths the user's, not just that column's. The name column
    // is still at its narrow width here, and widening the list to 1400, which gave it its ideal
    // width before, must now leave it alone.
    view->fitColumn(int(ListRows::Column::size));
    const int fitted = view->header()->sectionSize(0);
    view->resize(1400, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->header()->sectionSize(0), fitted) << "after a fit the widths are the user's";
}

TEST_F(FileListTest, FittingMeasuresEveryShownText)
{
    const qreal name = view->fittingWidth(ListRows::Column::name);
    const qreal kind = view->fittingWidth(ListRows::Column::kind);
    EXPECT_GT(name, 18 + 26 + 20);
    // However long the names, the fitted width is expected to stay within 1200.
    EXPECT_LE(name, 1200);
    EXPECT_GT(kind, 20);
    // A name of 120 letters is wider than any made in SetUp, so the measured width must grow once
    // the row is there.
    home.file(QStringLiteral("list/") + QString(120, QLatin1Char('w')) + QStringLiteral(".txt"), "x");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    EXPECT_GT(view->fittingWidth(ListRows::Column::name), name);
    view->fitColumn(0);
    // Sections have whole widths. Rounding up, say from 300.2 to 301, keeps the longest text from
    // being cut by a fraction of a pixel.
    EXPECT_EQ(view->header()->sectionSize(0), int(std::ceil(view->fittingWidth(ListRows::Column::name))));
}

TEST_F(FileListTest, NameFitsOncePerLoadedFolderWhileFittingIsOn)
{
    // The path names the folder the name column was last fitted for, and is empty while fitting is
    // off.
    EXPECT_TRUE(view->fitsNamePath().isEmpty());
    view->setFitsNameOverride(true);
    EXPECT_EQ(view->fitsNamePath(), pane->currentFolder());
    EXPECT_TRUE(waitFor([&] {
        // The column gets the larger of its minimum, 220, and what the names need, so short names
        // do not make it narrower than that.
        return view->header()->sectionSize(0)
            == int(std::ceil(std::max<qreal>(220, view->fittingWidth(ListRows::Column::name))));
    }));
    // A width set by hand stays while the same folder is shown.
    view->header()->resizeSection(0, 500);
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->header()->sectionSize(0), 500);
}

// The window's F2 starts the rename (its key is tested through the window); Return in the
// field then renames.
TEST_F(FileListTest, RenamingTheSelectedRowHappensInPlace)
{
    click(at(QStringLiteral("c.txt")));
    view->setFocus();
    ASSERT_TRUE(PaneActions::of(pane.get())->handleReturnKey());
    ASSERT_NE(view->renameField(), nullptr);
    // The part before the extension is selected, so typing replaces "c" and keeps ".txt".
    EXPECT_EQ(view->renameField()->selectedText(), QStringLiteral("c"));
    view->renameField()->setText(QStringLiteral("renamed.txt"));
    QTest::keyClick(view->renameField(), Qt::Key_Return);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("renamed.txt"))));
    // The file is renamed by the time Return has been handled, while the field may be taken down a
    // little later.
    EXPECT_TRUE(waitFor([&] { return view->renameField() == nullptr; }));
}

TEST_F(FileListTest, ReturnWithoutTypingKeepsANameWithOuterSpaces)
{
    home.file(QStringLiteral("list/ leading space.txt"), "s");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    // The click needs a row that is laid out, which can come after the listing has settled.
    ASSERT_TRUE(waitFor([&] { return !view->rowRect(at(QStringLiteral(" leading space.txt"))).isEmpty(); }));
    click(at(QStringLiteral(" leading space.txt")));
    view->setFocus();
    ASSERT_TRUE(PaneActions::of(pane.get())->handleReturnKey());
    ASSERT_NE(view->renameField(), nullptr);
    // Return on an untouched field must leave the file alone. Trimming the text first would make
    // it "leading space.txt", a different name, and rename a file nobody meant to change.
    QTest::keyClick(view->renameField(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return view->renameField() == nullptr; }));
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral(" leading space.txt"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("leading space.txt"))));
    // No toast means that neither a rename nor a failure was reported.
    EXPECT_FALSE(pane->actions().toast().has_value());
}

// Moving the cursor in a list with no row opened scrolls as Qt's own table scroll does, for
// every hint, from the top, the middle and the bottom, down and sideways; a list with a
// folder opened in place keeps Qt's scroll.
TEST_F(FileListTest, ScrollingToARowLandsWhereQtsTableScrollWould)
{
    // These 120 files and the six from SetUp make the 126 rows waited for below. Padding the
    // numbers to three digits keeps their names the same length.
    for (int i = 0; i < 120; ++i)
        home.file(QStringLiteral("list/many %1.txt").arg(i, 3, 10, QLatin1Char('0')), "m");
    pane->reload(false);
    ASSERT_TRUE(waitFor([&] { return view->itemModel()->rowCount() == 126 && !pane->isListing(); }));
    // Small enough that the list must scroll both ways. The assertions below confirm it, since
    // with nothing to scroll every comparison would be between zeros.
    view->resize(420, 260);
    QCoreApplication::processEvents();
    QScrollBar *down = view->verticalScrollBar();
    QScrollBar *across = view->horizontalScrollBar();
    ASSERT_GT(down->maximum(), 0);
    ASSERT_GT(across->maximum(), 0);
    // Compares 4 hints, 6 rows, 2 columns and 3 starting places, so 144 scrolls in each call.
    const auto check = [&](const char *what) {
        const QAbstractItemView::ScrollHint hints[] = {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
                                                       QAbstractItemView::PositionAtCenter,
                                                       QAbstractItemView::PositionAtBottom};
        const int rows = view->itemModel()->rowCount();
        for (const QAbstractItemView::ScrollHint hint : hints) {
            // The first and last rows and their neighbours are where a position has to be held
            // within the scroll range; the middle row has room on both sides.
            for (const int row : {0, 1, 3, rows / 2, rows - 2, rows - 1}) {
                for (const int column : {0, 3}) {
                    for (const int from : {0, down->maximum() / 2, down->maximum()}) {
                        const QModelIndex index = view->itemModel()->index(row, column);
                        down->setValue(from);
                        across->setValue(0);
                        // Naming the base class runs Qt's own scroll in place of the list's. Where
                        // it lands is the expected result.
                        view->QTreeView::scrollTo(index, hint);
                        const QPoint qts(across->value(), down->value());
                        // Both bars go back to the same start, because where EnsureVisible lands
                        // depends on where it began.
                        down->setValue(from);
                        across->setValue(0);
                        view->scrollTo(index, hint);
                        EXPECT_EQ(QPoint(across->value(), down->value()), qts)
                            << what << ": hint " << int(hint) << ", row " << row << ", column " << column << ", from " << from;
                    }
                }
            }
        }
    };
    check("no row opened");
    ASSERT_TRUE(view->itemModel()->isFlat());
    pane->inPlace().toggleOpenInPlace(at(QStringLiteral("Folder A")), true, false);
    ASSERT_TRUE(waitFor([&] { return !view->itemModel()->isFlat(); }));
    check("a folder opened in place");
}

// The list lays out every row before its first frame, asking each row's index and flags:
// a row's index is made without asking the counts again, and its flags say what its item
// is (a file is dragged and never opens; a folder takes drops and opens in place unless a
// search is shown), the same for a row opened in place.
class CountingItemModel : public PaneItemModel {
public:
    using PaneItemModel::PaneItemModel;
    // Being virtual, this also counts the calls the base class makes on itself, and those are the
    // ones the test is after. Rows and columns share one counter.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        ++counts;
        return PaneItemModel::rowCount(parent);
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        ++counts;
        return PaneItemModel::columnCount(parent);
    }
    mutable int counts = 0;
};

TEST_F(FileListTest, LayingOutARowAsksOnlyWhatItsItemIs)
{
    CountingItemModel model(pane.get(), PaneItemModel::Layout::list);
    // Naming the base class steps round the counting override, so the test's own question leaves
    // the counter at 0.
    const int rows = model.PaneItemModel::rowCount();
    ASSERT_EQ(rows, 6);
    for (int r = 0; r < rows; ++r)
        EXPECT_TRUE(model.index(r, 0).isValid());
    // One past the last row or column must still give an invalid index, so the bounds are checked,
    // just not by way of the counting methods.
    EXPECT_FALSE(model.index(rows, 0).isValid());
    EXPECT_FALSE(model.index(0, ListRows::kColumnCount).isValid());
    EXPECT_EQ(model.counts, 0);

    // A file can be dragged, takes no drops and is marked as having no children, which spares the
    // view from asking. A folder takes drops and leaves that mark off, so it can be opened in
    // place.
    const Qt::ItemFlags file = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    const Qt::ItemFlags folder = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const struct {
        const char *what;
        const char *search;
        Qt::ItemFlags folder;
    } cases[] = {{"browsing", "", folder}, {"searching", "a", folder | Qt::ItemNeverHasChildren}};
    for (const auto &c : cases) {
        pane->setSearchText(QString::fromLatin1(c.search));
        ASSERT_TRUE(waitFor([&] { return !pane->isListing(); })) << c.what;
        QCoreApplication::processEvents();
        const PaneItemModel *shown = view->itemModel();
        for (int r = 0; r < shown->rowCount(); ++r) {
            const QModelIndex index = shown->index(r, 0);
            const bool isFolder = shown->data(index, PaneItemModel::IsFolderRole).toBool();
            EXPECT_EQ(shown->flags(index), isFolder ? c.folder : file) << c.what << ": row " << r;
            // Another column of the same row must give the same flags, so a row behaves alike
            // wherever it is pressed.
            EXPECT_EQ(shown->flags(index.siblingAtColumn(2)), isFolder ? c.folder : file) << c.what << ": row " << r;
        }
    }
    pane->setSearchText({});
    // Waits for all six rows to be back, since Folder A can be opened in place once the search is
    // over.
    ASSERT_TRUE(waitFor([&] { return !pane->isListing() && view->itemModel()->rowCount() == 6; }));
    pane->inPlace().toggleOpenInPlace(at(QStringLiteral("Folder A")), true, false);
    // Looks the index up anew on each use: a model index is not meant to be kept while rows are
    // being put in.
    const auto opened = [&] { return view->itemModel()->indexOfPath(at(QStringLiteral("Folder A"))); };
    ASSERT_TRUE(waitFor([&] { return view->itemModel()->rowCount(opened()) == 1; }));
    EXPECT_EQ(view->itemModel()->flags(view->itemModel()->index(0, 0, opened())), file);
    EXPECT_EQ(view->itemModel()->flags(opened()), folder);
    // The empty index stands for the space outside the rows. It takes drops, but there is nothing
    // there to select or drag.
    EXPECT_EQ(view->itemModel()->flags({}), Qt::ItemIsDropEnabled);
}

class GroupedListTest : public FileListTest {
protected:
    void SetUp() override
    {
        // Must come first, as it makes the pane and the view that the grouping is applied to.
        FileListTest::SetUp();
        pane->setGroupMode(GroupMode::kind);
        QCoreApplication::processEvents();
    }
    // Turns a group's id into the path-like identity its row goes by, so the click helpers work on
    // group rows as they do on files.
    QString groupRow(const QString &id) const { return ListRows::groupRowPath(id); }
};

TEST_F(GroupedListTest, GroupRowsArePickedInTheViewNotThePane)
{
    ASSERT_TRUE(view->itemModel()->indexOfPath(groupRow(QStringLiteral("images"))).isValid());
    // A group is not an item of the folder. Its pick is kept by the view, and the pane's selection
    // stays empty.
    click(groupRow(QStringLiteral("images")));
    EXPECT_TRUE(pane->selection().isEmpty());
    EXPECT_TRUE(view->pickedGroups().contains(groupRow(QStringLiteral("images"))));
    // With Ctrl held, picking a file keeps the group picked. The two picks sit side by side, one
    // in the pane and one in the view.
    click(at(QStringLiteral("Folder A")), Qt::ControlModifier);
    EXPECT_EQ(pane->selection().paths(), QSet<QString>{at(QStringLiteral("Folder A"))});
    EXPECT_TRUE(view->pickedGroups().contains(groupRow(QStringLiteral("images"))));
    // The picked groups belong to the folder being left, so navigating must drop them.
    pane->navigate(at(QStringLiteral("Folder B")));
    EXPECT_TRUE(view->pickedGroups().isEmpty());
}

// A group row's dates and size are taken from its items once per build of the rows, not on
// every paint.
TEST_F(GroupedListTest, PaintingGroupRowsWalksTheirItemsOnce)
{
    view->viewport()->repaint();
    // Counts how often facts were taken so far. It must be above 0 after a paint, or the equal
    // counts below would prove nothing.
    const int taken = view->itemModel()->groupFactsTaken();
    EXPECT_GT(taken, 0);
    for (int i = 0; i < 3; ++i)
        view->viewport()->repaint();
    EXPECT_EQ(view->itemModel()->groupFactsTaken(), taken);
    // New rows: taken again.
    home.file(QStringLiteral("list/e.txt"), "e");
    pane->reload(false);
    ASSERT_TRUE(settled(*pane));
    // The repaint is part of the wait, because the facts are taken while painting and not when the
    // new rows arrive.
    ASSERT_TRUE(waitFor([&] {
        view->viewport()->repaint();
        return view->itemModel()->groupFactsTaken() > taken;
    }));
}

TEST_F(GroupedListTest, OpeningSeveralGroupsOpensTheFirstShown)
{
    // Kind groups come largest first: images, then PDFs, then documents.
    QStringList order;
    // Reads the groups in the order shown and skips the items between them, so the test need not
    // know the ids.
    for (int r = 0; r < view->itemModel()->rowCount(); ++r) {
        const QString identity = view->itemModel()->pathAt(view->itemModel()->index(r, 0));
        if (ListRows::isGroupRow(identity))
            order.append(identity);
    }
    ASSERT_GE(order.size(), 3);
    // Clicked last, first, then second, so that the order of the clicks differs from the order
    // shown. Opening the group clicked first would open the wrong one.
    click(order.last());
    click(order.first(), Qt::ControlModifier);
    click(order.at(1), Qt::ControlModifier);
    // The menu of group rows offers Open alone.
    QString offered;
    // Queued before the menu is asked for: a menu that runs its own event loop holds up sendEvent
    // until it closes, and the timer fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        offered = menu->actions().first()->text();
        menu->actions().first()->trigger();
        // Triggering an action from code does not close the menu, so it is closed here to let the
        // event's handler return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, rowPoint(order.last()), view->viewport()->mapToGlobal(rowPoint(order.last())));
    QCoreApplication::sendEvent(view->viewport(), &event);
    // The text stays empty if the timer found no menu, so this also proves that the steps inside
    // it ran.
    EXPECT_EQ(offered, QStringLiteral("Open"));
    ASSERT_TRUE(pane->opened().has_value());
    // Of the three picked groups, the topmost one is opened, known by the id taken back out of its
    // row's identity.
    EXPECT_EQ(pane->opened()->text, *ListRows::groupRowID(order.first()));
}

}
