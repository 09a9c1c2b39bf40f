/*
 * Turns menu actions into MenuCommand values: enablement is worked out from the window's state
 * while the item is built, and the action looks at that state again when it runs. Operations owned
 * by other features are reached by name through a process-wide table of handlers, consulted once
 * for building and again for running. Commands on a pane's items hold a guarded target that yields
 * nothing once the window acts on another pane, while window-wide commands go through the active
 * pane. The edit commands give a focused text field precedence over files.
 */
#include "app/FileCommands.h"

#include "app/ContentState.h"
#include "browser/lookups/StoreLookups.h"
#include "app/WindowCommands.h"
#include "browser/model/FileTrashActions.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/InstalledFeatures.h"
#include "settings/PathQuoting.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QHash>

namespace CommandHandlers {

namespace {
// A function-local static is created on first use, so a feature may install its handler during
// static initialisation, whatever the order. The table is shared by all windows and has no lock.
QHash<QString, Handler> &installed()
{
    static QHash<QString, Handler> handlers;
    return handlers;
}
QSet<QString> &asked()
{
    static QSet<QString> names;
    return names;
}
}

void install(const QString &name, Handler handler)
{
    // A second install under the same name replaces the first handler. Inserting can also move the
    // table's entries, so a pointer obtained from find() must not be kept across an install.
    installed().insert(name, std::move(handler));
}

QHash<QString, std::function<QString()>> &titles()
{
    static QHash<QString, std::function<QString()>> given;
    return given;
}

void remove(const QString &name)
{
    // The title goes with the handler; otherwise title() would keep naming a feature that is gone.
    installed().remove(name);
    titles().remove(name);
}

void installTitle(const QString &name, std::function<QString()> title)
{
    titles().insert(name, std::move(title));
}

QString title(const QString &name)
{
    const auto it = titles().constFind(name);
    // Calling an empty std::function throws, hence the !*it test. The function runs on each call,
    // so a title can change between two openings of the menu. Callers test the result with
    // isEmpty() and fall back to their own wording.
    return it == titles().cend() || !*it ? QString() : (*it)();
}

const Handler *find(const QString &name)
{
    // Recorded before the lookup, so that names without a handler are kept too.
    asked().insert(name);
    const auto it = installed().constFind(name);
    // Points into the table itself and holds only until the table changes. That is why the perform
    // lambdas capture the name and look it up again rather than capturing this pointer.
    return it == installed().cend() ? nullptr : &*it;
}

QSet<QString> askedNames()
{
    return asked();
}

}

namespace {

QString fileCommandsTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("Menu", text, comment);
}

MenuCommand disabled(const QString &title)
{
    // perform keeps its default empty function, so running a disabled command does nothing and
    // needs no null check.
    MenuCommand command;
    command.title = title;
    command.isDisabled = true;
    return command;
}

}

DirectoryModel *FileCommands::model() const
{
    return m_context.window ? m_context.window->commandPane() : nullptr;
}

DirectoryModel *FileCommands::Target::operator()() const
{
    // The QPointers turn null when the window or pane is destroyed, and the comparison catches a
    // change of pane. For example, a menu built for pane A whose window now acts on pane B gets
    // null here, so the command does nothing rather than touching B's selection.
    return window && pane && window->commandPane() == pane ? pane.data() : nullptr;
}

FileCommands::Target FileCommands::target() const
{
    return {m_context.window, model()};
}

DirectoryModel *FileCommands::anchor() const
{
    return m_context.window ? m_context.window->active() : nullptr;
}

Panes *FileCommands::panes() const
{
    return m_context.window ? &m_context.window->panes() : nullptr;
}

WindowCommands *FileCommands::windowCommands() const
{
    return m_context.window ? &m_context.window->commands() : nullptr;
}

bool FileCommands::selectionIsEmpty() const
{
    // No pane counts as an empty selection. Callers rely on this: once the result is false,
    // model() is not null and may be dereferenced.
    return !model() || model()->selection().isEmpty();
}

