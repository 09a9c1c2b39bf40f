#pragma once

// Installs the saved-links feature into the program: the Bookmarks page, the Add Link and
// New Collection commands, the link hand-off of quendo://save, the link notice, the page
// reader and the lookups the window and the sidebar read. Called once by app/main.cpp
// before the first window.
void registerBookmarkParts();
