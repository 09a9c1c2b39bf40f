#pragma once

#include "platform/InstalledApplications.h"

#include <QIcon>

// An application's icon, for its card and its uninstall sheet: the file its entry names,
// else the icon theme's (made ready first, so the first visit already has the theme's
// icons), else the theme's icon of an AppImage or of a program, else the style's. Main thread; a theme
// lookup reads the theme's index once.
namespace AppIcons {

QIcon of(const InstalledApplication &app);

}
