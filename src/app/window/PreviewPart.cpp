#include "app/window/PreviewPart.h"

#include "app/DriveNotices.h"
#include "app/window/TaskPane.h"
#include "platform/FileManagerReveal.h"
#include "app/window/WindowParts.h"
#include "browser/preview/views/PreviewPane.h"

namespace PreviewPart {

void install()
{
    if (WindowParts::panePart(WindowParts::PanePart::previewPane))
        return;
    WindowParts::registerPanePart(WindowParts::PanePart::previewPane,
                                  [](ContentState &, DirectoryModel &pane, QWidget *parent) -> QWidget * {
                                      PreviewPane::Hooks hooks;
                                      hooks.reveal = &FileManagerReveal::showItems;
                                      hooks.canReveal = &FileManagerReveal::answers;
                                      hooks.chrome.taskPane = [](const QString &title, const ExplorerLook &look, QWidget *body,
                                                                 QWidget *parent) -> QWidget * {
                                          return new TaskPane(title, look, body, parent);
                                      };
                                      hooks.chrome.taskLink = [](const QString &title, const QString &symbol,
                                                                 const ExplorerLook &look, QWidget *parent) -> QAbstractButton * {
                                          return new TaskLink(title, symbol, look, parent);
                                      };
                                      auto *preview = new PreviewPane(&pane, std::move(hooks), parent);
                                      // The player lets go of a file before its drive is ejected.
                                      DriveNotices::onLeaving(preview, [preview](const QString &mountPoint) {
                                          preview->letGo(mountPoint);
                                      });
                                      return preview;
                                  });
}

}
