/*
 * Tests what surrounds a pane's items by changing the pane and reading back what the widgets show:
 * the content page, status bar, toasts, tooltips and new-folder sheet. The usual path opens a pane
 * on a folder, builds the widget on that pane, shows it, acts on either, then checks pages, texts
 * or files on disk. The widget is declared after its pane, so it is destroyed first. The icon size
 * lives in the shared AppSettings, so the picker's test sets its own starting value. The spinner
 * needs no pane and is tested on plain widgets.
 */
#include "ViewFixture.h"

#include "browser/content/views/BrowserContent.h"
#include "browser/views/ColumnsView.h"
#include "browser/views/FileListView.h"
#include "browser/views/IconGridView.h"
#include "browser/views/NewFolderSheet.h"
#include "browser/model/PaneActions.h"
#include "browser/views/Spinner.h"
#include "browser/content/views/StatusBar.h"
#include "browser/views/StatusControls.h"
#include "browser/views/ToastOverlay.h"
#include "settings/AppSettings.h"
#include "settings/views/ToastView.h"
#include "support/ShownAsTyped.h"
#include "support/UnnamedParts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolTip>
#include <QUndoStack>

namespace {

class ContentTest : public ViewTest {
protected:
    void SetUp() override
    {
        // This folder and the two files below are the "3 items" the status bar counts. "Inner"
        // also serves as the name already taken in the new-folder test.
        home.folder(QStringLiteral("docs/Inner"));
        home.file(QStringLiteral("docs/a.txt"), "a");
        home.file(QStringLiteral("docs/b.png"), "b");
        home.folder(QStringLiteral("empty"));
    }
    // Matches the start of a text, so a status bar text may carry more after it and still count.
    static bool hasText(const StatusBar &bar, const QString &start)
    {
        // Held in a named list so that both iterators below belong to the same list.
        const QStringList texts = bar.texts();
        return std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.startsWith(start); });
    }
    // Collects labels at any depth below the widget, hidden ones included. Callers then look for a
    // whole label text, not a part of one.
    QStringList labels(QWidget *widget) const
    {
        QStringList texts;
        for (QLabel *label : widget->findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }
};

TEST_F(ContentTest, ShowsTheViewOfTheViewMode)
{
    auto pane = open(QStringLiteral("docs"), ViewMode::icons);
    BrowserContent content(pane.get());
    show(content);
    EXPECT_EQ(content.page(), BrowserContent::Page::icons);
    EXPECT_NE(qobject_cast<IconGridView *>(content.pageWidget()), nullptr);
    // No events are processed between a mode change and its checks, so the page must already be
    // switched when setViewMode returns.
    pane->setViewMode(ViewMode::list);
    EXPECT_EQ(content.page(), BrowserContent::Page::list);
    EXPECT_NE(qobject_cast<FileListView *>(content.pageWidget()), nullptr);
    pane->setViewMode(ViewMode::columns);
    EXPECT_EQ(content.page(), BrowserContent::Page::columns);
    EXPECT_NE(qobject_cast<ColumnsView *>(content.pageWidget()), nullptr);
}

TEST_F(ContentTest, GroupingOnOrOffBuildsANewTableButNotBetweenGroupings)
{
    auto pane = open(QStringLiteral("docs"), ViewMode::list);
    BrowserContent content(pane.get());
    show(content);
    // A QPointer turns null when its widget is deleted. Comparing bare addresses would not be
    // enough, since a new table could be given the address of the deleted one.
    QPointer<QWidget> table = content.pageWidget();
    pane->setGroupMode(GroupMode::kind);
    QCoreApplication::processEvents();
    // Either outcome proves a new table: the old one is gone, or it still waits to be deleted
    // while another is the page.
    EXPECT_TRUE(table.isNull() || table != content.pageWidget());
    QPointer<QWidget> grouped = content.pageWidget();
    pane->setGroupMode(GroupMode::dateAdded);
    QCoreApplication::processEvents();
    // Going from one grouping to another keeps the table. Had it been deleted, data() would be
    // null and differ from the page now shown.
    EXPECT_EQ(grouped.data(), content.pageWidget());
}

