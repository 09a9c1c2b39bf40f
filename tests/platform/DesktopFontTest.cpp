/*
 * Checks how the desktop's font and text scale are worked out: from Pango text, from Qt's own font
 * text, and from the GTK and KDE settings files that hold them. The text readers give an optional
 * QFont, which is compared field by field; the settings reading gives a font and a scale, and
 * either may be missing without the other. The last test takes a desktop scale together with the
 * screen's and checks what is left for the program to apply.
 */
#include "support/TempHome.h"

#include "platform/DesktopFont.h"

#include <gtest/gtest.h>

namespace {

struct Described {
    QStringList families;
    double points = -1; // -1: no size given
    int pixels = -1;
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
};

void expectFont(const std::optional<QFont> &font, const Described &expected)
{
    // A failed ASSERT returns from this function alone, which is enough to keep the lines below
    // from reading an empty optional.
    ASSERT_TRUE(font);
    EXPECT_EQ(font->families(), expected.families);
    // Points go before pixels. With neither, the font must not claim a size at all, since QFont
    // would still report a default one that looks real.
    if (expected.points > 0)
        EXPECT_DOUBLE_EQ(font->pointSizeF(), expected.points);
    else if (expected.pixels > 0)
        EXPECT_EQ(font->pixelSize(), expected.pixels);
    else
        EXPECT_FALSE(font->resolveMask() & QFont::SizeResolved) << "a size the desktop never gave";
    EXPECT_EQ(font->weight(), expected.weight);
    EXPECT_EQ(font->italic(), expected.italic);
}

}

// GTK's Pango descriptions as GNOME, Xfce and MATE write them.
TEST(DesktopFont, ReadsPangoDescriptions)
{
    const struct {
        const char *text;
        Described font;
    } cases[] = {
        {"Cantarell 11", {{QStringLiteral("Cantarell")}, 11}},
        {"Noto Sans Semi-Bold Italic 10.5", {{QStringLiteral("Noto Sans")}, 10.5, -1, QFont::DemiBold, true}},
        {"DejaVu Sans, Cantarell Bold 9", {{QStringLiteral("DejaVu Sans"), QStringLiteral("Cantarell")}, 9, -1, QFont::Bold}},
        {"\"Ubuntu 12\"", {{QStringLiteral("Ubuntu")}, 12}},
        {"Inter 15px", {{QStringLiteral("Inter")}, -1, 15}},
        {"Source Sans Pro", {{QStringLiteral("Source Sans Pro")}}},
        {"Bold 11", {{QStringLiteral("Bold")}, 11, -1, QFont::Normal}}, // a family's one word is its name
        {"Cantarell 900", {{QStringLiteral("Cantarell")}}},               // no sensible size: the family alone
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        expectFont(DesktopFont::fromPango(QString::fromUtf8(c.text)), c.font);
    }
    // Without a family there is no font: blanks, a lone size and a lone comma all give an empty
    // optional.
    for (const char *nothing : {"", "   ", "12", ","})
        EXPECT_FALSE(DesktopFont::fromPango(QString::fromUtf8(nothing))) << nothing;
}

TEST(DesktopFont, ReadsKdesFontText)
{
    // The fields begin with family, points, pixels, style hint, weight and italic. Qt 5 wrote
    // weights on a scale where 50 is normal and Qt 6 writes 700 for bold, so the 50 here must come
    // out as QFont::Normal and the 700 below as QFont::Bold.
    expectFont(DesktopFont::fromQtText(QStringLiteral("Noto Sans,10,-1,5,50,0,0,0,0,0")), {{QStringLiteral("Noto Sans")}, 10});
    expectFont(DesktopFont::fromQtText(QStringLiteral("Hack,12,-1,5,700,1,0,0,0,0,0,0,0,0,0,1")),
               {{QStringLiteral("Hack")}, 12, -1, QFont::Bold, true});
    EXPECT_FALSE(DesktopFont::fromQtText(QString()));
}

