#include "support/Eventually.h"
#include "support/TempHome.h"

#include "app/window/BrowserParts.h"
#include "app/window/FolderColumn.h"
#include "app/window/MainToolbar.h"
#include "app/window/MainWindow.h"
#include "app/window/MenuBar.h"
#include "settings/views/ToolbarFocusRing.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/panes/views/LayoutPicker.h"
#include "browser/panes/views/PathBar.h"
#include "browser/model/PaneItemActions.h"
#include "browser/model/PaneTransfers.h"
#include "browser/views/IconGridView.h"
#include "browser/views/ItemDrag.h"
#include "browser/sidebar/views/SidebarRow.h"
#include "browser/preview/views/FolderPreview.h"
#include "browser/preview/views/PeekOverlay.h"
#include "browser/preview/views/PreviewPane.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/views/NewFolderSheet.h"
#include "browser/model/PaneActions.h"
#include "browser/views/PaneSheetHost.h"
#include "settings/AppSettings.h"
#include "platform/Clock.h"
#include "platform/Trash.h"
#include "browser/panes/PanesPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QMessageBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

// The real window on a folder two levels below the home, shown and active.
class WindowControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBrowserParts();
        folder = home.folder(QStringLiteral("Downloads/Sub"));
        home.file(QStringLiteral("Downloads/Sub/a.txt"), "a");
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EVENTUALLY(crumbs().size() >= 3);
    }

    PathBar *pathBar() const { return window->findChild<PathBar *>(); }
    QList<QAbstractButton *> crumbs() const
    {
        QList<QAbstractButton *> shown;
        for (QAbstractButton *crumb : pathBar()->findChildren<QAbstractButton *>(QStringLiteral("crumb")))
            if (crumb->isVisible())
                shown << crumb;
        std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        return shown;
    }
    QString focusedCrumb() const
    {
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        return button && pathBar()->isAncestorOf(button) ? button->text() : QString();
    }

    TempHome home;
    QString folder;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowControlsTest, ThePathBarIsOneTabStopOnTheCurrentFolderWithArrowsBetweenItsCrumbs)
{
    ASSERT_TRUE(pathBar());
    ASSERT_GE(crumbs().size(), 3);
    EXPECT_EQ(crumbs().last()->text(), QStringLiteral("Sub"));

    // Tab round the whole window: the path bar is visited once, on the current folder.
    window->state().active()->selection().set({});
    ASSERT_TRUE(QApplication::focusWidget());
    QStringList visited;
    int sidebarLines = 0;
    QWidget *firstStop = nullptr;
    for (int i = 0; i < 150; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (now == firstStop)
            break; // once round
        firstStop = firstStop ? firstStop : now;
        if (now && pathBar()->isAncestorOf(now))
            visited << focusedCrumb();
        sidebarLines += qobject_cast<SidebarRow *>(now) ? 1 : 0;
    }
    EXPECT_EQ(visited, QStringList{QStringLiteral("Sub")});
    EXPECT_EQ(sidebarLines, 1) << "the sidebar's list is one stop";

    // Inside it the arrows walk the crumbs; Return goes and the keyboard stays on the bar.
    crumbs().last()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focusedCrumb(), QStringLiteral("Sub"));
    const QString first = crumbs().first()->text();
    struct Step {
        Qt::Key key;
        QString focused;
    };
    const Step steps[] = {
        {Qt::Key_Left, QStringLiteral("Downloads")},
        {Qt::Key_Right, QStringLiteral("Sub")},
        {Qt::Key_Right, QStringLiteral("Sub")}, // the end of the row
        {Qt::Key_Home, first},
        {Qt::Key_Left, first},
        {Qt::Key_End, QStringLiteral("Sub")},
        {Qt::Key_Left, QStringLiteral("Downloads")},
    };
    for (const Step &step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(focusedCrumb(), step.focused) << "after key " << step.key;
    }
    // Leaving and coming back lands on the current folder, not where the arrows were.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(focusedCrumb().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focusedCrumb(), QStringLiteral("Sub"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EVENTUALLY_EQ(window->state().active()->currentFolder(), home.path(QStringLiteral("Downloads")));
    ASSERT_EVENTUALLY_EQ(focusedCrumb(), QStringLiteral("Downloads"));
    int stops = 0;
    for (QAbstractButton *crumb : crumbs())
        stops += (crumb->focusPolicy() & Qt::TabFocus) ? 1 : 0;
    EXPECT_EQ(stops, 1);
}