bool FileCommands::noFolderSelected() const
{
    DirectoryModel *m = model();
    if (!m)
        return true;
    // The picked items are looked up by path (the selection holds only shown items): the
    // menu's opening costs the selection, not the folder.
    for (const QString &path : m->selection().paths()) {
        // A selected path that the pane no longer lists gives null and is skipped. One folder, or
        // link to a folder, is enough: two files and a folder selected together return false.
        const FileItem *item = m->findItem(path);
        if (item && (item->isFolder || item->isLinkToFolder()))
            return false;
    }
    return true;
}

bool FileCommands::textFirst(TextAction action) const
{
    // An unset textFocused means that no text is being edited.
    if (!m_context.textFocused || !m_context.textFocused())
        return false;
    if (m_context.sendToText)
        m_context.sendToText(action);
    // True even when sendToText is unset: with a text field focused, the action must not fall
    // through to the files.
    return true;
}

// A command whose operation another feature provides: greyed out until it is installed,
// and while a page covers the pane whose items it would act on.
MenuCommand FileCommands::viaHandler(const QString &name, const QString &title) const
{
    const CommandHandlers::Handler *handler = CommandHandlers::find(name);
    DirectoryModel *m = model();
    if (!handler || !m)
        return disabled(title);
    MenuCommand command;
    command.title = title;
    // A handler without isEnabled counts as enabled. With asking switched off the item is enabled
    // as well, which is harmless because perform puts the question regardless.
    command.isDisabled = m_askHandlers && handler->isEnabled && !handler->isEnabled(*m);
    // Between building and choosing, the feature may have been removed, the pane changed or the
    // selection emptied, so the handler, the pane and its enablement are all fetched afresh.
    command.perform = [pane = target(), name] {
        const CommandHandlers::Handler *h = CommandHandlers::find(name);
        if (DirectoryModel *p = pane(); h && h->perform && p && (!h->isEnabled || h->isEnabled(*p)))
            h->perform(*p);
    };
    return command;
}

// A command of the window as a whole (a sheet, a page), which needs a pane only to find
// its window.
MenuCommand FileCommands::viaWindowHandler(const QString &name, const QString &title) const
{
    const CommandHandlers::Handler *handler = CommandHandlers::find(name);
    // anchor() instead of model() keeps these commands available while a page covers the panes.
    DirectoryModel *m = anchor();
    if (!handler || !m)
        return disabled(title);
    MenuCommand command;
    command.title = title;
    command.isDisabled = m_askHandlers && handler->isEnabled && !handler->isEnabled(*m);
    QPointer<ContentState> window(m_context.window);
    command.perform = [window, name] {
        const CommandHandlers::Handler *h = CommandHandlers::find(name);
        // Takes the pane that is active when the command runs, which may differ from the one used
        // to build the item. That suits a command that needs a pane only to reach its window.
        DirectoryModel *pane = window ? window->active() : nullptr;
        if (h && h->perform && pane)
            h->perform(*pane);
    };
    return command;
}

MenuCommand FileCommands::command(ShortcutAction action) const
{
    using A = ShortcutAction;
    switch (action) {
    case A::asList: case A::asIcons: case A::asColumns: case A::iconsBigger: case A::iconsSmaller:
    case A::sidebar: case A::preview: case A::insights: case A::hiddenFiles: case A::reload: case A::dualPane:
    case A::swapPanes: case A::openInOtherPane: case A::groupByKind: case A::groupByDateAdded:
    case A::noGrouping: case A::sortByName: case A::sortByDateModified: case A::layoutOne:
    case A::layoutSideBySide: case A::layoutStacked: case A::layoutThree: case A::layoutBigAndTwo:
    case A::layoutFour:
        return viewCommand(action);
    case A::homeScreen: case A::back: case A::forward: case A::enclosingFolder: case A::documents:
    case A::desktop: case A::downloads: case A::home: case A::iCloudDrive: case A::applications:
    case A::installed: case A::agents: case A::iPhone:
    case A::bookmarks: case A::smartClean: case A::quickSwitch: case A::goToFolder: case A::typePath:
    case A::quendoHelp:
        return goCommand(action);
    // An action named in neither list above lands in fileCommand(), and if that has no case for it
    // either, it comes back greyed out under its ShortcutActions title.
    default:
        return fileCommand(action);
    }
}