TEST_F(ContentTest, EmptyFolderAndNoResults)
{
    auto pane = open(QStringLiteral("empty"), ViewMode::icons);
    BrowserContent content(pane.get());
    show(content);
    EXPECT_EQ(content.page(), BrowserContent::Page::empty);
    EXPECT_TRUE(labels(content.pageWidget()).contains(QStringLiteral("This folder is empty")));
    pane->navigate(path(QStringLiteral("docs")));
    ASSERT_TRUE(settled(*pane));
    // No name in docs holds "zzz". An empty folder and a fruitless search share Page::empty, so
    // the label is what tells them apart.
    pane->setSearchText(QStringLiteral("zzz"));
    EXPECT_EQ(content.page(), BrowserContent::Page::empty);
    EXPECT_TRUE(labels(content.pageWidget()).contains(QStringLiteral("No Results for “zzz”")));
}

TEST_F(ContentTest, ColumnsShowWhileLoadingAndFailuresShowTheirReason)
{
    auto pane = open(QStringLiteral("docs"), ViewMode::columns);
    BrowserContent content(pane.get());
    show(content);
    // The page is checked before the listing is waited for, to catch what is shown while the
    // folder loads.
    pane->navigate(path(QStringLiteral("docs/Inner")));
    EXPECT_EQ(content.page(), BrowserContent::Page::columns); // never the spinner
    ASSERT_TRUE(settled(*pane));
    pane->setViewMode(ViewMode::icons);
    // Navigating to a file gives a path that cannot be listed as a folder, which brings about the
    // failure. The wait asks for both the end of the listing and the failed state, so a state left
    // from the folder before cannot pass.
    pane->navigate(path(QStringLiteral("docs/a.txt")));
    ASSERT_TRUE(waitFor([&] { return !pane->isListing() && pane->state().kind == LoadState::Kind::failed; }));
    EXPECT_EQ(content.page(), BrowserContent::Page::failed);
    EXPECT_TRUE(labels(content.pageWidget()).contains(QStringLiteral("Couldn't open this folder")));
}

TEST_F(ContentTest, ArrivalKeyFollowsArrivalModeGroupingAndOpened)
{
    auto pane = open(QStringLiteral("docs"), ViewMode::icons);
    BrowserContent content(pane.get());
    const QString first = content.arrivalKey();
    pane->setGroupMode(GroupMode::kind);
    EXPECT_NE(content.arrivalKey(), first);
    const QString grouped = content.arrivalKey();
    pane->navigate(path(QStringLiteral("docs/Inner")));
    ASSERT_TRUE(settled(*pane));
    // Compared with the key taken after grouping, not with the first one, so that the grouping's
    // change cannot account for the difference.
    EXPECT_NE(content.arrivalKey(), grouped);
}

TEST_F(ContentTest, StatusBarCountsAndSizeControls)
{
    auto pane = open(QStringLiteral("docs"), ViewMode::icons);
    StatusBar bar(pane.get());
    show(bar, QSize(800, 24));
    EXPECT_EQ(bar.look(), StatusBar::Look::modern);
    EXPECT_NE(qobject_cast<StatusControls::IconSizePicker *>(bar.sizeControl()), nullptr);
    EXPECT_EQ(bar.countsText(), QStringLiteral("3 items"));
    // Two of the three items are picked, hence "3 items · 2 selected". Events are processed before
    // the text is read, here and after each later change.
    pane->selection().set({path(QStringLiteral("docs/a.txt")), path(QStringLiteral("docs/b.png"))});
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.countsText(), QStringLiteral("3 items · 2 selected"));
    EXPECT_TRUE(hasText(bar, QStringLiteral("3 items · 2 selected")));
    pane->setViewMode(ViewMode::list);
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<StatusControls::ListSizePicker *>(bar.sizeControl()), nullptr);
    pane->setViewMode(ViewMode::columns);
    QCoreApplication::processEvents();
    // Columns have no size to choose, so the control is gone altogether: a null pointer, not a
    // hidden widget.
    EXPECT_EQ(bar.sizeControl(), nullptr);
    pane->setShowHidden(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hasText(bar, QStringLiteral("Showing hidden files")));
}

