#pragma once

// The drop shelf and the tray panel in the program. registerShelfParts() goes before the
// first window: the windows' hand-offs, the Quick Access pick bar, the Drop Shelf and Menu
// Bar settings pages. startShelf() goes once the welcome is done: the shelf's controller,
// then the tray icon.
void registerShelfParts();
void startShelf();
