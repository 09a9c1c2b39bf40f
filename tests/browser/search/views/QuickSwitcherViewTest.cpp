/*
 * Drives the whole switcher inside a real window, with typed keys, clicks and grabbed images, and
 * checks the cells it lists on their own. The fixture feeds the view a model whose two searches
 * answer at once from canned data, and a manual clock that moves when a test advances it. Most
 * tests therefore show the view, type, advance the clock, wait until the model has its files and
 * then read the cells, chips or pixels. Clock, system look, motion setting and saved layouts are
 * shared by the whole process, so whoever replaces one puts it back at the end.
 */
#include "browser/search/views/QuickSwitcherView.h"
#include "browser/search/views/SwitcherCells.h"
#include "browser/panes/SavedLayouts.h"
#include "browser/panes/views/LayoutPicker.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/SystemLook.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

using Item = QuickSwitchItem;

// Makes a result row from a path. The title is what follows the last slash, so "Docs/tax
// notes.txt" gives "tax notes.txt"; with no slash, lastIndexOf gives -1 and the whole path is the
// title. The documents category is what the chip counts are checked against.
Item fileRow(const QString &path)
{
    Item item;
    item.kind = Item::Kind::file;
    item.path = path;
    item.title = path.mid(path.lastIndexOf(u'/') + 1);
    item.category = FileCategory::documents;
    item.detail = QStringLiteral("~/Docs");
    return item;
}

// Sets up a shown 900 by 600 window with the switcher in it, still closed; a test opens it with
// setShown(true). The temporary home holds a Docs folder with two visible files and a hidden one.
class QuickSwitcherViewTest : public ::testing::Test {
protected:
    QuickSwitcherViewTest()
    {
        // Set before the view is built, so that nothing in it starts on another clock.
        Clock::setShared(&clock);
        docs = home.folder(QStringLiteral("Docs"));
        home.file(QStringLiteral("Docs/a.txt"));
        home.file(QStringLiteral("Docs/b.txt"));
        home.file(QStringLiteral("Docs/.hidden"));
        window.resize(900, 600);
        view = new QuickSwitcherView([this](QObject *owner) {
            QuickSwitcherModel::Inputs inputs;
            inputs.home = home.path();
            // This one workspace, which points at Docs, gives the list a row before anything is
            // typed and gives the query "docs" a folder card to find.
            inputs.workspaces = {{QUuid::createUuid(), QStringLiteral("Work"), 0x336699, {}, {{QUrl::fromLocalFile(docs), true}}}};
            QuickSwitcherModel::Sources sources;
            // Both searches call done before they return. Places come back empty, and files give
            // one row named after the query: "tax" gives "Docs/tax notes.txt", which need not
            // exist on disk.
            sources.findPlaces = [](const QString &, const QSet<QString> &, const QuickSwitcherModel::Inputs &,
                                    QuickSwitcherModel::Done done) { done({}); };
            sources.findFiles = [this](const QString &text, QuickSwitcherModel::Done done) {
                done({fileRow(home.path(QStringLiteral("Docs/") + text + QStringLiteral(" notes.txt")))});
            };
            return std::make_unique<QuickSwitcherModel>(inputs, sources, defaults, owner);
        }, &window);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~QuickSwitcherViewTest() override
    {
        // The destructor body runs before the members are destroyed, so the pools are drained
        // while the home folder and the clock are still there.
        WorkerPools::drainAll(30000);
        Clock::setShared(nullptr);
    }

    QStringList cellNames() const
    {
        QStringList out;
        for (SwitcherCell *cell : view->cells())
            out.append(cell->accessibleName());
        return out;
    }
    // Gives the index of the first highlighted cell, or -1 when none is.
    int highlightedCell() const
    {
        const QList<SwitcherCell *> cells = view->cells();
        for (int i = 0; i < cells.size(); ++i)
            if (cells.at(i)->isHighlighted())
                return i;
        return -1;
    }

    // The order of these members matters: defaults asks home for a path while it is being built,
    // so home comes first. Destruction runs the other way, so the window goes, with the view as
    // its child, before the home and the clock it uses.
    ManualClock clock;
    TempHome home;
    QString docs;
    Defaults defaults{home.path(QStringLiteral("defaults.json"))};
    QWidget window;
    QuickSwitcherView *view = nullptr;
};

TEST_F(QuickSwitcherViewTest, TypingShowsSectionsAndKeysMoveAndOpen)
{
    view->setShown(true);
    ASSERT_TRUE(view->isVisible());
    QSignalSpy opened(view, &QuickSwitcherView::openRequested);
    EXPECT_EQ(view->panel()->width(), 760);
    EXPECT_EQ(view->panel()->y(), 60);
    EXPECT_FALSE(view->chips().first()->isVisible()) << "no chips before anything is typed";

    QTest::keyClicks(view->field(), QStringLiteral("tax"));
    // Time stands still until the test moves it, so whatever typing has timed on the shared clock
    // comes due here, before the wait for the results.
    clock.advance(0.25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->filesFor() == QStringLiteral("tax"); }));
    EXPECT_TRUE(view->chips().first()->isVisible());
    EXPECT_EQ(cellNames(), (QStringList{QStringLiteral("File tax notes.txt, ~/Docs"), QStringLiteral("Show all files for \u201ctax\u201d")}));
    EXPECT_EQ(highlightedCell(), 0);
    // The enum value serves as the index, so this holds while the chips lie in the order of the
    // enum. The count of 1 is the one row from fileRow, a document.
    EXPECT_EQ(view->chips().at(int(Item::Chip::documents))->count(), 1);

    QTest::keyClick(view->field(), Qt::Key_Down);
    EXPECT_EQ(highlightedCell(), 1);
    EXPECT_EQ(view->field()->text(), QStringLiteral("tax")) << "arrows move the highlight, not the text";
    // Back to the first row, so that Alt+Return opens the file and not the "Show all" row.
    QTest::keyClick(view->field(), Qt::Key_Up);
    QTest::keyClick(view->field(), Qt::Key_Return, Qt::AltModifier);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().at(0).value<QuickSwitchItem>().path, home.path(QStringLiteral("Docs/tax notes.txt")));
    EXPECT_EQ(opened.first().at(1).value<QuickSwitchAction>(), QuickSwitchAction::alternate);
}