TEST_F(WindowControlsTest, TypeAPathSelectsTheWholePathSoTypingReplacesIt)
{
    DirectoryModel *pane = window->state().active();
    QLineEdit *field = pathBar()->edit();
    for (int round = 0; round < 2; ++round) { // a second start selects it again
        QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(pane->history().isEditingPath());
        ASSERT_EVENTUALLY(field->hasFocus());
        QCoreApplication::processEvents();
        EXPECT_EQ(field->text(), QStringLiteral("~/Downloads/Sub/"));
        EXPECT_EQ(field->selectedText(), field->text());
        QTest::keyClicks(field, QStringLiteral("~/Do"));
        EXPECT_EQ(field->text(), QStringLiteral("~/Do"));
        QTest::keyClick(field, Qt::Key_Escape);
        ASSERT_FALSE(pane->history().isEditingPath());
    }
}

// Open Item Location greyed for a file the pane shows in its own folder says why, in the
// side pane and in Peek.
TEST_F(WindowControlsTest, AGreyedOpenItemLocationSaysTheItemIsShownInItsFolder)
{
    DirectoryModel *pane = window->state().active();
    const QString file = home.path(QStringLiteral("Downloads/Sub/a.txt"));
    ASSERT_EVENTUALLY(pane->state().isLoaded() && pane->findItem(file));
    pane->setShowPreview(true);
    pane->selection().set({file});
    ASSERT_EVENTUALLY(window->findChild<PreviewPane *>() && window->findChild<PreviewPane *>()->isVisible());
    QPushButton *reveal = window->findChild<PreviewPane *>()->revealButton();
    ASSERT_EVENTUALLY(!reveal->isEnabled());
    EXPECT_EQ(reveal->toolTip(), FileContextMenu::shownInOwnFolderReason());
    EXPECT_EQ(reveal->accessibleDescription(), FileContextMenu::shownInOwnFolderReason());
    EXPECT_FALSE(FileContextMenu::shownInOwnFolderReason().isEmpty());

    pane->opening().togglePeek();
    ASSERT_EVENTUALLY(window->findChild<PeekOverlay *>() && window->findChild<PeekOverlay *>()->isVisible());
    QAbstractButton *peekReveal = window->findChild<PeekOverlay *>()->revealButton();
    ASSERT_EVENTUALLY(peekReveal && !peekReveal->isEnabled());
    EXPECT_EQ(peekReveal->toolTip(), FileContextMenu::shownInOwnFolderReason());
}

// The address other programs of this desktop give the Trash opens it, before anything was
// ever trashed too.
TEST_F(WindowControlsTest, TypingTheDesktopsTrashAddressOpensTheTrash)
{
    DirectoryModel *pane = window->state().active();
    for (const QString &typed : {QStringLiteral("trash:///"), QStringLiteral("trash:/")}) {
        SCOPED_TRACE(typed.toStdString());
        pane->navigate(home.path(QStringLiteral("Downloads")));
        ASSERT_EVENTUALLY_EQ(pane->currentFolder(), home.path(QStringLiteral("Downloads")));
        QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
        QLineEdit *field = pathBar()->edit();
        ASSERT_EVENTUALLY(field->hasFocus());
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_EVENTUALLY_EQ(pane->currentFolder().toStdString(), Trash::homeFilesFolder().toStdString());
        EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("Downloads/trash:")))) << "made a folder of the address";
    }
}

