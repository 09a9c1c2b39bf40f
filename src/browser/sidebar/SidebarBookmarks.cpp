/*
 * Keeps the one hook table all callers share, built empty on first use.
 */
#include "browser/sidebar/SidebarBookmarks.h"

SidebarBookmarks &SidebarBookmarks::shared()
{
    static SidebarBookmarks hooks;
    return hooks;
}
