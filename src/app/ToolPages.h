#pragma once

#include "app/DetailRouting.h"
#include "browser/panes/PanesPage.h"
#include "settings/ShortcutAction.h"
#include "settings/SidebarTool.h"

#include <QList>

// The tool pages a window opens by name — from the Go menu, the quick switcher and the
// sidebar's Tools: which command, sidebar tool, page and detail view each is. One table.
namespace ToolPages {

struct Page {
    ShortcutAction action;
    SidebarTool tool;
    PanesPage::Kind kind;
    DetailRouting::View view;
};

inline const QList<Page> &all()
{
    static const QList<Page> pages = {
        {ShortcutAction::applications, SidebarTool::applications, PanesPage::Kind::apps, DetailRouting::View::apps},
        {ShortcutAction::installed, SidebarTool::installed, PanesPage::Kind::packages, DetailRouting::View::packages},
        {ShortcutAction::agents, SidebarTool::agents, PanesPage::Kind::agents, DetailRouting::View::agents},
    };
    return pages;
}

}
