/*
 * Checks the ways to open files in other apps from a complete main window: the File menu, the item
 * menu, the toolbar menu and the app chooser. The fixture writes desktop entries, waits for the
 * store's lookup and only then opens the window on a loaded folder. Open In launches go to a
 * recording starter and are compared there, while the chooser's results are read from the pane's
 * alert or toast. Two tests without the fixture need a desktop of their own: one with a single
 * linked terminal, one with a list of default apps that gets rewritten.
 */
#include "tools/apps/AppsFixture.h"
#include "support/Eventually.h"
#include "support/UnnamedParts.h"

#include "app/ContentState.h"
#include "app/window/BrowserParts.h"
#include "app/window/MainToolbar.h"
#include "app/window/MainWindow.h"
#include "app/window/MenuBar.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/model/DirectoryModel.h"
#include "browser/openin/OpenInCatalogue.h"
#include "platform/LocaleWords.h"
#include "platform/SharedInstances.h"
#include "settings/AppSettings.h"
#include "browser/openin/views/AppChooser.h"
#include "tools/apps/views/AppsParts.h"
#include "browser/openin/views/OpenInToolbarMenu.h"
#include "browser/openin/views/OpenInSettingsPage.h"
#include "settings/window/SettingsWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>

namespace {

using OpenInCatalogue::Launch;

// The home is declared before the desktop built from it. The pane pointer is borrowed from the
// window and is valid only as long as the window lives.
class OpenInWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = home.folder(QStringLiteral("Work"));
        file = home.file(QStringLiteral("Work/a.txt"), "a");
        sub = home.folder(QStringLiteral("Work/Sub"));
        desktop.entry(QStringLiteral("org.kde.konsole"), QStringLiteral("Konsole"), QStringLiteral("/opt/konsole"));
        desktop.entry(QStringLiteral("code"), QStringLiteral("Visual Studio Code"), QStringLiteral("/opt/code %F"),
                      QStringLiteral("text/plain;"));
        // Kate opens text but is not an Open In app, which is why the store is expected to hold
        // two apps and not three.
        desktop.entry(QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), QStringLiteral("/opt/kate %U"),
                      QStringLiteral("text/plain;"));
        // Makes Kate the default for text, so the default and the Open In editor are different
        // apps and can't be mistaken for each other.
        desktop.mimeapps("[Default Applications]\ntext/plain=org.kde.kate.desktop\n");
        OpenInCatalogue::setStarter([this](const Launch &launch, QString *) {
            started << launch;
            return true;
        });
        registerBrowserParts();
        registerAppsParts();
        // The apps are known before the window is made, so its menus don't depend on how fast the
        // lookup is.
        ASSERT_EVENTUALLY(OpenInCatalogue::Store::shared().installed().size() == 2);
        window = std::make_unique<MainWindow>(AppSettings::shared(), work);
        // The unique_ptr owns the window. If closing deleted it as well, it would be destroyed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        pane = window->state().active();
        ASSERT_TRUE(pane);
        ASSERT_EVENTUALLY(pane->state().isLoaded() && pane->items().size() == 2);
    }
    void TearDown() override
    {
        // The window goes while the starter is still in place, and the starter goes before the
        // list it writes to.
        window.reset();
        OpenInCatalogue::setStarter({});
    }
    // Refreshes the File menu before handing out the action, so a caller has to set the selection
    // first to get a matching title and state.
    QAction *fileCommand(const QString &name)
    {
        for (QMenu *menu : window->menus()->menus())
            if (menu->objectName() == QLatin1String("fileMenu"))
                window->menus()->refresh(menu);
        return window->menus()->action(name);
    }

    TempHome home;
    FixtureDesktop desktop{home};
    QString work, file, sub;
    std::unique_ptr<MainWindow> window;
    DirectoryModel *pane = nullptr;
    QList<Launch> started;
};

TEST_F(OpenInWindowTest, TheFileMenuNamesTheAppsAndOpensThePickedFolderOrTheItems)
{
    pane->selection().set({sub});
    QAction *terminal = fileCommand(QStringLiteral("openInTerminal"));
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->text(), QStringLiteral("Open in Konsole"));
    EXPECT_TRUE(terminal->isEnabled());
    terminal->trigger();
    ASSERT_EVENTUALLY(started.size() == 1);
    // The program is the entry's Exec, while --workdir comes from the catalogue. The picked folder
    // is both the argument and the working folder.
    EXPECT_EQ(started.first(), (Launch{QStringLiteral("/opt/konsole"), {QStringLiteral("--workdir"), sub}, sub}));

    started.clear();
    pane->selection().set({sub, file});
    QAction *editor = fileCommand(QStringLiteral("openInEditor"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("Open in VS Code"));
    EXPECT_TRUE(editor->isVisible());
    editor->trigger();
    ASSERT_EVENTUALLY(started.size() == 1);
    // The Exec line holds nothing but %F after the program, so the arguments are exactly the
    // items.
    EXPECT_EQ(started.first().arguments, pane->actions().orderedAsShown({sub, file})) << "the items, in the pane's order";
}

