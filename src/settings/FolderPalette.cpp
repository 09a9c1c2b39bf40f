/*
 * Turns one base colour into the tones of a folder icon. defaultPalette asks defaultBase for the
 * setting's colour or else the theme's, then takes either the hand-set purple or new tones that
 * fromBase blends.
 */
#include "settings/FolderPalette.h"

#include "settings/ColourMath.h"
#include "settings/FolderStyle.h"
#include "settings/ThemePalette.h"

const FolderPalette &FolderPalette::purple()
{
    static const FolderPalette palette{ColourMath::fromRGB(0x6B56DC), ColourMath::fromRGB(0x4E3BBE),
                                       ColourMath::fromRGB(0xA897F3), ColourMath::fromRGB(0x8A76EA),
                                       ColourMath::fromRGB(0x6A54D8), QStringLiteral("purple"), 0x6B56DC};
    return palette;
}

FolderPalette FolderPalette::fromBase(quint32 base)
{
    // Drops a high byte, so 0xFF2F6FDB and 0x2F6FDB both get the id "base-2f6fdb" and share cached
    // images.
    base &= 0xFFFFFF;
    using ColourMath::blendRGB;
    using ColourMath::fromRGB;
    return FolderPalette{fromRGB(base),
                         fromRGB(blendRGB(base, 0x000000, 0.2)),
                         fromRGB(blendRGB(base, 0xFFFFFF, 0.45)),
                         fromRGB(blendRGB(base, 0xFFFFFF, 0.28)),
                         fromRGB(blendRGB(base, 0xFFFFFF, 0.08)),
                         QStringLiteral("base-") + QString::number(base, 16),
                         base};
}

std::optional<quint32> FolderPalette::defaultBase()
{
    // Tests for a value being there, not for non-zero, so a chosen black (0) still beats the
    // theme.
    if (const auto colour = FolderStyles::currentColour())
        return colour;
    return ThemePalette::current().folder;
}

FolderPalette FolderPalette::defaultPalette()
{
    const auto base = defaultBase();
    if (!base || (*base & 0xFFFFFF) == ThemePalette::kPurple)
        return purple();
    return fromBase(*base);
}
