#pragma once

#include <QString>

#include <optional>

// How a pane shows its folder. Stored as "list", "icons", "columns".
enum class ViewMode : quint8 { list, icons, columns };

namespace ViewModes {
QString rawValue(ViewMode mode);
// Exactly the three raw values; anything else gives none.
std::optional<ViewMode> fromRawValue(const QString &raw);
}