// A person's typing: each key, then a pause longer than the field's focus grace.
namespace {

// Calls `call` inside the handling of an event, as the program's start does its first work.
void duringAnEvent(const std::function<void()> &call)
{
    struct Caller : QObject {
        std::function<void()> call;
        bool event(QEvent *event) override
        {
            if (event->type() != QEvent::User)
                return QObject::event(event);
            call();
            return true;
        }
    } caller;
    caller.call = call;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&caller, &event);
}

// Runs the steps at turns of a real event loop, as the program's loop runs a person's input:
// each step is called at each turn until it returns true. False when one never does.
bool runInTheLoop(const QList<std::function<bool()>> &steps, int turnsEach = 400)
{
    QEventLoop loop;
    qsizetype at = 0;
    int turns = 0;
    bool done = false;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
        if (steps.at(at)()) {
            turns = 0;
            if (++at == steps.size()) {
                done = true;
                loop.quit();
            }
        } else if (++turns == turnsEach) {
            ADD_FAILURE() << "step " << at << " never came true";
            loop.quit();
        }
    });
    turn.start(1);
    loop.exec();
    return done;
}

}

// The window as the program starts it (its first page left while the program starts), then a
// person's typing: each key, then a pause longer than the field's focus grace.
TEST_F(WindowControlsTest, TypeAPathKeepsTheKeyboardWhileAPersonTypesSlowly)
{
    ManualClock clock;
    Clock::setShared(&clock);
    struct Restore {
        ~Restore() { Clock::setShared(nullptr); }
    } restore;
    DirectoryModel *pane = window->state().active();
    const auto goMenuTypePath = [this] {
        auto *menus = window->findChild<MenuBar *>();
        for (QMenu *menu : menus->menus()) {
            menus->refresh(menu);
            for (QAction *action : menu->actions())
                if (action->objectName() == QLatin1String("typePath") && action->isEnabled()) {
                    action->trigger();
                    return;
                }
        }
        ADD_FAILURE() << "no Type a Path in the menus";
    };
    const struct Way {
        const char *name;
        std::function<void()> start;
    } ways[] = {
        {"Ctrl+L", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier); }},
        {"Go menu", goMenuTypePath},
        {"click beside the crumbs", [this] {
             QTest::mouseClick(pathBar(), Qt::LeftButton, {}, QPoint(pathBar()->width() - 40, pathBar()->height() / 2));
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        duringAnEvent([this] {
            window->state().panes().setPage(PanesPage{});
            window->state().panes().setPage(std::nullopt);
        });
        QPointer<PathBar> bar;
        QList<std::function<bool()>> steps = {
            [&] {
                bar = pathBar();
                for (PathBar *each : window->findChildren<PathBar *>())
                    bar = each->isVisible() ? each : bar.data();
                return bar && bar->isVisible() && pane->currentFolder() == folder;
            },
            [&] {
                way.start();
                return true;
            },
            // Shown with the path selected, so the first key replaces it.
            [&] { return bar && bar->edit()->hasFocus() && bar->edit()->selectedText() == bar->edit()->text(); },
        };
        for (const QChar key : QStringLiteral("~/Downloads")) {
            steps << [&, key] {
                QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
                clock.advance(PathBar::kFocusGrace + 0.1);
                return true;
            };
            steps << [&, key] {
                EXPECT_TRUE(pane->history().isEditingPath() && bar && bar->edit()->hasFocus())
                    << "the field went before the key after " << key.toLatin1();
                return true;
            };
        }
        steps << [&] {
            EXPECT_EQ(bar ? bar->edit()->text() : QString(), QStringLiteral("~/Downloads"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return true;
        };
        steps << [&] { return pane->currentFolder() == home.path(QStringLiteral("Downloads")); };
        // The keyboard goes on in the folder's view, not on the last crumb.
        steps << [&] {
            for (QObject *at = QApplication::focusWidget(); at; at = at->parent())
                if (at->objectName() == QLatin1String("browserContent"))
                    return true;
            return false;
        };
        steps << [&] {
            pane->goTo(folder);
            return true;
        };
        ASSERT_TRUE(runInTheLoop(steps));
        EXPECT_FALSE(pane->history().isEditingPath());
    }
}

// The first window changes its page before the program's loop runs, inside the handling of
// an event: the folder column it leaves must not live on, hidden, answering its pane.
TEST_F(WindowControlsTest, APageLeftBeforeTheLoopRunsIsGoneAtTheLoopsFirstTurns)
{
    QPointer<QWidget> column = window->findChild<FolderColumn *>();
    ASSERT_TRUE(column);
    duringAnEvent([this] { window->state().panes().setPage(PanesPage{}); });
    ASSERT_TRUE(column) << "gone at once, while it may be in a call of its own";
    // The program's loop turned a few times (a test's wait would delete it anyway).
    EXPECT_TRUE(runInTheLoop({[&] { return !column; }}, 20)) << "the left column lives on";
}

// The picker keeps its place and its tiles' size whatever is chosen or opened inside it.
TEST_F(WindowControlsTest, TheLayoutPickerNeitherMovesNorResizesItsTilesWhenOpenedOrChanged)
{
    auto *button = window->findChild<LayoutButton *>();
    ASSERT_TRUE(button);
    button->click();
    LayoutPicker *picker = button->picker();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    QCoreApplication::processEvents();
    const auto tiles = [picker] {
        QList<QRect> rects;
        for (const QString &name : {QStringLiteral("arrangement.one"), QStringLiteral("arrangement.four")}) {
            QWidget *cell = picker->findChild<QWidget *>(name);
            rects << (cell ? QRect(cell->mapTo(picker, QPoint(0, 0)), cell->size()) : QRect());
        }
        return rects;
    };
    const QPoint place = picker->pos();
    const QList<QRect> before = tiles();
    const int width = picker->width();
    ASSERT_FALSE(before.first().isEmpty());

    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    };
    // Opening the name row adds a row below the tiles and changes them in nothing.
    auto *save = picker->findChild<QPushButton *>(QStringLiteral("saveCurrentLayout"));
    ASSERT_TRUE(save);
    save->click();
    settle();
    ASSERT_TRUE(picker->nameField());
    EXPECT_EQ(tiles(), before);
    EXPECT_EQ(picker->pos(), place);
    EXPECT_EQ(picker->width(), width);
    EXPECT_GE(picker->height(), picker->sizeHint().height()) << "the name row is cut off";

    // Choosing an arrangement redraws the picker in place.
    QTest::mouseClick(picker->findChild<QWidget *>(QStringLiteral("arrangement.four")), Qt::LeftButton);
    settle();
    ASSERT_EQ(window->state().panes().models().size(), 4);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(tiles(), before);
    EXPECT_EQ(picker->pos(), place);
    EXPECT_EQ(picker->width(), width);

    // Closed and opened again, it comes back where it was, the same size.
    const QSize size = picker->size();
    picker->hide();
    button->click();
    settle();
    EXPECT_EQ(picker->pos(), button->mapToGlobal(QPoint(0, button->height()))) << "it hangs under its button";
    EXPECT_EQ(picker->size(), size);
    EXPECT_EQ(tiles(), before);
}

// A user folder the desktop keeps in place can be dragged: it goes along as a copy (or a
// link), and a move of it is refused with the reason.
TEST(WindowDrags, AUserFolderKeptInPlaceDragsToCopyAndAMoveOfItIsRefusedWithTheReason)
{
    registerBrowserParts();
    TempHome home;
    const QString music = home.folder(QStringLiteral("Music"));
    home.file(QStringLiteral("Music/song.txt"), "la");
    const QString target = home.folder(QStringLiteral("Target"));
    const QString note = home.file(QStringLiteral("note.txt"), "n");
    MainWindow window(AppSettings::shared(), home.path());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1200, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DirectoryModel *pane = window.state().active();
    pane->setViewMode(ViewMode::icons);
    IconGridView *grid = nullptr;
    ASSERT_EVENTUALLY((grid = window.findChild<IconGridView *>()) && grid->isVisible()
                      && !grid->tileRect(music).isEmpty());

    // Pressed and moved, it starts a drag like any item.
    PaneTransfers::forgetDragged();
    bool began = false;
    QTimer cancel;
    cancel.setInterval(20);
    QObject::connect(&cancel, &QTimer::timeout, grid->viewport(), [&] {
        began = began || PaneTransfers::areDraggedFromHere({music});
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &escape);
    });
    const QPoint from = grid->tileRect(music).center();
    cancel.start();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid->viewport(), from + QPoint(40, 6));
    began = began || PaneTransfers::areDraggedFromHere({music});
    cancel.stop();
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 6));
    EXPECT_TRUE(began) << "no drag of the user folder began";

    // Dropped from this program on a folder of the same disk: copied, unless Shift asks a move.
    struct Case {
        QString path;
        Qt::KeyboardModifiers keys;
        Qt::DropAction action;
    };
    const Case cases[] = {
        {music, Qt::NoModifier, Qt::CopyAction},
        {music, Qt::ControlModifier, Qt::CopyAction},
        {music, Qt::ShiftModifier, Qt::MoveAction},
        {note, Qt::NoModifier, Qt::MoveAction},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ItemDrag::dropAction(pane, {c.path}, target, c.keys, grid, Qt::MoveAction), c.action)
            << c.path.toStdString() << " with keys " << int(c.keys);
    // The move is refused, and the pane says why.
    EXPECT_FALSE(PaneTransfers::of(pane)->dropItems({music}, target, TransferKind::move));
    ASSERT_TRUE(pane->actions().toast());
    EXPECT_TRUE(pane->actions().toast()->message.contains(QStringLiteral("“Music” stays where it is")))
        << pane->actions().toast()->message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(music + QStringLiteral("/song.txt")));
}

