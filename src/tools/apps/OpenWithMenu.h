#pragma once

#include "browser/menus/MenuLine.h"
#include "platform/DesktopEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DirectoryModel;
class Opener;

// The "Open With" submenu of the item menus: for one Markdown file that the pane can show
// in the program's own Markdown page, "Quendo" first; then the applications of the first item's type
// from the desktop's associations (the default first, then the others by name, each
// application once, at most 12), "No apps found" when there is none, and "Other…", the
// in-program chooser over every application. Choosing one opens all the items with it; a
// failed start shows in the pane's alert. Main thread.
namespace OpenWithMenu {

// At most this many applications: a longer list is for Other….
constexpr int kMostApps = 12;

// The list shown: the default (when any), then the others sorted by name, each file and
// ID once, the first kMostApps.
QList<DesktopEntry> apps(const std::optional<DesktopEntry> &defaultApp, const QList<DesktopEntry> &all);
// The application's name, with " (default)" for the default one.
QString appTitle(const DesktopEntry &app, bool isDefault);
// The MIME type the menu asks about for a path: the listed item's, else by its name.
QString typeOf(DirectoryModel &pane, const QString &path);

// Opens the paths with the application; a failure goes to the pane's alert.
void openItems(DirectoryModel &pane, const QStringList &paths, const DesktopEntry &app, const Opener &opener);

// Opens the paths with the application and makes it the one that always opens files of
// `mimeType` (the desktop's list of default applications); the pane says which, or why not.
void openAlways(DirectoryModel &pane, const QStringList &paths, const DesktopEntry &app, const QString &mimeType,
                const Opener &opener);
// The words of the chooser's "always" line for a type ("Always use it for this kind of file (PNG image)").
QString alwaysText(const QString &mimeType);

// Runs the chooser for Other… over the pane's items (set by the views at start-up).
using ChooseOther = std::function<void(DirectoryModel &pane, const QStringList &paths)>;
void setChooseOther(ChooseOther choose);

// The submenu for the paths in the pane's order.
MenuLine submenu(DirectoryModel &pane, const QStringList &ordered, const Opener &opener);

}
