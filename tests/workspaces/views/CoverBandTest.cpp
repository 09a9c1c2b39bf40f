/*
 * Checks the two companion shades that CoverShades derives from a workspace colour, and the HSL
 * conversions beneath them. One table compares the shades as exact 8-bit colours, in light and
 * dark appearance. A second looks only at hue, measuring how far and which way each shade turns
 * from its base. The last test pins the conversions themselves, which the hue checks rely on to
 * build inputs and read results.
 */
#include "workspaces/views/CoverBand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Channels run from 0 to 1 and are rounded, not truncated, so 0.622 * 255 = 158.6 gives 0x9F
// rather than 0x9E.
quint32 packed(const CoverShades::RGB &rgb)
{
    auto byte = [](double v) { return quint32(std::lround(v * 255)); };
    return (byte(rgb[0]) << 16) | (byte(rgb[1]) << 8) | byte(rgb[2]);
}

double hueOf(const CoverShades::RGB &rgb)
{
    return CoverShades::hslFromRGB(rgb[0], rgb[1], rgb[2])[0];
}

struct ShadeCase {
    quint32 colour;
    bool dark;
    quint32 lighter;
    quint32 deeper;
};

class CoverShadesColours : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(CoverShadesColours, CompanionShadesRoundToTheExpectedColours)
{
    const ShadeCase c = GetParam();
    const CoverShades shades(c.colour, c.dark);
    EXPECT_EQ(packed(shades.lighterRGB), c.lighter) << std::hex << c.colour;
    EXPECT_EQ(packed(shades.deeperRGB), c.deeper) << std::hex << c.colour;
    // QColor::fromRgb ignores the top byte and makes the colour opaque, so these 24-bit literals
    // compare as solid colours.
    EXPECT_EQ(shades.own, QColor::fromRgb(c.colour));
}

// For grey 0x80 the lightness is 128/255 = 0.502; adding 0.12 gives 0.622, which rounds to 0x9F.
// The white and black rows hold the limits, where a shade has no room left to move.
INSTANTIATE_TEST_SUITE_P(Table, CoverShadesColours,
                         ::testing::Values(
                             // The purple worked through by hand, in both appearances.
                             ShadeCase{0x6B56DC, false, 0xBA8BE4, 0x6E41DC}, ShadeCase{0x6B56DC, true, 0xBA8BE4, 0x754ADE},
                             // Greys keep no hue: one 0.12 lighter, one 0.04 (dark: 0.02) darker.
                             ShadeCase{0x808080, false, 0x9F9F9F, 0x767676}, ShadeCase{0x808080, true, 0x9F9F9F, 0x7B7B7B},
                             // White stays white, black stays black.
                             ShadeCase{0xFFFFFF, false, 0xFFFFFF, 0xF5F5F5}, ShadeCase{0x000000, false, 0x1F1F1F, 0x000000}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

struct TurnCase {
    double hue;
    double lighterHue;
    double deeperHue;
};

class CoverShadesTurn : public ::testing::TestWithParam<TurnCase> {};

// Warm hues and magentas turn backwards, the rest forwards; 100 and 300 are the edges.
TEST_P(CoverShadesTurn, HueTurnsTheWayOfItsFamily)
{
    const TurnCase c = GetParam();
    const auto rgb = CoverShades::rgbFromHSL(c.hue, 0.8, 0.5);
    auto byte = [](double v) { return quint32(std::lround(v * 255)); };
    const quint32 colour = (byte(rgb[0]) << 16) | (byte(rgb[1]) << 8) | byte(rgb[2]);
    const double measured = CoverShades::hslFromRGB(rgb[0], rgb[1], rgb[2])[0];
    const CoverShades shades(colour, false);
    // The colour itself went through 8 bits; compare turns, not absolute hues.
    auto turn = [](double from, double to) { return std::remainder(to - from, 360.0); };
    // Rounding to bytes shifts the hue slightly, so turns are measured from the colour the shades
    // were really given.
    const double quantised = CoverShades::hslFromRGB(((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                                                     (colour & 0xFF) / 255.0)[0];
    EXPECT_NEAR(measured, c.hue, 0.01);
    // The remainder gives the short signed turn: 0 to 338 is -22, not 338. At this saturation one
    // byte step is roughly 0.3 degrees, hence the looser tolerance.
    EXPECT_NEAR(turn(quantised, hueOf(shades.lighterRGB)), turn(c.hue, c.lighterHue), 0.8) << c.hue;
    EXPECT_NEAR(turn(quantised, hueOf(shades.deeperRGB)), turn(c.hue, c.deeperHue), 0.8) << c.hue;
}

// The lighter shade turns 22 degrees and the deeper one 8, in the same direction. Names use hue
// times ten, so 100.5 becomes hue1005 without a dot, which test names can't contain.
INSTANTIATE_TEST_SUITE_P(Table, CoverShadesTurn,
                         ::testing::Values(TurnCase{0, 338, 352}, TurnCase{220, 242, 228}, TurnCase{100.5, 122.5, 108.5},
                                           TurnCase{99, 77, 91}, TurnCase{300.5, 278.5, 292.5},
                                           TurnCase{299, 321, 307}),
                         [](const auto &info) { return "hue" + std::to_string(int(info.param.hue * 10)); });

TEST(CoverShades, HslRoundTripsAndWrapsNegativeHues)
{
    const auto a = CoverShades::rgbFromHSL(-30, 0.6, 0.4);
    const auto b = CoverShades::rgbFromHSL(330, 0.6, 0.4);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-9);
    const auto hsl = CoverShades::hslFromRGB(0x6B / 255.0, 0x56 / 255.0, 0xDC / 255.0);
    EXPECT_NEAR(hsl[0], 249.4, 0.05);
    EXPECT_NEAR(hsl[1], 0.657, 0.001);
    EXPECT_NEAR(hsl[2], 0.6, 0.001);
}

}