// The sheets of one pane come one at a time from one host: asked for together they queue,
// and each opens when the one before it closes.
TEST_F(WindowControlsTest, ThePanesSheetsNeverStackTheyComeOneAfterTheOther)
{
    DirectoryModel *pane = window->state().active();
    const auto shownSheets = [this] {
        QList<QDialog *> shown;
        for (QDialog *dialog : window->findChildren<QDialog *>())
            if (dialog->isVisible())
                shown << dialog;
        return shown;
    };
    // New Folder is offered only in a listed folder: a loaded machine may still be listing.
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    PaneActions::of(pane)->requestNewFolder();
    pane->actions().setAlertMessage(QStringLiteral("Something went wrong"));
    ASSERT_EVENTUALLY(PaneSheetHost::of(pane)->shown() && PaneSheetHost::of(pane)->waiting() == 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(shownSheets().size(), 1);
    auto *newFolder = qobject_cast<NewFolderSheet *>(shownSheets().first());
    ASSERT_TRUE(newFolder) << "the first asked shows first";
    EXPECT_EQ(PaneSheetHost::of(pane)->shown(), newFolder);

    newFolder->reject();
    ASSERT_EVENTUALLY(qobject_cast<QMessageBox *>(PaneSheetHost::of(pane)->shown()));
    QCoreApplication::processEvents();
    ASSERT_EQ(shownSheets().size(), 1);
    auto *alert = qobject_cast<QMessageBox *>(shownSheets().first());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Something went wrong"));
    EXPECT_EQ(PaneSheetHost::of(pane)->waiting(), 0);

    // A sheet asked for and withdrawn while it waits never shows.
    PaneActions::of(pane)->requestNewFolder();
    QCoreApplication::processEvents();
    EXPECT_EQ(PaneSheetHost::of(pane)->waiting(), 1);
    PaneActions::of(pane)->setNewFolderRequest(std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PaneSheetHost::of(pane)->waiting(), 0);
    ASSERT_FALSE(alert->buttons().isEmpty());
    alert->buttons().first()->click();
    ASSERT_EVENTUALLY(!pane->actions().alertMessage());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownSheets().isEmpty());
}

