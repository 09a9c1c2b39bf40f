// What the workspace page does when the user acts on it: opening, locating, revealing and
// previewing items, their menus, and the workspace-wide actions of the More menu.
#include "workspaces/views/WorkspaceView.h"

#include "app/ContentState.h"
#include "app/window/FileOpening.h"
#include "app/window/WindowParts.h"
#include "bookmarks/views/BookmarkMenu.h"
#include "bookmarks/views/LinkWall.h"
#include "browser/model/DirectoryModel.h"
#include "browser/preview/views/PeekOverlay.h"
#include "browser/sidebar/SidebarDrafts.h"
#include "browser/openin/OpenInCatalogue.h"
#include "browser/lookups/StoreLookups.h"
#include "platform/PathText.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/menus/MenuFeatures.h"
#include "browser/menus/views/ContextMenuView.h"
#include "settings/AppSettings.h"
#include "workspaces/WorkspaceActions.h"
#include "workspaces/WorkspaceTexts.h"
#include "workspaces/Workspaces.h"
#include "settings/views/PlainLabels.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Turns clicks, menu choices and keys on a workspace page into actions on the window's panes, its
// workspace state and the shared workspace actions. An item's state picks the path: a found item
// opens, a missing one goes to a relink dialog, and one that is not connected does neither. Many
// actions ask for the active pane when they run and do nothing without one, while leaving the page
// means clearing the open workspace in the window's panes. The menu fillers copy the item into
// each entry, so the choice still works after the page has refreshed its lists. Peek runs on a
// hidden pane model of its own, kept between previews in the same folder.
QString showInFileManagerTitle()
{
    return WorkspaceView::tr("Open Item Location", "Menu entry that shows an item in the file manager");
}

}

// Takes the keyboard focus along with the selection, so that the next key press, such as Space for
// Peek, reaches this page. The new look waits for the scheduled redraw.
void WorkspaceView::selectFile(const QUuid &file)
{
    m_selectedFile = file;
    setFocus(Qt::OtherFocusReason);
    scheduleRedraw();
}

void WorkspaceView::openFile(const QUrl &url)
{
    // The workspace id goes along only while the workspace still exists; once it is gone, the file
    // opens with no workspace attached.
    FileOpening::open(m_window, PathText::pathOfUrl(url), workspace() ? std::optional<QUuid>(m_id) : std::nullopt, this);
}

void WorkspaceView::openOrLocateFile(const WorkspaceFile &file)
{
    switch (file.state.kind) {
    case WorkspaceItemState::Kind::found:
        openFile(file.url);
        break;
    case WorkspaceItemState::Kind::missing:
        locate(file, false);
        break;
    // Neither opened nor relinked: the recorded path may be right again once its volume is back,
    // so it is left as it is.
    case WorkspaceItemState::Kind::notConnected:
        break;
    }
}

void WorkspaceView::openOrLocateFolder(const WorkspaceFolder &folder)
{
    switch (folder.state.kind) {
    case WorkspaceItemState::Kind::found:
        // The page closes only if there was a pane to show the folder in; otherwise it stays open
        // and the click has no effect.
        if (DirectoryModel *pane = activePane()) {
            pane->navigate(folder.path(), true);
            m_window.panes().setOpenWorkspace(std::nullopt);
        }
        break;
    case WorkspaceItemState::Kind::missing:
        locate(folder, true);
        break;
    case WorkspaceItemState::Kind::notConnected:
        break;
    }
}

