// The main of every test program: a QApplication on the offscreen platform with the test
// screens, marked as running under tests, inside a throw-away home so no test can touch the
// real one, and with nothing of the machine's desktop session, locale or fonts in reach.
#include "HermeticEnvironment.h"
#include "TempHome.h"
#include "TestScreens.h"

#include "platform/SharedInstances.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUENDO_TEST_HOST", "1");
    QTemporaryDir machine;
    HermeticEnvironment::apply(machine.path());
    TestScreens::configure(machine.path());
    TempHome processHome;
    QApplication app(argc, argv);
    HermeticEnvironment::useIconThemes(machine.path());
    QApplication::setApplicationName(QStringLiteral("Quendo"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    SharedInstances::resetAll();
    return result;
}