MenuCommand FileCommands::fileCommand(ShortcutAction action) const
{
    using A = ShortcutAction;
    DirectoryModel *m = model();
    // m serves the checks made now; the lambdas below capture pane instead, because a raw pointer
    // could dangle by the time the item is chosen.
    const Target pane = target();
    MenuCommand c;
    c.title = ShortcutActions::title(action);
    switch (action) {
    case A::newFolder:
        return viaHandler(QStringLiteral("newFolder"), fileCommandsTr("New Folder"));
    case A::newFolderWithSelection:
        return viaHandler(QStringLiteral("newFolderWithSelection"), fileCommandsTr("New Folder with Selection"));
    case A::newWorkspace: {
        // A new, empty workspace: nothing of the pane's is taken, so any page may ask.
        c.title = fileCommandsTr("New Workspace…");
        QPointer<ContentState> window(m_context.window);
        c.isDisabled = !anchor() || !window || !window->parts().workspaceSheet;
        c.perform = [window] {
            // The id is created when the command runs, not when the menu is built, so choosing the
            // same item twice asks for two different workspaces.
            if (window && window->active())
                window->setWorkspaceSheet(window->active(), WorkspaceSheetRequest{QUuid::createUuid(), std::nullopt, {}});
        };
        return c;
    }
    case A::newCollection:
        return viaWindowHandler(QStringLiteral("newCollection"), fileCommandsTr("New Collection…"));
    case A::addLink:
        return viaWindowHandler(QStringLiteral("addLink"), fileCommandsTr("Add Link…"));
    case A::open:
        c.title = fileCommandsTr("Open");
        c.isDisabled = selectionIsEmpty();
        c.perform = [pane] {
            // The selection is read at this point, not captured, so what opens is what is selected
            // when the item is chosen. The test for empty is repeated for the same reason.
            if (DirectoryModel *p = pane(); p && !p->selection().isEmpty())
                p->opening().openItems(p->selection().paths());
        };
        return c;
    case A::peek:
        // The one-item preview is the program's own Peek.
        return viaHandler(QStringLiteral("peek"), fileCommandsTr("Peek"));
    case A::quickActions:
        return viaHandler(QStringLiteral("quickActions"), fileCommandsTr("Quick Actions"));
    case A::openInTerminal: {
        // Until an application for the role is found, the item names the role and is greyed out.
        const QString title = CommandHandlers::title(QStringLiteral("openInTerminal"));
        return viaHandler(QStringLiteral("openInTerminal"), title.isEmpty() ? fileCommandsTr("Open in %1").arg(fileCommandsTr("Terminal")) : title);
    }
    case A::openInEditor: {
        // Left out while no code editor is found.
        const bool named = CommandHandlers::find(QStringLiteral("openInEditor"));
        const QString title = CommandHandlers::title(QStringLiteral("openInEditor"));
        MenuCommand editor = viaHandler(QStringLiteral("openInEditor"), title.isEmpty() ? fileCommandsTr("Open in %1").arg(fileCommandsTr("Code Editor")) : title);
        // Both conditions matter, since a handler can be installed while its title function
        // returns nothing.
        editor.isHidden = !named || title.isEmpty();
        return editor;
    }
    case A::duplicate:
        c.title = fileCommandsTr("Duplicate");
        c.isDisabled = selectionIsEmpty() || (m && FileTrashActions::showsTrash(*m));
        c.perform = [pane] {
            if (DirectoryModel *p = pane(); p && !p->selection().isEmpty())
                p->actions().duplicateSelection(p->selection().paths());
        };
        return c;
    case A::makeAlias:
        return viaHandler(QStringLiteral("makeAlias"), fileCommandsTr("Make Link"));
    case A::copyToOtherPane:
    case A::moveToOtherPane: {
        const bool copy = action == A::copyToOtherPane;
        Panes *p = panes();
        c.title = copy ? fileCommandsTr("Copy to Other Pane") : fileCommandsTr("Move to Other Pane");
        // The active pane's selection goes: only while the panes show.
        c.isDisabled = !m || !p || !p->canTransfer() || !p->services().transfer;
        QPointer<Panes> guarded(p);
        c.perform = [guarded, pane, copy] {
            // pane() is called here purely as a check. transferToNextPane() is given no pane, so
            // without the check a transfer could start after the window had moved on to a
            // different one.
            if (guarded && pane())
                guarded->transferToNextPane(copy ? TransferKind::copy : TransferKind::move);
        };
        return c;
    }
    case A::airDrop:
        // There is no AirDrop sharing service on this system.
        c.title = fileCommandsTr("AirDrop…");
        c.isHidden = true;
        c.isDisabled = true;
        return c;
    case A::showInFileManager: {
        // The items' own folder in this pane; greyed out where the pane shows them there.
        c.title = fileCommandsTr("Open Item Location");
        // selectionIsEmpty() has to come first: it is true without a pane, which keeps *m from
        // dereferencing null.
        c.isDisabled = selectionIsEmpty() || FileContextMenu::showsInOwnFolder(*m, m->selection().paths());
        c.perform = [pane] {
            if (DirectoryModel *p = pane(); p && !p->selection().isEmpty())
                FileContextMenu::showInEnclosingFolder(*p, p->actions().orderedAsShown(p->selection().paths()));
        };
        return c;
    }
    case A::copyPath: {
        c.title = fileCommandsTr("Copy Path");
        c.isDisabled = selectionIsEmpty();
        AppSettings *settings = m_context.window ? &m_context.window->settings() : nullptr;
        // The raw settings pointer was reached through the window, so it is used only after pane()
        // has returned a pane, which proves that the window still exists. The quoting style is
        // read at run time and therefore follows a setting changed since the menu was built.
        c.perform = [pane, settings] {
            DirectoryModel *p = pane();
            if (!p || p->selection().isEmpty())
                return;
            const PathQuoting quoting = settings ? settings->copyPathQuoting() : PathQuoting::none;
            p->actions().copyPaths(p->selection().paths(),
                            [quoting](const QStringList &paths) { return PathQuotings::joined(paths, quoting); });
        };
        return c;
    }
    case A::addToSidebar:
    case A::pinToShelf:
    case A::addToQuickAccess: {
        c.title = action == A::addToSidebar ? fileCommandsTr("Add to Sidebar")
            : action == A::pinToShelf       ? fileCommandsTr("Pin to Drop Shelf")
                                            : fileCommandsTr("Add to Quick Access");
        // This list feeds only the enablement check; perform picks its call from the action again.
        // The two chains must stay in step, or the item would be enabled for one list and add to
        // another.
        const SavedFolderList list = action == A::addToSidebar ? SavedFolderList::sidebarFavorites
            : action == A::pinToShelf                          ? SavedFolderList::shelfFolders
                                                               : SavedFolderList::quickAccessFolders;
        // The check for a null m must stay ahead of m->actions(). A selection of files alone
        // leaves the item greyed out, because these lists take folders.
        c.isDisabled = !m || noFolderSelected() || !m->actions().canAddToSavedFolders(list);
        c.isHidden = action == A::pinToShelf && m_context.window && !m_context.window->settings().shelfEnabled();
        c.perform = [pane, action] {
            DirectoryModel *p = pane();
            if (!p)
                return;
            if (action == A::addToSidebar)
                p->actions().addToSidebar(p->selection().paths());
            else if (action == A::pinToShelf)
                p->actions().pinToShelf(p->selection().paths());
            else
                p->actions().addToQuickAccess(p->selection().paths());
        };
        return c;
    }
    case A::tidy:
        c.title = fileCommandsTr("Tidy Folder…");
        c.isDisabled = !m || !m->actions().canTidy() || !m->actions().hasLooseFiles();
        c.perform = [pane] {
            if (DirectoryModel *p = pane())
                p->actions().tidyFolder();
        };
        return c;
    case A::eject: {
        c.title = fileCommandsTr("Eject");
        // Disabled from the start, so that each early return below leaves a greyed "Eject" without
        // a drive name.
        c.isDisabled = true;
        if (!m || !m_context.eject)
            return c;
        // The drive is found from the folder the pane shows, not from the selected items.
        const auto volume = Volumes::shared().volumeFor(m->currentFolder());
        if (!volume || !volume->canEject)
            return c;
        c.title = fileCommandsTr("Eject “%1”", "File menu: eject the drive of the shown folder").arg(volume->name);
        c.isDisabled = false;
        // Mount point and callback are copied, so the action depends on neither pane nor window.
        // It ejects the drive named in the title even if the pane has since gone to another
        // folder.
        const QString mountPoint = volume->mountPoint;
        auto eject = m_context.eject;
        c.perform = [eject, mountPoint] { eject(mountPoint); };
        return c;
    }
    case A::moveToTrash: {
        c.title = fileCommandsTr("Move to Trash");
        // A focused text field enables the item with no file selected, since the command then acts
        // as the delete key for the text.
        c.isDisabled = selectionIsEmpty() && !(m_context.textFocused && m_context.textFocused());
        // Captured by value: the menu item can outlive the FileCommands object that built it, and
        // a captured this would then dangle.
        const FileCommands self = *this;
        c.perform = [self, pane] {
            // Must run before the files are considered. Otherwise deleting in a rename or search
            // field would send the pane's selected items to the Trash.
            if (self.textFirst(TextAction::deleteKey))
                return;
            if (DirectoryModel *p = pane(); p && !p->selection().isEmpty())
                p->actions().moveToTrash(p->selection().paths());
        };
        return c;
    }
    case A::moveItemHere:
        return viaHandler(QStringLiteral("moveItemHere"), fileCommandsTr("Move Item Here"));
    case A::search: {
        c.title = fileCommandsTr("Search");
        WindowCommands *commands = windowCommands();
        c.isDisabled = !commands;
        QPointer<WindowCommands> guarded(commands);
        c.perform = [guarded] {
            if (guarded)
                guarded->search();
        };
        return c;
    }
    default:
        return disabled(c.title);
    }
}

