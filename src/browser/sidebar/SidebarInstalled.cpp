/*
 * Two function-local instances keep the hooks of the two count rows apart.
 */
#include "browser/sidebar/SidebarInstalled.h"

SidebarInstalled &SidebarInstalled::shared()
{
    static SidebarInstalled hooks;
    return hooks;
}

SidebarInstalled &SidebarInstalled::applications()
{
    static SidebarInstalled hooks;
    return hooks;
}
