// The main of every test program: a QApplication on the offscreen platform, marked as
// running under tests, inside a throw-away home so no test can touch the real one.
#include "TempHome.h"

#include "platform/SharedInstances.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUENDO_TEST_HOST", "1");
    TempHome processHome;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendo"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    SharedInstances::resetAll();
    return result;
}
