#pragma once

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

}
