/*
 * Checks how folder icons are coloured, cached and drawn, and how the system theme's own folder is
 * measured and tinted. A palette, symbol, width, style and pixel ratio make up a FolderIcon; its
 * cacheKey() decides whether image() can keep the result. The cache is shared by the process, so
 * the fixture empties it before each test. Expected colours and positions are exact numbers or
 * narrow ranges, and a last test paints a sheet to be judged by eye.
 */
#include "support/Eventually.h"
#include "platform/Defaults.h"
#include "settings/AppSettings.h"
#include "settings/ColourMath.h"
#include "settings/FolderIcon.h"
#include "settings/SystemFolderIcon.h"
#include "settings/ThemePalette.h"
#include "support/LooksFolder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

namespace {

quint32 rgbOf(const QColor &colour)
{
    return ColourMath::toRGB(colour);
}

class FolderIconTest : public ::testing::Test {
protected:
    // Without this, cachedCount() would include icons drawn by earlier tests in the same process.
    void SetUp() override { FolderIcon::clearCache(); }
    TempHome home;
};

TEST_F(FolderIconTest, PaletteFromABaseColour)
{
    // The expected tones can be worked out from the base. The lower back is 80 % of each channel:
    // red 0x2F is 47, and 47 × 0.8 rounds to 38, or 0x26. The glass tones match mixes with 45, 28
    // and 8 % white: for red at the top, 47 + 208 × 0.45 rounds to 141, or 0x8D.
    const FolderPalette palette = FolderPalette::fromBase(0x2F6FDB);
    EXPECT_EQ(rgbOf(palette.backTop), 0x2F6FDBu);
    EXPECT_EQ(rgbOf(palette.backBottom), 0x2659AFu);
    EXPECT_EQ(rgbOf(palette.glassTop), 0x8DB0EBu);
    EXPECT_EQ(rgbOf(palette.glassMid), 0x6997E5u);
    EXPECT_EQ(rgbOf(palette.glassBottom), 0x407BDEu);
    EXPECT_EQ(palette.id, QStringLiteral("base-2f6fdb"));
    // The id is lower-case hex without padding, so a leading zero is dropped and black becomes a
    // single 0.
    EXPECT_EQ(FolderPalette::fromBase(0x0F9D8A).id, QStringLiteral("base-f9d8a"));
    EXPECT_EQ(FolderPalette::fromBase(0x000000).id, QStringLiteral("base-0"));
}

TEST_F(FolderIconTest, TheProgramsPurpleKeepsItsOwnTones)
{
    Defaults::shared().setInteger(QStringLiteral("folderColour"), 0x6B56DC);
    const FolderPalette palette = FolderPalette::defaultPalette();
    // This one colour is not put through fromBase(). Its lower back has red 0x4E, where 80 % of
    // 0x6B would give 0x56.
    EXPECT_EQ(palette, FolderPalette::purple());
    EXPECT_EQ(rgbOf(palette.backBottom), 0x4E3BBEu);
    EXPECT_EQ(rgbOf(palette.glassTop), 0xA897F3u);
    EXPECT_EQ(rgbOf(palette.glassMid), 0x8A76EAu);
    EXPECT_EQ(rgbOf(palette.glassBottom), 0x6A54D8u);
}

TEST_F(FolderIconTest, TheDefaultPaletteFollowsTheSettingThenTheTheme)
{
    // Holds only while no folder colour is stored, so this check has to come before the setter.
    EXPECT_EQ(FolderPalette::defaultPalette(), FolderPalette::purple()); // modern has no folder colour
    AppSettings::shared().setFolderColour(0x0F9D8A);
    EXPECT_EQ(FolderPalette::defaultPalette().id, QStringLiteral("base-f9d8a"));
    // The Retro Blue folder colour, as the theme gives it.
    EXPECT_EQ(ThemePalette::of(AppTheme::retroBlue).folder, 0xF0BE48u);
    EXPECT_TRUE(ThemePalette::of(AppTheme::retroBlue).flatFolders);
}

TEST_F(FolderIconTest, CacheKeys)
{
    FolderIcon icon;
    icon.palette = FolderPalette::fromBase(0x2F6FDB);
    icon.width = 64;
    icon.style = FolderStyle::glass;
    icon.devicePixelRatio = 2;
    // The parts are palette id, symbol, width, look and pixel ratio, with both numbers to one
    // decimal. No symbol leaves its place empty, hence the two bars in a row.
    EXPECT_EQ(icon.cacheKey(), QStringLiteral("base-2f6fdb||64.0|glass|2.0"));

    icon.symbol = QStringLiteral("photo");
    icon.width = 22.5;
    // The flat field outranks the style: the style is still glass here, yet the key says classic.
    icon.flat = true;
    EXPECT_EQ(icon.cacheKey(), QStringLiteral("base-2f6fdb|photo|22.5|classic|2.0"));

    FolderIcon finder;
    finder.style = FolderStyle::fileManager;
    EXPECT_EQ(finder.cacheKey(), QStringLiteral("purple||64.0|finder-own|1.0"));
    // With this colour the palette id is purple both before and after. The look's part of the key
    // has to carry the tint, or the theme's own folder and the tinted one would share a cache
    // entry.
    AppSettings::shared().setFolderColour(0x6B56DC);
    EXPECT_EQ(finder.cacheKey(), QStringLiteral("purple||64.0|finder-6b56dc|1.0"));

    FolderPalette uncached = FolderPalette::fromBase(0x123456);
    // An icon whose palette has no id gets no key. It can still be drawn, but nothing is kept; the
    // cacheKey() calls above draw nothing either, so the count is 0.
    uncached.id.clear();
    icon.palette = uncached;
    EXPECT_EQ(icon.cacheKey(), std::nullopt);
    icon.image();
    EXPECT_EQ(FolderIcon::cachedCount(), 0);
}

TEST_F(FolderIconTest, StillIconsAreDrawnOnceOpeningOnesNever)
{
    FolderIcon icon;
    icon.palette = FolderPalette::fromBase(0x2E9E5B);
    icon.image();
    icon.image();
    EXPECT_EQ(FolderIcon::cachedCount(), 1);
    icon.opening = 0.5;
    icon.image();
    // Put back to 0 so that live alone has to keep the next image out of the cache.
    icon.opening = 0;
    icon.live = true;
    icon.image();
    EXPECT_EQ(FolderIcon::cachedCount(), 1);
}

TEST_F(FolderIconTest, SizesOfSymbolsAndLines)
{
    // The symbol's share drops between widths 39 and 40: 39 × 0.36 is 14.04, but 40 × 0.2 is 8.
    // Small folders thus get the larger symbol. The system folder uses 0.34 at 39, which gives
    // 13.26.
    EXPECT_DOUBLE_EQ(FolderIcon::symbolPointSize(39), 14.04);
    EXPECT_DOUBLE_EQ(FolderIcon::symbolPointSize(40), 8);
    EXPECT_DOUBLE_EQ(SystemFolderIcon::symbolPointSize(39), 13.26);
    EXPECT_DOUBLE_EQ(FolderIcon::classicLineWidth(30), 0.75);
    EXPECT_DOUBLE_EQ(FolderIcon::classicLineWidth(60), 1.25);
    EXPECT_DOUBLE_EQ(FolderIcon::classicLineWidth(120), 1.5);
}

// The share of a column of the image that is covered, top and bottom rows.
std::pair<int, int> coveredRows(const QImage &image, int column)
{
    // Both stay at -1 when nothing in the column is covered.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Only pixels more than about half opaque count, so faint edges don't move the result.
        if (qAlpha(image.pixel(column, y)) > 128) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    return {top, bottom};
}

TEST_F(FolderIconTest, OpeningSquashesTheFrontAboutItsBottom)
{
    FolderIcon icon;
    icon.width = 200;
    // This is the style named flat, not the flat field, which selects the classic look.
    icon.style = FolderStyle::flat;
    icon.palette = FolderPalette::fromBase(0x2F6FDB);
    // The search below recognises the front by this mix of the back colour with 30 % white, so it
    // has to match what the flat style paints.
    const QColor front = ColourMath::mixPerceptual(icon.palette->backTop, Qt::white, 0.3);
    auto frontTop = [&](const QImage &image) {
        // The first row, down the middle, drawn in the front's colour.
        for (int y = 0; y < image.height(); ++y) {
            // Compares red, shifted down from the packed value, and blue, each within 2 levels for
            // rounding. Green isn't looked at.
            if (std::abs(int(rgbOf(image.pixelColor(100, y)) >> 16) - front.red()) <= 2
                && std::abs(image.pixelColor(100, y).blue() - front.blue()) <= 2)
                return y;
        }
        return -1;
    };
    const QImage closed = icon.image().convertToFormat(QImage::Format_ARGB32);
    icon.opening = 1;
    const QImage open = icon.image().convertToFormat(QImage::Format_ARGB32);
    // Closed the front starts 33/88 down; open it keeps 76 % of its 53 units.
    EXPECT_NEAR(frontTop(closed), 0.33 * 200 * 1.0 + 0.5, 2);
    // A width of 200 gives 2 pixels per unit. The open front is 53 × 0.76 = 40.28 units high above
    // its bottom at 86, so it starts near row 92, against about 66 when closed.
    EXPECT_NEAR(frontTop(open), (86 - 53 * 0.76) * 2 + 0.5, 2);
    // The front shrinks towards its bottom edge, so the last covered row may differ by one pixel
    // at most.
    EXPECT_NEAR(coveredRows(open, 100).second, coveredRows(closed, 100).second, 1);
}

TEST_F(FolderIconTest, SystemFaceFallsBackWithoutAClearFace)
{
    QImage blank(64, 64, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    EXPECT_EQ(SystemFolderIcon::faceRectOf(blank), SystemFolderIcon::fallbackFaceRect());
    QImage flat(64, 64, QImage::Format_ARGB32);
    flat.fill(Qt::blue); // opaque, but no step in brightness
    EXPECT_EQ(SystemFolderIcon::faceRectOf(flat), SystemFolderIcon::fallbackFaceRect());
    // With no visible pixels there is nothing to measure, so a fixed colour comes back. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(SystemFolderIcon::referenceOf(blank), (SystemFolderIcon::Hsb{0.57, 0.6, 0.95}));
}

TEST_F(FolderIconTest, SystemFaceIsFoundBelowTheBrightEdge)
{
    // A dark back with a brighter front from row 96 down to row 239.
    QImage drawn(256, 256, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.fillRect(QRect(16, 48, 224, 192), QColor(40, 80, 160));
    // Painted second, so it covers the lower part of the back and only rows 48 to 95 of the dark
    // colour stay visible as the step to find.
    painter.fillRect(QRect(8, 96, 240, 144), QColor(90, 150, 230));
    painter.end();
    // The face is given in fractions of the image, not pixels: its top is 96 / 256 = 0.375.
    EXPECT_EQ(SystemFolderIcon::faceRectOf(drawn), QRectF(8 / 256.0, 96 / 256.0, 240 / 256.0, 144 / 256.0));
}

TEST_F(FolderIconTest, RecolouringFollowsTheTint)
{
    const SystemFolderIcon::Hsb reference{0.55, 0.7, 0.9};
    // Without a tint the recolouring changes nothing: no turn, a factor of 1, no shift, and the
    // symbol starts from the reference itself.
    const auto none = SystemFolderIcon::recolourFor(std::nullopt, reference);
    EXPECT_EQ(none.degrees, 0);
    EXPECT_EQ(none.saturation, 1);
    EXPECT_EQ(none.brightness, 0);
    EXPECT_EQ(none.symbolBase, reference);

    // Pure red has saturation 1: more than twice the grey reference's floor of 0.05.
    const auto red = SystemFolderIcon::recolourFor(0xFF0000, {0.5, 0.01, 0.5});
    // Red has hue 0 and the reference 0.5, so the turn is half a circle backwards. Saturation
    // would be 1 / 0.05 = 20 and is held at 2. Brightness differs by 0.5, and a quarter of that is
    // 0.125.
    EXPECT_NEAR(red.degrees, -180, 1e-9);
    EXPECT_DOUBLE_EQ(red.saturation, 2);
    EXPECT_NEAR(red.brightness, 0.125, 1e-9);
}

TEST_F(FolderIconTest, FileIconsAreLookedUpOncePerExtension)
{
    // Read from the theme on a worker: the theme's icon once it came. Until then each ask
    // gets a plain data icon of its own, so the icon has come when two asks get one icon.
    ASSERT_EVENTUALLY([] {
        const QIcon first = SystemFolderIcon::fileIconForName(QStringLiteral("report.PDF"));
        return !first.isNull() && first.cacheKey() == SystemFolderIcon::fileIconForName(QStringLiteral("report.PDF")).cacheKey();
    }());
    // The names differ in both stem and case, so equal keys show that only the extension counts,
    // whatever its case.
    const QIcon upper = SystemFolderIcon::fileIconForName(QStringLiteral("report.PDF"));
    const QIcon lower = SystemFolderIcon::fileIconForName(QStringLiteral("notes.pdf"));
    EXPECT_EQ(upper.cacheKey(), lower.cacheKey());
    EXPECT_FALSE(upper.isNull());
}

// Draws every look in a few colours, bare and with a symbol, into one sheet in the build
// tree, for a person to look at.
TEST_F(FolderIconTest, RendersTheLooksIntoAPicture)
{
    struct Look {
        std::optional<FolderStyle> style;
        bool flat;
    };
    const Look looks[] = {{FolderStyle::glass, false}, {FolderStyle::plain, false}, {FolderStyle::flat, false},
                          {FolderStyle::fileManager, false}, {std::nullopt, true}};
    const std::optional<quint32> colours[] = {std::nullopt, 0x2F6FDB, 0x0F9D8A, 0xD97706, 0xF0BE48};
    const QString symbols[] = {QString(), QStringLiteral("photo")};
    const double widths[] = {96, 32};
    const int cell = 112;
    // Five colours times two symbol choices make ten columns, and the looks make five rows. The
    // extra 200 pixels hold the strip at the foot.
    QImage sheet(cell * 10, cell * 5 + 200, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xF4F4F6));
    QPainter painter(&sheet);
    int row = 0;
    for (const Look &look : looks) {
        int column = 0;
        for (const auto &colour : colours) {
            for (const QString &symbol : symbols) {
                FolderIcon icon;
                icon.style = look.style;
                icon.flat = look.flat;
                // Without a colour the palette stays unset and the icon falls back to its default.
                if (colour)
                    icon.palette = *colour == 0x6B56DC ? FolderPalette::purple() : FolderPalette::fromBase(*colour);
                icon.symbol = symbol;
                icon.width = widths[0];
                icon.devicePixelRatio = 1;
                // A margin of 8 on each side of a 96 pixel icon fills the 112 pixel cell.
                icon.paint(&painter, QPointF(column * cell + 8, row * cell + 8));
                ++column;
            }
        }
        ++row;
    }
    // Small icons and opening ones along the foot.
    int x = 8;
    // row is 5 after the grid, so the strip starts at 560: small icons at 568, opening ones at
    // 620.
    for (const Look &look : looks) {
        FolderIcon icon;
        icon.style = look.style;
        icon.flat = look.flat;
        icon.symbol = QStringLiteral("doc.text");
        icon.width = widths[1];
        icon.paint(&painter, QPointF(x, row * cell + 8));
        icon.width = 96;
        icon.opening = 1;
        icon.paint(&painter, QPointF(x, row * cell + 60));
        x += cell * 2;
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    ASSERT_TRUE(sheet.save(looksFolder() + QStringLiteral("/folder-icons.png")));
}

}
