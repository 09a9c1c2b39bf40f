#pragma once

#include "support/TempHome.h"

#include "settings/DesktopSettingsFollower.h"
#include "settings/SystemFolderIcon.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

// Icon themes made for a test under its home's icons/ folder: 64-pixel mime type icons, each
// one flat colour, so what a view drew says which theme's icon it was.
namespace FixtureIconTheme {

// Adds `icons` (icon name, colour) to theme `theme`, writing its index the first time.
inline void add(TempHome &home, const QString &theme, const QList<std::pair<QString, QColor>> &icons)
{
    home.file(QStringLiteral("icons/%1/index.theme").arg(theme),
              "[Icon Theme]\nName=" + theme.toUtf8()
                  + "\nDirectories=mimetypes/64,places/64\n\n[mimetypes/64]\nSize=64\nContext=MimeTypes\nType=Fixed\n\n"
                    "[places/64]\nSize=64\nContext=Places\nType=Fixed\n");
    home.folder(QStringLiteral("icons/%1/mimetypes/64").arg(theme));
    for (const auto &[name, colour] : icons) {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(home.path(QStringLiteral("icons/%1/mimetypes/64/%2.png").arg(theme, name)), "PNG"));
    }
}

// Gives theme `theme` (added first) a folder icon of one colour.
inline void addFolder(TempHome &home, const QString &theme, const QColor &colour)
{
    home.folder(QStringLiteral("icons/%1/places/64").arg(theme));
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(home.path(QStringLiteral("icons/%1/places/64/folder.png").arg(theme)), "PNG"));
}

// While it lives, the home's icons/ folder is the only one themes are looked for in, with
// `fallback` as the fallback theme and `theme` in force; then the program's theme again.
class InForce {
public:
    InForce(TempHome &home, const QString &theme, const QString &fallback)
    {
        // The program's theme set up first, then the fixture's put in its place.
        SystemFolderIcon::useTheme(QIcon::themeName());
        m_paths = QIcon::themeSearchPaths();
        m_theme = QIcon::themeName();
        m_fallback = QIcon::fallbackThemeName();
        QIcon::setThemeSearchPaths({home.path(QStringLiteral("icons"))});
        QIcon::setFallbackThemeName(fallback);
        SystemFolderIcon::useTheme(theme);
    }
    ~InForce()
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setFallbackThemeName(m_fallback);
        SystemFolderIcon::useTheme(m_theme);
    }
    InForce(const InForce &) = delete;
    InForce &operator=(const InForce &) = delete;

private:
    QStringList m_paths;
    QString m_theme;
    QString m_fallback;
};

// The colour in the middle of `icon` drawn at 32 × 32.
inline QColor middleOf(const QIcon &icon)
{
    QImage drawn(32, 32, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        icon.paint(&painter, drawn.rect());
    }
    return drawn.pixelColor(16, 16);
}

}
