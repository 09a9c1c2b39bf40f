/*
 * Connects the shelf and the tray to the rest of the program in two steps: the first installs
 * callbacks and factories, the second starts the two shared controllers.
 */
#include "shelf/views/ShelfParts.h"

#include "app/window/BrowserWindows.h"
#include "app/window/WindowParts.h"
#include "shelf/QuickAccessPicker.h"
#include "shelf/ShelfHandOffs.h"
#include "shelf/views/TrayController.h"
#include "shelf/views/QuickAccessBar.h"
#include "shelf/views/ShelfController.h"
#include "shelf/views/ShelfSettingsPages.h"

void registerShelfParts()
{
    ShelfHandOffs::install();
    QuickAccessPicker::shared().setBringForward([] { BrowserWindows::showMainWindow(); });
    // Every bar made here works on the one shared picker but gets its own window's state.
    WindowParts::registerWindowPart(WindowParts::WindowPart::quickAccessBar, [](ContentState &window, QWidget *parent) {
        return new QuickAccessBar(QuickAccessPicker::shared(), window, parent);
    });
    ShelfSettingsPages::registerPages();
}

void startShelf()
{
    ShelfController::shared().start();
    TrayController::shared().start();
}