TEST_F(ContentTest, IconSizePickerStepsAndStops)
{
    // The picker works on the shared settings, so the test first puts them at the lowest size and
    // does not depend on what ran before.
    AppSettings::shared().setIconSize(IconSize::tiny);
    StatusControls::IconSizePicker picker;
    EXPECT_EQ(picker.slider()->value(), 0);
    // At the lowest size a step down changes nothing, and does not wrap round to the largest.
    picker.smaller();
    EXPECT_EQ(AppSettings::shared().iconSize(), IconSize::tiny);
    // Two steps up from tiny reach small, so one size lies between them.
    picker.bigger();
    picker.bigger();
    EXPECT_EQ(AppSettings::shared().iconSize(), IconSize::small);
    // Moving the slider writes the setting too. Position 4 is large, the last size, so the step
    // after it leaves the setting alone.
    picker.slider()->setValue(4);
    EXPECT_EQ(AppSettings::shared().iconSize(), IconSize::large);
    picker.bigger();
    EXPECT_EQ(AppSettings::shared().iconSize(), IconSize::large);
}

TEST_F(ContentTest, PowerlineShape)
{
    // The tab is 100 by 24, so its point lies on the middle line at y = 12. The first flag asks
    // for a notch, the second for a tab pointing left.
    const QPainterPath right = StatusControls::powerlineTab(QRectF(0, 0, 100, 24), false, false);
    EXPECT_TRUE(right.contains(QPointF(95, 12)));   // the point
    EXPECT_FALSE(right.contains(QPointF(99, 2)));   // cut away above it
    const QPainterPath notched = StatusControls::powerlineTab(QRectF(0, 0, 100, 24), true, false);
    EXPECT_FALSE(notched.contains(QPointF(4, 12))); // the notch
    EXPECT_TRUE(notched.contains(QPointF(4, 2)));
    // The notch flag is on here as well, yet (4, 12), which the notch cut out of the tab before,
    // is inside this one.
    const QPainterPath left = StatusControls::powerlineTab(QRectF(0, 0, 100, 24), true, true);
    EXPECT_FALSE(left.contains(QPointF(1, 2)));     // pointing left, notch ignored
    EXPECT_TRUE(left.contains(QPointF(4, 12)));
}

TEST_F(ContentTest, ToastUndoUndoesTheReportedChangeNotALaterOne)
{
    auto pane = open(QStringLiteral("docs"), ViewMode::icons);
    QUndoStack stack;
    pane->actions().setUndoStack(&stack);
    BrowserContent content(pane.get());
    show(content);
    // The rename goes through the same two steps as in the window, start and then commit. The
    // commit is what leaves both the toast and the undo step.
    pane->actions().startRename(path(QStringLiteral("docs/a.txt")));
    PaneActions::of(pane.get())->commitRename(path(QStringLiteral("docs/a.txt")), QStringLiteral("renamed.txt"));
    ASSERT_TRUE(pane->actions().toast().has_value());
    EXPECT_TRUE(content.toasts()->isShowing());
    EXPECT_EQ(content.toasts()->view()->toast().message, QStringLiteral("Renamed to “renamed.txt”"));
    // Something else the window did afterwards lands on the same undo stack.
    bool laterUndone = false;
    // Only undo() is overridden: pushing a command runs its redo(), and the inherited one does
    // nothing for a command without children.
    struct Later : QUndoCommand {
        bool *flag;
        explicit Later(bool *f) : flag(f) {}
        void undo() override { *flag = true; }
    };
    // The stack takes ownership of the command and puts it on top of the rename. Simply undoing
    // the stack's latest step would set the flag and leave the file renamed.
    stack.push(new Later(&laterUndone));
    // Emitting the view's signal stands for a press on Undo, without having to find the button.
    Q_EMIT content.toasts()->view()->undoRequested();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path(QStringLiteral("docs/a.txt"))); }));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("docs/renamed.txt"))));
    EXPECT_FALSE(laterUndone);
    // The stack is declared after the pane and so destroyed before it. The pane must let go of it
    // first, or it would be left holding a dangling pointer.
    pane->actions().setUndoStack(nullptr);
}