// ---- Fixed Edit items: text first, then the pane's files

namespace {
// Builds one item that serves both text and files; which of them it acts on is decided in
// performEdit() when it runs. The pane passed in must match pageHandler: anchor() when it is true
// and model() when it is false, because performEdit() resolves the pane again by that flag.
MenuCommand editItem(const FileCommands &self, const QString &title, FileCommands::TextAction action,
                     const QString &handlerName, const std::function<bool()> &textFocused, DirectoryModel *pane,
                     bool pageHandler = false)
{
    const bool ask = self.asksHandlers();
    const CommandHandlers::Handler *handler = CommandHandlers::find(handlerName);
    MenuCommand c;
    c.title = title;
    const bool text = textFocused && textFocused();
    // The pane's files: greyed out without the feature, without a pane, or when its
    // handler says there is nothing to act on (nothing selected, nothing to paste).
    const bool files = handler && pane && (!ask || !handler->isEnabled || handler->isEnabled(*pane));
    // Either side is enough: with a text field focused, Copy is enabled although no file is
    // selected and no handler is installed.
    c.isDisabled = !text && !files;
    c.perform = [self, action, handlerName, pageHandler] { self.performEdit(action, handlerName, pageHandler); };
    return c;
}
}

void FileCommands::performEdit(TextAction action, const QString &handlerName, bool pageHandler) const
{
    // Focus is tested now rather than at build time, so a field that gained focus after the menu
    // was built gets the action.
    if (textFirst(action))
        return;
    DirectoryModel *m = pageHandler ? anchor() : model();
    const CommandHandlers::Handler *handler = CommandHandlers::find(handlerName);
    // isEnabled is asked here whatever asksHandlers() says, so an item that was enabled without
    // asking still cannot run with nothing to act on.
    if (m && handler && handler->perform && (!handler->isEnabled || handler->isEnabled(*m)))
        handler->perform(*m);
}

