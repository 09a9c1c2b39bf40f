/*
 * Holds the program's one set of workspace hooks, created on first use.
 */
#include "browser/sidebar/SidebarWorkspaces.h"

SidebarWorkspaces &SidebarWorkspaces::shared()
{
    static SidebarWorkspaces hooks;
    return hooks;
}
