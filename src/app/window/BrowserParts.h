#pragma once

// Registers the browser's parts of a window: each pane's content and status bar, and the
// New Folder command, which asks for a name in the sheet the content presents. The
// program's start-up calls it once, before the first window; tests that build windows
// with real panes call it too. Calling it again changes nothing.
void registerBrowserParts();
