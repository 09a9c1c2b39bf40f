#pragma once

// Registers the workspace page, the Edit Workspace sheet and the New Workspace card with the
// browser window. Called once by the program's start-up before the first window; never
// from a static initializer.
void registerWorkspaceViews();
