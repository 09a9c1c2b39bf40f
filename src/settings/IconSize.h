#pragma once

#include <QSize>
#include <QString>

#include <array>
#include <optional>

// The size choice of the icon grid, the list's text and workspace folder cards, smallest
// first. Raw values equal the case names.
enum class IconSize : quint8 { tiny, extraSmall, small, medium, large };

namespace IconSizes {

const std::array<IconSize, 5> &all();
QString rawValue(IconSize size);
// Exactly the five raw values; anything else gives none (the setting's default applies).
std::optional<IconSize> fromRawValue(const QString &raw);

QString title(IconSize size);
// The cell of one item in the icon grid, in points.
QSize tileSize(IconSize size);
// The text size of the list's rows, in points.
int labelPointSize(IconSize size);
bool isCompact(IconSize size); // tiny, extraSmall
bool isLarge(IconSize size);   // medium, large
// small for tiny, extraSmall and small; the size itself otherwise.
IconSize atLeastSmall(IconSize size);

}
