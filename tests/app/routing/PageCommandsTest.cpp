// A page shown over the folder view owns what the user sees: the window's file and view
// commands never reach the items of the hidden pane, whatever road runs them (a key, the
// menu, the toolbar).
#include "RoutingFixture.h"

#include "app/window/MainToolbar.h"
#include "app/window/MenuBar.h"
#include "browser/fileops/FileClipboard.h"
#include "browser/panes/Panes.h"
#include "workspaces/Workspaces.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

namespace {

// Each value is one way to cover the folder view. A new one needs a case in showPage, an entry in
// the suite's Values and a name in its name function.
enum class Page { workspace, bookmarks, otherPage, smartClean };

// The commands that act on a pane's items or its view, by their menu names.
const QStringList kCommands = {
    QStringLiteral("newFolder"),     QStringLiteral("newFolderWithSelection"), QStringLiteral("quickLook"),
    QStringLiteral("quickActions"),  QStringLiteral("rename"),                 QStringLiteral("duplicate"),
    QStringLiteral("makeAlias"),     QStringLiteral("copyPath"),               QStringLiteral("tidy"),
    QStringLiteral("moveToTrash"),   QStringLiteral("cut"),                    QStringLiteral("copy"),
    QStringLiteral("selectAll"),     QStringLiteral("asList"),                 QStringLiteral("asColumns"),
    QStringLiteral("hiddenFiles"),   QStringLiteral("preview"),                QStringLiteral("groupByKind"),
    QStringLiteral("sortByDateModified"), QStringLiteral("iconsBigger"),
};
// Greyed on a page too, but never run here: they would start another program.
const QStringList kGreyedOnly = {QStringLiteral("open")};

// What the user could notice of the hidden pane and its folder.
struct Seen {
    // File names in the fixture's Documents folder; a rename, a duplicate or a new folder would
    // change them.
    QStringList documents;
    QStringList trash;
    QString clipboard;
    // Compared besides the text, since a copy can change the kinds of data on the clipboard and
    // leave its text as it was.
    QStringList clipboardFormats;
    QStringList fileClipboard;
    QSet<QString> selection;
    ViewMode view = ViewMode::icons;
    GroupMode group = GroupMode::off;
    // Empty when no sort field is set, which PrintTo shows as -1.
    std::optional<SortField> sort;
    bool hidden = false;
    bool preview = false;
    bool peek = false;
    QString renaming;
    QString folder;
    // Visible top-level windows, so a dialog or preview opened by a command is noticed even if no
    // file changes.
    int windows = 0;
    // Compares each field in turn, so a field added above counts at once, but it shows in a
    // failure only if PrintTo writes it too.
    bool operator==(const Seen &) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to print both sides when the
// comparison fails; otherwise it would print raw bytes.
void PrintTo(const Seen &s, std::ostream *out)
{
    *out << "documents " << s.documents.join(u',').toStdString() << "; trash " << s.trash.join(u',').toStdString()
         << "; clipboard \"" << s.clipboard.toStdString() << "\"; file clipboard " << s.fileClipboard.size()
         << "; selected " << s.selection.size() << "; view " << int(s.view) << "; group " << int(s.group)
         << "; sorted " << (s.sort ? int(*s.sort) : -1) << "; hidden " << s.hidden << "; preview " << s.preview
         << "; peek " << s.peek << "; renaming \"" << s.renaming.toStdString() << "\"; folder "
         << s.folder.toStdString() << "; windows " << s.windows;
}

// Runs one test body per page. The test takes seen() before and after the commands, with
// showPage() putting the page over the pane in between the folder view's checks and the first
// look.
class PageCommands : public RoutingFixture, public ::testing::WithParamInterface<Page> {
protected:
    // Reads the pane, the disk and the clipboard afresh on each call, so two results can be
    // compared as before and after. The pane is still reachable through pane() while a page covers
    // it.
    Seen seen()
    {
        Seen s;
        s.documents = names(documents);
        s.trash = names(home.path(QStringLiteral(".local/share/Trash/files")));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        s.clipboard = data ? data->text() : QString();
        s.clipboardFormats = data ? data->formats() : QStringList();
        s.fileClipboard = FileClipboard::shared().filePaths();
        DirectoryModel *p = pane();
        s.selection = p->selection().paths();
        s.view = p->viewMode();
        s.group = p->groupMode();
        s.sort = p->sortField();
        s.hidden = p->showHidden();
        s.preview = p->showPreview();
        s.peek = p->opening().peek().has_value();
        s.renaming = p->actions().renaming();
        s.folder = p->currentFolder();
        for (QWidget *w : QApplication::topLevelWidgets())
            s.windows += w->isVisible() ? 1 : 0;
        return s;
    }
    // Returns nothing so that it can use ASSERT macros; a failed one leaves only this function,
    // and the calling test goes on.
    void showPage(Page page)
    {
        switch (page) {
        case Page::workspace: {
            const auto id = Workspaces::shared().create(QStringLiteral("Trip"), {}, Workspaces::shared().nextColour());
            ASSERT_TRUE(id);
            state().panes().setOpenWorkspace(id);
            break;
        }
        case Page::bookmarks: state().panes().setPage(PanesPage::bookmarks(BookmarkScope::all())); break;
        case Page::otherPage: state().panes().setPage(PanesPage::of(PanesPage::Kind::packages)); break;
        case Page::smartClean: state().setSmartClean(true); break;
        }
        QApplication::processEvents();
        // Without this a page that failed to open would leave the folder view in front, and the
        // commands would rightly act on its items.
        ASSERT_FALSE(state().showsFolderView());
    }
    // Whether the menu holding `name` shows it enabled, as built for the window now.
    bool enabledInMenu(const QString &name)
    {
        // Whether an action is enabled is worked out when its menu is refreshed, so each is
        // refreshed before the action is read.
        for (QMenu *menu : window->menus()->menus())
            window->menus()->refresh(menu);
        QAction *action = window->menus()->action(name);
        EXPECT_NE(action, nullptr) << name.toStdString();
        return action && action->isEnabled();
    }
};

// Order matters here. The commands are first shown to be enabled in the folder view with a file
// selected, so that greyed on the page means something. The actions are then triggered, and only
// after the comparison are the menus refreshed again, since a refresh beforehand could grey the
// actions and keep the triggers from testing anything.
TEST_P(PageCommands, NeverReachTheHiddenPanesItemsAndAreGreyed)
{
    open(documents);
    pane()->selection().set({report});
    // The window's wiring is whole: in the folder view each command can act.
    for (const QString &name : kCommands + kGreyedOnly)
        EXPECT_TRUE(enabledInMenu(name)) << "greyed in the folder view: " << name.toStdString();
    // Keys reach the lasting actions between showings of the menus.
    for (QMenu *menu : window->menus()->menus())
        Q_EMIT menu->aboutToHide();

    showPage(GetParam());
    // Taken once the page is up, so what showing it changes is not blamed on the commands.
    const Seen before = seen();
    for (const QString &name : kCommands) {
        QAction *action = window->menus()->action(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        // Runs the action itself without opening its menu, as a shortcut would.
        action->trigger();
    }
    // The Trash's own key, pressed on the page.
    QTest::keyClick(window.get(), Qt::Key_Delete);
    // Gives work the commands may have started time to show its effect before the second look.
    settle();
    EXPECT_EQ(seen(), before);
    EXPECT_TRUE(QFileInfo::exists(report));

    for (const QString &name : kCommands + kGreyedOnly)
        EXPECT_FALSE(enabledInMenu(name)) << "enabled on a page: " << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachPage, PageCommands,
                         ::testing::Values(Page::workspace, Page::bookmarks, Page::otherPage, Page::smartClean),
                         [](const ::testing::TestParamInfo<Page> &info) {
                             // GoogleTest builds the test names from these, so they must differ
                             // from each other and hold only letters, digits and underscores.
                             switch (info.param) {
                             case Page::workspace: return "workspace";
                             case Page::bookmarks: return "bookmarks";
                             case Page::otherPage: return "otherPage";
                             case Page::smartClean: return "smartClean";
                             }
                             // Reached only by a value without a case above; an empty string is no
                             // valid test name.
                             return "";
                         });

class PageToolbar : public RoutingFixture {};

// Checks both that the folder controls are gone from the toolbar on the Bookmarks page and that
// clicking the view buttons anyway leaves the covered pane's view mode alone.
TEST_F(PageToolbar, TheBookmarksPageOffersNoFolderControls)
{
    open(documents);
    MainToolbar *toolbar = window->toolbar();
    // A control counts as shown only if its action is visible; one that is hidden but still in the
    // toolbar does not.
    auto shown = [&](const QString &id) {
        for (QAction *action : toolbar->actions())
            if (action->objectName() == id && action->isVisible())
                return true;
        return false;
    };
    // Proves that the name "view" finds a control in the folder view, so its absence on the page
    // is a real change.
    ASSERT_TRUE(shown(QStringLiteral("view")));
    state().panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
    QApplication::processEvents();
    for (const QString &id : {QStringLiteral("view"), QStringLiteral("groupBy"), QStringLiteral("sort"),
                              QStringLiteral("preview"), QStringLiteral("layouts"), QStringLiteral("searchContents")})
        EXPECT_FALSE(shown(id)) << id.toStdString();
    // Its folder controls, left at hand, still never change the hidden folder.
    const ViewMode view = pane()->viewMode();
    // findChild also finds hidden buttons, and click() works on them unless they are disabled. A
    // button that doesn't exist is passed over.
    if (auto *list = toolbar->findChild<QToolButton *>(QStringLiteral("view.0")))
        list->click();
    if (auto *columns = toolbar->findChild<QToolButton *>(QStringLiteral("view.2")))
        columns->click();
    EXPECT_EQ(pane()->viewMode(), view);
}

// The pane visits two folders first, so its history has somewhere to go back to. If Back moved the
// pane as well as closing the page, it would end on the home folder instead of Documents.
TEST_F(PageToolbar, BackFromAPageReturnsToTheFolderItCoveredByEveryRoad)
{
    const QString top = home.path();
    open(top);
    pane()->navigate(documents);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane()->state().isLoaded() && !pane()->isListing(); }, 5000));
    // The second round relies on the first having left the pane on Documents with its history
    // unused.
    for (const bool byMenu : {true, false}) {
        state().panes().setPage(PanesPage::bookmarks(BookmarkScope::all()));
        QApplication::processEvents();
        if (byMenu) {
            window->menus()->action(QStringLiteral("back"))->trigger();
        } else {
            QAction *back = nullptr;
            // The toolbar's action is found by object name and is triggered apart from the menu's,
            // so each road is tried by itself.
            for (QAction *action : window->toolbar()->actions())
                if (action->objectName() == QLatin1String("back"))
                    back = action;
            ASSERT_NE(back, nullptr);
            back->trigger();
        }
        QApplication::processEvents();
        EXPECT_FALSE(state().panes().page());
        EXPECT_EQ(pane()->currentFolder(), documents) << (byMenu ? "Go › Back" : "toolbar Back");
    }
}

}