// The folder preview's path line: each chevron has as much room before it as after it,
// between two folders and before the folder's own name alike.
TEST(WindowPreview, ThePathLinesChevronsSitEvenlyBetweenTheirNeighbours)
{
    registerBrowserParts();
    TempHome home;
    home.folder(QStringLiteral("Media/Sub/Deeper/Inside"));
    const QString picked = home.path(QStringLiteral("Media/Sub/Deeper"));
    MainWindow window(AppSettings::shared(), home.path(QStringLiteral("Media/Sub")));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DirectoryModel *pane = window.state().active();
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    pane->setShowPreview(true);
    pane->selection().set({picked});
    window.state().updatePreview(false);
    FolderPathLine *line = nullptr;
    ASSERT_EVENTUALLY((line = window.findChild<FolderPathLine *>()) && line->isVisible() && line->width() > 0);
    QCoreApplication::processEvents();

    // The line as it shows over white: its chevrons are drawn faint, in the tertiary colour.
    const QImage grabbed = line->grab().toImage();
    QImage picture(grabbed.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, grabbed);
    }
    const qreal ratio = grabbed.devicePixelRatio();
    const auto inked = [&](int x, int top, int bottom) {
        for (int y = top; y < std::min(bottom, picture.height()); ++y) {
            const QRgb c = picture.pixel(x, y);
            if (765 - qRed(c) - qGreen(c) - qBlue(c) > 45)
                return true;
        }
        return false;
    };
    int chevrons = 0;
    for (QWidget *child : line->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QAbstractButton *>(child) || qobject_cast<QLabel *>(child) || !child->isVisible())
            continue;
        ++chevrons;
        const int top = int(child->y() * ratio), bottom = int((child->y() + child->height()) * ratio);
        int first = -1, last = -1;
        for (int x = int(child->x() * ratio); x < int((child->x() + child->width()) * ratio); ++x)
            if (inked(x, top, bottom)) {
                first = first < 0 ? x : first;
                last = x;
            }
        ASSERT_GE(first, 0) << "a chevron drew nothing";
        int before = 0, after = 0;
        for (int x = first - 1; x >= 0 && !inked(x, top, bottom); --x)
            ++before;
        for (int x = last + 1; x < picture.width() && !inked(x, top, bottom); ++x)
            ++after;
        EXPECT_LE(std::abs(before - after), int(2 * ratio)) << "chevron " << chevrons << ": " << before
                                                              << " px before, " << after << " px after";
    }
    EXPECT_GE(chevrons, 2) << "Media › Sub › Deeper";
}

