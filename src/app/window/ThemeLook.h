#pragma once

#include "settings/ThemePalette.h"
#include "settings/views/ThemeListBackground.h"

#include <optional>

class QWidget;

// Carries the theme into a browser window: the window's background colour and light
// appearance, the content's font design, typeface and text colour, and a list's own
// background. (Window tabbing and a transparent title bar do not exist on this desktop;
// the window's title bar stays the desktop's.)
namespace ThemeLook {

// The window's background: the theme colour, or the window's own when none. With
// `alwaysLight` the window keeps a light palette whatever the desktop's appearance.
void applyWindowColour(QWidget *window, const std::optional<ThemeColour> &colour, bool alwaysLight);
// The palette's monospaced design or typeface as the body font (the desktop font when it
// has neither) and its text colour as the foreground.
void applyThemeLook(QWidget *content, const ThemePalette &palette);
// applyListBackground (settings/views/ThemeListBackground.h) gives a list its background.

}