TEST_F(ContentTest, ToastCloseClearsThePanesToast)
{
    auto pane = open(QStringLiteral("docs"), ViewMode::icons);
    BrowserContent content(pane.get());
    show(content);
    pane->actions().showToast(PaneToast::make(QStringLiteral("Hello")));
    EXPECT_TRUE(content.toasts()->isShowing());
    // Closing goes by way of the pane: the request clears the pane's toast, and the overlay
    // follows. Both are checked without processing events, so this must happen during the emit.
    Q_EMIT content.toasts()->view()->closeRequested();
    EXPECT_FALSE(pane->actions().toast().has_value());
    EXPECT_FALSE(content.toasts()->isShowing());
}

TEST_F(ContentTest, NewFolderSheetChecksTheNameAndCreates)
{
    auto pane = open(QStringLiteral("docs"), ViewMode::icons);
    BrowserContent content(pane.get());
    show(content);
    PaneActions::of(pane.get())->requestNewFolder();
    NewFolderSheet *sheet = content.findChild<NewFolderSheet *>();
    ASSERT_NE(sheet, nullptr);
    // The proposed name is free in docs, so the sheet opens ready to create.
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("untitled folder"));
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    // A name of spaces alone counts as no name.
    sheet->nameField()->setText(QStringLiteral("   "));
    EXPECT_EQ(sheet->problem(), QStringLiteral("Type a name for the folder."));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    sheet->nameField()->setText(QStringLiteral("Inner"));
    EXPECT_EQ(sheet->problem(), QStringLiteral("“Inner” is already in this folder."));
    // Looked at while a problem is showing, so the problem's own widget is covered as well.
    const QString unnamed = UnnamedParts::unnamedIn(sheet);
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_TRUE(PaneActions::of(pane.get())->newFolderRequest().has_value()); // Return does nothing meanwhile
    sheet->nameField()->setText(QStringLiteral("Fresh"));
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    // Asks for a folder, not just for something of that name. There is no wait, so it must exist
    // once the key press has been handled.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("docs/Fresh"))).isDir());
    EXPECT_FALSE(PaneActions::of(pane.get())->newFolderRequest().has_value());
}

// Names holding tags are shown as typed: the folder's in the title, the typed one in the
// problem.
TEST_F(ContentTest, NewFolderSheetShowsNamesAsTyped)
{
    // The slash makes two folders, "<i>taken" inside "<b>odd". Typing the inner name is therefore
    // a clash, which makes the sheet quote it in its problem.
    home.folder(QStringLiteral("<b>odd/<i>taken"));
    auto pane = open(QStringLiteral("<b>odd"), ViewMode::icons);
    BrowserContent content(pane.get());
    show(content);
    PaneActions::of(pane.get())->requestNewFolder();
    NewFolderSheet *sheet = content.findChild<NewFolderSheet *>();
    ASSERT_NE(sheet, nullptr);
    sheet->nameField()->setText(QStringLiteral("<i>taken"));
    for (const QString &typed : {QStringLiteral("<b>odd"), QStringLiteral("<i>taken")}) {
        // Both checks are needed: a name that appears nowhere would also give an empty list of
        // places reading it as markup.
        EXPECT_GT(ShownAsTyped::showing(sheet, typed), 0) << typed.toStdString();
        EXPECT_EQ(ShownAsTyped::readAsMarkup(sheet, typed), QStringList());
    }
}

