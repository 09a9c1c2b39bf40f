/*
 * Checks how colours and fonts are worked out from the theme, the accent setting and the desktop's
 * look. ColourMath supplies blending and contrast; ThemePalette combines a theme with an accent;
 * themedFont() and themeWeight() apply the theme's typeface, if it has one. The fixture replaces
 * the shared SystemLook with a fixed one, so results don't depend on the desktop running the
 * tests. Tests that need another theme store its text before asking for the launch theme, because
 * that theme is held for the run.
 */
#include "platform/Defaults.h"
#include "platform/SystemLook.h"
#include "settings/AppSettings.h"
#include "settings/ColourMath.h"
#include "settings/ThemePalette.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using ColourMath::blendRGB;
using ColourMath::contrastRatio;

// Installs `look` as the shared SystemLook for the length of one test. TearDown() runs before the
// members are destroyed, so the shared pointer is cleared while `look` still exists and never
// dangles.
class ThemePaletteTest : public ::testing::Test {
protected:
    void SetUp() override { SystemLook::setShared(&look); }
    void TearDown() override { SystemLook::setShared(nullptr); }
    TempHome home;
    FixedSystemLook look;
};

// Each channel moves by the given share towards the second colour. Half of 255 is 127.5, which
// rounds to 128, or 0x80. For 0x2F at 0.15 it is 47 + 208 × 0.15 = 78.2, which gives 78, or 0x4E.
// Shares of 0 and 1 must return the two inputs unchanged.
TEST(ColourMathTest, BlendRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(blendRGB(0x000000, 0xFFFFFF, 0.5), 0x808080u);
    EXPECT_EQ(blendRGB(0x2F6FDB, 0xFFFFFF, 0.15), 0x4E85E0u);
    EXPECT_EQ(blendRGB(0x123456, 0xABCDEF, 0), 0x123456u);
    EXPECT_EQ(blendRGB(0x123456, 0xABCDEF, 1), 0xABCDEFu);
}