// Tab into the icon grid rings the item the keys act on; a click hands over to the pointer.
TEST_F(WindowControlsTest, TabIntoTheGridRingsTheCurrentItem)
{
    DirectoryModel *pane = window->state().active();
    pane->setViewMode(ViewMode::icons);
    IconGridView *grid = nullptr;
    ASSERT_EVENTUALLY((grid = window->findChild<IconGridView *>()) && grid->isVisible() && grid->keyCursorRow() >= 0);
    pane->selection().set({});
    crumbs().last()->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 80 && QApplication::focusWidget() != grid; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid) << "Tab never reached the grid";
    EXPECT_TRUE(grid->showsKeyCursor());
    EXPECT_EQ(grid->tileRect(home.path(QStringLiteral("Downloads/Sub/a.txt"))).isEmpty(), false);
    const QRect ringed = grid->tileRect(home.path(QStringLiteral("Downloads/Sub/a.txt")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, ringed.center());
    EXPECT_FALSE(grid->showsKeyCursor());
}


// The toolbar item (by its identifier) that holds a widget, or an empty text.
QString toolbarItemOf(MainToolbar *bar, QWidget *widget)
{
    for (QAction *action : bar->actions()) {
        QWidget *item = bar->widgetForAction(action);
        if (item && widget && (item == widget || item->isAncestorOf(widget)))
            return action->objectName();
    }
    return {};
}

