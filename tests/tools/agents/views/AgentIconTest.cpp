#include "support/TempHome.h"

#include "tools/agents/views/AgentLook.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(AgentIcons, AnInstalledApplicationsIconElseTheMonogram)
{
    TempHome home;
    QImage red(32, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString picture = home.path("pictures/cursor.png");
    home.folder("pictures");
    ASSERT_TRUE(red.save(picture));
    home.file(".local/share/applications/cursor.desktop",
              "[Desktop Entry]\nType=Application\nName=Cursor\nExec=/bin/true\nIcon=" + picture.toUtf8() + "\n");
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    const bool hadDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", home.path("nothing-else").toUtf8());
    const QImage cursor = AgentLook::icon(AgentKind::cursor, 18, 1.0).toImage();
    const QImage gemini = AgentLook::icon(AgentKind::gemini, 18, 1.0).toImage();
    if (hadDirs)
        qputenv("XDG_DATA_DIRS", savedDirs);
    else
        qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(QColor(cursor.pixel(9, 9)), QColor(Qt::red)) << "the application's own icon";
    EXPECT_EQ(qAlpha(cursor.pixel(9, 1)), 0) << "a wide picture keeps its proportions inside the square";
    EXPECT_EQ(gemini, AgentLook::monogramIcon(AgentKind::gemini, 18, 1.0).toImage()) << "no application: the monogram";
    const QColor corner(gemini.pixel(6, 2));
    EXPECT_GT(corner.blue(), corner.red() + 80) << "in the agent's blue";
    EXPECT_EQ(AgentLook::monogram(AgentKind::gemini), "Ge");
}
