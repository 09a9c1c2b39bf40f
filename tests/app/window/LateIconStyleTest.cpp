/*
 * Checks a style wrapper that puts off asking its base style for certain icons until they are
 * drawn. Two small base styles make the delay visible: one counts the requests it receives, the
 * other picks its icon's colour from the theme in force at that moment. The tests take an icon
 * from the wrapper, read the count or change the theme, and then draw the icon and compare pixels.
 * The icon theme belongs to the whole process, so the test that changes it restores the earlier
 * values at its end.
 */
#include "app/window/LateIconStyle.h"

#include <gtest/gtest.h>

#include <QCommonStyle>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>

namespace {

// A base style whose icons are plain colours, counting how often it is asked for one.
class CountingStyle : public QCommonStyle {
public:
    // Mutable because standardIcon() is const and still has to count.
    mutable int asked = 0;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *, const QWidget *) const override
    {
        ++asked;
        QPixmap pixmap(16, 16);
        // The hue follows the enum's number, so a wrong icon tends to show as a wrong colour:
        // number 10 gives 370 % 360, hue 10.
        pixmap.fill(QColor::fromHsv((int(icon) * 37) % 360, 200, 200));
        return QIcon(pixmap);
    }
};

// Calling pixmap() is what makes a late icon read its picture; the fixed format lets two images
// compare equal by their pixels.
QImage drawn(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(LateIconStyle, TheIconsWindowsBuildButRarelyShowAreReadWhenFirstDrawnAndLookTheSame)
{
    auto *base = new CountingStyle;
    LateIconStyle style(base);
    for (const QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                               QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_LineEditClearButton}) {
        base->asked = 0;
        const QIcon late = style.standardIcon(which);
        EXPECT_EQ(base->asked, 0) << which;
        const QImage picture = drawn(late);
        EXPECT_EQ(base->asked, 1) << which;
        EXPECT_FALSE(late.isNull()) << which;
        EXPECT_EQ(picture, drawn(base->standardIcon(which, nullptr, nullptr))) << which;
        // Read once: a copy of the icon and later drawings reuse it.
        base->asked = 0;
        const QIcon copy = late;
        EXPECT_EQ(drawn(copy), picture) << which;
        EXPECT_EQ(base->asked, 0) << which;
    }
    // Every other icon is the base style's at once.
    base->asked = 0;
    const QIcon folder = style.standardIcon(QStyle::SP_DirIcon);
    EXPECT_EQ(base->asked, 1);
    EXPECT_EQ(drawn(folder), drawn(base->standardIcon(QStyle::SP_DirIcon, nullptr, nullptr)));
}

// A base style that draws the icon of the theme in force, as styles pick a theme's icon.
class ThemedStyle : public QCommonStyle {
public:
    QIcon standardIcon(StandardPixmap, const QStyleOption *, const QWidget *) const override
    {
        QPixmap pixmap(16, 16);
        // Red needs both the asked theme and an empty fallback, so a wrong value in either gives
        // blue.
        pixmap.fill(QIcon::themeName() == QLatin1String("asked-theme") && QIcon::fallbackThemeName().isEmpty() ? Qt::red
                                                                                                              : Qt::blue);
        return QIcon(pixmap);
    }
};

TEST(LateIconStyle, AnIconDrawnAfterTheThemeChangedIsTheOneOfTheThemeWhenItWasAskedFor)
{
    const QString name = QIcon::themeName();
    const QString fallback = QIcon::fallbackThemeName();
    const QStringList paths = QIcon::themeSearchPaths();
    LateIconStyle style(new ThemedStyle);
    QIcon::setThemeName(QStringLiteral("asked-theme"));
    QIcon::setFallbackThemeName(QString());
    const QIcon late = style.standardIcon(QStyle::SP_LineEditClearButton);
    // Everything saved above changes between asking and drawing; a picture read with the present
    // theme would be blue.
    QIcon::setThemeName(QStringLiteral("later-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("later-fallback"));
    QIcon::setThemeSearchPaths(paths + QStringList{QStringLiteral("/later")});
    EXPECT_EQ(drawn(late).pixelColor(8, 8), QColor(Qt::red));
    // The theme in force is left as it was.
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("later-theme"));
    EXPECT_EQ(QIcon::fallbackThemeName(), QStringLiteral("later-fallback"));
    EXPECT_EQ(QIcon::themeSearchPaths(), paths + QStringList{QStringLiteral("/later")});
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(fallback);
    QIcon::setThemeName(name);
}

TEST(LateIconStyle, ASearchFieldWithAClearButtonAsksForItsIconOnlyWhenItShows)
{
    auto *base = new CountingStyle;
    LateIconStyle style(base);
    QLineEdit field;
    field.setStyle(&style);
    field.setClearButtonEnabled(true);
    EXPECT_EQ(base->asked, 0);
    field.setText(QStringLiteral("words"));
    field.resize(200, 30);
    const QPixmap shown = field.grab();
    EXPECT_FALSE(shown.isNull());
    // Zero passes as well as one: the limit is on repeated requests, not on whether the button was
    // drawn.
    EXPECT_LE(base->asked, 1);
}

}