TEST_F(WindowControlsTest, TabReachesEveryToolbarControlOnceInItsOrderNamedAndRinged)
{
    MainToolbar *bar = window->toolbar();
    auto *ring = bar->findChild<ToolbarFocusRing *>();
    ASSERT_TRUE(ring);
    // What the toolbar offers now, in its order: each enabled item once.
    QStringList expected;
    for (QAction *action : bar->actions()) {
        QWidget *item = bar->widgetForAction(action);
        // Spaces are no controls.
        if (item && item->isVisible() && item->isEnabled() && action->isEnabled() && !action->objectName().isEmpty()
            && !item->objectName().startsWith(QLatin1String("NSToolbar")))
            expected << action->objectName();
    }
    ASSERT_GE(expected.size(), 6) << expected.join(QStringLiteral(" ")).toStdString();

    window->state().active()->wantKeys();
    // The view takes the keys once it shows, which may be a turn later: Tab starts from there.
    ASSERT_EVENTUALLY(QApplication::focusWidget() && !bar->isAncestorOf(QApplication::focusWidget()));
    QStringList visited;
    QWidget *firstStop = nullptr;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (now == firstStop)
            break;
        firstStop = firstStop ? firstStop : now;
        const QString item = toolbarItemOf(bar, now);
        if (item.isEmpty())
            continue;
        visited << item;
        EXPECT_FALSE(now->accessibleName().isEmpty()) << item.toStdString();
        if (!qobject_cast<QLineEdit *>(now)) {
            EXPECT_EQ(ring->target(), now) << item.toStdString();
            EXPECT_TRUE(ring->isVisible()) << item.toStdString();
            EXPECT_TRUE(ring->geometry().contains(now->mapTo(bar, now->rect().center()))) << item.toStdString();
        }
    }
    EXPECT_EQ(visited, expected);
    // Out of the toolbar, the ring goes.
    window->state().active()->wantKeys();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(WindowControlsTest, ArrowsChooseInsideAToolbarGroupAndTabLeavesIt)
{
    DirectoryModel *pane = window->state().active();
    pane->setGroupMode(GroupMode::off);
    MainToolbar *bar = window->toolbar();
    auto segment = [&](int i) { return bar->findChild<QToolButton *>(QStringLiteral("groupBy.%1").arg(i)); };
    ASSERT_TRUE(segment(0) && segment(2));
    ASSERT_EVENTUALLY(segment(0)->isChecked());
    segment(0)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), segment(0));
    struct Step {
        Qt::Key key;
        int focused;
        GroupMode mode;
    };
    const Step steps[] = {
        {Qt::Key_Right, 1, GroupMode::kind},     {Qt::Key_Right, 2, GroupMode::dateAdded},
        {Qt::Key_Right, 2, GroupMode::dateAdded}, // the end of the group
        {Qt::Key_Home, 0, GroupMode::off},       {Qt::Key_End, 2, GroupMode::dateAdded},
        {Qt::Key_Left, 1, GroupMode::kind},
    };
    for (const Step &step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), segment(step.focused)) << "after key " << step.key;
        EXPECT_EQ(pane->groupMode(), step.mode) << "after key " << step.key;
        EXPECT_TRUE(segment(step.focused)->isChecked());
    }
    // One stop: Tab leaves the group, Shift+Tab comes back to its chosen segment.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(toolbarItemOf(bar, QApplication::focusWidget()), QStringLiteral("groupBy"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), segment(1));
    int stops = 0;
    for (int i = 0; i < 3; ++i)
        stops += (segment(i)->focusPolicy() & Qt::TabFocus) ? 1 : 0;
    EXPECT_EQ(stops, 1);
}

TEST_F(WindowControlsTest, F10OpensTheFirstMenuForTheKeyboard)
{
    window->state().active()->wantKeys();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    ASSERT_EVENTUALLY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_FALSE(window->menus()->menus().isEmpty());
    EXPECT_EQ(menu, window->menus()->menus().first());
    ASSERT_TRUE(menu->activeAction()) << "the first item is lit for the arrows";
    EXPECT_FALSE(menu->activeAction()->isSeparator());
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_EVENTUALLY(!QApplication::activePopupWidget());
}

}