TEST_F(OpenInWindowTest, TheItemMenuOffersOpenInAndTheAppsOfTheFirstItemsType)
{
    const QList<MenuLine> lines = FileContextMenu::build(*pane, {file});
    const MenuLine *editor = MenuLines::find(lines, QStringLiteral("openIn.editor"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title, QStringLiteral("Open in VS Code"));
    EXPECT_FALSE(MenuLines::find(lines, QStringLiteral("openIn.terminal"))) << "a file gets no terminal";
    const MenuLine *openWith = MenuLines::find(lines, QStringLiteral("openWith"));
    ASSERT_TRUE(openWith);
    EXPECT_TRUE(openWith->enabled);
    // The default comes first, then the other apps that name the type, then Other. Konsole is
    // missing because its entry names no type.
    EXPECT_EQ(MenuLines::ids(openWith->children),
              QStringList({"openWith.app.org.kde.kate.desktop", "-", "openWith.app.code.desktop", "-", "openWith.other"}));
    EXPECT_FALSE(MenuLines::find(lines, QStringLiteral("share.email"))) << "no mail portal on this desktop";

    // The empty space's menu opens the pane's folder.
    const QList<MenuLine> space = FileContextMenu::build(*pane, {});
    const MenuLine *terminal = MenuLines::find(space, QStringLiteral("openIn.terminal"));
    ASSERT_TRUE(terminal);
    terminal->perform();
    // The line starts the app before perform returns, so no wait is needed here.
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().arguments, (QStringList{QStringLiteral("--workdir"), work}));
}

TEST_F(OpenInWindowTest, OtherAsksForAnyAppWithSearchAndOpensWithIt)
{
    const QList<MenuLine> lines = FileContextMenu::build(*pane, {file});
    const MenuLine *other = MenuLines::find(lines, QStringLiteral("openWith.other"));
    ASSERT_TRUE(other);
    other->perform();
    AppChooser *chooser = nullptr;
    // The pointer is overwritten for each window looked at, so it may be used only after this has
    // returned true.
    const auto find = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((chooser = qobject_cast<AppChooser *>(w)) && w->isVisible())
                return true;
        return false;
    };
    ASSERT_EVENTUALLY(find());
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Open With"));
    // The chooser lists all three entries, Konsole among them, although it doesn't claim to open
    // text.
    EXPECT_EQ(chooser->shownCount(), 3);
    // Collects the parts without an accessible name. An empty text means there are none.
    const QString unnamed = UnnamedParts::unnamedIn(chooser);
    EXPECT_TRUE(unnamed.isEmpty()) << "no name:\n" << unnamed.toStdString();
    chooser->setSearch(QStringLiteral("kon"));
    EXPECT_EQ(chooser->shownCount(), 1);
    ASSERT_TRUE(chooser->current());
    EXPECT_EQ(chooser->current()->name, QStringLiteral("Konsole"));
    // This way doesn't pass through the recording starter, which would report success. The entry's
    // own program, /opt/konsole, is tried.
    chooser->findChild<QPushButton *>(QStringLiteral("appChooserChoose"))->click();
    // The program is not there: the pane says so.
    ASSERT_EVENTUALLY(pane->actions().alertMessage().has_value());
    EXPECT_TRUE(pane->actions().alertMessage()->startsWith(QStringLiteral("“Konsole” couldn't be started."))) << pane->actions().alertMessage()->toStdString();
}