TEST_F(QuickSwitcherViewTest, ActsOnlyOnKeysOfItsOwnWindow)
{
    view->setShown(true);
    QSignalSpy closed(view, &QuickSwitcherView::closeRequested);
    QWidget other;
    auto *otherField = new QLineEdit(&other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // The key goes straight to the other field, so the switcher could react only by watching keys
    // beyond its own widgets.
    QTest::keyClick(otherField, Qt::Key_Escape);
    QTest::keyClicks(otherField, QStringLiteral("xy"));
    EXPECT_TRUE(closed.isEmpty()) << "Escape in another window is that window's";
    EXPECT_EQ(otherField->text(), QStringLiteral("xy"));
    EXPECT_TRUE(view->model()->query().isEmpty()) << "typing in another window never reaches the switcher";

    // The same key in the switcher's own field must close it, which also shows that the spy was
    // listening above.
    QTest::keyClick(view->field(), Qt::Key_Escape);
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(QuickSwitcherViewTest, FolderCardsCountTheirVisibleItemsAndShowingAgainStartsAfresh)
{
    view->setShown(true);
    const QList<SwitcherCell *> cells = view->cells();
    ASSERT_FALSE(cells.isEmpty()) << "the workspace row shows with nothing typed";
    view->setShown(false);

    view->setShown(true);
    QTest::keyClicks(view->field(), QStringLiteral("docs"));
    clock.advance(0.25);
    // The cells are fetched anew on every try, and a card is taken once it has a count; until then
    // the wait goes on.
    SwitcherCell *card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (SwitcherCell *cell : view->cells())
            if (cell->style() == QuickSwitchSection::Style::cards && cell->count())
                card = cell;
        return card != nullptr;
    }));
    // Docs holds a.txt, b.txt and .hidden, and the hidden file is left out.
    EXPECT_EQ(card->count(), 2);
    EXPECT_EQ(card->detailLine(), QStringLiteral("Work · ~/Docs · 2 items"));
    // Closed with "docs" still typed, so the next showing has something to clear, in the field and
    // in the model.
    view->setShown(false);
    view->setShown(true);
    EXPECT_TRUE(view->field()->text().isEmpty());
    EXPECT_TRUE(view->model()->query().isEmpty());
}

