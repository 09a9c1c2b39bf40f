#pragma once

#include "browser/sidebar/SidebarWorkspaces.h"

class Workspaces;

// The workspaces as the sidebar's Workspaces section reads them, and its commands, over a
// store; archive, restore and delete go through the page's actions (Undo and toasts).
namespace WorkspaceSidebar {

QList<SidebarWorkspaces::Workspace> all(const Workspaces &store);
// The hooks over the shared store.
SidebarWorkspaces hooks();

}
