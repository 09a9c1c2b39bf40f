#pragma once

// The helpers the sidebar model's files share: its texts, the tool rows and the keys it
// reads. Inside the sidebar model's own files only.

#include "browser/sidebar/SidebarSelection.h"
#include "settings/SidebarTool.h"

#include <QCoreApplication>
#include <QString>

namespace SidebarModelParts {

using Kind = SidebarSelection::Kind;

inline QString sidebarText(const char *source, const char *comment)
{
    return QCoreApplication::translate("Sidebar", source, comment);
}

// The folder rows of a workspace the highlight looks at: its first eight.
constexpr int kWorkspaceFolderRows = 8;

struct SidebarModelToolRow {
    SidebarTool tool;
    Kind selection;
    const char *help; // the symbol and title are the tool's own (SidebarTools)
};
inline const SidebarModelToolRow kSidebarModelToolRows[] = {
    {SidebarTool::freeUpSpace, Kind::brushUp,
     QT_TRANSLATE_NOOP("Sidebar", "What you could clear to make room on your computer")},
    {SidebarTool::installed, Kind::packages,
     QT_TRANSLATE_NOOP("Sidebar", "What Homebrew, npm, pip and other tools have installed")},
    {SidebarTool::agents, Kind::agents,
     QT_TRANSLATE_NOOP("Sidebar", "Your coding agents' setup in each project")},
    {SidebarTool::applications, Kind::apps,
     QT_TRANSLATE_NOOP("Sidebar", "Every app on this computer: uninstall one with its documents and data")},
};

inline const QString kFreeUpSpaceKey = QStringLiteral("freeUpSpaceCouldFree");

}