TEST(SwitcherCells, RunningTimesAndFolderCounts)
{
    // Seconds are rounded before they are split: 3599.5 becomes 3600 and carries into "1:00:00",
    // while 3599.4 stays 3599 and reads "59:59". Below an hour the hours are left out, and minutes
    // are padded only after an hour figure.
    const struct {
        double seconds;
        const char *text;
    } times[] = {{3599.5, "1:00:00"}, {3599.4, "59:59"}, {0.4, "0:00"}, {3 * 3600 + 5 * 60 + 7, "3:05:07"}, {61, "1:01"}};
    for (const auto &t : times)
        EXPECT_EQ(SwitcherCell::lengthText(t.seconds), QString::fromLatin1(t.text)) << t.seconds;

    TempHome home;
    // Zero and no count differ: a folder that is empty or holds just hidden files has 0 items,
    // while a missing path or a plain file has no count.
    const QString empty = home.folder(QStringLiteral("empty"));
    home.file(QStringLiteral("hidden/.only"));
    EXPECT_EQ(SwitcherCell::itemCount(empty), 0);
    EXPECT_EQ(SwitcherCell::itemCount(home.path(QStringLiteral("hidden"))), 0);
    EXPECT_EQ(SwitcherCell::itemCount(home.path(QStringLiteral("missing"))), std::nullopt);
    EXPECT_EQ(SwitcherCell::itemCount(home.file(QStringLiteral("plain.txt"))), std::nullopt);
}

}

namespace {

TEST_F(QuickSwitcherViewTest, TheWindowDimsBehindThePanelAndAClickThereCloses)
{
    // Starts from white, so that any dimming shows as a lower gray value.
    window.setStyleSheet(QStringLiteral("background: white;"));
    const QImage before = window.grab().toImage();
    view->setShown(true);
    clock.advance(0.2); // the switcher fades in
    const QImage after = window.grab().toImage();
    const QPoint outside(20, window.height() - 20);
    EXPECT_LT(qGray(after.pixel(outside)), qGray(before.pixel(outside))) << "the backdrop dims the window";
    QSignalSpy closed(view, &QuickSwitcherView::closeRequested);
    // Sent to the view and not to the window: the backdrop belongs to the switcher, which has to
    // take the click itself.
    QTest::mouseClick(view, Qt::LeftButton, {}, outside);
    EXPECT_EQ(closed.size(), 1);
    QTest::mouseClick(view->field(), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1) << "a click inside the panel keeps it";
}

}

namespace {

// A click on the search row beside the field puts the keyboard in the field and keeps the
// panel open.
TEST_F(QuickSwitcherViewTest, AClickOnTheSearchRowPutsTheKeysInTheField)
{
    // A focus widget is reported just for the active window, so without this the focus checks
    // below would say nothing.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setShown(true);
    clock.advance(0.2);
    // Found by its object name, which has to stay the same in the view.
    auto *row = view->findChild<QWidget *>(QStringLiteral("quickSwitcherSearchRow"));
    ASSERT_TRUE(row);
    // Takes the focus away first; otherwise the last check would pass without the click doing
    // anything.
    view->field()->clearFocus();
    ASSERT_NE(QApplication::focusWidget(), view->field());
    QSignalSpy closed(view, &QuickSwitcherView::closeRequested);
    // In the row's left padding, outside the field.
    const QPoint beside(4, row->height() / 2);
    // geometry() is in the coordinates of the field's parent, so this comparison holds while the
    // field sits directly in the row.
    ASSERT_FALSE(view->field()->geometry().contains(beside));
    QTest::mouseClick(row, Qt::LeftButton, {}, beside);
    EXPECT_EQ(QApplication::focusWidget(), view->field());
    EXPECT_EQ(closed.size(), 0);
}

TEST_F(QuickSwitcherViewTest, ChipsAreNeverSqueezedAndTheHintGoesWhereTheyDoNotFit)
{
    window.resize(640, 500);
    view->setShown(true);
    QTest::keyClicks(view->field(), QStringLiteral("tax"));
    clock.advance(0.25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->filesFor() == QStringLiteral("tax"); }));
    // A window 640 wide has no room for the full 760, so the panel leaves 48 free and is 592 wide.
    EXPECT_EQ(view->panel()->width(), 640 - 48);
    EXPECT_FALSE(view->isHintShown());
    for (SwitcherChip *chip : view->chips())
        EXPECT_EQ(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
    const int before = view->panel()->height();
    // The sum is 180, which the panel must exceed with two rows listed, the file and "Show all".
    EXPECT_GT(before, 48 + 40 + 2 * 46) << "the list is as tall as its rows";
}

}