TEST_F(OpenInWindowTest, TheToolbarMenuOffersTheChosenAppsThenEveryOtherForTheSelectionOfThatMoment)
{
    // Installed after the lookup in SetUp, so the store has to be asked for another one before
    // kitty is known.
    desktop.program(QStringLiteral("kitty"));
    OpenInCatalogue::Store::shared().lookUpInBackground();
    ASSERT_EVENTUALLY(OpenInCatalogue::Store::shared().installed().size() == 3);

    MainToolbar *toolbar = window->toolbar();
    ASSERT_TRUE(toolbar->allowedIdentifiers().contains(QStringLiteral("openIn")));
    // The button is allowed in the toolbar but has to be added to the ones shown before the
    // toolbar can hand out its item.
    toolbar->setIdentifiers(toolbar->identifiers() << QStringLiteral("openIn"));
    auto *action = qobject_cast<QWidgetAction *>(toolbar->item(QStringLiteral("openIn")));
    ASSERT_TRUE(action);
    auto *button = qobject_cast<OpenInToolbarMenu *>(action->defaultWidget());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), OpenInToolbarMenu::helpText());
    // The brackets hold the commands' keys, which the test leaves open, so it compares only the
    // text around them.
    EXPECT_TRUE(button->toolTip().startsWith(QStringLiteral("Open this folder in Konsole (")));
    EXPECT_TRUE(button->toolTip().contains(QStringLiteral(") or VS Code (")));
    // The menu is never popped up here, so it is filled by hand.
    button->fill();
    QStringList ids;
    for (QAction *entry : button->menu()->actions())
        ids << (entry->isSeparator() ? QStringLiteral("-") : entry->objectName());
    // Unlike the item menu, this one lists the choices directly and not in a submenu, with the
    // chosen apps repeated among them.
    EXPECT_EQ(ids, QStringList({"openIn.terminal", "openIn.editor", "-", "openIn.choice.konsole", "openIn.choice.kitty",
                                "-", "openIn.choice.code", "-", "openIn.chooseDefaults"}));
    // Choose Defaults opens the settings' Open In page.
    button->menu()->actions().constLast()->trigger();
    ASSERT_EVENTUALLY(SettingsWindow::existing());
    EXPECT_TRUE(qobject_cast<OpenInSettingsPage *>(SettingsWindow::existing()->currentPage()));
    // The settings window is separate from the main window, so the fixture's TearDown would leave
    // it open.
    delete SettingsWindow::existing();

    // The selection made after the menu was filled is the one opened.
    pane->selection().set({sub});
    // The first entry is openIn.terminal, filled in while nothing was selected. Getting Sub and
    // not Work shows that the selection is read on the click.
    button->menu()->actions().at(0)->trigger();
    ASSERT_EVENTUALLY(started.size() == 1);
    EXPECT_EQ(started.first().arguments, (QStringList{QStringLiteral("--workdir"), sub}));
}

}

TEST(OpenInWindowAlternative, OpenInTerminalUsesDebiansTerminalAlternativeWhenItIsTheOnlyOne)
{
    TempHome home;
    FixtureDesktop desktop{home};
    const QString work = home.folder(QStringLiteral("Work"));
    const QString zutty = desktop.program(QStringLiteral("zutty"));
    // The desktop has no entries at all, just zutty and this link to it, so the link is the one
    // way to a terminal.
    ASSERT_TRUE(QFile::link(zutty, desktop.bin + QStringLiteral("/x-terminal-emulator")));
    QList<Launch> started;
    OpenInCatalogue::setStarter([&](const Launch &launch, QString *) {
        started << launch;
        return true;
    });
    registerBrowserParts();
    registerAppsParts();
    // One app, not two: zutty is not counted beside the link that leads to it.
    ASSERT_EVENTUALLY(OpenInCatalogue::Store::shared().installed().size() == 1);
    MainWindow window(AppSettings::shared(), work);
    window.show();
    DirectoryModel *pane = window.state().active();
    ASSERT_TRUE(pane);
    ASSERT_EVENTUALLY(pane->state().isLoaded());
    for (QMenu *menu : window.menus()->menus())
        if (menu->objectName() == QLatin1String("fileMenu"))
            window.menus()->refresh(menu);
    QAction *terminal = window.menus()->action(QStringLiteral("openInTerminal"));
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->text(), QStringLiteral("Open in zutty"));
    EXPECT_TRUE(terminal->isEnabled());
    terminal->trigger();
    ASSERT_EVENTUALLY(started.size() == 1);
    // The link is started and not its target. The name in the menu comes from the target all the
    // same.
    EXPECT_EQ(started.first().program, desktop.bin + QStringLiteral("/x-terminal-emulator"));
    EXPECT_EQ(started.first().workingFolder, work);
    // The starter refers to the local list, so it is taken out before the list goes.
    OpenInCatalogue::setStarter({});
}

