/*
 * Hands the window code a factory that builds a Smart Clean page over the model of the window's
 * content, with hooks that lead the page's undo and reveal back to that window's active pane.
 */
#include "tools/clean/views/SmartCleanParts.h"

#include "app/ContentState.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "tools/clean/BrushUpModel.h"
#include "tools/clean/views/BrushUpView.h"
#include "tools/clean/views/ReviewBar.h"
#include "tools/clean/views/ReviewPage.h"

#include <QPointer>

void registerSmartCleanParts()
{
    // A second call returns before it registers anything.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    WindowParts::registerPage(DetailRouting::View::smartClean, [](ContentState &window, QWidget *parent) -> QWidget * {
        BrushUpModel &model = BrushUpModel::of(&window);
        // The hooks outlive this lambda's reference, so they hold a pointer that turns null once
        // the content is destroyed.
        QPointer<ContentState> guarded(&window);
        BrushUpView::Hooks hooks;
        hooks.undoStack = [guarded]() -> QUndoStack * {
            DirectoryModel *pane = guarded ? guarded->active() : nullptr;
            return pane ? pane->actions().undoStack() : nullptr;
        };
        // The item shows in the window's pane, picked, and Smart Clean steps aside.
        hooks.reveal = [guarded](const QString &path) {
            if (!guarded)
                return;
            guarded->setSmartClean(false);
            if (DirectoryModel *pane = guarded->active())
                pane->showInEnclosingFolder(path);
        };
        return new BrushUpView(model, std::move(hooks), parent);
    });
}
