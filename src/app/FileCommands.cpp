#include "app/FileCommands.h"

#include "app/ContentState.h"
#include "browser/panes/StoreLookups.h"
#include "app/WindowCommands.h"
#include "browser/model/DirectoryModel.h"
#include "browser/model/InstalledFeatures.h"
#include "settings/PathQuoting.h"
#include "platform/PlatformWords.h"
#include "platform/UserDirs.h"
#include "platform/Volumes.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QHash>

namespace CommandHandlers {

namespace {
QHash<QString, Handler> &installed()
{
    static QHash<QString, Handler> handlers;
    return handlers;
}
}

void install(const QString &name, Handler handler)
{
    installed().insert(name, std::move(handler));
}

void remove(const QString &name)
{
    installed().remove(name);
}

const Handler *find(const QString &name)
{
    const auto it = installed().constFind(name);
    return it == installed().cend() ? nullptr : &*it;
}

}

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("Menu", text, comment);
}

MenuCommand disabled(const QString &title)
{
    MenuCommand command;
    command.title = title;
    command.isDisabled = true;
    return command;
}

}

DirectoryModel *FileCommands::model() const
{
    return m_context.window ? m_context.window->active() : nullptr;
}

DirectoryModel *FileCommands::itemsModel() const
{
    if (!m_context.window)
        return nullptr;
    using V = DetailRouting::View;
    switch (m_context.window->detailView()) {
    case V::packages: case V::apps: case V::agents: case V::aboutMac: case V::iPhone: case V::home:
        return nullptr;
    default:
        return model();
    }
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
    return !itemsModel() || itemsModel()->selection().isEmpty();
}

bool FileCommands::noFolderSelected() const
{
    DirectoryModel *m = itemsModel();
    if (!m)
        return true;
    const QSet<QString> &selection = m->selection();
    for (const FileItem &row : m->expandedRows(m->shownItems())) {
        if (!selection.contains(row.path()))
            continue;
        if (row.isFolder || row.isLinkToFolder())
            return false;
    }
    return true;
}

bool FileCommands::textFirst(TextAction action) const
{
    if (!m_context.textFocused || !m_context.textFocused())
        return false;
    if (m_context.sendToText)
        m_context.sendToText(action);
    return true;
}

// A command whose operation another feature provides: greyed out until it is installed.
MenuCommand FileCommands::viaHandler(const QString &name, const QString &title, bool onItems) const
{
    const CommandHandlers::Handler *handler = CommandHandlers::find(name);
    DirectoryModel *m = onItems ? itemsModel() : model();
    if (!handler || !m)
        return disabled(title);
    MenuCommand command;
    command.title = title;
    command.isDisabled = handler->isEnabled && !handler->isEnabled(*m);
    QPointer<ContentState> window(m_context.window);
    command.perform = [window, name] {
        const CommandHandlers::Handler *h = CommandHandlers::find(name);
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
    case A::sidebar: case A::preview: case A::insights: case A::hiddenFiles: case A::dualPane:
    case A::swapPanes: case A::openInOtherPane: case A::groupByKind: case A::groupByDateAdded:
    case A::noGrouping: case A::sortByName: case A::sortByDateModified: case A::layoutOne:
    case A::layoutSideBySide: case A::layoutStacked: case A::layoutThree: case A::layoutBigAndTwo:
    case A::layoutFour:
        return viewCommand(action);
    case A::homeScreen: case A::back: case A::forward: case A::enclosingFolder: case A::documents:
    case A::desktop: case A::downloads: case A::home: case A::iCloudDrive: case A::applications:
    case A::bookmarks: case A::smartClean: case A::quickSwitch: case A::goToFolder: case A::typePath:
    case A::quendoHelp:
        return goCommand(action);
    default:
        return fileCommand(action);
    }
}