namespace {

TEST_F(QuickSwitcherViewTest, ThePanelHidesWhatIsBehindIt)
{
    auto *behind = new QWidget(&window);
    // A plain child widget paints no background by itself, so without this the red would not show
    // at all.
    behind->setAutoFillBackground(true);
    QPalette red = behind->palette();
    red.setColor(QPalette::Window, Qt::red);
    behind->setPalette(red);
    behind->setGeometry(window.rect());
    behind->show();
    // The red widget was added after the view and so lies above it; raising the view puts it back
    // on top.
    view->raise();
    view->setShown(true);
    QTest::keyClicks(view->field(), QStringLiteral("tax"));
    clock.advance(0.25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->filesFor() == QStringLiteral("tax"); }));
    const QImage shot = window.grab().toImage();
    // The panel's geometry is in the view's coordinates and the image in the window's; they match
    // while the view starts at the window's top left corner.
    const QRect panel = view->panel()->geometry();
    int reddish = 0;
    // Inside the rounded corners.
    for (int y = panel.top() + 16; y < panel.bottom() - 16; y += 3)
        for (int x = panel.left() + 16; x < panel.right() - 16; x += 3) {
            const QColor c = shot.pixelColor(x, y);
            // Leaves room for red darkened by the backdrop: anything above 150 still counts when
            // green and blue stay below 90.
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++reddish;
        }
    EXPECT_EQ(reddish, 0);
}

}

