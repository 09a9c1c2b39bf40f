/*
 * Turns a picked quick-switcher row into one action on the window. A link goes out through a hook
 * and leaves the panes as they are; every other pick first leaves Smart Clean and the shown page,
 * then is carried out by its kind, mostly on the active pane. Opening a file reads its record on a
 * worker and returns to the main thread. A reveal goes through revealFoundItem(), which peeks at
 * the file now or marks it to be peeked at once its folder is listed.
 */
#include "browser/search/SwitchRouting.h"

#include "browser/model/DirectoryModel.h"
#include "browser/panes/Panes.h"
#include "browser/panes/SavedLayouts.h"
#include "browser/search/PaneFind.h"
#include "platform/WorkerPools.h"
#include "platform/WebLink.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent>

namespace SwitchRouting {

namespace {

// Opens a file the way a double-click does, its record read off the main thread.
void openFile(DirectoryModel *pane, const QString &path)
{
    // The pane may close while the worker reads; the pointer is then null when the queued call
    // tests it back on the main thread.
    const QPointer<DirectoryModel> target(pane);
    WorkerPools::start(WorkerPools::Pool::FileOpening, path, [target, path] {
        const FileItem item = FileItem::fromPath(path);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [target, item] {
            if (target)
                target->opening().open(item);
        }, Qt::QueuedConnection);
    });
}

} // namespace

void open(Panes &panes, const QuickSwitchItem &item, QuickSwitchAction action, const Hooks &hooks)
{
    using K = QuickSwitchItem::Kind;
    if (item.kind == K::link) {
        // The row came from the store, but the address is checked again right before it is
        // handed on: only web pages go to the browser.
        if (WebLink::is(item.url) && hooks.openLink)
            hooks.openLink(item.url);
        return;
    }
    if (hooks.leaveSmartClean)
        hooks.leaveSmartClean();
    // Done before the kinds are told apart, so it happens even for a layout id that is no longer
    // saved; K::page sets its own page afterwards.
    panes.setPage(std::nullopt);
    if (item.kind == K::layout) {
        for (const SavedLayout &layout : SavedLayouts::shared().all())
            if (layout.id == item.layout) {
                panes.setOpenWorkspace(std::nullopt);
                panes.applyLayout(layout);
                break;
            }
        return;
    }
    DirectoryModel *active = panes.active();
    switch (item.kind) {
    case K::folder:
    case K::place:
        panes.setOpenWorkspace(std::nullopt);
        if (action == QuickSwitchAction::alternate) {
            // A lone pane has no next one, so the last multi-pane arrangement is brought back
            // first; if that fails, nothing opens.
            if (panes.models().size() < 2 && !panes.setArrangement(panes.lastMulti()))
                return;
            if (const std::optional<int> next = panes.nextPaneIndex(); next && *next < panes.models().size())
                panes.models().at(*next)->navigate(item.path, false);
            return;
        }
        if (active)
            active->navigate(item.path, false);
        return;
    case K::file:
        panes.setOpenWorkspace(std::nullopt);
        if (!active)
            return;
        if (action == QuickSwitchAction::open)
            openFile(active, item.path);
        else if (action == QuickSwitchAction::alternate)
            active->showInEnclosingFolder(item.path);
        else
            revealFoundItem(*active, item.path);
        return;
    case K::searchInside:
        panes.setOpenWorkspace(std::nullopt);
        if (active)
            PaneFind::of(active)->findInContents(item.text, std::nullopt);
        return;
    case K::workspace:
        panes.setOpenWorkspace(item.workspace);
        return;
    case K::page:
        if (const std::optional<PanesPage> page = PanesPage::fromKey(item.text)) {
            panes.setOpenWorkspace(std::nullopt);
            panes.setPage(page);
        }
        return;
    case K::recent:
    case K::link:
    case K::layout:
        return;
    }
}

void revealFoundItem(DirectoryModel &pane, const QString &path)
{
    const QString clean = ComputerSearch::standardized(path);
    // Keeps at least one character: for "/a.txt" the last slash is at 0, and left(1) gives the
    // root "/" as the parent.
    const QString parent = clean.left(std::max<qsizetype>(clean.lastIndexOf(u'/'), 1));
    if (parent == ComputerSearch::standardized(pane.currentFolder())) {
        pane.closeOpened();
        pane.showInEnclosingFolder(clean);
        if (!pane.selection().contains(clean))
            return;
        // A toggle would shut a Peek that is already open, so it is closed first.
        pane.opening().closePeek();
        pane.opening().togglePeek();
        return;
    }
    // Another folder: the listing selects the item and opens Peek once it arrives.
    pane.showInEnclosingFolder(clean);
    // Marked only while the selection still waits for this path, so no other item gets the Peek.
    if (pane.selection().pending().path == clean)
        pane.selection().setPending(clean, true);
}

}
