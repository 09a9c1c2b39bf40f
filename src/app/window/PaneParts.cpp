/*
 * Gives WindowParts one factory for the pane grid and one for the path bar. The grid also receives
 * a set of callbacks through which its strip reads a snapshot of a pane's transfers, hears of
 * changes and sends answers back. The callbacks keep no state of their own: each looks up the
 * pane's PaneTransfers when it is called, so a snapshot is only as fresh as the last read.
 */
#include "app/window/PaneParts.h"

#include "app/ContentState.h"
#include "app/window/FolderColumn.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/panes/views/DualPaneView.h"
#include "browser/panes/views/PathBar.h"
#include "browser/model/PaneTransfers.h"
#include "browser/fileops/views/ClashSheet.h"
#include "browser/panes/TransferStripState.h"

#include <QDir>

namespace PaneParts {

namespace {

// Cleaning first drops a trailing slash, so "/a/b/" gives "b" and not an empty name. The root "/"
// has no last part and does give an empty string.
QString clashNameOf(const QString &path)
{
    return QDir::cleanPath(path).section(QLatin1Char('/'), -1);
}

// The clash the pane waits on, as the strip's card asks it: its first undecided item.
std::optional<PaneTransferState::Clash> clashOf(const ClashPrompt &prompt)
{
    const QList<TransferItem> open = prompt.undecided();
    if (open.isEmpty())
        return std::nullopt;
    const TransferItem &item = open.first();
    PaneTransferState::Clash clash;
    clash.kind = prompt.plan.kind;
    clash.existingName = clashNameOf(item.destination);
    // For the root folder the name comes out empty, so the path itself is shown instead.
    clash.folderName = clashNameOf(prompt.plan.folder).isEmpty() ? prompt.plan.folder : clashNameOf(prompt.plan.folder);
    clash.existingDetail = ClashSheet::itemDetail(item.destination);
    clash.incomingDetail = ClashSheet::itemDetail(item.source);
    clash.keepBothName = FileTransfer::keepBothName(clash.existingName, prompt.plan.folder);
    // Counts the item asked about too: with three items open this is 3, not 2.
    clash.undecided = int(open.size());
    return clash;
}

// The pane's copies and moves as its transfers run them, with the clash they wait on: the
// panes of a window of several ask it in the strip, not in a sheet.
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
            if (status->toTrash || status->renaming || status->unpacking || status->deleting)
                running.ownLine = status->statusText();
            state.running = running;
        }
        // clashOf gives nothing once no item is undecided, so a prompt alone does not mean the
        // state carries a clash.
        if (const auto &prompt = transfers->clashPrompt())
            state.clash = clashOf(*prompt);
        for (const QueuedTransfer &queued : transfers->waiting())
            state.waiting.append({queued.id, queued.statusText()});
        return state;
    };
    // The three signals lead to one callback without saying what changed, so the receiver has to
    // read the whole state again. The connections end with `context`; what `changed` captures must
    // live as long as that.
    source.watch = [](DirectoryModel &pane, QObject *context, std::function<void()> changed) {
        PaneTransfers *transfers = PaneTransfers::of(&pane);
        QObject::connect(transfers, &PaneTransfers::statusChanged, context, changed);
        QObject::connect(transfers, &PaneTransfers::waitingChanged, context, changed);
        QObject::connect(transfers, &PaneTransfers::clashPromptChanged, context, changed);
        transfers->setShownInStrip(context);
    };
    source.cancel = [](DirectoryModel &pane) { PaneTransfers::of(&pane)->cancel(); };
    source.removeWaiting = [](DirectoryModel &pane, const QUuid &id) { PaneTransfers::of(&pane)->removeQueuedTransfer(id); };
    source.stopClash = [](DirectoryModel &pane) { PaneTransfers::of(&pane)->stopClash(); };
    source.chooseClash = [](DirectoryModel &pane, PaneTransferState::Choice choice, bool applyToAll) {
        using Choice = PaneTransferState::Choice;
        // Whatever is neither skip nor replace ends as keepBoth, so a new Choice needs a case of
        // its own here.
        const ClashChoice answer = choice == Choice::skip      ? ClashChoice::skip
                                   : choice == Choice::replace ? ClashChoice::replace
                                                               : ClashChoice::keepBoth;
        PaneTransfers::of(&pane)->answerClash(answer, applyToAll);
    };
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
        // Holds the window by reference, so the window must outlive every use the grid makes of
        // this callback.
        auto body = [&window](DirectoryModel &pane, QWidget *columnParent) -> QWidget * {
            return new FolderColumn(window, pane, columnParent, true);
        };
        return new DualPaneView(window.panes(), body, transfersOfPane(), parent);
    });
    WindowParts::registerPanePart(WindowParts::PanePart::pathBar, [](ContentState &, DirectoryModel &pane, QWidget *parent) -> QWidget * {
        // Read once, while the bar is built: the parent must carry the property before this runs.
        // No parent, or no such property, means a bar that is not compact.
        const bool compact = parent && parent->property(FolderColumn::kCompactProperty).toBool();
        return new PathBar(pane, compact, parent);
    });
}

}
