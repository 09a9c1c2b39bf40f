/*
 * Drives a real main window over a temporary home folder and checks the Markdown page from opening
 * a note to saving it, closing it and quitting the program. Tests open the fixture's note through
 * the active pane, change it through the page's widgets or its document, and read the outcome from
 * the widgets, the disk and the shared draft store. Questions come up in message boxes that may
 * run their own loop, so a timer that will answer is set up before the action that asks. Drafts,
 * settings and the default locale belong to the whole process, so tear-down resets them before the
 * next test.
 */
#include "support/Eventually.h"
#include "support/LinkRecorder.h"
#include "support/TempHome.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/ContentView.h"
#include "app/window/MainWindow.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "platform/AtomicFile.h"
#include "platform/FileItem.h"
#include "settings/AppSettings.h"
#include "settings/ThemeTypeface.h"
#include "tools/markdown/MarkdownBlock.h"
#include "tools/markdown/MarkdownDrafts.h"
#include "tools/markdown/views/MarkdownCheatSheetView.h"
#include "tools/markdown/views/MarkdownPageView.h"
#include "tools/markdown/views/MarkdownParts.h"
#include "tools/markdown/views/MarkdownSession.h"
#include "tools/markdown/views/MarkdownView.h"
#include "support/DefaultLocale.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Records the addresses the desktop would open.
QString readFile(const QString &path)
{
    QFile f(path);
    // A file that can't be opened gives a marker and not an empty string, so a comparison can tell
    // a missing file from an empty one.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<unreadable>");
}

// Clicks the button titled `button` of the message box named `name` once it shows, also
// while a modal one runs its own loop; the flag rises once it was clicked. It gives up
// after a while, so a box that never came cannot take a later one's answer.
std::shared_ptr<bool> answerWhenAsked(const QString &name, const QString &button)
{
    // Shared by the caller and the timer's lambda, since either may be done with it first: the
    // caller can return while the timer still ticks.
    auto answered = std::make_shared<bool>(false);
    // The timer hangs on the application, not on the test, and deletes itself after its click or
    // when it gives up.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, button, answered, ticks] {
        // The limit counts ticks, not milliseconds: at 10 ms a tick, a limit of 500 comes to about
        // five seconds.
        if (++*ticks > scaledWait(500)) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            // A box that exists but isn't shown yet is passed over here and looked at again on the
            // next tick.
            if (!box || box->objectName() != name || !box->isVisible())
                continue;
            for (QAbstractButton *b : box->buttons())
                if (b->text() == button) {
                    // Stopped and marked as answered before the click, because the click may run a
                    // good deal of code, even another modal loop, before it returns. The timer
                    // must not fire again in there. It is deleted later, not now, as this code
                    // runs inside its own signal.
                    timer->stop();
                    timer->deleteLater();
                    *answered = true;
                    b->click();
                    // Leaves both loops at once, since the click may have closed or destroyed the
                    // box they are walking over.
                    return;
                }
        }
    });
    timer->start();
    return answered;
}

// Clicks `button` of the message box named `name` each time one shows, for as long as the
// returned count is held; the count says how often it was asked.
std::shared_ptr<int> answerEachTime(const QString &name, const QString &button)
{
    auto times = std::make_shared<int>(0);
    // The lambda keeps a weak pointer only. A shared one would keep the count alive by itself, and
    // the timer would never learn that the caller had let go.
    std::weak_ptr<int> held = times;
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, button, held] {
        // Locked for the length of one tick, so the count stays valid through the click even if
        // the caller's pointer goes meanwhile.
        const std::shared_ptr<int> count = held.lock();
        if (!count) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || box->objectName() != name || !box->isVisible())
                continue;
            for (QAbstractButton *b : box->buttons())
                if (b->text() == button) {
                    // Counted before the click, whose handlers may run far before it returns. The
                    // timer goes on ticking afterwards, so a second question is answered and
                    // counted too, and a test can tell being asked twice from being asked once.
                    ++*count;
                    b->click();
                    return;
                }
        }
    });
    timer->start();
    return times;
}

// The program ends with its last window while the test runs, as it does without a tray icon.
struct QuitsOnLastWindowClosed {
    // The old value is read in the initialiser, before the body changes it. The destructor puts it
    // back even when a failed ASSERT leaves the test early.
    explicit QuitsOnLastWindowClosed(bool quits) : before(QApplication::quitOnLastWindowClosed())
    {
        QApplication::setQuitOnLastWindowClosed(quits);
    }
    ~QuitsOnLastWindowClosed() { QApplication::setQuitOnLastWindowClosed(before); }
    const bool before;
};

