/*
 * Keeps one row per theme, tying its stored raw text to its title, and answers the raw text
 * lookups and title() from those rows.
 */
#include "settings/AppTheme.h"

#include "settings/RawValue.h"

namespace {

constexpr std::array<RawTitle<AppTheme>, 3> kAppThemeRows{{
    {AppTheme::modern, "modern", QT_TRANSLATE_NOOP("AppTheme", "Modern"),
     "The name of the program's own look, a theme"},
    {AppTheme::gruvbox, "gruvbox", nullptr, nullptr}, // a proper name, never translated
    {AppTheme::retroBlue, "retroBlue", QT_TRANSLATE_NOOP("AppTheme", "Retro Blue"),
     "The name of a theme in the blue of early-2000s desktops"},
}};

}

namespace AppThemes {

RAW_VALUE_LOOKUPS(AppTheme, kAppThemeRows)

QString title(AppTheme theme)
{
    // This row holds no title to translate, so the name is answered before the table is asked.
    if (theme == AppTheme::gruvbox)
        return QStringLiteral("Gruvbox");
    return titleFromTable("AppTheme", kAppThemeRows, theme);
}

}
