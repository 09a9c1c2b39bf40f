#include "browser/sidebar/SidebarInstalled.h"

SidebarInstalled &SidebarInstalled::shared()
{
    static SidebarInstalled hooks;
    return hooks;
}
