#pragma once

// Makes the workspace store and fills the window's hooks with it (titles, menus, the
// sidebar's Workspaces section, the New Workspace card). Called once by the program's
// start-up, and by the tests that need it; never from a static initializer.
void registerWorkspaceParts();