TEST(ColourMathTest, WcagContrastAgainstWhite)
{
    EXPECT_NEAR(contrastRatio(0x6B56DC, 0xFFFFFF), 5.3, 0.05);
    EXPECT_NEAR(contrastRatio(0xFFCC00, 0xFFFFFF), 1.5, 0.05);
    EXPECT_NEAR(contrastRatio(0xD97706, 0xFFFFFF), 3.19, 0.01);
    EXPECT_NEAR(contrastRatio(0x007AFF, 0xFFFFFF), 4.0, 0.05);
    EXPECT_DOUBLE_EQ(contrastRatio(0x000000, 0xFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(0x777777, 0x777777), 1.0);
}

// An accent with the colours expected from it: `soft` is the second half of the accent and tint
// pairs, `softer` the second half of the sidebar icon pair, and `onAccent` the colour drawn on top
// of it.
struct AccentCase {
    quint32 accent;
    quint32 soft;
    quint32 softer;
    quint32 onAccent;
};

// Takes the look and home from ThemePaletteTest and adds the parameter through WithParamInterface,
// since that fixture is not itself a parameterised one.
class AccentRule : public ThemePaletteTest, public ::testing::WithParamInterface<AccentCase> {
};

TEST_P(AccentRule, WorksTheAccentIntoThePalette)
{
    const AccentCase c = GetParam();
    const ThemePalette palette = ThemePalette::withAccent(ThemePalette::of(AppTheme::modern), c.accent);
    EXPECT_EQ(palette.accent, ThemeColour::pair(c.accent, c.soft));
    EXPECT_EQ(palette.tint, ThemeColour::pair(c.accent, c.soft));
    EXPECT_EQ(palette.sidebarIcon, ThemeColour::pair(c.accent, c.softer));
    EXPECT_EQ(palette.onAccent, ThemeColour::same(c.onAccent));
    // The ring colour belongs to the theme, so choosing an accent must leave it alone.
    EXPECT_EQ(palette.ringStart, ThemePalette::of(AppTheme::modern).ringStart);
}

// The usual shades are blends with white of 15% and 30%: 0x007AFF gives 0x268EFF and 0x4DA2FF.
// 0x6B56DC is an exception with shades of its own, as a 15% blend would give 0x816FE1 and not
// 0x8A76EA. White stays on top of 0xD97706, whose contrast with white is about 3.19, but 0xFFCC00,
// at about 1.5, takes the dark 0x1D1D1F.
INSTANTIATE_TEST_SUITE_P(Accents, AccentRule,
                         ::testing::Values(AccentCase{0x6B56DC, 0x8A76EA, 0xA897F3, 0xFFFFFF},
                                           AccentCase{0x007AFF, 0x268EFF, 0x4DA2FF, 0xFFFFFF},
                                           AccentCase{0xD97706, blendRGB(0xD97706, 0xFFFFFF, 0.15),
                                                      blendRGB(0xD97706, 0xFFFFFF, 0.30), 0xFFFFFF},
                                           AccentCase{0xFFCC00, blendRGB(0xFFCC00, 0xFFFFFF, 0.15),
                                                      blendRGB(0xFFCC00, 0xFFFFFF, 0.30), 0x1D1D1F}));

TEST_F(ThemePaletteTest, NoAccentLeavesTheSystemAccent)
{
    const ThemePalette modern = ThemePalette::of(AppTheme::modern);
    EXPECT_EQ(ThemePalette::withAccent(modern, std::nullopt), modern);
    // Set after the palette was made, yet the palette reports it: an accent that follows the
    // desktop is looked up when read, not copied at creation.
    look.setAccentRGB(0x2E9E5B);
    EXPECT_TRUE(modern.accent.followsDesktop);
    EXPECT_EQ(modern.accent.rgb(false), 0x2E9E5Bu);
    EXPECT_EQ(modern.accent.rgb(true), 0x2E9E5Bu);
    EXPECT_EQ(ThemePalette::desktopAccentRGB(), 0x2E9E5Bu);
}

TEST_F(ThemePaletteTest, ColoursFollowTheAppearance)
{
    const ThemeColour text = *ThemePalette::of(AppTheme::gruvbox).text;
    EXPECT_EQ(text.color(false), QColor(0x3C, 0x38, 0x36));
    EXPECT_EQ(text.color(true), QColor(0xEB, 0xDB, 0xB2));
    // color() without an argument asks for the current appearance. It follows the desktop at
    // first, until the app's own choice of light, made below, overrides the dark desktop.
    look.setDark(true);
    EXPECT_EQ(text.color(), QColor(0xEB, 0xDB, 0xB2));
    AppSettings::shared().setAppearance(AppearanceChoice::light);
    EXPECT_EQ(text.color(), QColor(0x3C, 0x38, 0x36));
}

TEST_F(ThemePaletteTest, TheCurrentPaletteTakesTheAccentSetting)
{
    EXPECT_EQ(ThemePalette::current(), ThemePalette::of(AppTheme::modern));
    AppSettings::shared().setAccentColour(0x6B56DC);
    // Matches the first accent case above, so current() must go through the same accent rule as
    // withAccent().
    EXPECT_EQ(ThemePalette::current().accent, ThemeColour::pair(0x6B56DC, 0x8A76EA));
}

TEST_F(ThemePaletteTest, TheLaunchThemeIsTheStoredThemeForTheRun)
{
    // Stored before launchTheme() is called in this test, because the answer then stays the same
    // for the run even when the setting changes.
    Defaults::shared().setText(QStringLiteral("theme"), QStringLiteral("gruvbox"));
    EXPECT_EQ(ThemePalette::launchTheme(), AppTheme::gruvbox);
    EXPECT_EQ(ThemePalette::current(), ThemePalette::of(AppTheme::gruvbox));
    AppSettings::shared().setTheme(AppTheme::retroBlue); // takes effect at the next launch
    EXPECT_EQ(ThemePalette::launchTheme(), AppTheme::gruvbox);
}

// Theme texts are matched with letter case, so "Modern" is not a theme. The launch theme then
// falls back to the modern one instead of failing.
TEST_F(ThemePaletteTest, UnknownThemeTextIsNoTheme)
{
    EXPECT_EQ(AppThemes::fromRawValue(QStringLiteral("Modern")), std::nullopt);
    Defaults::shared().setText(QStringLiteral("theme"), QStringLiteral("Modern"));
    EXPECT_EQ(ThemePalette::launchTheme(), AppTheme::modern);
}

TEST_F(ThemePaletteTest, RetroBlueCarriesItsTypefaceAndChrome)
{
    const ThemePalette retro = ThemePalette::of(AppTheme::retroBlue);
    ASSERT_TRUE(retro.typeface);
    EXPECT_DOUBLE_EQ(retro.typeface->size(TextStyle::body), 12.5);
    EXPECT_DOUBLE_EQ(retro.typeface->size(TextStyle::caption2), 10.5);
    ThemeTypeface sparse = *retro.typeface;
    // Works on a copy with one size taken out, to show that a typeface lacking a style still gives
    // a usable size, here 12, and not zero.
    sparse.sizes.remove(QStringLiteral("footnote"));
    EXPECT_DOUBLE_EQ(sparse.size(TextStyle::footnote), 12);
    EXPECT_TRUE(retro.alwaysLight);
    EXPECT_DOUBLE_EQ(retro.roundness, 0.35);
    ASSERT_TRUE(retro.retroLook);
    EXPECT_EQ(retro.retroLook->go, ThemeColour::same(0x3C9A2E));
    EXPECT_FALSE(ThemePalette::of(AppTheme::gruvbox).typeface);
    EXPECT_TRUE(ThemePalette::of(AppTheme::gruvbox).monospaced);
}

// The requested weight is reduced to the faces the typeface offers: Medium becomes Normal and
// ExtraBold becomes Bold. The monospaced design decides first, so a bold request still gives its
// Normal face. The family checked is the one requested, so the fonts need not be installed.
TEST_F(ThemePaletteTest, TypefaceFacesByWeightAndDesign)
{
    const ThemeTypeface typeface = *ThemePalette::of(AppTheme::retroBlue).typeface;
    const QFont medium = typeface.font(12, QFont::Medium);
    const QFont heavy = typeface.font(12, QFont::ExtraBold);
    const QFont code = typeface.font(12, QFont::Bold, FontDesign::monospaced);
    EXPECT_EQ(medium.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(medium.weight(), QFont::Normal);
    EXPECT_EQ(heavy.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(heavy.weight(), QFont::Bold);
    EXPECT_EQ(code.family(), QStringLiteral("Menlo"));
    EXPECT_EQ(code.weight(), QFont::Normal);
    // The size asked for is recorded with the font, which lets a later weight change build a new
    // font at the same size.
    EXPECT_EQ(ThemeFonts::recordedSize(heavy), 12.0);
}

TEST_F(ThemePaletteTest, ThemedFontsUnderTheRetroTheme)
{
    Defaults::shared().setText(QStringLiteral("theme"), QStringLiteral("retroBlue"));
    const QFont fixed = themedFont(13, QFont::DemiBold);
    EXPECT_EQ(fixed.family(), QStringLiteral("Tahoma"));
    // A size given as a number is scaled by this theme's factor: 13 × 0.96 = 12.48 points.
    EXPECT_NEAR(ThemeFonts::pointsOf(fixed), 13 * 0.96, 1e-6);
    const QFont headline = themedFont(TextStyle::headline);
    EXPECT_EQ(headline.weight(), QFont::Bold);
    EXPECT_NEAR(ThemeFonts::pointsOf(headline), 12.5, 1e-6); // style sizes are not scaled
    // A weight change keeps the recorded size of the font it is given.
    const QFont caption = themedFont(TextStyle::caption);
    const QFont weighted = themeWeight(caption, QFont::Bold);
    EXPECT_NEAR(ThemeFonts::pointsOf(weighted), 11, 1e-6);
    EXPECT_EQ(weighted.weight(), QFont::Bold);
    // A plain QFont carries no recorded size, so under this typeface it gets 12.5, the size of the
    // body style.
    EXPECT_NEAR(ThemeFonts::pointsOf(themeWeight(QFont(), std::nullopt)), 12.5, 1e-6);
}

// Under the modern theme neither the size nor the weight is altered: 11.5 stays 11.5 and DemiBold
// is not turned into Bold. With no weight given, themeWeight() returns an equal font.
TEST_F(ThemePaletteTest, ThemedFontsWithoutATypefaceAreTheDesktops)
{
    const QFont font = themedFont(11.5, QFont::DemiBold);
    EXPECT_NEAR(ThemeFonts::pointsOf(font), 11.5, 1e-6);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    const QFont plain = themeWeight(font, std::nullopt);
    EXPECT_EQ(plain, font);
}

}
