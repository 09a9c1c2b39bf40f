#pragma once

#include "app/MenuLayout.h"
#include "settings/IconSize.h"
#include "settings/ShortcutAction.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ContentState;
class DirectoryModel;
class Panes;
class WindowCommands;

// One menu item as built at the moment the menu shows: its title, whether it is greyed
// out, left out or checked, and what choosing it does (reading the window again when it
// runs).
struct MenuCommand {
    QString title;
    bool isDisabled = false;
    bool isHidden = false;
    std::optional<bool> checked; // a choice or switch
    QString whyDisabled;         // said on a greyed item
    std::function<void()> perform = [] {};
};

// Handlers of commands whose operations belong to features built elsewhere (the file
// clipboard, new folders, quick actions …). A feature installs its handler under the
// command's stable name; without one the command is greyed out rather than faked.
namespace CommandHandlers {
struct Handler {
    std::function<bool(DirectoryModel &)> isEnabled;
    std::function<void(DirectoryModel &)> perform;
};
void install(const QString &name, Handler handler);
// The command's title when the feature names it ("Open in Konsole"); empty: the menu's own.
void installTitle(const QString &name, std::function<QString()> title);
QString title(const QString &name);
void remove(const QString &name);
const Handler *find(const QString &name);
// Every name looked up so far, installed or not: what the menus, bars and keys ask for.
QSet<QString> askedNames();
}

// The menu bar's commands for one browser window: title, enablement, visibility and action
// of every item of the menu layouts, each computed from the window's state when the menu
// is built. Without a window (no key browser window) the items that need one are greyed
// out. Main thread only.
class FileCommands {
public:
    enum class TextAction { cut, copy, paste, selectAll, deleteKey };

    // What the commands need of the window's widgets.
    struct Context {
        ContentState *window = nullptr;
        // A text field is being edited, and sending it a standard edit action.
        std::function<bool()> textFocused;
        std::function<void(TextAction)> sendToText;
        // Asks for a layout's name (none: cancelled).
        std::function<std::optional<QString>()> askLayoutName;
        std::function<void(const QUrl &)> openUrl;
        // Opens a file by the window's one rule for files (FileOpening): asking first for one
        // that would run code.
        std::function<void(const QString &path)> openFile;
        std::function<void()> customizeToolbar;
        // Whether the window shows its toolbar (the retro look shows its own top instead).
        std::function<bool()> showsToolbar;
        // Whether a mail program takes mailto links (unset: assumed).
        std::function<bool()> hasMailClient;
        // Ejects a drive by its mount point.
        std::function<void(const QString &mountPoint)> eject;
    };

    explicit FileCommands(Context context) : m_context(std::move(context)) {}

    MenuCommand command(ShortcutAction action) const;
    // The fixed entries.
    MenuCommand cut() const;
    MenuCommand copy() const;
    MenuCommand paste() const;
    MenuCommand selectAll() const;
    MenuCommand rename() const;
    // Submenu headers ("Icon Size", "Group By", "Sort By", "Layout", "Add to Workspace").
    MenuCommand submenu(MenuLayout::Item::Kind kind) const;
    // Submenu contents.
    QList<MenuCommand> iconSizeChoices() const;
    MenuCommand filesFirst() const;
    QList<MenuCommand> savedLayouts() const;
    MenuCommand saveCurrentLayout() const;
    QList<MenuCommand> addToWorkspaceItems() const;
    MenuCommand customizeToolbar() const;
    // The Go menu's optional sections: a heading and its items.
    struct Section {
        QString heading;
        QList<std::pair<MenuCommand, QKeySequence>> items;
    };
    std::optional<Section> pinnedSection() const;
    std::optional<Section> workspacesSection() const;
    // Application and Help menu entries.
    MenuCommand about() const;
    MenuCommand whatsNew() const;
    QList<MenuCommand> feedback() const;

    // The folders of the Go menu's places.
    static QString documentsFolder();
    static QString desktopFolder();
    static QString homeFolder();

    // Cut, Copy and Paste: the text being edited first, else the pane's files (or, for a
    // page's own handler, the page's items).
    void performEdit(TextAction action, const QString &handlerName, bool pageHandler = false) const;

    // Whether the features' handlers are asked if their commands can run now (Paste reads
    // the clipboard, a round trip to its owner). Not asked, those commands are enabled:
    // for titles and visibility where nobody sees the enablement.
    void setAsksHandlers(bool ask) { m_askHandlers = ask; }
    bool asksHandlers() const { return m_askHandlers; }

    // Shared enablement rules.
    bool selectionIsEmpty() const;
    bool noFolderSelected() const;

private:
    // The pane a command acts on when it runs: the one it was built for, and only while
    // the window still acts on it (a page shown since makes it none).
    struct Target {
        QPointer<ContentState> window;
        QPointer<DirectoryModel> pane;
        DirectoryModel *operator()() const;
    };
    // The pane whose items the commands act on: none while a page covers the panes.
    DirectoryModel *model() const;
    Target target() const;
    // The window's active pane, for the commands that only need a pane to reach their
    // window (sheets, pages' own handlers) and never act on its items.
    DirectoryModel *anchor() const;
    Panes *panes() const;
    WindowCommands *windowCommands() const;
    bool textFirst(TextAction action) const;
    MenuCommand viaHandler(const QString &name, const QString &title) const;
    MenuCommand viaWindowHandler(const QString &name, const QString &title) const;
    MenuCommand fileCommand(ShortcutAction action) const;
    MenuCommand viewCommand(ShortcutAction action) const;
    MenuCommand goCommand(ShortcutAction action) const;
    void goTo(const QString &folder) const;
    void stepIconSize(int by) const;

    Context m_context;
    bool m_askHandlers = true;
};
