/*
 * Builds the palette of each theme and keeps the two settings that steer it, launch theme and
 * accent, in one shared cache. Drawing code enters through current(), which takes the theme from
 * that cache and, for modern alone, passes a fresh palette through withAccent(). Each setting is
 * read from Defaults on first use; later the accent changes through setCurrentAccentColour(),
 * while the theme stays until a reset empties the cache.
 */
#include "settings/ThemePalette.h"

#include "platform/Defaults.h"
#include "platform/SharedInstances.h"
#include "platform/SystemLook.h"
#include "settings/ColourMath.h"

namespace {

using C = ThemeColour;

// Background, text and card colours stay empty, so views keep the desktop's there. Accent, tint
// and sidebar icon follow the desktop until withAccent() replaces them with fixed pairs; until
// then rgb() passes over the numbers given here.
ThemePalette modernPalette()
{
    ThemePalette p;
    p.accent = C::systemAccent(0x007AFF, 0x0A84FF);
    p.onAccent = C::same(0xFFFFFF);
    p.tint = C::systemAccent(0x007AFF, 0x0A84FF);
    p.sidebarIcon = C::systemAccent(0x007AFF, 0x0A84FF);
    p.roundness = 1.0;
    // withAccent() leaves the ring alone, so these values hold under any accent; they equal the
    // soft and softer shades of kPurple.
    p.ringStart = C::pair(0x8A76EA, 0xA897F3);
    p.glow = 1.0;
    return p;
}

ThemePalette gruvboxPalette()
{
    ThemePalette p;
    p.accent = C::pair(0xD79921, 0xFABD2F);
    p.onAccent = C::same(0x282828);
    p.tint = C::same(0xAF3A03);
    p.sidebarIcon = C::pair(0xB57614, 0xFABD2F);
    // A single number, not a pair: the same in both appearances.
    p.folder = 0xD79921;
    p.background = C::pair(0xFBF1C7, 0x282828);
    p.sidebar = C::pair(0xF2E5BC, 0x1D2021);
    p.panel = C::pair(0xF2E5BC, 0x1D2021);
    p.text = C::pair(0x3C3836, 0xEBDBB2);
    p.secondaryText = C::pair(0x665C54, 0xA89984);
    p.card = C::pair(0xF9F5D7, 0x32302F);
    p.cardWell = C::pair(0xEBDBB2, 0x3C3836);
    p.line = C::pair(0xEBDBB2, 0x3C3836);
    p.monospaced = true;
    p.roundness = 1.0;
    p.powerline = QList<ThemeColour>{C::same(0x83A598), C::same(0x8EC07C), C::same(0xB8BB26), C::same(0xD3869B)};
    p.powerlineCurrent = C::same(0xFABD2F);
    p.powerlineMiddle = C::pair(0xEBDBB2, 0x504945);
    p.powerlineEnd = C::same(0x8EC07C);
    p.powerlineText = C::same(0x282828);
    p.ringStart = C::pair(0xD65D0E, 0xFE8019);
    p.glow = 0.0;
    return p;
}

ThemeTypeface retroBlueTypeface()
{
    ThemeTypeface typeface;
    typeface.regular = QStringLiteral("Tahoma");
    typeface.bold = QStringLiteral("Tahoma-Bold");
    typeface.monospaced = QStringLiteral("Menlo-Regular");
    typeface.scale = 0.96;
    const std::pair<const char *, double> sizes[] = {
        {"largeTitle", 24},  {"title", 20},   {"title2", 16},      {"title3", 14},
        {"headline", 12.5},  {"body", 12.5},  {"callout", 12},     {"subheadline", 11.5},
        {"footnote", 11},    {"caption", 11}, {"caption2", 10.5},
    };
    for (const auto &[name, points] : sizes)
        typeface.sizes.insert(QString::fromLatin1(name), points);
    return typeface;
}

const ThemePalette &retroBluePalette()
{
    // Built once: it carries a typeface and the retro look.
    static const ThemePalette palette = [] {
        ThemePalette p;
        p.accent = C::same(0x316AC5);
        p.onAccent = C::same(0xFFFFFF);
        p.tint = C::same(0x316AC5);
        p.sidebarIcon = C::same(0x215DC6);
        p.folder = 0xF0BE48;
        p.background = C::same(0xECE9D8);
        p.content = C::same(0xFFFFFF);
        p.sidebar = C::same(0x7BA2E7);
        p.panel = C::same(0xD6DFF7);
        p.text = C::same(0x000000);
        p.secondaryText = C::same(0x5F5F5F);
        p.card = C::same(0xFFFFFF);
        p.cardWell = C::same(0xF1EFE2);
        p.line = C::same(0xACA899);
        p.typeface = retroBlueTypeface();
        p.alwaysLight = true;
        p.flatFolders = true;
        p.retroLook = RetroLook{C::same(0x7BA2E7), C::same(0x6375D6), C::same(0xFFFFFF), C::same(0xC6D3F7),
                                  C::same(0x1C4DAF), C::same(0xD6DFF7), C::same(0x215DC6), C::same(0x7F9DB9),
                                  C::same(0x3C9A2E)};
        p.roundness = 0.35;
        p.ringStart = C::same(0x6FA8EE);
        p.ringEnd = C::same(0x316AC5);
        p.glow = 0.0;
        return p;
    }();
    return palette;
}

struct ThemePaletteDrawingValues {
    std::optional<AppTheme> launchTheme;
    // Outer empty means not read yet; inner empty means read, with no accent set. Keeping the two
    // apart spares a second read when there is no accent.
    std::optional<std::optional<quint32>> accent;
};

// Kept for the run; a test home starts them afresh (each reset clears the registration,
// so the next use registers again).
ThemePaletteDrawingValues &themePaletteDrawingValues()
{
    static ThemePaletteDrawingValues values;
    static bool registered = false;
    if (!registered) {
        registered = true;
        SharedInstances::registerReset([] {
            // Assigned in place, so references handed out earlier stay valid and see the emptied
            // values.
            values = ThemePaletteDrawingValues();
            registered = false;
        });
    }
    return values;
}

}

