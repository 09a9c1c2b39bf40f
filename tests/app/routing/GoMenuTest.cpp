// The Go menu through the real window: each road it offers ends where its title says, and a
// file it opens follows the window's one rule for files.
#include "RoutingFixture.h"

#include "app/window/MenuBar.h"
#include "browser/panes/Panes.h"
#include "workspaces/Workspaces.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>

namespace {

class GoMenuTest : public RoutingFixture {
protected:
    QMenu *goMenu()
    {
        for (QMenu *menu : window->menus()->menus())
            if (menu->objectName() == QLatin1String("goMenu")) {
                window->menus()->refresh(menu);
                return menu;
            }
        return nullptr;
    }
    QAction *goItem(const QString &title)
    {
        QMenu *menu = goMenu();
        if (!menu)
            return nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }
    static QMessageBox *question()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("openQuestion") && widget->isVisible())
                return qobject_cast<QMessageBox *>(widget);
        return nullptr;
    }
};

}

// A pinned file opens by the rule a double-click follows: a program asks before it runs,
// and a Markdown note opens on the Markdown page of its workspace.
TEST_F(GoMenuTest, PinnedFilesOpenAsTheWorkspacePageOpensThem)
{
    const QString script = home.file(QStringLiteral("Documents/run.sh"), "#!/bin/sh\necho hi\n");
    ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0755), 0);
    const QString note = home.path(QStringLiteral("Documents/notes.md"));
    Workspaces &store = Workspaces::shared();
    const auto id = store.create(QStringLiteral("Trip"), {}, store.nextColour(),
                                 {QUrl::fromLocalFile(script), QUrl::fromLocalFile(note)});
    ASSERT_TRUE(id);
    ASSERT_EQ(store.pin(QUrl::fromLocalFile(script), *id), Workspaces::PinResult::pinned);
    ASSERT_EQ(store.pin(QUrl::fromLocalFile(note), *id), Workspaces::PinResult::pinned);
    open(documents);
    state().panes().setOpenWorkspace(*id);
    ASSERT_EVENTUALLY(goItem(QStringLiteral("run.sh")) && goItem(QStringLiteral("run.sh"))->isEnabled());

    goItem(QStringLiteral("run.sh"))->trigger();
    ASSERT_EVENTUALLY(question() != nullptr);
    QMessageBox *asked = question();
    EXPECT_TRUE(asked->text().contains(QStringLiteral("run.sh"))) << asked->text().toStdString();
    EXPECT_EQ(asked->defaultButton(), asked->button(QMessageBox::Cancel)) << "Return never runs it";
    asked->button(QMessageBox::Cancel)->click();
    ASSERT_EVENTUALLY(question() == nullptr);
    EXPECT_EQ(state().panes().openWorkspace(), id) << "nothing ran and the page stays";

    AppSettings::shared().setMarkdownOpener(MarkdownOpener::quendo());
    goItem(QStringLiteral("notes.md"))->trigger();
    ASSERT_EVENTUALLY(state().panes().page() && state().panes().page()->kind == PanesPage::Kind::markdown);
    ASSERT_TRUE(state().panes().markdown());
    EXPECT_EQ(state().panes().markdown()->workspace, id) << "the note belongs to the workspace it was pinned in";
}

// Go › Documents and Go › Downloads from a page show that folder in the folder view, also
// when the pane behind the page already shows it.
TEST_F(GoMenuTest, DocumentsAndDownloadsFromAPageShowTheFolder)
{
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    const QString elsewhere = home.folder(QStringLiteral("Elsewhere"));
    const auto id = Workspaces::shared().create(QStringLiteral("Trip"), {}, Workspaces::shared().nextColour(),
                                                {QUrl::fromLocalFile(documents)});
    ASSERT_TRUE(id);
    struct PageCase {
        const char *name;
        std::function<void()> show;
    };
    const QList<PageCase> pages{
        {"a workspace page", [&] { state().panes().setOpenWorkspace(*id); }},
        {"the Bookmarks page", [&] { state().panes().setPage(PanesPage::bookmarks(BookmarkScope::all())); }},
        {"Home", [&] { state().panes().setPage(PanesPage::of(PanesPage::Kind::home)); }},
        {"Smart Clean", [&] { state().setSmartClean(true); }},
    };
    open(elsewhere);
    for (const PageCase &page : pages)
        for (const auto &[item, folder] : {std::pair{"documents", documents}, std::pair{"downloads", downloads}})
            for (const bool alreadyThere : {false, true}) {
                SCOPED_TRACE(std::string(page.name) + " › " + item + (alreadyThere ? ", the pane already there" : ""));
                pane()->navigate(alreadyThere ? folder : elsewhere);
                ASSERT_EVENTUALLY(pane()->currentFolder() == (alreadyThere ? folder : elsewhere));
                page.show();
                ASSERT_FALSE(state().showsFolderView() && !state().showsSmartClean());
                QAction *go = window->menus()->action(QLatin1String(item));
                ASSERT_TRUE(go);
                window->menus()->refresh(goMenu());
                go->trigger();
                ASSERT_EVENTUALLY(state().showsFolderView() && !state().showsSmartClean());
                EXPECT_EQ(pane()->currentFolder(), folder);
            }
}