// Gives each test its own home folder, one note and a shown window. The helpers use ASSERT, which
// leaves just the helper it fails in, so tests wrap the calls in ASSERT_NO_FATAL_FAILURE to stop
// as well.
class MarkdownPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixed before the window is built, so that the results don't depend on the language of
        // the machine.
        setDefaultLocaleWhileIdle(QLocale(QLocale::English, QLocale::UnitedStates));
        folder = home.folder(QStringLiteral("Notes"));
        // Tests count on this exact text: two headings, a bold word that renders without its
        // asterisks, and phrases they search for and replace.
        file = home.file(QStringLiteral("Notes/plan.md"), "# Plan\n\nSome **text**.\n\n## Steps\n\n- one\n");
        // Set so that opening a note brings up the page in this window, which is what the tests
        // look for.
        AppSettings::shared().setMarkdownOpener(MarkdownOpener::quendo());
        registerBrowserParts();
        registerMarkdownParts();
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        // The unique_ptr owns the window. If Qt deleted it on close, the pointer would dangle and
        // be deleted a second time, and tests could not ask whether the window is visible after
        // closing it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1300, 900);
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, so no page is left to react while the drafts are taken out of the
        // store. A draft left there would be seen by the next test.
        window.reset();
        for (const QUrl &url : MarkdownDrafts::shared().urls())
            MarkdownDrafts::shared().remove(url);
        AppSettings::shared().setMarkdownOpener(MarkdownOpener::desktopDefault());
        setDefaultLocaleWhileIdle(QLocale::system());
    }
    // Null whenever the window's detail is not a Markdown page, so tests use it to see both that
    // the page opened and that it closed. Ask again after opening or closing something, as an
    // earlier pointer may be out of date.
    MarkdownPageView *page() const { return qobject_cast<MarkdownPageView *>(window->content()->detail()); }
    // A fresh window in place of the fixture's, shown.
    void renewWindow()
    {
        // The new window is built before the assignment destroys the old one, so both exist for a
        // moment. Drafts survive the change because they live in the shared store.
        window = std::make_unique<MainWindow>(AppSettings::shared(), folder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1300, 900);
        window->show();
    }
    // Opens the file in Edit and types `text` over it.
    void makeDraft(const QString &text)
    {
        ASSERT_NO_FATAL_FAILURE(openFromPane());
        part<QPushButton>("markdownMode.edit")->click();
        // Replaces the whole text. The draft is expected in the store as soon as this returns,
        // with no turn of the event loop between.
        part<QPlainTextEdit>("markdownEditor")->setPlainText(text);
        ASSERT_TRUE(MarkdownDrafts::shared().contains(QUrl::fromLocalFile(file)));
    }
    // Opens the file as a double-click in the pane does, and waits for it to be read.
    void openFromPane()
    {
        window->state().active()->opening().open(FileItem::fromPath(file));
        // Reading goes on after the call returns, and the page can be there before its text is, so
        // both are waited for.
        ASSERT_EVENTUALLY(page() && !page()->document().isLoading());
    }
    template <typename T>
    T *part(const char *name) const
    {
        // Needs an open page, as it calls through page() without a check. It searches the whole
        // tree below the page and gives null when no child has both this name and the type asked
        // for.
        return page()->findChild<T *>(QString::fromLatin1(name));
    }

    // Declared before the window and so destroyed after it: the folder on disk outlives whatever
    // still looks at it.
    TempHome home;
    QString folder;
    QString file;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MarkdownPage, OpensFromTheFolderInEachMode)
{
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    auto *preview = part<MarkdownView>("markdownPreview");
    auto *editor = part<QPlainTextEdit>("markdownEditor");
    ASSERT_TRUE(preview && editor);
    // Flushed before its text is read. The preview holds the rendered text, so the note's
    // "**text**" is found as plain "text".
    preview->flush();
    EXPECT_TRUE(preview->toPlainText().contains(QStringLiteral("Some text.")));
    EXPECT_EQ(page()->headings().size(), 2);
    struct Case {
        const char *mode;
        bool editorShown, previewShown, outlineShown;
    };
    const Case cases[] = {{"markdownMode.edit", true, false, false},
                          {"markdownMode.split", true, true, true},
                          {"markdownMode.preview", false, true, true}};
    for (const Case &c : cases) {
        part<QPushButton>(c.mode)->click();
        // isVisibleTo asks whether the widget would show if the page did, so the answer doesn't
        // depend on the state of the window around it.
        EXPECT_EQ(editor->isVisibleTo(page()), c.editorShown) << c.mode;
        EXPECT_EQ(preview->isVisibleTo(page()), c.previewShown) << c.mode;
        EXPECT_EQ(page()->showsSideColumn(), c.outlineShown) << c.mode;
        // The headings toggle follows the preview: with no rendered side to move in Edit, it is
        // disabled there and enabled in Split and Preview.
        EXPECT_EQ(part<QToolButton>("markdownHeadingsToggle")->isEnabled(), std::string(c.mode) != "markdownMode.edit");
    }
    // The cheat sheet toggle opens the wider column; full screen hides it and disables both.
    part<QToolButton>("markdownCheatSheetToggle")->click();
    // The loop ended in Preview, where the side column is already in view, so the click changes
    // which tab it holds.
    EXPECT_EQ(page()->sideTab(), MarkdownPageView::SideTab::cheatSheet);
    EXPECT_EQ(part<QWidget>("markdownSideColumn")->width(), 300);
    page()->setFullScreen(true);
    EXPECT_FALSE(page()->showsSideColumn());
    EXPECT_FALSE(part<QToolButton>("markdownCheatSheetToggle")->isEnabled());
    page()->setFullScreen(false);
    // Leaving full screen brings the column back by itself, with no second click on a toggle.
    EXPECT_TRUE(page()->showsSideColumn());
}

// Compares the page's headings and the outline's rows after each edit with a fresh parse of the
// whole text. As the edits build on one another, a slip in following them shows under the name of
// the edit that caused it.
TEST_F(MarkdownPage, TheOutlineFollowsEveryEditAsAFullReadingWould)
{
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    auto *preview = part<MarkdownView>("markdownPreview");
    auto *outline = part<QListWidget>("markdownOutline");
    ASSERT_TRUE(preview && outline);
    struct Edit {
        const char *name;
        const char *find;
        const char *with;
    };
    // Each edit starts from the text the one before left.
    const Edit edits[] = {
        {"a paragraph before every heading", "# Plan\n", "Intro\n\n# Plan\n"},
        {"a heading renamed", "## Steps", "## Stages"},
        {"a heading put in the middle", "Some **text**.\n", "Some **text**.\n\n### Middle\n\nMore.\n"},
        {"a paragraph split, moving the headings after it", "More.", "Mo\n\nre."},
        {"a heading made a paragraph", "### Middle", "Middle"},
        {"a heading's level changed", "## Stages", "#### Stages"},
        {"a heading removed", "# Plan\n", ""},
        {"every heading gone", "#### Stages", "Stages"},
        {"headings back at the end", "- one\n", "- one\n\n# End\n\n## After\n"},
    };
    // The edits take the number of headings from 2 through 2, 2, 3, 3, 2, 2, 1 and 0 back to 2, so
    // the outline is also seen growing, shrinking and going empty.
    QString text = page()->document().text();
    for (const Edit &e : edits) {
        // Replacing a phrase that isn't there changes nothing, and the edit would then pass
        // without testing anything. Keep this check when changing the table, since each phrase
        // must exist in the text the earlier edits left.
        ASSERT_TRUE(text.contains(QString::fromUtf8(e.find))) << e.name;
        text.replace(QString::fromUtf8(e.find), QString::fromUtf8(e.with));
        page()->document().setText(text);
        preview->flush();
        const QList<MarkdownDocument::Heading> want = MarkdownDocument::headingsOf(MarkdownBlock::parse(text));
        EXPECT_EQ(page()->headings(), want) << e.name;
        // An ASSERT, since the loop below uses the row number as an index into the expected
        // headings.
        ASSERT_EQ(outline->count(), want.size()) << e.name;
        for (int i = 0; i < outline->count(); ++i)
            EXPECT_EQ(outline->item(i)->text(), want[i].title) << e.name << " row " << i;
    }
    // A click on a row scrolls the preview to that row's heading, wherever the edits moved it.
    text.replace(QStringLiteral("## After"), QStringLiteral("Words.\n\n").repeated(200) + QStringLiteral("## After"));
    // Two hundred paragraphs now lie between "End" and "After", so the second heading is far
    // enough down that reaching it takes a scroll.
    page()->document().setText(text);
    preview->flush();
    const QList<MarkdownDocument::Heading> headings = page()->headings();
    ASSERT_EQ(headings.size(), 2);
    ASSERT_EQ(headings[1].block, MarkdownDocument::headingsOf(MarkdownBlock::parse(text))[1].block);
    preview->scrollToBlock(0);
    const int top = preview->verticalScrollBar()->value();
    // Used for both clicks below. The outline has just two rows, so the row stays at the same spot
    // while the preview scrolls.
    const QRect row = outline->visualItemRect(outline->item(1));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_GT(preview->verticalScrollBar()->value(), top);
    // The first click proved just that the preview moves down. Scrolling straight to the heading's
    // block now gives the exact place, and a second click from the top has to land on the same
    // value.
    preview->scrollToBlock(headings[1].block);
    const int there = preview->verticalScrollBar()->value();
    preview->scrollToBlock(0);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(preview->verticalScrollBar()->value(), there);
}

