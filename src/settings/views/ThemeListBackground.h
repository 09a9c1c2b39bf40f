#pragma once

#include "settings/ThemePalette.h"

#include <optional>

class QAbstractScrollArea;
class QLinearGradient;

namespace ThemeLook {

// A list's or scroll area's background replaced by a theme colour (or gradient); nothing
// changes without a colour.
void applyListBackground(QAbstractScrollArea *area, const std::optional<ThemeColour> &colour,
                         const QLinearGradient *gradient = nullptr);

}