// Runs a modal dialog, then hands the choice to WorkspaceActions::locate(), whose result says
// whether the relink was taken up. Cancelling leaves the item untouched and shows no toast.
void WorkspaceView::locate(const WorkspaceItem &item, bool isFolder)
{
    const QString name = WorkspaceTexts::displayName(item.path());
    const QString title = tr("Where is “%1” now?", "The title of the dialog that finds a missing workspace item").arg(name);
    // Start in the old parent folder, or the nearest folder above it that is still there.
    QString start = QFileInfo(item.path()).path();
    // Climbs one level per turn. For /data/old/reports/a.pdf with "old" gone, it tries
    // /data/old/reports, then /data/old, and stops at /data. The root check ends the loop, because
    // the parent of the root is the root itself.
    while (!QFileInfo(start).isDir() && start != QDir::rootPath())
        start = QFileInfo(start).path();
    QFileDialog dialog(this, title, start);
    // A missing folder can be matched only with a folder and a missing file only with an existing
    // file, so the kind of the item is kept.
    dialog.setFileMode(isFolder ? QFileDialog::Directory : QFileDialog::ExistingFile);
    if (isFolder)
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, tr("Choose", "The button of the dialog that finds a missing workspace item"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return;
    // The callback may run after this view and the page it owns are gone, so it holds a guarded
    // pointer and skips the refresh then.
    QPointer<WorkspacePage> page(m_page.get());
    const bool relinked = WorkspaceActions::locate(item, isFolder, m_id, dialog.selectedUrls().first(), [page] {
        if (page)
            page->refresh();
    });
    // The choice went away or is of the other kind meanwhile: say so rather than nothing.
    if (!relinked) {
        if (DirectoryModel *pane = activePane())
            pane->actions().showToast(PaneToast::failure(
                tr("Couldn’t point “%1” there", "Toast: a missing workspace item could not be relinked").arg(name),
                isFolder ? tr("Choose a folder that is still there", "Toast detail of a failed relink")
                         : tr("Choose a file that is still there", "Toast detail of a failed relink")));
    }
}

// Leaves the page for the item's place in the active pane. The Peek overlay's reveal callback and
// the changed-file menu both end here.
void WorkspaceView::reveal(const QUrl &url)
{
    if (DirectoryModel *pane = activePane()) {
        pane->goTo(url.toLocalFile());
        m_window.panes().setOpenWorkspace(std::nullopt);
    }
}

void WorkspaceView::showInFileManager(const QUrl &url)
{
    // This window is the file manager: the item's own folder in the active pane, with it
    // selected and scrolled to, and the page closed.
    if (DirectoryModel *pane = activePane()) {
        FileContextMenu::showInEnclosingFolder(*pane, {url.toLocalFile()});
        m_window.panes().setOpenWorkspace(std::nullopt);
    }
}

// Puts a reference to the file on the clipboard, not its contents, so the file must still exist
// when it is pasted. The clipboard takes ownership of the mime data, which must not be deleted
// here.
void WorkspaceView::copyFile(const QUrl &url)
{
    auto *data = new QMimeData;
    data->setUrls({url});
    QGuiApplication::clipboard()->setMimeData(data);
}

void WorkspaceView::togglePin(const QUrl &url)
{
    if (DirectoryModel *pane = activePane())
        WorkspaceActions::togglePinLater(url, m_id, *pane);
}

void WorkspaceView::openLink(const Bookmark &link)
{
    // The saved links' one opener: the browser, or what a test puts there.
    LinkWall::opener()(link.url);
}

// The saved link's own menu, shown in this workspace: its last entry takes the link out of
// the workspace rather than removing it.
void WorkspaceView::fillLinkMenu(QMenu &menu, const Bookmark &link)
{
    // A missing pane is allowed here: the menu is still built, only without an undo stack.
    DirectoryModel *pane = activePane();
    // The made menu is a child of the given one. addActions() below shares its actions without
    // taking ownership, so they stay valid only because both menus live equally long.
    QMenu *made = BookmarkMenu::make(link, pane ? pane->actions().undoStack() : nullptr, m_id, std::nullopt, &menu);
    menu.addActions(made->actions());
}

// Closes the page even when the other pane has gone since the menu was filled; in that case
// nothing navigates.
void WorkspaceView::openInOtherPane(const WorkspaceFolder &folder, DirectoryModel *other)
{
    m_window.panes().setOpenWorkspace(std::nullopt);
    if (other)
        other->navigate(folder.path(), true);
}

// Only records a request in the window's panes, naming this workspace and the kind wanted. Without
// an installed picker nothing would answer it, so none is made.
void WorkspaceView::openPicker(std::optional<WorkspacePickerRequest::Kind> kind)
{
    if (!pickerInstalled())
        return;
    m_window.panes().setWorkspacePicker(WorkspacePickerRequest{m_id, kind});
}

void WorkspaceView::editWorkspace()
{
    if (DirectoryModel *pane = activePane())
        m_window.setWorkspaceSheet(pane, WorkspaceSheetRequest{QUuid::createUuid(), m_id, {}});
}

void WorkspaceView::archiveWorkspace()
{
    if (DirectoryModel *pane = activePane())
        WorkspaceActions::archiveWorkspace(m_id, *pane);
}

void WorkspaceView::restoreWorkspace()
{
    if (DirectoryModel *pane = activePane())
        WorkspaceActions::restoreWorkspace(m_id, *pane);
}

void WorkspaceView::confirmDelete()
{
    // Read afresh for the name in the question; a workspace that is already gone gets no dialog.
    const auto w = workspace();
    if (!w)
        return;
    QMessageBox box(QMessageBox::Warning,
                    tr("Delete the workspace “%1”?", "The title of the delete confirmation").arg(w->name),
                    tr("Delete the workspace “%1”?", "The title of the delete confirmation").arg(w->name),
                    QMessageBox::Cancel, this);
    box.setInformativeText(tr("Its folders and files stay where they are. You can undo this.",
                              "The message of the delete confirmation"));
    PlainLabels::keep(&box); // the workspace's name is shown as typed
    QPushButton *remove = box.addButton(tr("Delete Workspace", "The destructive button of the delete confirmation"),
                                        QMessageBox::DestructiveRole);
    // Return therefore picks Cancel, and deleting takes a deliberate click on the other button.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    // Compared by pointer, so Cancel, Escape and closing the box all leave the workspace alone.
    if (box.clickedButton() == remove)
        deleteWorkspace();
}

void WorkspaceView::deleteWorkspace()
{
    if (DirectoryModel *pane = activePane())
        WorkspaceActions::deleteWorkspace(m_id, *pane, m_window.panes());
}

void WorkspaceView::removeSample()
{
    if (DirectoryModel *pane = activePane())
        WorkspaceActions::removeSample(m_id, *pane, m_window.panes());
}

// Hands the panes a draft with a suggested colour; no workspace is created in the store at this
// point.
void WorkspaceView::startOwnWorkspace()
{
    m_window.panes().setSidebarDraft(SidebarDrafts::newWorkspace({}, StoreLookups::shared().newWorkspaceColour()));
}

void WorkspaceView::peek(const WorkspacePage::FileEntry &entry)
{
    m_selectedFile = entry.file.id;
    setFocus(Qt::OtherFocusReason);
    // togglePeek() would close a Peek that is already open, so it is called only when none is. It
    // finds the file through m_selectedFile, which is why the selection is set first.
    if (!isPeekOpen())
        togglePeek();
    scheduleRedraw();
}

bool WorkspaceView::isPeekOpen() const
{
    // The hidden model does not exist before the first Peek, so it is checked before its state is
    // read.
    return m_peekModel && m_peekModel->opening().peek().has_value();
}

// Works on the selected file alone. The first Peek in a folder builds a hidden model and an
// overlay, and later ones in that folder reuse both.
bool WorkspaceView::togglePeek()
{
    const WorkspacePage::FileEntry *selected = nullptr;
    // The selection is kept as an id and looked up each time, since a refresh can replace the
    // entries or drop the file.
    for (const WorkspacePage::FileEntry &entry : m_page->files())
        if (m_selectedFile && entry.file.id == *m_selectedFile) {
            selected = &entry;
            break;
        }
    // Covers no selection, an id no longer listed, and a file that is missing or not connected.
    // The false result lets the key event travel on.
    if (!selected || !selected->file.state.isFound())
        return false;
    if (isPeekOpen()) {
        m_peekModel->opening().closePeek();
        return true;
    }
    // Peek shows over the page from a hidden pane of the file's folder, the file picked.
    const QString path = selected->file.path();
    const QString folder = QFileInfo(path).path();
    // After /a/b/1.png, peeking at /a/b/2.png keeps the model and overlay, while /a/c/3.png
    // replaces both, because the model stands for one folder.
    if (!m_peekModel || m_peekModel->currentFolder() != folder) {
        delete m_peekModel;
        delete m_peek;
        m_peekModel = new DirectoryModel(folder, nullptr, QDir::homePath(), this);
        // Show in its folder leaves the page for the file's folder in the window's pane.
        PeekOverlay::Reveal inFolder{[self = QPointer<WorkspaceView>(this)](const QStringList &paths) {
                                         if (self && !paths.isEmpty())
                                             self->reveal(QUrl::fromLocalFile(paths.first()));
                                     },
                                     {}};
        // The overlay asks for the model through a guarded pointer, so it gets null rather than a
        // dangling address once the model is deleted.
        m_peek = new PeekOverlay(this, [model = m_peekModel] { return model.data(); }, inFolder);
        // The overlay sits over the page outside its layout, so it has to be given the page's full
        // area by hand.
        m_peek->setGeometry(rect());
        connect(&m_peekModel->opening(), &PaneOpening::peekChanged, m_peek, &PeekOverlay::refresh);
    }
    m_peekPath = path;
    m_peekModel->selection().setPending(path, true);
    m_peekModel->navigate(folder, false);
    // Toggling a Peek that is already there would close it, so this step runs only when none is
    // open. togglePeek() takes no path, so the file is first made the model's whole selection.
    if (!m_peekModel->opening().peek()) {
        m_peekModel->selection().set(QSet<QString>{path});
        m_peekModel->opening().togglePeek();
    }
    m_peek->refresh();
    return true;
}

// Returns before the items are in; the count reaches `done` later, from the callback. With no
// active pane or no workspace nothing is added and `done` is not called, so callers must not rely
// on hearing back.
void WorkspaceView::dropUrls(const QList<QUrl> &urls, std::function<void(int)> done)
{
    DirectoryModel *pane = activePane();
    if (!pane || !workspace())
        return;
    WorkspaceActions::addItemsLater(urls, m_id, *pane, [done = std::move(done)](const Workspaces::AddCounts &counts) {
        if (done)
            done(counts.added());
    });
}

// ---- Menus

void WorkspaceView::fillFolderMenu(QMenu &menu, const WorkspacePage::Card &card, bool vertical)
{
    // Copied because the entries run later, when the card may have been replaced. The copy also
    // keeps the state seen now, so an entry offered for a found folder still takes the opening
    // path.
    const WorkspaceFolder folder = card.folder;
    switch (folder.state.kind) {
    case WorkspaceItemState::Kind::found: {
        menu.addAction(tr("Open", "Menu entry of a workspace folder"), this, [this, folder] { openOrLocateFolder(folder); });
        if (const auto next = m_window.panes().nextPaneIndex()) {
            // Guarded, as the pane can be closed while the menu is up; openInOtherPane() then
            // receives null.
            QPointer<DirectoryModel> other = m_window.panes().models().value(*next);
            menu.addAction(tr("Open in Other Pane", "Menu entry of a workspace folder"), this,
                           [this, folder, other] { openInOtherPane(folder, other); });
        }
        // The chosen terminal, then the chosen code editor, when one is installed.
        const QList<OpenInCatalogue::Installed> &installed = OpenInCatalogue::Store::shared().installed();
        const AppSettings &settings = m_window.settings();
        for (const auto &[role, preferred] :
             {std::pair{OpenInCatalogue::Role::terminal, settings.openInTerminal()},
              std::pair{OpenInCatalogue::Role::editor, settings.openInEditor()}}) {
            // The preferred application is weighed against the installed ones. No match for a role
            // means no entry for it, so the menu gains between zero and two lines here.
            const auto app = OpenInCatalogue::choose(role, installed, preferred);
            if (!app)
                continue;
            menu.addAction(tr("Open in %1", "Menu entry of a workspace folder; the value is an application").arg(app->app.name),
                           this, [this, folder, app = *app] {
                               // Starting can fail after the menu was filled, for instance if the
                               // application was removed. The error goes to whichever pane is
                               // active at that moment.
                               QString error;
                               if (!OpenInCatalogue::start(OpenInCatalogue::launchFor(app, folder.path(), true), &error))
                                   if (DirectoryModel *pane = activePane())
                                       pane->actions().setAlertMessage(error);
                           });
        }
        menu.addAction(showInFileManagerTitle(), this, [this, folder] { showInFileManager(folder.url); });
        break;
    }
    case WorkspaceItemState::Kind::missing:
        menu.addAction(tr("Locate…", "Menu entry of a missing workspace item"), this, [this, folder] { locate(folder, true); });
        break;
    case WorkspaceItemState::Kind::notConnected:
        break;
    }
    menu.addSeparator();
    int position = 0;
    int count = 0;
    // Tells a folder found at index 0 from one that was not found, since `position` is 0 in both
    // cases.
    bool known = false;
    if (const auto w = workspace()) {
        count = int(w->folders.size());
        for (int i = 0; i < w->folders.size(); ++i)
            if (w->folders.at(i).id == folder.id) {
                position = i;
                known = true;
                break;
            }
    }
    // `vertical` changes only the wording. Up and Left both move the folder by -1 in the stored
    // order, Down and Right by +1.
    QAction *before = menu.addAction(vertical ? tr("Move Up", "Menu entry of a workspace folder in a list")
                                              : tr("Move Left", "Menu entry of a workspace folder card"),
                                     this, [this, folder] { m_store.moveFolder(folder.id, m_id, -1); });
    before->setEnabled(known && position > 0);
    QAction *after = menu.addAction(vertical ? tr("Move Down", "Menu entry of a workspace folder in a list")
                                             : tr("Move Right", "Menu entry of a workspace folder card"),
                                    this, [this, folder] { m_store.moveFolder(folder.id, m_id, +1); });
    // With three folders, index 1 gives 1 < 2 and can move on, while index 2 gives 2 < 2 and
    // cannot. With the workspace gone, `count` is 0 and 0 < -1 is false, so the entry is greyed.
    after->setEnabled(position < count - 1);
    menu.addSeparator();
    menu.addAction(tr("Remove from Workspace", "Menu entry of a workspace item"), this, [this, folder] {
        if (DirectoryModel *pane = activePane())
            WorkspaceActions::removeFolder(folder, m_id, *pane);
    });
}

void WorkspaceView::addPinEntry(QMenu &menu, const QUrl &url)
{
    // Settles the wording only, at the time the menu is filled; the click itself goes through
    // togglePin().
    const bool pinned = m_page->isPinned(url);
    menu.addAction(pinned ? tr("Unpin", "Menu entry of a pinned workspace file")
                          : tr("Pin to Top", "Menu entry that pins a file to the top of its workspace's page"),
                   this, [this, url] { togglePin(url); });
}

void WorkspaceView::addOpenWithMenu(QMenu &menu, const QUrl &url)
{
    // The item menu's own Open With: the same applications, Quendo for a Markdown file.
    DirectoryModel *pane = activePane();
    // The lines are made for a given pane, so without one the submenu is left out.
    if (!pane)
        return;
    if (const std::optional<QList<MenuLine>> lines = MenuFeatures::entryLines(MenuEntry::openWith, *pane, {url.toLocalFile()}))
        ContextMenus::fillLines(menu, pane, *lines);
}

void WorkspaceView::fillFileMenu(QMenu &menu, const WorkspacePage::FileEntry &entry)
{
    // Copied for the same reason as in fillFolderMenu(): the entries outlive the reference passed
    // in.
    const WorkspaceFile file = entry.file;
    switch (file.state.kind) {
    case WorkspaceItemState::Kind::found: {
        menu.addAction(tr("Open", "Menu entry of a workspace file"), this, [this, file] { openOrLocateFile(file); });
        addOpenWithMenu(menu, file.url);
        menu.addAction(tr("Peek", "Menu entry that previews a workspace file"), this,
                       [this, entry] { peek(entry); });
        menu.addSeparator();
        menu.addAction(showInFileManagerTitle(), this, [this, file] { showInFileManager(file.url); });
        menu.addAction(tr("Copy", "Menu entry that copies a workspace file"), this, [this, file] { copyFile(file.url); });
        menu.addSeparator();
        addPinEntry(menu, file.url);
        break;
    }
    case WorkspaceItemState::Kind::missing:
        menu.addAction(tr("Locate…", "Menu entry of a missing workspace item"), this, [this, file] { locate(file, false); });
        break;
    case WorkspaceItemState::Kind::notConnected:
        break;
    }
    // Removing is offered in each state, so a file that is not connected still has this one entry.
    // QMenu by default hides a separator with nothing above it, so that short menu shows no stray
    // line.
    menu.addSeparator();
    menu.addAction(tr("Remove from Workspace", "Menu entry of a workspace item"), this, [this, file] {
        if (DirectoryModel *pane = activePane())
            WorkspaceActions::removeFile(file, m_id, *pane);
    });
}

void WorkspaceView::fillRowMenu(QMenu &menu, const WorkspacePage::Row &row)
{
    const QUrl url = row.url;
    menu.addAction(tr("Show in Its Folder", "Menu entry of a changed file on a workspace page"), this,
                   [this, url] { reveal(url); });
    menu.addAction(tr("Open", "Menu entry of a changed file on a workspace page"), this, [this, url] { openFile(url); });
    // A pin belongs to a workspace, so the entry is left out when this one no longer exists;
    // showing and opening need only the file's address.
    if (workspace()) {
        menu.addSeparator();
        addPinEntry(menu, url);
    }
}

void WorkspaceView::fillMoreMenu(QMenu &menu)
{
    const auto w = workspace();
    // The menu stays empty when the workspace is gone, as each entry would act on its id.
    if (!w)
        return;
    menu.addAction(tr("Edit Workspace…", "More menu of a workspace page"), this, [this] { editWorkspace(); });
    menu.addSeparator();
    // Archiving and restoring exclude each other, so just the one that changes the present state
    // is shown.
    if (w->isArchived())
        menu.addAction(tr("Restore Workspace", "More menu of a workspace page"), this, [this] { restoreWorkspace(); });
    else
        menu.addAction(tr("Archive Workspace", "More menu of a workspace page"), this, [this] { archiveWorkspace(); });
    menu.addAction(tr("Delete Workspace…", "More menu of a workspace page"), this, [this] { confirmDelete(); });
}
