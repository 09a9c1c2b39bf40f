#include "app/window/BrowserParts.h"

#include "app/FileCommands.h"
#include "app/window/WindowParts.h"
#include "browser/model/DirectoryModel.h"
#include "browser/views/BrowserContent.h"
#include "browser/views/PaneActions.h"
#include "browser/views/StatusBar.h"

void registerBrowserParts()
{
    WindowParts::registerPanePart(WindowParts::PanePart::browserContent,
                                  [](ContentState &, DirectoryModel &pane, QWidget *parent) -> QWidget * {
                                      return new BrowserContent(&pane, parent);
                                  });
    WindowParts::registerPanePart(WindowParts::PanePart::statusBar,
                                  [](ContentState &, DirectoryModel &pane, QWidget *parent) -> QWidget * {
                                      return new StatusBar(&pane, parent);
                                  });
    CommandHandlers::install(QStringLiteral("newFolder"),
                             {[](DirectoryModel &pane) { return pane.state().isLoaded(); },
                              [](DirectoryModel &pane) { PaneActions::of(&pane)->requestNewFolder(); }});
}
