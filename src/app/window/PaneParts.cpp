#include "app/window/PaneParts.h"

#include "app/ContentState.h"
#include "app/window/FolderColumn.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/views/DualPaneView.h"
#include "browser/panes/views/PathBar.h"
#include "browser/fileops/PaneTransfers.h"
#include "browser/panes/PaneTransfers.h"

namespace PaneParts {

namespace {

// The pane's copies and moves as its transfers run them. The clash question has a sheet
// of its own, so the strip leaves it out.
PaneTransferSource transfersOfPane()
{
    PaneTransferSource source;
    source.state = [](DirectoryModel &pane) {
        PaneTransferState state;
        PaneTransfers *transfers = PaneTransfers::of(&pane);
        if (const auto status = transfers->status()) {
            PaneTransferState::Running running;
            running.kind = status->kind;
            running.folderName = status->folderName;
            running.currentName = status->progress.currentName;
            running.itemsDone = status->progress.itemsDone;
            running.itemsTotal = status->progress.itemsTotal;
            running.bytesDone = status->progress.bytesDone;
            running.bytesTotal = status->progress.bytesTotal;
            state.running = running;
        }
        for (const QueuedTransfer &queued : transfers->waiting())
            state.waiting.append({queued.id, queued.statusText()});
        return state;
    };
    source.watch = [](DirectoryModel &pane, QObject *context, std::function<void()> changed) {
        PaneTransfers *transfers = PaneTransfers::of(&pane);
        QObject::connect(transfers, &PaneTransfers::statusChanged, context, changed);
        QObject::connect(transfers, &PaneTransfers::waitingChanged, context, changed);
    };
    source.cancel = [](DirectoryModel &pane) { PaneTransfers::of(&pane)->cancel(); };
    source.removeWaiting = [](DirectoryModel &pane, const QUuid &id) { PaneTransfers::of(&pane)->removeQueuedTransfer(id); };
    return source;
}

}

void registerAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WindowParts::registerWindowPart(WindowParts::WindowPart::paneGrid, [](ContentState &window, QWidget *parent) -> QWidget * {
        auto body = [&window](DirectoryModel &pane, QWidget *columnParent) -> QWidget * {
            return new FolderColumn(window, pane, columnParent, true);
        };
        return new DualPaneView(window.panes(), body, transfersOfPane(), parent);
    });
    WindowParts::registerPanePart(WindowParts::PanePart::pathBar, [](ContentState &, DirectoryModel &pane, QWidget *parent) -> QWidget * {
        const bool compact = parent && parent->property(FolderColumn::kCompactProperty).toBool();
        return new PathBar(pane, compact, parent);
    });
}

}