// The outline's rows stand one under another, each as tall as its title needs, whatever
// the levels of the headings around it.
TEST_F(MarkdownPage, OutlineRowsNeverOverlap)
{
    // Written before the note is opened, so the page reads this text. The sections differ in
    // length and one holds a table, so the headings lie at uneven distances in the text while
    // their rows must still stack evenly.
    home.file(QStringLiteral("Notes/plan.md"), "# Trip guide\n\nSee it.\n\n## Getting started\n\nPack.\n\n"
                                                "## Plan\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n## Contacts\n\nThe end.\n");
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    part<MarkdownView>("markdownPreview")->flush();
    auto *outline = part<QListWidget>("markdownOutline");
    ASSERT_EQ(outline->count(), 4);
    // A fixed wait that gives the list some turns of the event loop to lay out its rows before
    // they are measured.
    QTest::qWait(50);
    for (int row = 0; row + 1 < outline->count(); ++row) {
        const QRect here = outline->visualItemRect(outline->item(row));
        const QRect next = outline->visualItemRect(outline->item(row + 1));
        // QRect's bottom is its top plus its height less one, so rows that just touch still pass:
        // a row 20 high at 0 has its bottom at 19 and the next top is 20.
        EXPECT_LT(here.bottom(), next.top()) << row;
        // The first row is the first-level heading and is drawn semibold. The height is measured
        // with the font each row uses, as the two weights may differ.
        const QFont font = themedFont(12.5, row == 0 ? QFont::DemiBold : QFont::Normal);
        EXPECT_GE(here.height(), QFontMetrics(font).height()) << row;
    }
}

TEST_F(MarkdownPage, OutlineRowsTakeTheLevelOfTheirHeadingAsEditsMoveThem)
{
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    auto *preview = part<MarkdownView>("markdownPreview");
    auto *outline = part<QListWidget>("markdownOutline");
    ASSERT_TRUE(preview && outline);
    // A first-level row is drawn semibold, a deeper one regular and indented, so with one title
    // the two measure differently.
    const auto width = [outline](int row) {
        QStyleOptionViewItem option;
        option.initFrom(outline);
        // Replaces the rectangle taken from the outline with far more room than the title needs,
        // so the real width of the column plays no part in the measure.
        option.rect = QRect(0, 0, 4000, 100);
        return outline->itemDelegate()->sizeHint(option, outline->model()->index(row, 0)).width();
    };
    QString text = QStringLiteral("# Same\n\nWords.\n\n## Same\n\nMore words.\n");
    page()->document().setText(text);
    preview->flush();
    ASSERT_EQ(outline->count(), 2);
    const int first = width(0), deeper = width(1);
    // If both levels measured the same, the comparisons further down would hold whatever level a
    // row had taken.
    ASSERT_NE(first, deeper);
    // Headings put in before and between move the rows along; each row keeps its own level.
    text.prepend(QStringLiteral("### Same\n\n"));
    // The search minds case, so "More words." is left alone and one heading goes in. The levels
    // now run 3, 1, 1, 2, which gives the four widths expected below.
    text.replace(QStringLiteral("Words."), QStringLiteral("Words.\n\n# Same"));
    page()->document().setText(text);
    preview->flush();
    ASSERT_EQ(outline->count(), 4);
    EXPECT_EQ(width(0), deeper + 10) << "a level deeper, ten points further in";
    EXPECT_EQ(width(1), first);
    EXPECT_EQ(width(2), first);
    EXPECT_EQ(width(3), deeper);
}

TEST_F(MarkdownPage, BackWithUnsavedTextAsksFirst)
{
    struct Case {
        QString answer;
        bool pageStays;
        QString fileAfter;
        bool draftAfter;
    };
    const QString original = readFile(file);
    // Saving comes last because it changes the file, while the cases before it expect the original
    // text. The button titles must match to the letter, including the curly apostrophe, or the
    // answering timer finds nothing to click.
    const Case cases[] = {
        {QStringLiteral("Cancel"), true, original, true},
        {QStringLiteral("Don’t Save"), false, original, false},
        {QStringLiteral("Save"), false, QStringLiteral("edited"), false},
    };
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(openFromPane());
        part<QPushButton>("markdownMode.edit")->click();
        part<QPlainTextEdit>("markdownEditor")->setPlainText(QStringLiteral("edited"));
        ASSERT_TRUE(MarkdownDrafts::shared().contains(QUrl::fromLocalFile(file)));
        // Set up before the click, since a modal question would keep click() from returning until
        // something answers it.
        const auto answered = answerWhenAsked(QStringLiteral("markdownSaveQuestion"), c.answer);
        part<QToolButton>("markdownBack")->click();
        ASSERT_EVENTUALLY(*answered);
        if (c.pageStays) {
            // Cancel has to withdraw the question as well as keep the page, so the pane's state is
            // checked and not just the view.
            ASSERT_EVENTUALLY(!window->state().panes().markdown()->asksToSave);
            EXPECT_NE(page(), nullptr);
        } else {
            ASSERT_EVENTUALLY(page() == nullptr);
        }
        EXPECT_EQ(readFile(file), c.fileAfter) << c.answer.toStdString();
        EXPECT_EQ(MarkdownDrafts::shared().contains(QUrl::fromLocalFile(file)), c.draftAfter) << c.answer.toStdString();
        // Clears what Cancel leaves behind, an open page with its draft. The wait at the end
        // matters: openFromPane() would take an old page still standing for the newly opened one.
        window->state().panes().closeMarkdownWithoutAsking();
        MarkdownDrafts::shared().remove(QUrl::fromLocalFile(file));
        ASSERT_EVENTUALLY(page() == nullptr);
    }
}

TEST_F(MarkdownPage, BackWithoutUnsavedTextClosesAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    // No answer is set up here: a question would leave the page open and the wait below would
    // fail.
    part<QToolButton>("markdownBack")->click();
    ASSERT_EVENTUALLY(page() == nullptr);
    EXPECT_FALSE(window->state().panes().markdown().has_value());
}

TEST_F(MarkdownPage, SavingOverAChangeOnDiskAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    part<QPushButton>("markdownMode.edit")->click();
    part<QPlainTextEdit>("markdownEditor")->setPlainText(QStringLiteral("mine"));
    // The note changes on disk after it was read and edited. It had 40 bytes and now has 18, so
    // the change shows in the size whatever the file's date says.
    home.file(QStringLiteral("Notes/plan.md"), "theirs, and longer");
    const auto cancelled = answerWhenAsked(QStringLiteral("markdownChangedOnDisk"), QStringLiteral("Cancel"));
    part<QPushButton>("markdownSave")->click();
    ASSERT_EVENTUALLY(*cancelled);
    // Cancel leaves both versions as they were: the other text on disk and this one as a draft.
    // That is why the next click on Save asks again.
    EXPECT_EQ(readFile(file), QStringLiteral("theirs, and longer"));
    EXPECT_TRUE(page()->document().hasDraft());
    const auto overwritten = answerWhenAsked(QStringLiteral("markdownChangedOnDisk"), QStringLiteral("Save Anyway"));
    part<QPushButton>("markdownSave")->click();
    ASSERT_EVENTUALLY(*overwritten);
    // Waited for, as the file may be written some turns after the answer was given.
    ASSERT_EVENTUALLY(readFile(file) == QStringLiteral("mine"));
    EXPECT_FALSE(page()->document().hasDraft());
}