namespace {

// How the switcher comes and goes: with motion, the switcher fades in over 0.12 s while the
// panel arrives from 96 % of its size and 12 points higher; Reduce Motion keeps only the fades;
// with motion off it is there and gone at once.
enum class Motion { plays, reduced, off };

// Runs the same fixture once per motion setting, with the setting as the test parameter.
class SwitcherMotion : public QuickSwitcherViewTest, public ::testing::WithParamInterface<Motion> {};

TEST_P(SwitcherMotion, ArrivesAndFadesAsTheMotionSettingsSay)
{
    // Reduce Motion comes from the system look and motion off from the app's settings, so the
    // three cases need both. The checks below are all EXPECTs, which carry on after a failure, so
    // the lines that put both back are still reached.
    FixedSystemLook look;
    look.setReduceMotion(GetParam() == Motion::reduced);
    SystemLook::setShared(&look);
    const MotionStyle before = AppSettings::shared().motion();
    AppSettings::shared().setMotionInMemory(GetParam() == Motion::off ? MotionStyle::none : MotionStyle::glide);

    view->setShown(true);
    // The panel's geometry is at its resting place from the start; arriving changes what
    // drawnPanel() gives.
    const QRectF rest(view->panel()->geometry());
    if (GetParam() == Motion::off) {
        EXPECT_EQ(view->fade(), 1);
        EXPECT_EQ(view->arrival(), 1);
    } else {
        EXPECT_EQ(view->fade(), 0);
        EXPECT_EQ(view->arrival(), 0);
        if (GetParam() == Motion::plays) {
            // With the panel 760 wide at 60 from the top, it starts 729.6 wide at 48, and the
            // unchanged centre means it grows evenly to both sides.
            EXPECT_DOUBLE_EQ(view->drawnPanel().width(), rest.width() * 0.96);
            EXPECT_DOUBLE_EQ(view->drawnPanel().top(), rest.top() - 12);
            EXPECT_DOUBLE_EQ(view->drawnPanel().center().x(), rest.center().x());
        } else {
            EXPECT_EQ(view->drawnPanel(), rest) << "under Reduce Motion the panel neither grows nor slides";
        }
        // Half of the 0.12 s fade, so the value must lie strictly between its ends. The arrival
        // value moves under Reduce Motion too, though the drawn panel stays put.
        clock.advance(0.06);
        EXPECT_GT(view->fade(), 0);
        EXPECT_LT(view->fade(), 1);
        EXPECT_GT(view->arrival(), 0);
    }
    clock.advance(1);
    EXPECT_EQ(view->fade(), 1);
    EXPECT_EQ(view->arrival(), 1);
    EXPECT_EQ(view->drawnPanel(), rest);

    // Closing: a fading switcher lets clicks through to the window, then goes.
    view->setShown(false);
    if (GetParam() != Motion::off) {
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
        clock.advance(0.2);
    }
    EXPECT_FALSE(view->isVisible());
    // Were the attribute left on, the next showing would let clicks fall through.
    EXPECT_FALSE(view->testAttribute(Qt::WA_TransparentForMouseEvents));

    AppSettings::shared().setMotionInMemory(before);
    // The look is a local of this test, so the shared pointer must let go of it before it leaves
    // scope.
    SystemLook::setShared(nullptr);
}

// The function gives each case a readable ending, such as "plays", in place of a number.
INSTANTIATE_TEST_SUITE_P(Settings, SwitcherMotion, ::testing::Values(Motion::plays, Motion::reduced, Motion::off),
                         [](const auto &info) {
                             switch (info.param) {
                             case Motion::plays: return std::string("plays");
                             case Motion::reduced: return std::string("reduced");
                             case Motion::off: return std::string("off");
                             }
                             return std::string();
                         });

// A saved layout's row draws that layout's own arrangement, as outlines; a row whose
// layout was deleted meanwhile draws side by side.
TEST(SwitcherCellTest, ALayoutRowDrawsItsOwnArrangement)
{
    TempHome home;
    const QUuid four = QUuid::createUuid();
    const QUuid three = QUuid::createUuid();
    const QUuid pair = QUuid::createUuid();
    // The cells below know just a layout's id, so the arrangements have to be in the shared store
    // before any cell is drawn.
    SavedLayouts::shared().setAll({{four, QStringLiteral("Grid"), PaneArrangement::four, {}, {}},
                                   {three, QStringLiteral("Columns"), PaneArrangement::three, {}, {}},
                                   {pair, QStringLiteral("Pair"), PaneArrangement::sideBySide, {}, {}}});
    QWidget window;
    window.resize(400, 300);
    window.show();
    // Draws one layout row and returns its leftmost 48 pixels, where the icon is. Title and detail
    // are the same for each id, so a difference between two images comes from the arrangement.
    const auto icon = [&window](const QUuid &id) {
        Item item;
        item.kind = Item::Kind::layout;
        item.layout = id;
        item.title = QStringLiteral("Layout");
        item.detail = QStringLiteral("detail");
        SwitcherCell cell(item, QuickSwitchSection::Style::rows, QString(), &window);
        cell.resize(360, 44);
        cell.show();
        const QImage image = cell.grab().toImage();
        return image.copy(QRect(0, 0, 48, image.height()));
    };
    const QImage grid = icon(four);
    const QImage columns = icon(three);
    const QImage sideBySide = icon(pair);
    EXPECT_NE(grid, columns);
    EXPECT_NE(grid, sideBySide);
    EXPECT_NE(columns, sideBySide);
    // A fresh id is not in the store, just like that of a deleted layout.
    EXPECT_EQ(icon(QUuid::createUuid()), sideBySide) << "a deleted layout draws side by side";
    // Outlines: the middle of a pane is not filled.
    const QImage outline = ArrangementIcon::outline(PaneArrangement::one, 22, 15, Qt::black, 1).toImage();
    // In an icon of 22 by 15, the point (11, 7) is the middle, which must be fully transparent,
    // and (1, 7) lies on the left outline.
    EXPECT_EQ(outline.pixelColor(11, 7).alpha(), 0);
    EXPECT_GT(outline.pixelColor(1, 7).alpha(), 0);
    SavedLayouts::shared().setAll({});
}

}
