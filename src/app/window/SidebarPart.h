#pragma once

// Puts the sidebar into every browser window: registers its window part, hands the panes
// the saved-folder and path-trail hooks, and refreshes the places when the program comes
// to the front. Safe to call more than once.
namespace SidebarPart {

void install();

}