// A file replaced by one of the same size and date, as a sync tool leaves it, is asked about
// as any change on disk is.
TEST_F(MarkdownPage, SavingOverAFileReplacedWithTheSameSizeAndDateAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(makeDraft(QStringLiteral("mine")));
    const QByteArray before = readFile(file).toUtf8();
    QByteArray other = before;
    // Swaps four letters for four others, so the contents differ while the size stays at 40 bytes.
    other.replace("Plan", "PLAN");
    // Put in the note's own folder, so that the rename below stays within one file system, where
    // rename() can replace the file in a single step.
    const QString sync = home.file(QStringLiteral("Notes/.plan.md.sync"), other);
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    // Carries over the access and modification times down to the nanosecond, so the date can't
    // give the replacement away.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(sync).constData(), times, 0);
    // Both files exist up to this point, so they have different inodes. After the rename the path
    // has the same name, size and modification time as before, and what still differs is the inode
    // and the contents.
    ASSERT_EQ(::rename(QFile::encodeName(sync).constData(), QFile::encodeName(file).constData()), 0);
    const auto cancelled = answerWhenAsked(QStringLiteral("markdownChangedOnDisk"), QStringLiteral("Cancel"));
    part<QPushButton>("markdownSave")->click();
    ASSERT_EVENTUALLY(*cancelled);
    EXPECT_EQ(readFile(file).toUtf8(), other);
    EXPECT_TRUE(page()->document().hasDraft());
}

// "Don't Save" at quit throws the drafts away, so none comes back at the next start.
TEST_F(MarkdownPage, DontSaveAtQuitThrowsTheDraftsAway)
{
    ASSERT_NO_FATAL_FAILURE(makeDraft(QStringLiteral("unsaved")));
    const auto discarded = answerWhenAsked(QStringLiteral("markdownQuitQuestion"), QStringLiteral("Don’t Save"));
    // Returns once the question is answered, so the flag and the store can be checked right after
    // it without waiting.
    EXPECT_TRUE(MarkdownQuit::mayQuit(window.get()));
    EXPECT_TRUE(*discarded);
    EXPECT_TRUE(MarkdownDrafts::shared().isEmpty());
}

// The session's request to save before a logout: asked as Quit asks where the session lets
// the program ask (Cancel cancels the logout), else answered at once with the draft kept on
// disk for the next start.
TEST_F(MarkdownPage, TheSessionsSaveRequestAsksOrKeepsTheDraft)
{
    struct Case {
        const char *what;
        bool mayAsk;
        const char *answer; // the quit question's button, none when not asked
        bool goesOn;
        QString fileAfter;
        bool kept; // the draft stays for the next start
    };
    const QString original = readFile(file);
    // The draft is kept where it was neither written nor thrown away: after Cancel and where no
    // question is allowed. Cancel is the one answer that holds the session back.
    const Case cases[] = {
        {"asked, Cancel", true, "Cancel", false, original, true},
        {"asked, Save All", true, "Save All", true, QStringLiteral("edited"), false},
        {"asked, Don't Save", true, "Don’t Save", true, original, false},
        {"no question allowed", false, nullptr, true, original, true},
    };
    // Hides the fixture's member of the same name within this test. renewWindow() still uses the
    // member and opens the window on the notes folder.
    const QString folder = home.path(QStringLiteral(".local/state/quendo/markdown-drafts"));
    MarkdownDrafts::shared().keepOnDisk(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Restored before the new window reads it, since the Save All case leaves the edited text
        // on disk.
        home.file(QStringLiteral("Notes/plan.md"), original.toUtf8());
        renewWindow();
        ASSERT_NO_FATAL_FAILURE(makeDraft(QStringLiteral("edited")));
        const std::shared_ptr<int> asked =
            answerEachTime(QStringLiteral("markdownQuitQuestion"), QString::fromUtf8(c.answer ? c.answer : ""));
        EXPECT_EQ(MarkdownSession::answerSaveRequest(c.mayAsk, window.get()), c.goesOn);
        // An exact count, so a question asked twice fails as surely as one that never came or one
        // that was not allowed.
        EXPECT_EQ(*asked, c.answer ? 1 : 0);
        EXPECT_EQ(readFile(file), c.fileAfter);
        // Brings the recovery folder up to date with the store first. Otherwise a copy not yet
        // written, or one not yet removed, would give the wrong picture.
        MarkdownDrafts::shared().keepNow();
        const QString kept = MarkdownDrafts::keptPath(folder, QUrl::fromLocalFile(file));
        EXPECT_EQ(QFile::exists(kept), c.kept);
        if (c.kept) {
            EXPECT_TRUE(readFile(kept).contains(QStringLiteral("edited")));
        }
        MarkdownDrafts::shared().clear();
    }
    // The store outlives the test, so it is told to stop using a folder that goes away with the
    // temporary home.
    MarkdownDrafts::shared().keepOnDisk({});
}

// Drafts kept from the last run come back with a word in the front window, and the page says
// its changes were recovered until they are edited.
TEST_F(MarkdownPage, DraftsOfTheLastRunComeBackWithAWord)
{
    const QString folder = home.path(QStringLiteral(".local/state/quendo/markdown-drafts"));
    const QUrl url = QUrl::fromLocalFile(file);
    {
        // A second store stands in for the previous run. It is gone by the end of the block, so
        // what the shared store finds afterwards can have come just from the folder on disk.
        MarkdownDrafts lastRun;
        lastRun.keepOnDisk(folder);
        lastRun.set(url, QStringLiteral("# Plan\n\nkept from the last run\n"));
    }
    MarkdownDrafts &drafts = MarkdownDrafts::shared();
    drafts.keepOnDisk(folder);
    // Connected before the restore, or the signal could pass with nobody listening. It is cut
    // again below because the shared store lives on into other tests.
    const QMetaObject::Connection told = QObject::connect(&drafts, &MarkdownDrafts::recovered, &MarkdownSession::tellRecovered);
    drafts.restoreKept();
    ASSERT_EVENTUALLY(drafts.contains(url));
    QObject::disconnect(told);
    const std::optional<PaneToast> toast = window->state().active()->actions().toast();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->message, QStringLiteral("Quendo kept your unsaved changes to “plan.md” from when it last ended."));
    EXPECT_FALSE(toast->isError);

    ASSERT_NO_FATAL_FAILURE(openFromPane());
    // The file on disk still has its original text, so this shows that the page prefers the
    // recovered draft to the file.
    EXPECT_EQ(page()->document().text(), QStringLiteral("# Plan\n\nkept from the last run\n"));
    auto *edited = part<QLabel>("markdownEdited");
    ASSERT_TRUE(edited);
    EXPECT_TRUE(edited->isVisibleTo(page()));
    EXPECT_EQ(edited->text(), QStringLiteral("Recovered Changes"));
    EXPECT_FALSE(edited->toolTip().isEmpty());
    part<QPushButton>("markdownMode.edit")->click();
    part<QPlainTextEdit>("markdownEditor")->setPlainText(QStringLiteral("edited now"));
    ASSERT_EVENTUALLY(edited->text() == QStringLiteral("Edited"));
    drafts.keepOnDisk({});
}