TEST(OpenWithAlways, TheChoosersAlwaysLineMakesTheAppTheDefaultInTheUsersListKeepingItsOtherLines)
{
    TempHome home;
    FixtureDesktop desktop{home};
    const QString work = home.folder(QStringLiteral("Work"));
    // The content is no image, so the type has to come from the .png ending.
    const QString picture = home.file(QStringLiteral("Work/photo.png"), "not really a picture");
    const QString viewer = desktop.program(QStringLiteral("viewer"));
    desktop.entry(QStringLiteral("viewer"), QStringLiteral("Viewer"), viewer + QStringLiteral(" %f"), QStringLiteral("image/png;"));
    desktop.entry(QStringLiteral("other"), QStringLiteral("Pictures Too"), viewer + QStringLiteral(" %f"),
                  QStringLiteral("image/png;"));
    // The list starts with another default for the type, a comment, a line for a different type
    // and a second section, so a rewrite that lost any of them would show.
    const QByteArray before = "# my own notes\n[Default Applications]\nimage/png=other.desktop\ntext/plain=vim.desktop\n\n"
                              "[Added Associations]\nimage/png=other.desktop;\n";
    desktop.mimeapps(before);
    registerBrowserParts();
    registerAppsParts();
    MainWindow window(AppSettings::shared(), work);
    window.show();
    DirectoryModel *pane = window.state().active();
    ASSERT_TRUE(pane);
    ASSERT_EVENTUALLY(pane->state().isLoaded() && pane->items().size() == 1);

    const QList<MenuLine> lines = FileContextMenu::build(*pane, {picture});
    const MenuLine *other = MenuLines::find(lines, QStringLiteral("openWith.other"));
    ASSERT_TRUE(other);
    other->perform();
    AppChooser *chooser = nullptr;
    // The lambda is called inside the condition, so the windows are looked through again each time
    // it is evaluated.
    ASSERT_EVENTUALLY([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((chooser = qobject_cast<AppChooser *>(w)) && w->isVisible())
                return true;
        return false;
    }());
    auto *always = chooser->findChild<QCheckBox *>(QStringLiteral("appChooserAlways"));
    ASSERT_TRUE(always);
    EXPECT_TRUE(always->isVisible());
    // The type's own name from the type database, in the program's language.
    const QString comment = LocaleWords::typeComment(QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")));
    // Without a description in the database the line shows the bare type name, and the expected
    // text follows the same rule.
    const QString kind = comment.isEmpty() ? QStringLiteral("image/png") : comment;
    EXPECT_EQ(always->text().toStdString(), QStringLiteral("Always use it for this kind of file (%1)").arg(kind).toStdString());
    EXPECT_EQ(always->accessibleName(), always->text());
    EXPECT_FALSE(always->isChecked()) << "never ticked for the user";
    chooser->setSearch(QStringLiteral("Viewer"));
    ASSERT_TRUE(chooser->current());
    ASSERT_EQ(chooser->current()->name, QStringLiteral("Viewer"));
    // The tick does nothing by itself here; the default is written when the app is chosen with the
    // button below.
    always->click();
    chooser->findChild<QPushButton *>(QStringLiteral("appChooserChoose"))->click();

    ASSERT_EVENTUALLY(pane->actions().toast().has_value());
    EXPECT_EQ(pane->actions().toast()->message.toStdString(),
              QStringLiteral("Viewer now opens every file of this kind (%1).").arg(kind).toStdString());
    // The toast is awaited first, as it reports the change; the list is read after that.
    QFile list(home.path(QStringLiteral(".config/mimeapps.list")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // Compares the whole file: the default for image/png is replaced, Viewer goes in front of the
    // other app in the added ones, and the comment, the text/plain line and the blank line stay as
    // they were.
    EXPECT_EQ(list.readAll().toStdString(),
              "# my own notes\n[Default Applications]\nimage/png=viewer.desktop\ntext/plain=vim.desktop\n\n"
              "[Added Associations]\nimage/png=viewer.desktop;other.desktop;\n");
    // The item menu follows at once: the app is the default now.
    const QList<MenuLine> again = FileContextMenu::build(*pane, {picture});
    // Built again from scratch, as the lines made earlier keep the old default.
    const MenuLine *openWith = MenuLines::find(again, QStringLiteral("openWith"));
    ASSERT_TRUE(openWith);
    ASSERT_FALSE(openWith->children.isEmpty());
    EXPECT_EQ(openWith->children.first().title, QStringLiteral("Viewer (default)"));
}
