/*
 * Holds the program's one set of phone hooks, created on first use.
 */
#include "browser/sidebar/SidebarPhones.h"

SidebarPhones &SidebarPhones::shared()
{
    static SidebarPhones hooks;
    return hooks;
}
