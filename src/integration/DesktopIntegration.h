#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>

// The program's own things in the desktop's search, and its methods for other programs:
// puts the search providers and the program's objects on the session bus, and starts the
// index of workspaces, collections and links once the welcome is finished. Without a
// session bus the index still runs. Called once from main(), on the main thread.
namespace DesktopIntegration {

struct Hooks {
    std::function<void()> showMainWindow;
    std::function<void(const QUrl &url)> openLink;
    // Whether the program has Smart Clean; unset: it has not.
    std::function<bool()> hasSmartClean;
};
void start(Hooks hooks);

// The desktop's file manager interface (org.freedesktop.FileManager1), answered by these:
struct FileManagerHooks {
    std::function<void(const QStringList &folders)> showFolders;
    std::function<void(const QStringList &paths)> showItems;
    std::function<void(const QStringList &paths)> showItemProperties;
};
// Puts it on the session bus and asks for its name, taking it from another file manager
// when this program is the desktop's file manager (at once, and whenever it becomes so).
// Called once from main(): at once when the bus started the program for it, else with the
// rest after the first frame.
void startFileManager(FileManagerHooks hooks);

}