ThemePalette ThemePalette::of(AppTheme theme)
{
    switch (theme) {
    case AppTheme::modern:
        break;
    case AppTheme::gruvbox:
        return gruvboxPalette();
    case AppTheme::retroBlue:
        return retroBluePalette();
    }
    return modernPalette();
}

ThemePalette ThemePalette::current()
{
    const AppTheme theme = launchTheme();
    if (theme == AppTheme::modern)
        return withAccent(modernPalette(), currentAccentColour());
    return of(theme);
}

// Works on its own copy; without an accent the palette comes back unchanged, still following the
// desktop where it did.
ThemePalette ThemePalette::withAccent(ThemePalette palette, std::optional<quint32> accent)
{
    if (!accent)
        return palette;
    // Drops the top byte, which a stored value may carry: 0xFF6B56DC becomes 0x6B56DC and still
    // matches kPurple.
    const quint32 g = *accent & 0xFFFFFF;
    quint32 soft, softer;
    if (g == kPurple) {
        soft = 0x8A76EA;
        softer = 0xA897F3;
    } else {
        soft = ColourMath::blendRGB(g, 0xFFFFFF, 0.15);
        softer = ColourMath::blendRGB(g, 0xFFFFFF, 0.30);
    }
    // Contrast is measured on the plain accent, and the one result serves both appearances. Yellow
    // 0xFFFF00 reaches about 1.07 against white and gets the near-black; black reaches 21 and gets
    // white.
    const quint32 onAccent = ColourMath::contrastRatio(g, 0xFFFFFF) >= 3 ? 0xFFFFFF : 0x1D1D1F;
    palette.accent = C::pair(g, soft);
    palette.onAccent = C::same(onAccent);
    palette.tint = C::pair(g, soft);
    palette.sidebarIcon = C::pair(g, softer);
    return palette;
}

AppTheme ThemePalette::launchTheme()
{
    ThemePaletteDrawingValues &values = themePaletteDrawingValues();
    if (!values.launchTheme) {
        const auto stored = Defaults::shared().text(QStringLiteral("theme"));
        // A missing setting or a name fromRawValue() does not know gives modern, and that fallback
        // is cached too.
        values.launchTheme = (stored ? AppThemes::fromRawValue(*stored) : std::nullopt).value_or(AppTheme::modern);
    }
    return *values.launchTheme;
}

std::optional<quint32> ThemePalette::currentAccentColour()
{
    ThemePaletteDrawingValues &values = themePaletteDrawingValues();
    if (!values.accent) {
        // A colour is 0 … 0xFFFFFFFF; anything beyond, however far, is no colour.
        const auto stored = Defaults::shared().integer(QStringLiteral("accentColour"));
        // The range check must come before the cast, which would wrap: 0x100000000 would become 0,
        // a valid black.
        values.accent = stored && *stored >= 0 && *stored <= 0xFFFFFFFF ? std::optional<quint32>(quint32(*stored))
                                                                    : std::nullopt;
    }
    return *values.accent;
}

void ThemePalette::setCurrentAccentColour(std::optional<quint32> accent)
{
    // Marks the accent as read even when it is empty, so currentAccentColour() does not go back to
    // Defaults. Nothing is stored in the settings here.
    themePaletteDrawingValues().accent = accent;
}

quint32 ThemePalette::desktopAccentRGB()
{
    return SystemLook::shared().accentRGB();
}
