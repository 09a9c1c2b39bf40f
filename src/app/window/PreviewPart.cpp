#include "app/window/PreviewPart.h"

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
                                      return new PreviewPane(&pane, std::move(hooks), parent);
                                  });
}

}
