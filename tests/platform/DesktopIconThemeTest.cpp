/*
 * Checks three steps of finding a desktop icon: which theme the settings files name, which file in
 * that theme or its parents draws the icon, and which of several drawings suits a size. The first
 * two work on settings and small themes written to a temporary home; the third works on plain
 * values without files. A missing result has its own form in each: an empty optional, an empty
 * path, or -1.
 */
#include "platform/DesktopIconTheme.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// The theme the desktop's own settings files name: GTK's settings.ini and KDE's kdeglobals,
// the running desktop's first.
TEST(DesktopIconTheme, TheThemeIsTheOneTheDesktopsSettingsName)
{
    struct Case {
        const char *name;
        QByteArray gtk3, gtk4, kde;
        bool kdeFirst;
        std::optional<QString> theme;
    };
    // The spaces round the equals sign are not part of the name, and gtk-theme-name beside it must
    // not be taken for the icon theme.
    const QByteArray gtk = "[Settings]\ngtk-theme-name=Adwaita\ngtk-icon-theme-name = Papirus\n";
    // The name counts only under [Icons]; a reader that ignored groups would meet the one under
    // [General] first and give Wrong.
    const QByteArray kde = "[General]\nTheme=Wrong\n[Icons]\nTheme=Oxygen\n";
    const Case cases[] = {
        {"GTK's alone", gtk, {}, {}, false, QStringLiteral("Papirus")},
        {"GTK 4's alone", {}, gtk, {}, false, QStringLiteral("Papirus")},
        {"KDE's alone", {}, {}, kde, false, QStringLiteral("Oxygen")},
        {"both, under GNOME", gtk, {}, kde, false, QStringLiteral("Papirus")},
        {"both, under Plasma", gtk, {}, kde, true, QStringLiteral("Oxygen")},
        {"a theme in another group", "[Other]\ngtk-icon-theme-name=X\n", {}, "[General]\nTheme=Y\n", false, std::nullopt},
        {"an empty value", "[Settings]\ngtk-icon-theme-name=\n", {}, {}, false, std::nullopt},
        {"nothing", {}, {}, {}, true, std::nullopt},
    };
    for (const Case &c : cases) {
        TempHome home;
        const QString config = home.folder(QStringLiteral("config"));
        if (!c.gtk3.isEmpty())
            home.file(QStringLiteral("config/gtk-3.0/settings.ini"), c.gtk3);
        if (!c.gtk4.isEmpty())
            home.file(QStringLiteral("config/gtk-4.0/settings.ini"), c.gtk4);
        if (!c.kde.isEmpty())
            home.file(QStringLiteral("config/kdeglobals"), c.kde);
        EXPECT_EQ(DesktopIconTheme::configured(config, c.kdeFirst), c.theme) << c.name;
    }
}

