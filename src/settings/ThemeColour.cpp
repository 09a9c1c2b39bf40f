/*
 * Resolves a two-variant colour to the one to draw: color() without an argument asks
 * ThemeAppearance::isDark() and passes the answer down to rgb(), where a colour that follows the
 * desktop ignores both stored variants.
 */
#include "settings/ThemeColour.h"

#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/ColourMath.h"

QColor ThemeColour::color() const
{
    return color(ThemeAppearance::isDark());
}

QColor ThemeColour::color(bool darkAppearance) const
{
    return ColourMath::fromRGB(rgb(darkAppearance));
}

quint32 ThemeColour::rgb(bool darkAppearance) const
{
    if (followsDesktop)
        return SystemLook::shared().accentRGB();
    return darkAppearance ? dark : light;
}

namespace ThemeAppearance {

bool isDark()
{
    switch (AppSettings::shared().appearance()) {
    case AppearanceChoice::light:
        return false;
    case AppearanceChoice::dark:
        return true;
    // Here the desktop's own look decides.
    case AppearanceChoice::system:
        break;
    }
    return SystemLook::shared().isDark();
}

}