// Each value from the first file that gives it: the desktop's own files first, the other's
// after; damaged values say nothing.
TEST(DesktopFont, ReadsTheSettingsFilesDesktopFirst)
{
    // gtk-xft-dpi counts 1024ths of a dot per inch: 147456 / 1024 = 144, and 144 / 96 = 1.5.
    // forceFontDPI counts whole dots, so 144 gives 1.5 as well. Font and scale are looked up
    // apart: in the row "each value where it is", KDE gives the scale 2 and GTK the font.
    const struct {
        const char *name;
        QByteArray kdeglobals;
        QByteArray kcmfonts;
        QByteArray gtk3;
        QByteArray gtk4;
        bool kdeFirst;
        QString family; // empty: none
        std::optional<double> scale;
    } cases[] = {
        {"nothing said", {}, {}, {}, {}, false, {}, std::nullopt},
        {"gtk", {}, {}, "[Settings]\ngtk-font-name=Cantarell 11\ngtk-xft-dpi=147456\n", {}, false, QStringLiteral("Cantarell"), 1.5},
        {"gtk 4 alone", {}, {}, {}, "[Settings]\ngtk-font-name=Inter 10\n", false, QStringLiteral("Inter"), std::nullopt},
        {"kde under plasma", "[General]\nfont=Noto Sans,10,-1,5,50,0,0,0,0,0\n[KScreen]\nScaleFactor=1.25\n", {},
         "[Settings]\ngtk-font-name=Cantarell 11\ngtk-xft-dpi=98304\n", {}, true, QStringLiteral("Noto Sans"), 1.25},
        {"gtk first elsewhere", "[General]\nfont=Noto Sans,10,-1,5,50,0,0,0,0,0\n", {}, "[Settings]\ngtk-font-name=Cantarell 11\n", {},
         false, QStringLiteral("Cantarell"), std::nullopt},
        {"kde's forced font dpi", "[General]\nfont=Noto Sans,10,-1,5,50,0,0,0,0,0\n", "[General]\nforceFontDPI=144\n", {}, {}, true,
         QStringLiteral("Noto Sans"), 1.5},
        {"each value where it is", "[KScreen]\nScaleFactor=2\n", {}, "[Settings]\ngtk-font-name=Cantarell 11\n", {}, true,
         QStringLiteral("Cantarell"), 2},
        {"damaged", "[General]\nfont=\n[KScreen]\nScaleFactor=banana\n", "[General]\nforceFontDPI=0\n",
         "[Settings]\ngtk-xft-dpi=-1\n", {}, true, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, so no settings file of an earlier row is left to be found.
        TempHome home;
        const std::pair<const char *, QByteArray> files[] = {
            {".config/kdeglobals", c.kdeglobals}, {".config/kcmfonts", c.kcmfonts},
            {".config/gtk-3.0/settings.ini", c.gtk3}, {".config/gtk-4.0/settings.ini", c.gtk4}};
        for (const auto &[file, text] : files)
            if (!text.isEmpty())
                home.file(QString::fromLatin1(file), text);
        const DesktopFont::Reading reading = DesktopFont::configured(home.path(QStringLiteral(".config")), c.kdeFirst);
        EXPECT_EQ(reading.font ? reading.font->family() : QString(), c.family);
        // Exact comparison works because 1.5, 1.25 and 2 have exact binary values.
        EXPECT_EQ(reading.scale, c.scale);
    }
}

// What the program still scales: nothing the screen already carries (Xft.dpi, the screen's
// factor, times a whole screen scale); what a whole screen scale leaves out.
TEST(DesktopFont, ScalesOnlyWhatTheScreenDoesNotCarry)
{
    // A screen factor that is the desktop's scale times a whole number carries it: 1.5 on 3 and
    // 1.25 on 2.5 leave 1. A screen at 2 does not carry a desktop's 1.25, so 1.25 is left. A
    // desktop scale of 0 counts as none and gives 1.
    const struct {
        double desktop;
        double screen;
        double extra;
    } cases[] = {
        {1, 1, 1},     {1, 2, 1},      {1.5, 1, 1.5},  {1.5, 1.5, 1}, {1.25, 2, 1.25},
        {1.5, 3, 1},   {1.25, 2.5, 1}, {0.8, 1, 0.8},  {2, 1, 2},     {0, 1, 1},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(DesktopFont::extraScale(c.desktop, c.screen), c.extra, 1e-9) << c.desktop << " on " << c.screen;
}