MenuCommand FileCommands::cut() const
{
    return editItem(*this, fileCommandsTr("Cut"), TextAction::cut, QStringLiteral("cut"), m_context.textFocused, model());
}

MenuCommand FileCommands::copy() const
{
    return editItem(*this, fileCommandsTr("Copy"), TextAction::copy, QStringLiteral("copy"), m_context.textFocused, model());
}

MenuCommand FileCommands::paste() const
{
    // A Bookmarks page takes Paste for a copied link, never for files.
    const std::optional<PanesPage> page = panes() ? panes()->page() : std::nullopt;
    const bool text = m_context.textFocused && m_context.textFocused();
    // The order decides who gets Paste: a focused text field, then a Bookmarks page, then an open
    // workspace, then the pane's files. Here model() would give nothing because a page covers the
    // panes, hence anchor(). The item is enabled without asking the handler.
    if (!text && anchor() && page && page->kind == PanesPage::Kind::bookmarks && CommandHandlers::find(QStringLiteral("pasteLink"))) {
        MenuCommand c;
        c.title = fileCommandsTr("Paste");
        QPointer<ContentState> window(m_context.window);
        c.perform = [window] {
            const CommandHandlers::Handler *h = CommandHandlers::find(QStringLiteral("pasteLink"));
            if (window && window->active() && h && h->perform)
                h->perform(*window->active());
        };
        return c;
    }
    // A workspace page takes Paste for its own: files join it as references, a link is saved.
    const CommandHandlers::Handler *workspace = CommandHandlers::find(QStringLiteral("pasteIntoWorkspace"));
    // anchor() and true belong together: the first decides enablement now, the second makes
    // performEdit() use the active pane again later.
    if (!text && anchor() && panes() && panes()->openWorkspace() && workspace)
        return editItem(*this, fileCommandsTr("Paste"), TextAction::paste, QStringLiteral("pasteIntoWorkspace"), m_context.textFocused,
                        anchor(), true);
    return editItem(*this, fileCommandsTr("Paste"), TextAction::paste, QStringLiteral("paste"), m_context.textFocused, model());
}

