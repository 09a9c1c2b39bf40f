#pragma once

// Registers the window parts of the panes: the pane grid of a window with several panes
// and the path bar of each pane. Safe to call more than once. Main thread.
namespace PaneParts {
void registerAll();
}