// An icon's file in a theme laid out as desktop icon themes are: the scalable drawing before
// the largest fixed one, only in the asked context, else from the themes it inherits.
TEST(DesktopIconTheme, AnIconIsTheThemesLargestDrawingOrItsParents)
{
    TempHome home;
    const QString icons = home.folder(QStringLiteral("icons"));
    const QString other = home.folder(QStringLiteral("more-icons"));
    // Writes a theme's index.theme. An item such as "48x48/places 48 Fixed Places" becomes the
    // group [48x48/places] with Size=48. These groups are gathered apart because the Directories
    // line must be completed while [Icon Theme] is still the open group.
    const auto theme = [&](const QString &base, const QString &name, const QByteArray &inherits, const QList<QByteArray> &dirs) {
        QByteArray index = "[Icon Theme]\nName=" + name.toUtf8() + "\nInherits=" + inherits + "\nDirectories=";
        QByteArrayList names;
        QByteArray sections;
        for (const QByteArray &dir : dirs) {
            const QList<QByteArray> parts = dir.split(' '); // folder, size, type, context
            names << parts[0];
            sections += "\n[" + parts[0] + "]\nSize=" + parts[1] + "\nType=" + parts[2] + "\nContext=" + parts[3] + "\n";
        }
        index += names.join(',') + "\n" + sections;
        home.file(QDir(home.path()).relativeFilePath(base) + u'/' + name + QStringLiteral("/index.theme"), index);
    };
    const auto icon = [&](const QString &base, const QString &relative) -> QString {
        home.file(QDir(home.path()).relativeFilePath(base) + u'/' + relative, "x");
        return base + u'/' + relative;
    };
    // Shapes inherits Base and Base inherits Shapes, each in a different search folder, which
    // makes a loop.
    theme(icons, QStringLiteral("Shapes"), "Base", {"48x48/places 48 Fixed Places", "256x256/places 256 Fixed Places",
                                                    "512x512/apps 512 Fixed Applications"});
    const QString large = icon(icons, QStringLiteral("Shapes/256x256/places/folder.png"));
    icon(icons, QStringLiteral("Shapes/48x48/places/folder.png"));
    icon(icons, QStringLiteral("Shapes/512x512/apps/folder.png")); // another context
    // The 48 folder is listed first and also gets a user-home drawing, so taking the first match
    // would give the wrong file.
    theme(other, QStringLiteral("Base"), "Shapes", {"places/48 48 Fixed Places", "places/scalable 64 Scalable Places"});
    const QString scalable = icon(other, QStringLiteral("Base/places/scalable/user-home.svg"));
    icon(other, QStringLiteral("Base/places/48/user-home.svg"));
    // This theme has an index but no drawings, so whatever it finds comes from Base.
    theme(icons, QStringLiteral("Empty"), "Base", {"places/48 48 Fixed Places"});
    const QStringList paths{icons, other};

    EXPECT_EQ(DesktopIconTheme::iconFile(QStringLiteral("Shapes"), QStringLiteral("folder"), QStringLiteral("Places"), paths), large);
    // Inherited, across search paths, and the inheritance loop ends.
    EXPECT_EQ(DesktopIconTheme::iconFile(QStringLiteral("Shapes"), QStringLiteral("user-home"), QStringLiteral("Places"), paths), scalable);
    EXPECT_EQ(DesktopIconTheme::iconFile(QStringLiteral("Empty"), QStringLiteral("user-home"), QStringLiteral("Places"), paths), scalable);
    // Neither theme draws trash, so the look-up finds nothing to stop at on its way round the loop
    // and must still end, with an empty path.
    EXPECT_EQ(DesktopIconTheme::iconFile(QStringLiteral("Shapes"), QStringLiteral("trash"), QStringLiteral("Places"), paths), QString());
    // A theme that is not there gives nothing, even though Shapes in the same search folders draws
    // this icon.
    EXPECT_EQ(DesktopIconTheme::iconFile(QStringLiteral("Missing"), QStringLiteral("folder"), QStringLiteral("Places"), paths), QString());
    EXPECT_TRUE(DesktopIconTheme::installed(QStringLiteral("Base"), paths));
    EXPECT_FALSE(DesktopIconTheme::installed(QStringLiteral("Missing"), paths));
}

// Which drawing a size takes: one made for it first, in the theme's order, else the nearest,
// by each folder's type (the freedesktop look-up).
TEST(DesktopIconTheme, ASizeTakesTheDrawingMadeForItElseTheNearest)
{
    using Type = DesktopIconTheme::Drawing::Type;
    // A min or max of 0 means not given and takes the size itself, so the fixed drawing of 16
    // spans 16 to 16.
    const auto drawing = [](Type type, int size, int min = 0, int max = 0, int scale = 1) {
        DesktopIconTheme::Drawing d;
        d.type = type;
        d.size = size;
        d.minSize = min ? min : size;
        d.maxSize = max ? max : size;
        d.scale = scale;
        return d;
    };
    const QList<DesktopIconTheme::Drawing> drawings{drawing(Type::fixed, 16), drawing(Type::threshold, 32),
                                                    drawing(Type::scalable, 48, 40, 256)};
    // 24 is 8 away from both 16 and 32, and the tie goes to the earlier drawing; 25 is 9 and 7
    // away and takes 32. 36 is 4 from 32 and 4 from 40, the lower end of the scalable one, so 32
    // keeps it. 200 lies within 40 to 256, and 300 is nearest to 256.
    const struct {
        int side;
        qsizetype chosen;
    } cases[] = {{16, 0}, {15, 0}, {8, 0}, {24, 0}, {25, 1}, {30, 1}, {34, 1}, {36, 1}, {40, 2}, {200, 2}, {300, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(DesktopIconTheme::drawingFor(drawings, c.side), c.chosen) << c.side;
    // Both have size 16, but the second is meant for scale 2, which makes it 32 pixels wide. Size
    // alone cannot tell them apart, so the scale asked for has to decide.
    const QList<DesktopIconTheme::Drawing> scaled{drawing(Type::fixed, 16), drawing(Type::fixed, 16, 0, 0, 2)};
    EXPECT_EQ(DesktopIconTheme::drawingFor(scaled, 16), 0);
    EXPECT_EQ(DesktopIconTheme::drawingFor(scaled, 16, 2), 1) << "the drawing for twice the pixels";
    // 0 would name the first drawing, so an empty list gives -1.
    EXPECT_EQ(DesktopIconTheme::drawingFor({}, 16), -1);
}

}
