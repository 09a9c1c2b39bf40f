/*
 * Offers a toolbar button whose menu is built anew each time it opens, from the apps found and the
 * pane current at that moment. fill() asks the pane function for the pane, puts the chosen
 * terminal and editor first, adds the full list when there are more apps than that, and ends with
 * the way to the settings. The direct lines hold a guarded pointer to the pane, because they run
 * after fill() has returned.
 */
#include "browser/openin/views/OpenInToolbarMenu.h"

#include "browser/menus/views/ContextMenuView.h"
#include "browser/model/DirectoryModel.h"
#include "platform/Symbols.h"
#include "settings/ShortcutAction.h"
#include "settings/window/SettingsWindow.h"
#include "browser/openin/OpenInCommands.h"

#include <QMenu>
#include <QPointer>

namespace {

using Role = OpenInCommands::Role;

MenuLine command(const QString &id, const QString &title, std::function<void()> perform)
{
    MenuLine line;
    line.kind = MenuLine::Kind::command;
    line.id = id;
    line.title = title;
    line.perform = std::move(perform);
    return line;
}

}

OpenInToolbarMenu::OpenInToolbarMenu(std::function<DirectoryModel *()> pane, QWidget *parent)
    : QToolButton(parent), m_pane(std::move(pane)), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("openInMenu"));
    setText(tr("Open In"));
    setAccessibleName(tr("Open In"));
    setIcon(Symbols::icon(QStringLiteral("terminal")));
    // The button has no action of its own: a press opens the menu, and aboutToShow fills it just
    // before it appears.
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    m_menu->setObjectName(QStringLiteral("openInToolbarMenu"));
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &OpenInToolbarMenu::fill);
    setToolTip(helpText());
}

// Without an editor a shorter sentence is used, while a missing terminal is covered by the general
// word “Terminal”. Each name is followed by its key, so the arguments have to stay in pairs.
QString OpenInToolbarMenu::helpText()
{
    const auto terminal = OpenInCommands::current(Role::terminal);
    const QString terminalName = terminal ? terminal->app.name : tr("Terminal");
    const QString terminalKeys = ShortcutActions::shortcutText(ShortcutAction::openInTerminal);
    const auto editor = OpenInCommands::current(Role::editor);
    if (!editor)
        return tr("Open this folder in %1 (%2); with a folder selected, that folder").arg(terminalName, terminalKeys);
    return tr("Open this folder in %1 (%2) or %3 (%4); with a folder selected, that folder")
        .arg(terminalName, terminalKeys, editor->app.name, ShortcutActions::shortcutText(ShortcutAction::openInEditor));
}

void OpenInToolbarMenu::fill()
{
    m_menu->clear();
    setToolTip(helpText());
    // With no pane function, or none to give, the app lines are left out and only the settings
    // line can appear.
    DirectoryModel *pane = m_pane ? m_pane() : nullptr;
    QList<MenuLine> lines;
    if (pane) {
        // The pane may be destroyed before a line is chosen; the pointer is then null and the line
        // does nothing.
        QPointer<DirectoryModel> guarded(pane);
        // The selection is read when a line is chosen, not when the menu opened.
        const auto selection = [guarded] { return guarded ? guarded->actions().orderedAsShown(guarded->selection().paths()) : QStringList(); };
        if (const auto terminal = OpenInCommands::current(Role::terminal)) {
            MenuLine line = command(QStringLiteral("openIn.terminal"), OpenInCommands::itemTitle(terminal->app.name),
                                    [guarded, selection] {
                                        if (guarded)
                                            OpenInCommands::openFolderInTerminal(*guarded, selection());
                                    });
            // An app without an icon of its own uses its id as the icon's name.
            line.icon = terminal->icon.isEmpty() ? terminal->app.id : terminal->icon;
            lines << line;
        }
        if (const auto editor = OpenInCommands::current(Role::editor)) {
            MenuLine line = command(QStringLiteral("openIn.editor"), OpenInCommands::itemTitle(editor->app.name),
                                    [guarded, selection] {
                                        if (guarded)
                                            OpenInCommands::openSelection(*guarded, selection());
                                    });
            line.icon = editor->icon.isEmpty() ? editor->app.id : editor->icon;
            lines << line;
        }
        const int found = int(OpenInCommands::installed(Role::terminal).size() + OpenInCommands::installed(Role::editor).size());
        // At this point `lines` holds only the direct lines, at most one per role, so the
        // comparison has to come before any divider. Two terminals and one editor give 2 < 3 and
        // the full list follows; one of each gives 2 < 2, and it would only repeat the lines
        // above.
        if (lines.size() < found)
            lines << MenuLine::divider()
                  << OpenInCommands::choices(*pane, selection(), OpenInCommands::installed(Role::terminal));
    }
    // The line appears only when the settings window has the page it opens.
    if (SettingsWindow::hasPage(SettingsPage::openIn)) {
        lines << MenuLine::divider();
        lines << command(QStringLiteral("openIn.chooseDefaults"), tr("Choose Defaults…"),
                         [] { SettingsWindow::open(SettingsPage::openIn); });
    }
    ContextMenus::fillLines(*m_menu, pane, lines);
}