MenuCommand FileCommands::fileCommand(ShortcutAction action) const
{
    using A = ShortcutAction;
    DirectoryModel *m = itemsModel();
    QPointer<DirectoryModel> pane(m);
    MenuCommand c;
    c.title = ShortcutActions::title(action);
    switch (action) {
    case A::newFolder:
        return viaHandler(QStringLiteral("newFolder"), tr("New Folder"));
    case A::newFolderWithSelection:
        return viaHandler(QStringLiteral("newFolderWithSelection"), tr("New Folder with Selection"));
    case A::newWorkspace: {
        // Makes a workspace rather than acting on the pane's items: also while a page shows.
        c.title = tr("New Workspace…");
        ContentState *window = m_context.window;
        QPointer<DirectoryModel> active(model());
        c.isDisabled = !active || !window || !window->parts().workspaceSheet;
        c.perform = [window, active] {
            if (window && active)
                window->setWorkspaceSheet(active, WorkspaceSheetRequest{QUuid::createUuid(), std::nullopt, {}});
        };
        return c;
    }
    case A::newCollection:
        return viaHandler(QStringLiteral("newCollection"), tr("New Collection…"), false);
    case A::addLink:
        return viaHandler(QStringLiteral("addLink"), tr("Add Link…"), false);
    case A::open:
        c.title = tr("Open");
        c.isDisabled = selectionIsEmpty();
        c.perform = [pane] {
            if (pane)
                pane->openItems(pane->selection());
        };
        return c;
    case A::quickLook:
        // The system's quick look is the program's own Peek here.
        return viaHandler(QStringLiteral("peek"), PlatformWords::adapt(tr("Quick Look")));
    case A::quickActions:
        return viaHandler(QStringLiteral("quickActions"), tr("Quick Actions"));
    case A::openInTerminal: {
        // Until an application for the role is chosen, the item names the role and is greyed out.
        MenuCommand terminal = viaHandler(QStringLiteral("openInTerminal"), tr("Open in %1").arg(tr("Terminal")));
        return terminal;
    }
    case A::openInEditor: {
        MenuCommand editor = viaHandler(QStringLiteral("openInEditor"), tr("Open in %1").arg(tr("Code Editor")));
        editor.isHidden = !CommandHandlers::find(QStringLiteral("openInEditor"));
        return editor;
    }
    case A::duplicate:
        c.title = tr("Duplicate");
        c.isDisabled = selectionIsEmpty();
        c.perform = [pane] {
            if (pane)
                pane->duplicateSelection(pane->selection());
        };
        return c;
    case A::makeAlias:
        return viaHandler(QStringLiteral("makeAlias"), tr("Make Alias"));
    case A::copyToOtherPane:
    case A::moveToOtherPane: {
        const bool copy = action == A::copyToOtherPane;
        Panes *p = panes();
        c.title = copy ? tr("Copy to Other Pane") : tr("Move to Other Pane");
        c.isDisabled = !p || !p->canTransfer() || !p->services().transfer;
        QPointer<Panes> guarded(p);
        c.perform = [guarded, copy] {
            if (guarded)
                guarded->transferToNextPane(copy ? TransferKind::copy : TransferKind::move);
        };
        return c;
    }
    case A::airDrop:
        // There is no AirDrop sharing service on this system.
        c.title = tr("AirDrop…");
        c.isHidden = true;
        c.isDisabled = true;
        return c;
    case A::showInFinder: {
        c.title = PlatformWords::adapt(tr("Show in Finder"));
        c.isDisabled = selectionIsEmpty() || !m_context.revealInFileManager
            || (m_context.canRevealInFileManager && !m_context.canRevealInFileManager());
        auto reveal = m_context.revealInFileManager;
        c.perform = [pane, reveal] {
            if (pane && reveal)
                reveal(pane->selection().values());
        };
        return c;
    }
    case A::copyPath: {
        c.title = tr("Copy Path");
        c.isDisabled = selectionIsEmpty();
        AppSettings *settings = m_context.window ? &m_context.window->settings() : nullptr;
        c.perform = [pane, settings] {
            if (!pane)
                return;
            const PathQuoting quoting = settings ? settings->copyPathQuoting() : PathQuoting::none;
            pane->copyPaths(pane->selection(),
                            [quoting](const QStringList &paths) { return PathQuotings::joined(paths, quoting); });
        };
        return c;
    }
    case A::addToSidebar:
    case A::pinToShelf:
    case A::addToQuickAccess: {
        c.title = action == A::addToSidebar ? tr("Add to Sidebar")
            : action == A::pinToShelf       ? tr("Pin to Drop Shelf")
                                            : tr("Add to Quick Access");
        const SavedFolderList list = action == A::addToSidebar ? SavedFolderList::sidebarFavorites
            : action == A::pinToShelf                          ? SavedFolderList::shelfFolders
                                                               : SavedFolderList::quickAccessFolders;
        c.isDisabled = !m || noFolderSelected() || !m->canAddToSavedFolders(list);
        c.isHidden = action == A::pinToShelf && m_context.window && !m_context.window->settings().shelfEnabled();
        c.perform = [pane, action] {
            if (!pane)
                return;
            if (action == A::addToSidebar)
                pane->addToSidebar(pane->selection());
            else if (action == A::pinToShelf)
                pane->pinToShelf(pane->selection());
            else
                pane->addToQuickAccess(pane->selection());
        };
        return c;
    }
    case A::tidy:
        c.title = tr("Tidy Folder…");
        c.isDisabled = !m || !m->canTidy() || !m->hasLooseFiles();
        c.perform = [pane] {
            if (pane)
                pane->tidyFolder();
        };
        return c;
    case A::eject: {
        c.title = tr("Eject");
        c.isDisabled = true;
        if (!m || !m_context.eject)
            return c;
        const auto volume = Volumes::shared().volumeFor(m->currentFolder());
        if (!volume || !volume->canEject)
            return c;
        c.title = tr("Eject “%1”", "File menu: eject the drive of the shown folder").arg(volume->name);
        c.isDisabled = false;
        const QString mountPoint = volume->mountPoint;
        auto eject = m_context.eject;
        c.perform = [eject, mountPoint] { eject(mountPoint); };
        return c;
    }
    case A::moveToTrash: {
        c.title = tr("Move to Trash");
        c.isDisabled = selectionIsEmpty() && !(m_context.textFocused && m_context.textFocused());
        const FileCommands self = *this;
        c.perform = [self, pane] {
            if (self.textFirst(TextAction::deleteKey))
                return;
            if (pane && !pane->selection().isEmpty())
                pane->moveToTrash(pane->selection());
        };
        return c;
    }
    case A::moveItemHere:
        return viaHandler(QStringLiteral("moveItemHere"), tr("Move Item Here"));
    case A::search: {
        c.title = tr("Search");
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
MenuCommand editItem(const FileCommands &self, const QString &title, FileCommands::TextAction action,
                     const QString &handlerName, const std::function<bool()> &textFocused, DirectoryModel *pane)
{
    const CommandHandlers::Handler *handler = CommandHandlers::find(handlerName);
    MenuCommand c;
    c.title = title;
    const bool text = textFocused && textFocused();
    // The pane's files: greyed out without the feature, without a pane, or when its
    // handler says there is nothing to act on (nothing selected, nothing to paste).
    const bool files = handler && pane && (!handler->isEnabled || handler->isEnabled(*pane));
    c.isDisabled = !text && !files;
    c.perform = [self, action, handlerName] { self.performEdit(action, handlerName); };
    return c;
}
}

void FileCommands::performEdit(TextAction action, const QString &handlerName) const
{
    if (textFirst(action))
        return;
    DirectoryModel *m = itemsModel();
    const CommandHandlers::Handler *handler = CommandHandlers::find(handlerName);
    if (m && handler && handler->perform && (!handler->isEnabled || handler->isEnabled(*m)))
        handler->perform(*m);
}

MenuCommand FileCommands::cut() const
{
    return editItem(*this, tr("Cut"), TextAction::cut, QStringLiteral("cut"), m_context.textFocused, itemsModel());
}

MenuCommand FileCommands::copy() const
{
    return editItem(*this, tr("Copy"), TextAction::copy, QStringLiteral("copy"), m_context.textFocused, itemsModel());
}

MenuCommand FileCommands::paste() const
{
    // A Bookmarks page takes Paste for a copied link, never for files.
    const std::optional<PanesPage> page = panes() ? panes()->page() : std::nullopt;
    const bool text = m_context.textFocused && m_context.textFocused();
    if (!text && model() && page && page->kind == PanesPage::Kind::bookmarks && CommandHandlers::find(QStringLiteral("pasteLink"))) {
        MenuCommand c;
        c.title = tr("Paste");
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
    if (!text && model() && panes() && panes()->openWorkspace() && workspace)
        return editItem(*this, tr("Paste"), TextAction::paste, QStringLiteral("pasteIntoWorkspace"), m_context.textFocused,
                        model());
    return editItem(*this, tr("Paste"), TextAction::paste, QStringLiteral("paste"), m_context.textFocused, itemsModel());
}

MenuCommand FileCommands::selectAll() const
{
    MenuCommand c;
    c.title = tr("Select All");
    const FileCommands self = *this;
    c.perform = [self] {
        if (self.textFirst(TextAction::selectAll))
            return;
        if (DirectoryModel *m = self.itemsModel())
            m->selectAll();
    };
    return c;
}

MenuCommand FileCommands::rename() const
{
    DirectoryModel *m = itemsModel();
    const int count = m ? int(m->selection().size()) : 0;
    MenuCommand c;
    c.title = MenuLayout::renameTitle(count);
    QPointer<DirectoryModel> pane(m);
    if (count >= 2) {
        // Several items open the batch rename, which its own feature provides.
        const CommandHandlers::Handler *batch = CommandHandlers::find(QStringLiteral("batchRename"));
        c.isDisabled = !batch;
        c.perform = [pane] {
            const CommandHandlers::Handler *h = CommandHandlers::find(QStringLiteral("batchRename"));
            if (pane && h && h->perform)
                h->perform(*pane);
        };
        return c;
    }
    const std::optional<FileItem> item = m ? m->selectedItem() : std::nullopt;
    c.isDisabled = !item || item->category == FileCategory::downloading || UserDirs::isKeptInPlace(item->path());
    c.perform = [pane] {
        if (pane)
            pane->startRename();
    };
    return c;
}
