#pragma once

#include <QList>
#include <QString>

#include <optional>

// Size of the sidebar's rows. Stored by raw text ("system", "small", "medium", "large").
enum class SidebarSize : quint8 { system, small, medium, large };

namespace SidebarSizes {

QString rawValue(SidebarSize size);
// Exactly the raw texts; anything else gives none.
std::optional<SidebarSize> fromRawValue(const QString &raw);
QList<SidebarSize> all();
QString title(SidebarSize size);
// The factor the sidebar sizes its rows by: small 0.9, medium 1.0, large 1.17. `system`
// follows the desktop, which offers no sidebar size here, so it is medium's 1.0.
double scale(SidebarSize size);

}
