#pragma once

#include <QList>
#include <QString>

#include <optional>

// The tools the sidebar's Tools section lists. The raw texts ("freeUpSpace", "installed",
// "agents", "applications") are the tools' identities and what the settings keep for
// hidden tools.
enum class SidebarTool : quint8 { freeUpSpace, installed, agents, applications };

namespace SidebarTools {

QString rawValue(SidebarTool tool);
// Exactly the raw texts; anything else gives none.
std::optional<SidebarTool> fromRawValue(const QString &raw);

QList<SidebarTool> all();
QString title(SidebarTool tool);
// The symbol its row shows wherever the tool is listed.
QString symbol(SidebarTool tool);

}
