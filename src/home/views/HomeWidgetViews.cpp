/*
 * Builds the view that belongs to a widget's kind and connects what it can ask for to the window,
 * through callbacks on the shared HomeWidgetContext. Views read the edit mode through such a
 * callback when they need it, so they hold no copy that could go stale. Choosing a folder takes
 * another path: the panel's answer goes to the store under the widget's id.
 */
#include "home/views/HomeWidgetViews.h"

#include "home/views/DiskSpaceWidget.h"
#include "home/views/DownloadsInboxWidget.h"
#include "home/views/PhotoFrameWidget.h"
#include "home/views/PinnedFolderWidget.h"
#include "home/views/WidgetPickFolder.h"
#include "home/views/TodayWidget.h"
#include "home/views/WidgetViewKit.h"
#include "home/views/WorldClockWidget.h"
#include "platform/Defaults.h"

#include <QPointer>
#include <QWidget>

// One case per kind: a kind whose view this version lacks answers false and nullptr.

bool hasHomeWidgetView(HomeWidgetKind kind)
{
    // Keep these cases in step with makeHomeWidgetView: a kind listed only here would be offered
    // for adding, yet its card would show no view.
    switch (kind) {
    case HomeWidgetKind::worldClock:
    case HomeWidgetKind::today:
    case HomeWidgetKind::diskSpace:
    case HomeWidgetKind::downloadsInbox:
    case HomeWidgetKind::photoFrame:
    case HomeWidgetKind::pinnedFolder: return true;
    }
    return false;
}

QWidget *makeHomeWidgetView(const HomeWidget &widget, HomeWidgetContext &context, QWidget *parent)
{
    // The callbacks keep this pointer for as long as the view lives, so the context must outlive
    // every view made here.
    HomeWidgetContext *shared = &context;
    const auto editing = [shared] { return shared->editing(); };
    const QUuid id = widget.id;
    // Guarded, because the pick callback may run long after this call.
    QPointer<QWidget> anchor(parent);
    const auto pick = [shared, id, anchor] { pickWidgetFolder(id, *shared, anchor); };
    switch (widget.kind) {
    case HomeWidgetKind::worldClock: return new WorldClockWidget(widget.cities, parent);
    case HomeWidgetKind::today: return new TodayWidget(parent);
    case HomeWidgetKind::diskSpace: {
        auto *view = new DiskSpaceWidget([shared] { shared->openSmartClean(); }, editing, Defaults::shared(), parent);
        // No Smart Clean page in this version: the widget stays, greyed.
        view->button()->setEnabled(shared->canOpenSmartClean());
        return view;
    }
    case HomeWidgetKind::downloadsInbox: {
        auto *view = new DownloadsInboxWidget([shared] { shared->openDownloads(); }, [shared] { shared->tidyDownloads(); },
                                              editing, parent);
        view->setFolderSource([shared] { return shared->downloadsFolder(); });
        return view;
    }
    case HomeWidgetKind::photoFrame: {
        auto *view = new PhotoFrameWidget(editing, pick, [shared](const QString &file) { shared->openFile(file); }, parent);
        view->setFolder(widget.folderPath, widget.folderBookmark);
        return view;
    }
    case HomeWidgetKind::pinnedFolder: {
        auto *view = new PinnedFolderWidget(editing, pick, [shared](const QString &folder) { shared->openFolder(folder); }, parent);
        view->setFolder(widget.folderPath, widget.folderBookmark);
        return view;
    }
    }
    return nullptr;
}

bool canPickWidgetFolder()
{
    return true;
}

void pickWidgetFolder(const QUuid &id, HomeWidgetContext &context, QWidget *parent)
{
    // A panel of its own, not a sheet: `parent` only places nothing here.
    Q_UNUSED(parent);
    // The panel answers after this function has returned, by which time the store may be gone; the
    // guard then drops the answer.
    const QPointer<HomeWidgets> store(&context.widgets());
    openWidgetFolderPanel([store, id](const QString &folder) {
        if (store)
            store->setFolder(folder, id);
    });
}