// A full disk under the recovery files: the one kept before stays whole and the window
// says, once, that the changes can't be kept, until keeping works again.
TEST_F(MarkdownPage, DraftsThatCantBeKeptOnDiskSaySoOnceAndKeepTheLastKeptCopy)
{
    const QString folder = home.path(QStringLiteral(".local/state/quendo/markdown-drafts"));
    MarkdownDrafts &drafts = MarkdownDrafts::shared();
    drafts.keepOnDisk(folder);
    const QMetaObject::Connection told = QObject::connect(&drafts, &MarkdownDrafts::keepFailed, &MarkdownSession::tellKeepFailed);
    // Counts the signal itself, beside the handler that tells the user, so the test can separate
    // how often a failure was reported from where it was shown.
    QSignalSpy failures(&drafts, &MarkdownDrafts::keepFailed);
    ASSERT_NO_FATAL_FAILURE(makeDraft(QStringLiteral("kept before")));
    drafts.keepNow();
    const QString kept = MarkdownDrafts::keptPath(folder, QUrl::fromLocalFile(file));
    // The copy written while the disk still had room. Each failed attempt below is compared with
    // this whole text, so a file cut short or emptied would show.
    const QString before = readFile(kept);
    ASSERT_TRUE(before.contains(QStringLiteral("kept before")));

    // The function is asked at the steps of a write and returns the error to fail with, or 0 to
    // let the step go on. It stays in force until an empty one replaces it.
    AtomicFile::setFaultForTests([](AtomicFile::Step step, const QString &) { return step == AtomicFile::Step::write ? ENOSPC : 0; });
    for (const char *typed : {"typed on a full disk", "typed on a full disk, more"}) {
        part<QPlainTextEdit>("markdownEditor")->setPlainText(QString::fromLatin1(typed));
        drafts.keepNow();
        // On the second pass this already holds from the first failure. A second signal that
        // arrived late would be caught by the count taken further down, after the disk has room
        // again.
        ASSERT_EVENTUALLY(failures.size() == 1);
        EXPECT_EQ(readFile(kept), before) << typed;
    }
    // The page in sight says it in its alert, over the pane's toasts.
    ASSERT_EVENTUALLY(page()->findChild<QMessageBox *>(QStringLiteral("markdownSaveProblem")));
    auto *alert = page()->findChild<QMessageBox *>(QStringLiteral("markdownSaveProblem"));
    EXPECT_EQ(alert->icon(), QMessageBox::Warning);
    // Compared with the system's own text for the error, so the check doesn't depend on how the
    // platform words it.
    EXPECT_TRUE(alert->text().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << qPrintable(alert->text());
    alert->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(window->state().active()->actions().toast()) << "told once, where it is seen";
    // With no Markdown page in sight the window's failure toast says it.
    MarkdownSession::tellKeepFailed(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_FALSE(window->state().active()->actions().toast()) << "the page is still in sight";
    // Hides the view without closing the page, which is enough for the message to go to the pane's
    // toast instead of the page's alert.
    page()->hide();
    MarkdownSession::tellKeepFailed(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    const std::optional<PaneToast> toast = window->state().active()->actions().toast();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isError);
    EXPECT_TRUE(toast->message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << qPrintable(toast->message);
    page()->show();

    AtomicFile::setFaultForTests({});
    // A successful write does two things here: it replaces the kept copy, and it ends the silence,
    // so that the next failure is told anew.
    part<QPlainTextEdit>("markdownEditor")->setPlainText(QStringLiteral("room again"));
    drafts.keepNow();
    ASSERT_EVENTUALLY(readFile(kept).contains(QStringLiteral("room again")));
    QCoreApplication::processEvents(); // the answers of the writes before have been sent
    EXPECT_EQ(failures.size(), 1) << "told once while the disk stays full";
    // Fails at another step with another error, so the report is shown to cover the sync after the
    // data was written as well as the write itself.
    AtomicFile::setFaultForTests([](AtomicFile::Step step, const QString &) { return step == AtomicFile::Step::sync ? EIO : 0; });
    part<QPlainTextEdit>("markdownEditor")->setPlainText(QStringLiteral("full again"));
    drafts.keepNow();
    ASSERT_EVENTUALLY(failures.size() == 2) << "told again once keeping had worked";
    AtomicFile::setFaultForTests({});
    QObject::disconnect(told);
    // The store is emptied and brought to disk while it still has its folder. Taking the folder
    // away comes last.
    drafts.clear();
    drafts.keepNow();
    drafts.keepOnDisk({});
}

TEST_F(MarkdownPage, PutInIsOneUndoStepOfTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    part<QPushButton>("markdownMode.split")->click();
    page()->toggleCheatSheet();
    auto *sheet = page()->findChild<MarkdownCheatSheetView *>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->canPut());
    const QString before = page()->document().text();
    CheatSheetRow *rule = nullptr;
    for (CheatSheetRow *row : sheet->rows())
        if (row->entry().syntax == QStringLiteral("---"))
            rule = row;
    ASSERT_TRUE(rule);
    // The caret goes to the very start of the note, inside the heading's line, so the test can see
    // where the new piece lands relative to it.
    QTextCursor caret = part<QPlainTextEdit>("markdownEditor")->textCursor();
    caret.setPosition(0);
    part<QPlainTextEdit>("markdownEditor")->setTextCursor(caret);
    QTest::mouseClick(rule, Qt::LeftButton, {}, QPoint(5, 5));
    // "# Plan" is 6 characters long, so mid(6) starts at the line break after it. The rule goes on
    // a line of its own below the caret's line and doesn't split the heading.
    EXPECT_EQ(page()->document().text(), QStringLiteral("# Plan\n---") + before.mid(6));
    EXPECT_TRUE(page()->document().hasDraft());
    QUndoStack *stack = window->undoStack();
    ASSERT_TRUE(stack->canUndo());
    EXPECT_EQ(stack->undoText(), QStringLiteral("Put In"));
    // One undo brings back the text and also clears the draft, since the text again matches the
    // file. Nothing is offered for redo afterwards.
    stack->undo();
    EXPECT_EQ(page()->document().text(), before);
    EXPECT_FALSE(page()->document().hasDraft());
    EXPECT_FALSE(stack->canRedo());
}

TEST_F(MarkdownPage, LinksOpenOnlyWebAndMailAndNotesAndRevealOtherLocalItems)
{
    const QString other = home.file(QStringLiteral("Notes/other.md"), "x");
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    // Lists the schemes that must not be opened too, so that a wrong opening is recorded and
    // counted.
    LinkRecorder recorder({"http", "https", "mailto", "quendo", "javascript", "file"});
    struct Case {
        const char *href;
        bool opens;
        bool reveals;
    };
    // Web and mail addresses are opened, the custom scheme and the script do nothing, and local
    // items are shown in their folder. "../run.sh" is taken from the note's folder, which leads to
    // the home folder.
    const Case cases[] = {
        {"https://example.com/", true, false},   {"mailto:a@example.com", true, false},
        {"quendo://open?x", false, false},       {"javascript:alert(1)", false, false},
        {"file:///etc/hostname", false, true},   {"../run.sh", false, true},
    };
    for (const Case &c : cases) {
        // A case that reveals an item closes the page, so the next case has to open the note
        // again.
        if (!page()) {
            window->state().active()->opening().open(FileItem::fromPath(file));
            ASSERT_EVENTUALLY(page() && !page()->document().isLoading());
        }
        recorder.clear();
        // Sends the signal a click on a link would send, so the addresses needn't stand in the
        // note.
        Q_EMIT part<MarkdownView>("markdownPreview")->anchorClicked(QUrl(QString::fromLatin1(c.href)));
        // Links are handed over on another thread, so the recorder has to settle before an empty
        // list can mean that nothing was opened.
        ASSERT_TRUE(recorder.settle());
        EXPECT_EQ(recorder.opened().size(), c.opens ? 1 : 0) << c.href;
        EXPECT_EQ(page() == nullptr, c.reveals) << c.href;
    }
    // A sibling note opens here to be read.
    if (!page()) {
        window->state().active()->opening().open(FileItem::fromPath(file));
        ASSERT_EVENTUALLY(page() && !page()->document().isLoading());
    }
    Q_EMIT part<MarkdownView>("markdownPreview")->anchorClicked(QUrl(QStringLiteral("other.md")));
    // Waits for the address as well as the page, because the page of the first note may still be
    // the one found.
    ASSERT_EVENTUALLY(page() && page()->document().url() == QUrl::fromLocalFile(other));
    ASSERT_TRUE(recorder.settle());
    EXPECT_TRUE(recorder.opened().isEmpty());
    // Handing a link to the desktop forks the program: never on the thread that draws.
    EXPECT_FALSE(recorder.anyOnTheMainThread());
}

// A picture beside the note is drawn in the preview at its own size once it is read; one on
// the web and one outside the note's folder show their alt text, and a copy takes the text.
TEST_F(MarkdownPage, APictureBesideTheNoteIsDrawnAndTheOthersShowTheirAltText)
{
    const QRgb green = qRgb(0x12, 0xA0, 0x55);
    QImage picture(120, 80, QImage::Format_RGB32);
    // One flat colour, saved as PNG, which loses nothing, so the pixels can be counted by exact
    // match. Both files get the same picture.
    picture.fill(green);
    home.folder(QStringLiteral("Notes/img"));
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/img/cover.png")));
    ASSERT_TRUE(picture.save(home.path(QStringLiteral("outside.png"))));
    home.file(QStringLiteral("Notes/plan.md"),
              "# Plan\n\n![Cover photo](img/cover.png)\n\n![On the web](https://example.com/w.png)\n\n"
              "![Kept out](../outside.png)\n\nThe end.\n");
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    auto *preview = part<MarkdownView>("markdownPreview");
    preview->flush();
    const auto greenPixels = [&] {
        // The grab is made in device pixels, which is why the expected count below is scaled by
        // the pixel ratio.
        const QImage shot = preview->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += shot.pixel(x, y) == green;
        return count;
    };
    ASSERT_EVENTUALLY(greenPixels() > 0);
    const qreal ratio = preview->viewport()->devicePixelRatioF();
    // The picture has 120 × 80 = 9600 pixels at a ratio of 1, and 38400 at 2 because both sides
    // double. At 1 the count must lie between 9120 and 10080. Drawing the picture outside the
    // folder as well would bring it to about 19200 and break the upper bound.
    const int whole = int(120 * 80 * ratio * ratio);
    EXPECT_GE(greenPixels(), whole * 95 / 100) << "one picture, at its own size";
    EXPECT_LE(greenPixels(), whole * 105 / 100) << "one picture, at its own size";
    // The plain text holds the alt text of the drawn picture as well, so copying loses none of the
    // three.
    const QString plain = preview->toPlainText();
    for (const char *alt : {"Cover photo", "On the web", "Kept out", "The end."})
        EXPECT_TRUE(plain.contains(QLatin1String(alt))) << alt << " in " << plain.toStdString();
    EXPECT_FALSE(plain.contains(QLatin1String("example.com")));
}

// In Split a heading of the outline brings the rendered side to it; the editor stays where
// the user is typing.
TEST_F(MarkdownPage, InSplitTheOutlineMovesTheRenderedSideOnly)
{
    QByteArray text = "# Plan\n\n";
    // Enough paragraphs to push the second heading out of view on both sides. The editor could
    // scroll too, so its bar staying at 0 means it was left alone.
    for (int i = 0; i < 150; ++i)
        text += "A paragraph that fills the page, line " + QByteArray::number(i) + ".\n\n";
    text += "## Contacts\n\nwho\n";
    home.file(QStringLiteral("Notes/plan.md"), text);
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    part<QPushButton>("markdownMode.split")->click();
    auto *preview = part<MarkdownView>("markdownPreview");
    auto *editor = part<QPlainTextEdit>("markdownEditor");
    preview->flush();
    auto *outline = part<QListWidget>("markdownOutline");
    ASSERT_EQ(outline->count(), 2);
    const QRect row = outline->visualItemRect(outline->item(1));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_GT(preview->verticalScrollBar()->value(), 0);
    EXPECT_EQ(editor->verticalScrollBar()->value(), 0);
}

// Switching between Preview and Edit keeps the place in a long note: the side coming into view
// starts as far down the note as the one that was shown.
TEST_F(MarkdownPage, SwitchingBetweenPreviewAndEditKeepsThePlaceInALongNote)
{
    QByteArray text = "# Plan\n\n";
    for (int i = 0; i < 300; ++i)
        text += "A paragraph that fills the page, line " + QByteArray::number(i) + ".\n\n";
    home.file(QStringLiteral("Notes/plan.md"), text);
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    part<QPushButton>("markdownMode.preview")->click();
    auto *preview = part<MarkdownView>("markdownPreview");
    auto *editor = part<QPlainTextEdit>("markdownEditor");
    preview->flush();
    QScrollBar *previewBar = preview->verticalScrollBar();
    QScrollBar *editorBar = editor->verticalScrollBar();
    ASSERT_GT(previewBar->maximum(), 0);
    // Half way down, so that a side that starts at the top or jumps to the end can be told from
    // one that keeps the place.
    previewBar->setValue(previewBar->maximum() / 2);
    part<QPushButton>("markdownMode.edit")->click();
    // The editor may have no scroll range until it is shown and laid out, so that is waited for
    // too. Source and rendered text differ in height, so the middle half of the range is accepted:
    // with a maximum of 400, values from 101 to 299.
    ASSERT_EVENTUALLY(editorBar->maximum() > 0 && editorBar->value() > editorBar->maximum() / 4);
    EXPECT_LT(editorBar->value(), editorBar->maximum() * 3 / 4);
    // The way back is tried from another place. The preview was left half way down, so reaching 0
    // shows that it takes its place from the editor and doesn't just keep its own.
    editorBar->setValue(0);
    part<QPushButton>("markdownMode.preview")->click();
    ASSERT_EVENTUALLY(previewBar->value() == 0);
}

// As the rendered text scrolls the outline marks the heading of the section at its top.
TEST_F(MarkdownPage, TheOutlineMarksTheHeadingOfTheSectionInView)
{
    QByteArray text = "# Plan\n\n";
    // Two sections of equal length, so "Middle" starts about half way down and a quarter of the
    // scroll range lies well inside the first section.
    for (int i = 0; i < 120; ++i)
        text += "A paragraph of the plan, line " + QByteArray::number(i) + ".\n\n";
    text += "## Middle\n\n";
    for (int i = 0; i < 120; ++i)
        text += "A paragraph of the middle, line " + QByteArray::number(i) + ".\n\n";
    home.file(QStringLiteral("Notes/plan.md"), text);
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    part<QPushButton>("markdownMode.preview")->click();
    auto *preview = part<MarkdownView>("markdownPreview");
    preview->flush();
    auto *outline = part<QListWidget>("markdownOutline");
    ASSERT_EVENTUALLY(outline->count() == 2);
    ASSERT_EQ(page()->headings().size(), 2);
    ASSERT_TRUE(preview->scrollToBlock(page()->headings()[1].block));
    ASSERT_EVENTUALLY(outline->currentRow() == 1);
    EXPECT_TRUE(outline->item(1)->isSelected());
    preview->verticalScrollBar()->setValue(preview->verticalScrollBar()->maximum() / 4);
    // Scrolling back up has to move the mark back as well, and the row marked before must lose its
    // selection.
    ASSERT_EVENTUALLY(outline->currentRow() == 0);
    EXPECT_FALSE(outline->item(1)->isSelected());
}

TEST_F(MarkdownPage, AnAnchorLinkGoesToItsHeadingAsTheOutlineDoes)
{
    QByteArray text = "# Plan\n\nSee [the start](#getting-started) and [notes](#notes-1).\n\n";
    for (int i = 0; i < 120; ++i)
        text += "A paragraph that fills the page, line " + QByteArray::number(i) + ".\n\n";
    text += "## Notes\n\nfirst\n\n";
    for (int i = 0; i < 60; ++i)
        text += "More text, line " + QByteArray::number(i) + ".\n\n";
    text += "## Getting **started**\n\nsteps\n\n## Notes\n\nsecond\n\n";
    // Text after the last heading leaves room to scroll. Without it the later headings would stop
    // at the end of the range and give the same value, and a link to the wrong one could pass.
    for (int i = 0; i < 60; ++i)
        text += "The end, line " + QByteArray::number(i) + ".\n\n";
    home.file(QStringLiteral("Notes/plan.md"), text);
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    auto *preview = part<MarkdownView>("markdownPreview");
    preview->flush();
    const QList<MarkdownDocument::Heading> headings = page()->document().headings();
    ASSERT_EQ(headings.size(), 4);
    // Where the outline takes each heading.
    const auto outlineTop = [&](int heading) {
        // Each measure starts from the top, so the value depends on the heading alone and not on
        // the case before.
        preview->verticalScrollBar()->setValue(0);
        page()->scrollToHeading(headings.at(heading));
        return preview->verticalScrollBar()->value();
    };
    struct Case {
        const char *href;
        int heading; // -1: the page stays where it is
    };
    // Headings count from 0: Plan, Notes, Getting started, Notes. The anchor drops the bold marks,
    // turns the space into a hyphen and ignores case. The second heading of the same name gets
    // "-1", so "#notes" is heading 1 and "#notes-1" is heading 3.
    const Case cases[] = {
        {"#getting-started", 2},
        {"#Getting-Started", 2},
        {"#notes", 1},
        {"#notes-1", 3},
        {"#nowhere", -1},
    };
    for (const Case &c : cases) {
        // Measured first, because outlineTop() moves the preview itself. The bar is then set back
        // to 0 before the link is followed.
        const int expected = c.heading < 0 ? 0 : outlineTop(c.heading);
        if (c.heading >= 0) {
            // If the outline hadn't moved the preview either, the two values would agree at 0 and
            // prove nothing.
            EXPECT_GT(expected, 0) << c.href;
        }
        preview->verticalScrollBar()->setValue(0);
        Q_EMIT preview->anchorClicked(QUrl(QString::fromLatin1(c.href)));
        EXPECT_EQ(preview->verticalScrollBar()->value(), expected) << c.href;
        EXPECT_NE(page(), nullptr) << c.href;
    }
}

TEST_F(MarkdownPage, QuitAsksWhileDraftsExist)
{
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    part<QPushButton>("markdownMode.edit")->click();
    part<QPlainTextEdit>("markdownEditor")->setPlainText(QStringLiteral("unsaved"));
    QAction *quit = window->findChild<QAction *>(QStringLiteral("quit"));
    ASSERT_TRUE(quit);
    const auto cancelled = answerWhenAsked(QStringLiteral("markdownQuitQuestion"), QStringLiteral("Cancel"));
    // Triggering the action runs the question to its end, so its outcome is checked straight away.
    quit->trigger();
    EXPECT_TRUE(*cancelled);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(MarkdownDrafts::shared().contains(QUrl::fromLocalFile(file)));
    // Save All writes every draft and lets the program go.
    const auto saved = answerWhenAsked(QStringLiteral("markdownQuitQuestion"), QStringLiteral("Save All"));
    // Called directly this time, so the verdict can be read from what it returns.
    EXPECT_TRUE(MarkdownQuit::mayQuit(window.get()));
    EXPECT_TRUE(*saved);
    EXPECT_EQ(readFile(file), QStringLiteral("unsaved"));
    EXPECT_TRUE(MarkdownDrafts::shared().isEmpty());
    EXPECT_TRUE(MarkdownQuit::mayQuit(window.get())); // nothing left to ask about
}

TEST_F(MarkdownPage, ClosingTheLastWindowWithADraftAsksAsQuitDoes)
{
    struct Case {
        QString answer;
        bool windowStays;
        QString fileAfter;
    };
    const QString original = readFile(file);
    const Case cases[] = {
        {QStringLiteral("Cancel"), true, original},
        {QStringLiteral("Don’t Save"), false, original},
        {QStringLiteral("Save All"), false, QStringLiteral("edited")},
    };
    // Has to be a named object: a temporary would restore the old setting at the end of this line,
    // before any window is closed.
    const QuitsOnLastWindowClosed noTrayIcon(true);
    for (const Case &c : cases) {
        home.file(QStringLiteral("Notes/plan.md"), original.toUtf8());
        renewWindow();
        ASSERT_NO_FATAL_FAILURE(makeDraft(QStringLiteral("edited")));
        const std::shared_ptr<int> asked = answerEachTime(QStringLiteral("markdownQuitQuestion"), c.answer);
        // The question is asked and answered inside close(), so the count and the window's state
        // are final once it returns.
        window->close();
        EXPECT_EQ(*asked, 1) << c.answer.toStdString();
        EXPECT_EQ(window->isVisible(), c.windowStays) << c.answer.toStdString();
        EXPECT_EQ(readFile(file), c.fileAfter) << c.answer.toStdString();
        // Cancel leaves its draft in the shared store, where the next case would find it.
        for (const QUrl &url : MarkdownDrafts::shared().urls())
            MarkdownDrafts::shared().remove(url);
    }
}

TEST_F(MarkdownPage, ClosingAWindowAsksOnlyWhenItEndsTheProgram)
{
    struct Case {
        const char *what;
        bool quitsOnLastWindow;
        bool anotherWindow;
        bool draft;
        int asked;
    };
    // The question needs three things at once: the program ends with its last window, no other
    // window is open, and a draft exists. Each of the first three cases takes one of them away.
    const Case cases[] = {
        {"a tray icon keeps the program", false, false, true, 0},
        {"another window stays", true, true, true, 0},
        {"nothing unsaved", true, false, false, 0},
        {"the last window with a draft", true, false, true, 1},
    };
    for (const Case &c : cases) {
        renewWindow();
        if (c.draft) {
            ASSERT_NO_FATAL_FAILURE(makeDraft(QStringLiteral("edited")));
        }
        std::unique_ptr<MainWindow> other;
        if (c.anotherWindow) {
            other = std::make_unique<MainWindow>(AppSettings::shared(), folder);
            other->setAttribute(Qt::WA_DeleteOnClose, false);
            other->show();
        }
        // Made inside the loop, so the setting is put back at the end of each pass before the next
        // case chooses its own.
        const QuitsOnLastWindowClosed quits(c.quitsOnLastWindow);
        const std::shared_ptr<int> asked = answerEachTime(QStringLiteral("markdownQuitQuestion"), QStringLiteral("Don’t Save"));
        window->close();
        EXPECT_EQ(*asked, c.asked) << c.what;
        EXPECT_FALSE(window->isVisible()) << c.what;
        // Must be gone before the next case, or it would still count as another open window.
        other.reset();
        for (const QUrl &url : MarkdownDrafts::shared().urls())
            MarkdownDrafts::shared().remove(url);
    }
}

TEST_F(MarkdownPage, QuitAsksOnceAlsoWhenItClosesTheLastWindow)
{
    ASSERT_NO_FATAL_FAILURE(makeDraft(QStringLiteral("edited")));
    const QuitsOnLastWindowClosed noTrayIcon(true);
    // Quitting asks, and closing the last window asks as well. The repeated answer counts both, so
    // a second question on the way out would show as 2.
    const std::shared_ptr<int> asked = answerEachTime(QStringLiteral("markdownQuitQuestion"), QStringLiteral("Don’t Save"));
    window->findChild<QAction *>(QStringLiteral("quit"))->trigger();
    EXPECT_EQ(*asked, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MarkdownPage, SaveAllAtQuitAsksBeforeWritingOverAChangeOnDisk)
{
    ASSERT_NO_FATAL_FAILURE(makeDraft(QStringLiteral("mine")));
    home.file(QStringLiteral("Notes/plan.md"), "theirs, and longer");
    {
        // Two watchers run side by side, as the second question comes up after the first is
        // answered. This count is never read but must be held, since its timer stops when it is
        // let go.
        const std::shared_ptr<int> saveAll = answerEachTime(QStringLiteral("markdownQuitQuestion"), QStringLiteral("Save All"));
        const std::shared_ptr<int> cancel = answerEachTime(QStringLiteral("markdownQuitChangedOnDisk"), QStringLiteral("Cancel"));
        // Cancel at the second question stops the whole quit, although the first was answered with
        // Save All.
        EXPECT_FALSE(MarkdownQuit::mayQuit(window.get()));
        EXPECT_EQ(*cancel, 1);
    }
    EXPECT_EQ(readFile(file), QStringLiteral("theirs, and longer"));
    EXPECT_TRUE(MarkdownDrafts::shared().contains(QUrl::fromLocalFile(file)));
    {
        // New watchers in a new block. The earlier ones were let go with theirs, or the old Cancel
        // could reach the second question before Save Anyway does.
        const std::shared_ptr<int> saveAll = answerEachTime(QStringLiteral("markdownQuitQuestion"), QStringLiteral("Save All"));
        const std::shared_ptr<int> anyway = answerEachTime(QStringLiteral("markdownQuitChangedOnDisk"), QStringLiteral("Save Anyway"));
        EXPECT_TRUE(MarkdownQuit::mayQuit(window.get()));
        EXPECT_EQ(*anyway, 1);
    }
    EXPECT_EQ(readFile(file), QStringLiteral("mine"));
    EXPECT_TRUE(MarkdownDrafts::shared().isEmpty());
}

}

// A file with many headings gets its outline rows over a few turns, always the first headings
// in order; an edit while they come in finds every row in place.
TEST_F(MarkdownPage, AManyHeadedOutlineComesInOverTurnsAndFollowsAnEditMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(openFromPane());
    auto *preview = part<MarkdownView>("markdownPreview");
    auto *outline = part<QListWidget>("markdownOutline");
    ASSERT_TRUE(preview && outline);
    const auto headed = [](const QString &word, int count) {
        QString text;
        // Every third heading is first level and the rest second level: 0 and 3 get "#", 1 and 2
        // get "##". The replacements further down have to use the right number of signs for their
        // part.
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("%1 %2 %3\n\nWords.\n\n").arg(i % 3 == 0 ? u"#" : u"##", word).arg(i);
        return text;
    };
    const auto rowsMatch = [&](const QList<MarkdownDocument::Heading> &want) {
        // A shorter list passes as long as its rows are the first headings in order, so this can
        // be asked while rows are still coming in. The full count is checked separately.
        if (outline->count() > want.size())
            return false;
        for (int i = 0; i < outline->count(); ++i)
            if (outline->item(i)->text() != want[i].title)
                return false;
        return true;
    };
    QString text = headed(QStringLiteral("Chapter"), 1200);
    page()->document().setText(text);
    preview->flush();
    QList<MarkdownDocument::Heading> want = MarkdownDocument::headingsOf(MarkdownBlock::parse(text));
    ASSERT_EQ(want.size(), 1200);
    EXPECT_EQ(page()->headings(), want);
    EXPECT_GT(outline->count(), 0);
    EXPECT_TRUE(rowsMatch(want));
    ASSERT_EVENTUALLY_EQ(outline->count(), int(want.size()));
    EXPECT_TRUE(rowsMatch(want));

    // A new text, then edits before the rows are all in: the rows stay the first headings
    // and all come in. A heading among the rows shown renamed (rows edited in place); then
    // 300 headings put in among them, one near the end renamed and one removed (the rows
    // from the first change on come in again a slice per turn).
    text = headed(QStringLiteral("Part"), 1200);
    page()->document().setText(text);
    preview->flush();
    // The rest of the test is about edits that arrive while rows are missing. With the outline
    // already complete it would check nothing new.
    ASSERT_LT(outline->count(), 1200);
    // The line break in the search text keeps "Part 3" from also matching Part 30 or Part 300.
    text.replace(QStringLiteral("# Part 3\n"), QStringLiteral("# Renamed 3\n"));
    page()->document().setText(text);
    preview->flush();
    want = MarkdownDocument::headingsOf(MarkdownBlock::parse(text));
    EXPECT_EQ(page()->headings(), want);
    // Row 3 has to be in before it can be read below. Headings count from 0, so it is the one just
    // renamed.
    ASSERT_GT(outline->count(), 3);
    EXPECT_TRUE(rowsMatch(want));
    EXPECT_EQ(outline->item(3)->text(), QStringLiteral("Renamed 3"));
    text.replace(QStringLiteral("## Part 7\n"), QStringLiteral("## Part 7\n\n") + headed(QStringLiteral("Put in"), 300));
    text.replace(QStringLiteral("## Part 1100\n"), QStringLiteral("## Renamed part\n"));
    text.replace(QStringLiteral("## Part 1000\n"), QStringLiteral("Part 1000 as words\n"));
    page()->document().setText(text);
    preview->flush();
    want = MarkdownDocument::headingsOf(MarkdownBlock::parse(text));
    // 1200 headings plus the 300 put in, less the one turned into words, make 1499. The renamed
    // one still counts.
    ASSERT_EQ(want.size(), 1499);
    EXPECT_EQ(page()->headings(), want);
    EXPECT_TRUE(rowsMatch(want));
    ASSERT_EVENTUALLY_EQ(outline->count(), int(want.size()));
    EXPECT_TRUE(rowsMatch(want));
}

