#include "bookmarks/views/BookmarkMenu.h"

#include "bookmarks/Bookmarks.h"
#include "bookmarks/BookmarksUI.h"
#include "bookmarks/views/LinkWall.h"
#include "browser/lookups/StoreLookups.h"
#include "platform/Symbols.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QUndoStack>
#include <QMimeData>

namespace BookmarkMenu {

QMenu *make(const Bookmark &link, QUndoStack *undo, const std::optional<QUuid> &workspace,
            const std::optional<QUuid> &collection, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(link.title());
    BookmarksUI &ui = BookmarksUI::shared();
    Bookmarks &store = ui.store();
    const QUrl url = link.url;
    menu->addAction(QObject::tr("Open in Browser"), [url] { LinkWall::opener()(url); });
    menu->addAction(QObject::tr("Copy Link"), [url] {
        auto *data = new QMimeData;
        data->setUrls({url});
        data->setText(url.toString());
        QApplication::clipboard()->setMimeData(data);
        BookmarksUI::shared().showToast(QObject::tr("Link copied"));
    });
    menu->addAction(QObject::tr("Edit Title…"), [link] { BookmarksUI::shared().setRenaming(link); });
    const QUuid id = link.id;
    if (link.read && link.unreachable)
        menu->addAction(QObject::tr("Try Again"), [id] { BookmarksUI::shared().tryAgain(id); });
    menu->addSeparator();
    if (link.isFavourite)
        menu->addAction(QObject::tr("Unstar"), [id] { BookmarksUI::shared().store().setFavourite(id, false); });
    else
        menu->addAction(QObject::tr("Star"), [id] { BookmarksUI::shared().store().setFavourite(id, true); });
    menu->addAction(QObject::tr("Tags…"), [link] { BookmarksUI::shared().setTagging(link); });
    menu->addSeparator();

    QMenu *collections = menu->addMenu(QObject::tr("Collections"));
    for (const BookmarkCollection &c : store.collections()) {
        QAction *toggle = collections->addAction(Symbols::icon(c.shownSymbol()), c.name);
        toggle->setCheckable(true);
        toggle->setChecked(link.collections.contains(c.id));
        const QUuid cid = c.id;
        QObject::connect(toggle, &QAction::triggered, [id, cid](bool on) { BookmarksUI::shared().store().setCollection(id, cid, on); });
    }
    if (!store.collections().isEmpty())
        collections->addSeparator();
    collections->addAction(QObject::tr("New Collection…"), [id] {
        CollectionNaming naming;
        naming.link = id;
        BookmarksUI::shared().setCreatingCollection(naming);
    });

    QMenu *workspaces = menu->addMenu(QObject::tr("In Workspace"));
    const QList<StoreLookups::WorkspaceInfo> active = StoreLookups::shared().active();
    if (active.isEmpty()) {
        workspaces->addAction(QObject::tr("No workspaces yet"))->setEnabled(false);
    }
    for (const StoreLookups::WorkspaceInfo &w : active) {
        QAction *toggle = workspaces->addAction(w.name);
        toggle->setCheckable(true);
        toggle->setChecked(link.workspaces.contains(w.id));
        const QUuid wid = w.id;
        QObject::connect(toggle, &QAction::triggered, [id, wid](bool on) { BookmarksUI::shared().store().setWorkspace(id, wid, on); });
    }
    menu->addSeparator();
    QPointer<QUndoStack> stack(undo);
    if (workspace) {
        const QUuid wid = *workspace;
        menu->addAction(QObject::tr("Remove from Workspace"), [link, wid, stack] { BookmarksUI::shared().removeFromWorkspace(link, wid, stack); });
    } else if (collection) {
        const QUuid cid = *collection;
        menu->addAction(QObject::tr("Remove from Collection"), [link, cid, stack] { BookmarksUI::shared().removeFromCollection(link, cid, stack); });
    } else {
        QAction *remove = menu->addAction(QObject::tr("Remove"), [link, stack] { BookmarksUI::shared().removeLink(link, stack); });
        remove->setProperty("destructive", true);
    }
    return menu;
}

}
