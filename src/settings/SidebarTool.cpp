/*
 * Ties each sidebar tool to its stored text and title through one table and to its symbol through
 * a separate switch, so a new tool needs both a row and a case.
 */
#include "settings/SidebarTool.h"

#include "settings/RawValue.h"

namespace {

constexpr std::array<RawTitle<SidebarTool>, 4> kSidebarToolRows{{
    {SidebarTool::freeUpSpace, "freeUpSpace", QT_TRANSLATE_NOOP("SidebarTool", "Free Up Space"),
     "Sidebar › Tools (also in Settings' sidebar tools): the Smart Clean tool"},
    {SidebarTool::installed, "installed", QT_TRANSLATE_NOOP("SidebarTool", "Installed"),
     "Sidebar › Tools (also in Settings' sidebar tools): the developer packages tool"},
    {SidebarTool::agents, "agents", QT_TRANSLATE_NOOP("SidebarTool", "AI Agents"),
     "Sidebar › Tools (also in Settings' sidebar tools): the AI coding agents tool"},
    {SidebarTool::applications, "applications", QT_TRANSLATE_NOOP("SidebarTool", "Applications"),
     "Sidebar › Tools (also in Settings' sidebar tools): the applications tool, not the folder"},
}};

}

namespace SidebarTools {

RAW_TITLE_LOOKUPS(SidebarTool, kSidebarToolRows, "SidebarTool")

QString symbol(SidebarTool tool)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point at a
    // tool added without a symbol; a value outside the four cases leaves the switch and gives a
    // null string.
    switch (tool) {
    case SidebarTool::freeUpSpace: return QStringLiteral("gauge.with.dots.needle.67percent");
    case SidebarTool::installed: return QStringLiteral("shippingbox");
    case SidebarTool::agents: return QStringLiteral("brain.head.profile");
    case SidebarTool::applications: return QStringLiteral("square.grid.2x2");
    }
    return {};
}

}