// While a person types, the suggestions change under the field: the panel grows or shrinks
// to hold every row and its line of keys, never a sliver of its first row.
TEST_F(WindowControlsTest, TheSuggestionsPanelHoldsItsRowsAndKeysAsTheTypingChangesThem)
{
    home.folder(QStringLiteral("Documents"));
    home.folder(QStringLiteral("Desktop"));
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    QLineEdit *field = pathBar()->edit();
    ASSERT_EVENTUALLY(field->hasFocus());
    QWidget *panel = pathBar()->panel();
    const auto holdsAll = [&](const QString &typed) {
        SCOPED_TRACE(typed.toStdString());
        // The rows come from a listing on a worker: they are waited for, then measured.
        ASSERT_EVENTUALLY(panel->isVisible() && !panel->findChildren<QWidget *>(QStringLiteral("pathRow")).isEmpty()
                          && panel->findChildren<QWidget *>(QStringLiteral("pathRow")).first()->isVisible());
        EXPECT_GE(panel->height(), panel->sizeHint().height()) << "squeezed below what its rows need";
        int rows = 0;
        for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible())
                continue;
            rows += child->objectName() == QLatin1String("pathRow");
            EXPECT_TRUE(panel->rect().contains(child->geometry())) << child->objectName().toStdString() << " cut";
            EXPECT_GE(child->height(), child->minimumSizeHint().height()) << child->objectName().toStdString() << " squeezed";
        }
        EXPECT_GE(rows, 1);
        bool keys = false;
        for (QLabel *label : panel->findChildren<QLabel *>())
            keys = keys || (label->text() == QStringLiteral("esc cancel") && label->isVisible()
                            && panel->rect().contains(label->geometry()));
        EXPECT_TRUE(keys) << "the line of keys";
    };
    QCoreApplication::processEvents();
    holdsAll(field->text());
    QString typed;
    for (const QChar key : QStringLiteral("~/Do")) {
        QTest::keyClick(field, key.toLatin1());
        typed += key;
        QCoreApplication::processEvents();
        holdsAll(typed);
    }
    QTest::keyClick(field, Qt::Key_Escape);
}

// The keys a person types into a rename field whose file another program took away (select
// all, a name, Return, Return) rename nothing: the field says why it closed, and the keys
// reach neither the window's Select All nor the batch rename that Return on two items opens.
TEST_F(WindowControlsTest, KeysForARenameFieldWhoseFileVanishedRenameNothingElse)
{
    const QString gone = home.path(QStringLiteral("Downloads/Sub/a.txt"));
    const QString b = home.file(QStringLiteral("Downloads/Sub/b.txt"), "b");
    const QString c = home.file(QStringLiteral("Downloads/Sub/c.txt"), "c");
    DirectoryModel *pane = window->state().active();
    ASSERT_EVENTUALLY(pane->allItems().size() == 3);
    pane->selection().set({gone});
    pane->actions().startRename(gone);
    ASSERT_EVENTUALLY(qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr);
    ASSERT_TRUE(QFile::remove(gone));
    pane->reload(true);
    ASSERT_EVENTUALLY(pane->actions().renaming().isEmpty() && pane->allItems().size() == 2);
    const auto note = [&] {
        for (QMessageBox *box : window->findChildren<QMessageBox *>())
            if (box->informativeText().contains(QStringLiteral("“a.txt” is no longer here")))
                return true;
        return pane->actions().alertMessage() && pane->actions().alertMessage()->contains(QStringLiteral("“a.txt” is no longer here"));
    };
    EXPECT_TRUE(note()) << "the field says why it closed";

    const auto type = [this](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QCoreApplication::processEvents();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target ? target : window.get(), Qt::Key(key), modifiers);
    };
    type(Qt::Key_A, Qt::ControlModifier);
    for (const int key : {Qt::Key_Y, Qt::Key_Period, Qt::Key_T, Qt::Key_X, Qt::Key_T})
        type(key);
    type(Qt::Key_Return);
    type(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->selection().isEmpty()) << "Select All was meant for the field";
    EXPECT_FALSE(PaneItemActions::of(pane)->batchRename()) << "Return opened a batch rename";
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(c));
}
