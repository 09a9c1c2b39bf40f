#pragma once

#include "browser/search/QuickSwitchItem.h"

#include <functional>

class DirectoryModel;
class Panes;

// What a picked quick-switcher result does to a window: a link opens in the user's browser
// (http and https only), a layout is applied, a workspace's page opens, a folder opens in the
// active pane (or the next one), a file opens, shows in its folder or opens in Peek, and the
// search-inside row starts a find in contents of the whole home, a page row shows its page.
// Main thread.
namespace SwitchRouting {

struct Hooks {
    // Leaves Smart Clean (every pick but a link); empty on the Home page.
    std::function<void()> leaveSmartClean;
    // Opens a web address with the user's browser.
    std::function<void(const QUrl &url)> openLink;
};

void open(Panes &panes, const QuickSwitchItem &item, QuickSwitchAction action, const Hooks &hooks);

// Selects a found file in its folder and opens Peek on it; a path that is gone does nothing.
void revealFoundItem(DirectoryModel &pane, const QString &path);

}
