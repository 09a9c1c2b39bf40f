/*
 * Writes a table of three fixed screens to a JSON file for Qt's offscreen platform, then finds
 * those screens again by name once the application runs. configure has to come before the
 * QApplication is built, because the platform setting it puts in the environment is read at that
 * moment. The lookups and placeOn need the live application and its screen list.
 */
#include "TestScreens.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWidget>

namespace {

// Each x is where the screen before it ends: 0 + 2560 = 2560 for the second, 2560 + 1280 = 3840
// for the third. The screens therefore touch without overlapping.
struct TestScreen {
    const char *name;
    int x;
    int width;
    int height;
};

// Side by side along the top, the primary first.
constexpr TestScreen kTestScreens[] = {
    {"primary", 0, 2560, 1600},
    {"short", 2560, 1280, 720},
    {"wide", 3840, 1920, 1080},
};

// Falls back to the primary screen when no screen has the name, as can happen on another platform.
QScreen *testScreenNamed(const char *name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    return QGuiApplication::primaryScreen();
}

}

namespace TestScreens {

void configure(const QString &folder)
{
    // The match is exact, so a value that already carries options, such as its own configfile, is
    // also left alone.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
        return;
    QJsonArray screens;
    for (const TestScreen &screen : kTestScreens)
        screens.append(QJsonObject{{QStringLiteral("name"), QLatin1String(screen.name)},
                                   {QStringLiteral("x"), screen.x},
                                   {QStringLiteral("y"), 0},
                                   {QStringLiteral("width"), screen.width},
                                   {QStringLiteral("height"), screen.height},
                                   {QStringLiteral("logicalDpi"), 96},
                                   {QStringLiteral("logicalBaseDpi"), 96},
                                   {QStringLiteral("dpr"), 1}});
    const QString path = folder + QStringLiteral("/screens.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the test screens to %s", qPrintable(path));
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), screens}}).toJson());
    // Closing flushes the text to disk before the platform is pointed at it.
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

QScreen *primary()
{
    return testScreenNamed("primary");
}

QScreen *shortScreen()
{
    return testScreenNamed("short");
}

QScreen *wide()
{
    return testScreenNamed("wide");
}

void placeOn(QWidget &window, QScreen *screen)
{
    window.move(screen->availableGeometry().topLeft());
}

}