// An item's tooltip shows its name as typed in every view.
TEST_F(ContentTest, ItemTooltipsShowNamesAsTyped)
{
    const QString typed = QStringLiteral("<b>bold.txt");
    home.file(QStringLiteral("tags/") + typed, "b");
    for (const ViewMode mode : {ViewMode::icons, ViewMode::list, ViewMode::columns}) {
        SCOPED_TRACE(int(mode));
        auto pane = open(QStringLiteral("tags"), mode);
        BrowserContent content(pane.get());
        show(content, QSize(900, 600));
        QAbstractItemView *view = nullptr;
        QModelIndex index;
        // Looks through all item views inside the content, since the view differs by mode and
        // columns may use several. The wait lets the rows load and the view become visible.
        ASSERT_TRUE(waitFor([&] {
            for (QAbstractItemView *candidate : content.findChildren<QAbstractItemView *>()) {
                if (!candidate->isVisible() || !candidate->model())
                    continue;
                for (int row = 0; row < candidate->model()->rowCount(); ++row) {
                    const QModelIndex at = candidate->model()->index(row, 0);
                    if (at.data(Qt::DisplayRole).toString().contains(typed)) {
                        view = candidate;
                        index = at;
                        return true;
                    }
                }
            }
            return false;
        }));
        const QRect rect = view->visualRect(index);
        ASSERT_FALSE(rect.isEmpty());
        // A help event sent straight to the viewport asks for the tip at once, without hovering.
        // It needs the point twice, in the viewport's and in the screen's coordinates.
        QHelpEvent help(QEvent::ToolTip, rect.center(), view->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(view->viewport(), &help);
        const QString tip = QToolTip::text();
        ASSERT_FALSE(tip.isEmpty());
        QTextDocument drawn;
        drawn.setHtml(tip);
        // Reads the tip as Qt would draw it. A raw "<b>bold.txt" passes for rich text and comes
        // out as "bold.txt", without its tag, so the check after this would fail.
        const QString shown = Qt::mightBeRichText(tip) ? drawn.toPlainText() : tip;
        EXPECT_TRUE(shown.contains(typed)) << tip.toStdString();
        // The tip's text is global to the program, so this one is dismissed before the next mode
        // asks for its own.
        QToolTip::hideText();
    }
}

TEST_F(ContentTest, NewFolderSheetEscapeMakesNothing)
{
    auto pane = open(QStringLiteral("docs"), ViewMode::icons);
    BrowserContent content(pane.get());
    show(content);
    PaneActions::of(pane.get())->requestNewFolder();
    NewFolderSheet *sheet = content.findChild<NewFolderSheet *>();
    ASSERT_NE(sheet, nullptr);
    // The key goes to the sheet itself, not to its name field.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(PaneActions::of(pane.get())->newFolderRequest().has_value());
    // The name the sheet proposes must not have been created by cancelling.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("docs/untitled folder"))));
}

}

// A spinner left in a hidden panel (a finished load, the insights put away) must not keep
// the program waking sixty times a second: it turns only while it is on screen.
TEST(SpinnerTest, TurnsOnlyWhileShown)
{
    QWidget host;
    // The panel stands between window and spinner so that each of the three can be hidden on its
    // own. The window owns both through Qt's parent links.
    auto *panel = new QWidget(&host);
    auto *spinner = new Spinner(panel, 12, 2);
    EXPECT_FALSE(spinner->isTurning()) << "made, never shown";
    host.show();
    EXPECT_TRUE(spinner->isTurning());
    // The spinner is not hidden itself here, it just stops being visible along with its parent.
    // Checking its own hidden flag would miss this.
    panel->hide();
    EXPECT_FALSE(spinner->isTurning()) << "its panel hidden";
    panel->show();
    EXPECT_TRUE(spinner->isTurning());
    spinner->hide();
    EXPECT_FALSE(spinner->isTurning()) << "hidden itself";
    host.hide();
    // show() inside a hidden window marks the spinner as wanted but does not make it visible, so
    // it must not start turning on that call alone.
    spinner->show();
    EXPECT_FALSE(spinner->isTurning()) << "shown inside a hidden window";
}
