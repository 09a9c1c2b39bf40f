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
