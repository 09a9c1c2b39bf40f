#pragma once

#include "app/DetailRouting.h"

#include <QString>

#include <functional>
#include <optional>

class ContentState;
class DirectoryModel;
class QWidget;

// The parts of a browser window that other features build: the pages of the detail column,
// the sidebar, and the pieces of a pane's folder column. The window asks here and, for a
// page that nobody registered, shows an empty page with the page's title. Main thread.
// New parts are registered here explicitly, never from a static initializer: the
// browser's in registerBrowserParts() (app/window/BrowserParts.cpp), a later feature's in
// its own register…Parts() function that app/main.cpp calls before the first window.
namespace WindowParts {

// A page of the detail column, made for the window's state.
using PageFactory = std::function<QWidget *(ContentState &window, QWidget *parent)>;
// A piece of one pane (path bar, preview pane, insights panel), made for the pane.
using PaneFactory = std::function<QWidget *(ContentState &window, DirectoryModel &pane, QWidget *parent)>;
// A piece of the window (sidebar, quick switcher, pane grid).
using WindowFactory = std::function<QWidget *(ContentState &window, QWidget *parent)>;

enum class PanePart { browserContent, statusBar, pathBar, previewPane, insightsPanel };
enum class WindowPart { sidebar, quickSwitcher, paneGrid, workspaceSheet, draftCard, quickAccessBar, whatsNewSheet, addLinkBar };

// Prepares the uninstall of an application from its file (Uninstall… of the item menu); the
// window then shows the Applications page. Unset: that command stays disabled.
using UninstallPreparer = std::function<void(const QString &application)>;
void setUninstallPreparer(UninstallPreparer preparer);
UninstallPreparer uninstallPreparer();

// Reads the version of an application file as the Applications page shows it (Peek's
// Info); blocking, any thread. Made for each window by the factory the Applications page
// registers, on the main thread, so it reads where that page reads. Unset: none.
using ApplicationVersion = std::function<std::optional<QString>(const QString &path)>;
void setApplicationVersions(std::function<ApplicationVersion()> make);
ApplicationVersion applicationVersion();

bool registerPage(DetailRouting::View view, PageFactory factory);
bool registerPanePart(PanePart part, PaneFactory factory);
bool registerWindowPart(WindowPart part, WindowFactory factory);

PageFactory page(DetailRouting::View view);
PaneFactory panePart(PanePart part);
WindowFactory windowPart(WindowPart part);

}
