#include "app/window/PreviewPart.h"

#include "app/DriveNotices.h"
#include "browser/views/BrowserHooks.h"
#include "browser/views/TaskPane.h"
#include "browser/menus/FileContextMenu.h"
#include "browser/model/DirectoryModel.h"
#include "app/window/WindowParts.h"
#include "browser/preview/views/PreviewPane.h"

#include <QPointer>

namespace PreviewPart {

namespace {

// One preview pane for a pane: the side pane beside its folder view and the column browser's
// last column are the same pane, with its player, its links and its rename.
QWidget *makePreview(DirectoryModel &pane, QWidget *parent)
{
    PreviewPane::Hooks hooks;
    // The item's own folder in this pane, where the pane lists it elsewhere (search results).
    QPointer<DirectoryModel> model(&pane);
    hooks.reveal = [model](const QStringList &paths) {
        if (model)
            FileContextMenu::showInEnclosingFolder(*model, paths);
    };
    hooks.canReveal = [model] {
        return model && !model->selection().isEmpty()
               && !FileContextMenu::showsInOwnFolder(*model, model->selection().paths());
    };
    hooks.chrome.taskPane = [](const QString &title, const RetroLook &look, QWidget *body,
                               QWidget *parent) -> QWidget * { return new TaskPane(title, look, body, parent); };
    hooks.chrome.taskLink = [](const QString &title, const QString &symbol, const RetroLook &look,
                               QWidget *parent) -> QAbstractButton * { return new TaskLink(title, symbol, look, parent); };
    auto *preview = new PreviewPane(&pane, std::move(hooks), parent);
    // The player lets go of a file before its drive is ejected.
    DriveNotices::onLeaving(preview, [preview](const QString &mountPoint) { preview->letGo(mountPoint); });
    return preview;
}

}

void install()
{
    if (WindowParts::panePart(WindowParts::PanePart::previewPane))
        return;
    WindowParts::registerPanePart(WindowParts::PanePart::previewPane,
                                  [](ContentState &, DirectoryModel &pane, QWidget *parent) -> QWidget * {
                                      return makePreview(pane, parent);
                                  });
    BrowserHooks::setColumnPreviewMaker([](DirectoryModel *pane, QWidget *parent) -> QWidget * {
        return pane ? makePreview(*pane, parent) : nullptr;
    });
}

}
