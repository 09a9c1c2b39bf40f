/*
 * Sends real key presses to a main window and looks for their effect in the pane's model, the
 * widgets or the disk. The fixture builds a small folder tree in a temporary home, opens a window
 * on it and swaps the pane's way of opening files for one that notes the path. One test walks a
 * table, taking the fixture down and setting it up again for each row before it prepares, presses
 * and polls. The other types a path to see that Return stays with the text field. Command handlers
 * and the quit check live outside the window, so TearDown has to withdraw them by name or number.
 */
#include "support/Eventually.h"
#include "support/OnMainThread.h"
#include "support/TempHome.h"

#include "about/AboutWindow.h"
#include "about/views/AboutParts.h"
#include "app/ContentState.h"
#include "app/FileCommands.h"
#include "app/QuitGuard.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainWindow.h"
#include "browser/model/FileTrashActions.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/panes/views/PathBar.h"
#include "browser/model/PaneActions.h"
#include "platform/Trash.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace {

// The keys this desktop's file managers share, typed one at a time into the real window on a
// folder with a subfolder, a file and a hidden file. Each row sets up what the key needs,
// presses it where the keyboard is (the file view, as after a click), and looks for its effect.
class DesktopKeysTest : public ::testing::Test {
public: // the rows of the table reach the fixture
    // Called by the test framework and again for each row of the key table, on the same fixture
    // object. Whatever a row changed must therefore be assigned afresh here; the temporary home
    // stays, and report.txt is written again after the row that trashes it.
    void SetUp() override
    {
        registerBrowserParts();
        // The Help menu's Guide, as the About window's parts install it (the rest of those
        // parts stay out: other tests here expect their pages absent).
        CommandHandlers::install(QStringLiteral("quendoHelp"),
                                 {[](DirectoryModel &) { return true; },
                                  [](DirectoryModel &) { AboutParts::openAboutWindow(AboutSection::guide); }});
        // Without this the path noted by one row would still be there in the next, and the Return
        // row compares the whole list with a single path.
        opened.clear();
        start = home.folder(QStringLiteral("Start"));
        docs = home.folder(QStringLiteral("Start/Docs"));
        old = home.folder(QStringLiteral("Start/Old"));
        home.file(QStringLiteral("Start/Old/inside.txt"), "i");
        report = home.file(QStringLiteral("Start/report.txt"), "r");
        home.file(QStringLiteral("Start/.hidden"), "h");
        window = std::make_unique<MainWindow>(AppSettings::shared(), start);
        // The unique_ptr owns the window. If closing deleted it, the Ctrl+W row would ask a dead
        // object whether it is visible, and the reset in TearDown would delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        // Qt has a focus widget only while one of the program's windows is active, and press()
        // sends its key to that widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The first listing has to be over before a key is pressed: the reload rows look for
        // isListing(), which the window's own first listing would also satisfy.
        ASSERT_EVENTUALLY(pane()->state().isLoaded() && !pane()->isListing());
        // Opening a file hands it to the desktop: here it is only noted.
        PaneServices services = pane()->services();
        // Only this one service is replaced; the others are set back as they were read.
        services.openWithSystem = [this](const QString &path, OpenWay) {
            // The rows read the list on the main thread, so it is changed there too and needs no
            // lock.
            onMainThread([this, path] { opened << path; }); // called on the pane's opening worker
            return QString();
        };
        pane()->setServices(services);
    }
    void TearDown() override
    {
        CommandHandlers::remove(QStringLiteral("openInTerminal"));
        CommandHandlers::remove(QStringLiteral("quendoHelp"));
        // -1 means no check is installed. The exchange puts it back, so the next TearDown, which
        // may follow a row without a check, does not remove the same one twice.
        if (quitCheck >= 0)
            QuitGuard::remove(std::exchange(quitCheck, -1));
        // The opening worker calls a lambda that holds this fixture, so the window is not let go
        // while an opening is still under way.
        if (window && pane()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !pane()->isOpening(); }, scaledWait(5000)));
        }
        window.reset();
        // The About window is a top-level window of its own and does not go with the main window;
        // left visible at the Guide, it would make aboutWindow() find it before F1 was pressed.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("about"))
                top->close();
    }

    DirectoryModel *pane() const { return window->state().active(); }
    // Selection and cursor are set separately, so both are put on the path.
    void select(const QString &path)
    {
        pane()->selection().set({path});
        pane()->selection().setCursor(path);
    }
    // The key goes to whatever widget has the focus after the pane asked for it, not straight to
    // the file view, so the window's real routing is tested. Events are processed in between to
    // let the focus settle.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QApplication::setActiveWindow(window.get());
        pane()->wantKeys();
        QCoreApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }
    // Folder, state and listing are checked together, so this turns true only when the navigation
    // has settled.
    bool loadedIn(const QString &folder) const
    {
        return pane()->currentFolder() == folder && pane()->state().isLoaded() && !pane()->isListing();
    }
    // Waits for the arrival, so that the start folder is behind the pane in its history before a
    // row presses a key to go back.
    void goIntoDocs()
    {
        pane()->navigate(docs);
        ASSERT_EVENTUALLY(loadedIn(docs));
    }
    // Being visible and at the Guide both count: a hidden About window, or one at another section,
    // is not what F1 should bring.
    QWidget *aboutWindow() const
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("about") && top->isVisible()
                && AboutWindow::shared().section() == AboutSection::guide)
                return top;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the window goes first and the home with its files
    // last.
    TempHome home;
    QString start, docs, old, report;
    QStringList opened;
    int quitCheck = -1;
    std::unique_ptr<MainWindow> window;
};

