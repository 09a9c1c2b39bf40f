#include "app/window/PaneParts.h"

#include "app/ContentState.h"
#include "app/window/FolderColumn.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/views/DualPaneView.h"
#include "browser/panes/views/PathBar.h"
#include "browser/views/PaneActions.h"

namespace PaneParts {

namespace {

// The pane's copies and moves as its transfer adapter runs them today.
PaneTransferSource transfersOfPaneActions()
{
    PaneTransferSource source;
    source.state = [](DirectoryModel &pane) {
        PaneTransferState state;
        PaneActions *actions = PaneActions::of(&pane);
        if (const auto transfer = actions->transfer()) {
            PaneTransferState::Running running;
            running.kind = transfer->kind;
            running.folderName = transfer->folderName;
            running.itemsDone = transfer->done;
            running.itemsTotal = transfer->total;
            state.running = running;
        }
        return state;
    };
    source.watch = [](DirectoryModel &pane, QObject *context, std::function<void()> changed) {
        QObject::connect(PaneActions::of(&pane), &PaneActions::transferChanged, context, changed);
    };
    source.cancel = [](DirectoryModel &pane) { PaneActions::of(&pane)->cancelTransfer(); };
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
        return new DualPaneView(window.panes(), body, transfersOfPaneActions(), parent);
    });
    WindowParts::registerPanePart(WindowParts::PanePart::pathBar, [](ContentState &, DirectoryModel &pane, QWidget *parent) -> QWidget * {
        const bool compact = parent && parent->property(FolderColumn::kCompactProperty).toBool();
        return new PathBar(pane, compact, parent);
    });
}

}
