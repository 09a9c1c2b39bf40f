#pragma once

#include <QColor>

// One colour of a theme with a light and a dark variant, or the desktop's accent colour.
struct ThemeColour {
    quint32 light = 0;       // 0xRRGGBB in the light appearance
    quint32 dark = 0;        // 0xRRGGBB in the dark appearance
    bool followsDesktop = false; // the desktop's accent colour; light and dark are not used

    static ThemeColour same(quint32 rgb) { return {rgb, rgb, false}; }
    static ThemeColour pair(quint32 lightRGB, quint32 darkRGB) { return {lightRGB, darkRGB, false}; }
    static ThemeColour systemAccent(quint32 lightRGB, quint32 darkRGB) { return {lightRGB, darkRGB, true}; }

    // The colour for the appearance in force (ThemeAppearance::isDark()).
    QColor color() const;
    QColor color(bool darkAppearance) const;
    quint32 rgb(bool darkAppearance) const;

    bool operator==(const ThemeColour &) const = default;
};

namespace ThemeAppearance {
// Whether views draw in the dark appearance: the appearance setting, else the desktop's.
bool isDark();
}