TEST_F(DesktopKeysTest, EachKeyDoesWhatItDoesInThisDesktopsFileManagers)
{
    // An empty `before` means the row needs no preparation. `done` is polled until it holds or
    // time runs out, so it must only look and change nothing.
    struct Row {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<void(DesktopKeysTest &)> before;
        std::function<bool(DesktopKeysTest &)> done;
    };
    int terminals = 0;
    int quits = 0;
    const Row rows[] = {
        {"Return opens a folder", Qt::Key_Return, Qt::NoModifier, [](DesktopKeysTest &t) { t.select(t.docs); },
         [](DesktopKeysTest &t) { return t.loadedIn(t.docs); }},
        {"Enter opens a folder", Qt::Key_Enter, Qt::KeypadModifier, [](DesktopKeysTest &t) { t.select(t.docs); },
         [](DesktopKeysTest &t) { return t.loadedIn(t.docs); }},
        {"Return opens a file with its application", Qt::Key_Return, Qt::NoModifier,
         [](DesktopKeysTest &t) { t.select(t.report); }, [](DesktopKeysTest &t) { return t.opened == QStringList{t.report}; }},
        {"F2 renames", Qt::Key_F2, Qt::NoModifier, [](DesktopKeysTest &t) { t.select(t.report); },
         [](DesktopKeysTest &t) { return t.pane()->actions().renaming() == t.report; }},
        // The folder is listed again at once (nothing changed on the disk to ask for it).
        {"F5 reloads", Qt::Key_F5, Qt::NoModifier, {}, [](DesktopKeysTest &t) { return t.pane()->isListing(); }},
        {"Ctrl+R reloads", Qt::Key_R, Qt::ControlModifier, {}, [](DesktopKeysTest &t) { return t.pane()->isListing(); }},
        {"F11 fills the screen", Qt::Key_F11, Qt::NoModifier, {},
         [](DesktopKeysTest &t) { return bool(t.window->windowState() & Qt::WindowFullScreen); }},
        {"Ctrl+H shows hidden files", Qt::Key_H, Qt::ControlModifier, {},
         [](DesktopKeysTest &t) { return t.pane()->showHidden(); }},
        {"Alt+Up goes to the enclosing folder", Qt::Key_Up, Qt::AltModifier, {},
         [](DesktopKeysTest &t) { return t.loadedIn(t.home.path()); }},
        {"Alt+Left goes back", Qt::Key_Left, Qt::AltModifier, [](DesktopKeysTest &t) { t.goIntoDocs(); },
         [](DesktopKeysTest &t) { return t.loadedIn(t.start); }},
        // Forward into an empty folder seen before: it is shown loaded, never left loading.
        {"Alt+Right goes forward", Qt::Key_Right, Qt::AltModifier,
         [](DesktopKeysTest &t) {
             // Builds the history the key needs: Start, then Docs, then back to Start, which
             // leaves Docs as the folder ahead.
             t.goIntoDocs();
             t.press(Qt::Key_Left, Qt::AltModifier);
             ASSERT_EVENTUALLY(t.loadedIn(t.start));
         },
         [](DesktopKeysTest &t) { return t.loadedIn(t.docs); }},
        // Also from an empty folder, where no file view has the keys.
        {"Backspace goes back", Qt::Key_Backspace, Qt::NoModifier, [](DesktopKeysTest &t) { t.goIntoDocs(); },
         [](DesktopKeysTest &t) { return t.loadedIn(t.start); }},
        {"Delete moves to the Trash", Qt::Key_Delete, Qt::NoModifier, [](DesktopKeysTest &t) { t.select(t.report); },
         [](DesktopKeysTest &t) {
             // Both halves are needed: a file deleted for good would also be missing from its
             // folder, but would not turn up in the Trash.
             return !QFileInfo::exists(t.report) && QFileInfo::exists(Trash::homeTrash() + QStringLiteral("/files/report.txt"));
         }},
        {"Shift+Delete asks before it deletes for good", Qt::Key_Delete, Qt::ShiftModifier,
         [](DesktopKeysTest &t) { t.select(t.old); },
         [](DesktopKeysTest &t) {
             // The question must name exactly this folder while it still exists, so deleting first
             // and asking later would fail.
             const auto &question = FileTrashActions::of(t.pane())->question();
             return question && question->paths == QStringList{t.old} && QFileInfo::exists(t.old);
         }},
        {"Ctrl+Shift+N makes a folder", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, {},
         [](DesktopKeysTest &t) { return PaneActions::of(t.pane())->newFolderRequest().has_value(); }},
        {"Ctrl+L types a path", Qt::Key_L, Qt::ControlModifier, {},
         [](DesktopKeysTest &t) {
             PathBar *bar = t.window->findChild<PathBar *>();
             return bar && QApplication::focusWidget() == bar->edit();
         }},
        {"F4 opens a terminal here", Qt::Key_F4, Qt::NoModifier,
         [&terminals](DesktopKeysTest &) {
             // Replaces a real terminal with a counter; TearDown removes the handler by the same
             // name.
             CommandHandlers::install(QStringLiteral("openInTerminal"),
                                      {[](DirectoryModel &) { return true; }, [&terminals](DirectoryModel &) { ++terminals; }});
         },
         [&terminals](DesktopKeysTest &) { return terminals == 1; }},
        {"F3 opens a second pane", Qt::Key_F3, Qt::NoModifier, {},
         [](DesktopKeysTest &t) { return t.window->state().panes().models().size() == 2; }},
        {"F1 opens the Guide", Qt::Key_F1, Qt::NoModifier, {}, [](DesktopKeysTest &t) { return t.aboutWindow() != nullptr; }},
        {"Ctrl+W closes the window", Qt::Key_W, Qt::ControlModifier, {},
         [](DesktopKeysTest &t) { return !t.window->isVisible(); }},
        {"Ctrl+Q quits (here the quit is asked and refused)", Qt::Key_Q, Qt::ControlModifier,
         [&quits](DesktopKeysTest &t) {
             // Returning false refuses the quit, so the test program itself keeps running. The
             // number is kept for TearDown to remove the check.
             t.quitCheck = QuitGuard::install([&quits](QWidget *) {
                 ++quits;
                 return false;
             });
         },
         [&quits](DesktopKeysTest &) { return quits == 1; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts afresh: a new window on the folder.
        TearDown();
        // The framework has already set the fixture up once, so the first row replaces that window
        // too, and the framework's own TearDown takes down the last row's.
        SetUp();
        if (row.before)
            row.before(*this);
        press(row.key, row.modifiers);
        // An expectation rather than an assertion: a key that fails is reported with its row's
        // name and the remaining rows still run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return row.done(*this); }, scaledWait(5000)));
    }
}

// Return is the file view's: in a text field it stays the field's, and the window opens nothing.
TEST_F(DesktopKeysTest, ReturnInATextFieldIsTheFieldsOwn)
{
    // With Docs selected, a Return that reached the file view would open Docs, and the pane would
    // not end up in Elsewhere.
    select(docs);
    PathBar *bar = window->findChild<PathBar *>();
    ASSERT_NE(bar, nullptr);
    window->findChild<QAction *>(QStringLiteral("typePath"))->trigger();
    ASSERT_EVENTUALLY(QApplication::focusWidget() == bar->edit());
    // Typing replaces selected text; otherwise the new path would be added to what the field
    // already shows.
    bar->edit()->selectAll();
    // home.folder() makes the folder as well as naming it, so the typed path exists when Return is
    // pressed.
    QTest::keyClicks(bar->edit(), home.folder(QStringLiteral("Elsewhere")));
    QTest::keyClick(bar->edit(), Qt::Key_Return);
    ASSERT_EVENTUALLY(loadedIn(home.path(QStringLiteral("Elsewhere"))));
    EXPECT_TRUE(opened.isEmpty());
}

}