MenuCommand FileCommands::selectAll() const
{
    MenuCommand c;
    c.title = fileCommandsTr("Select All");
    // A page keeps its own items: the hidden pane's are never picked from it.
    c.isDisabled = !model() && !(m_context.textFocused && m_context.textFocused());
    const FileCommands self = *this;
    c.perform = [self] {
        if (self.textFirst(TextAction::selectAll))
            return;
        // Reads the window's current pane instead of a captured target, so it selects in whichever
        // pane the window acts on when the command runs.
        if (DirectoryModel *m = self.model())
            m->selectAll();
    };
    return c;
}

MenuCommand FileCommands::rename() const
{
    DirectoryModel *m = model();
    // Without a pane the count is 0, which leads to the single-item path below and ends there as a
    // greyed item.
    const int count = m ? int(m->selection().size()) : 0;
    MenuCommand c;
    c.title = MenuLayout::renameTitle(count);
    const Target pane = target();
    if (count >= 2) {
        // Several items open the batch rename, which its own feature provides.
        const CommandHandlers::Handler *batch = CommandHandlers::find(QStringLiteral("batchRename"));
        c.isDisabled = !batch;
        c.perform = [pane] {
            const CommandHandlers::Handler *h = CommandHandlers::find(QStringLiteral("batchRename"));
            // The size is tested again because the selection may have shrunk since: three items at
            // build time and one now means that no batch rename starts.
            if (DirectoryModel *p = pane(); p && h && h->perform && p->selection().size() >= 2)
                h->perform(*p);
        };
        return c;
    }
    const std::optional<FileItem> item = m ? m->selectedItem() : std::nullopt;
    // !item comes first so that *item is read only when exactly that value exists; a refusal for
    // the item greys the command out as well.
    c.isDisabled = !item || PaneFileActions::renameRefusal(*item);
    c.perform = [pane] {
        if (DirectoryModel *p = pane(); p && p->selectedItem())
            p->actions().startRename();
    };
    return c;
}
