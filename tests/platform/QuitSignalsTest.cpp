#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/QuitSignals.h"
#include "platform/SharedInstances.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <csignal>

namespace {

// One signal per test program run: the program quits at the end of each.
class QuitSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignalsTest, SettingsChangedJustBeforeTheSignalAreWrittenBeforeTheEnd)
{
    const int signal = GetParam();
    ManualClock clock; // the half-second write never comes on its own
    Clock::setShared(&clock);
    TempHome home;
    SharedInstances::resetAll();
    Defaults &defaults = Defaults::shared();
    defaults.setText(QStringLiteral("changed"), QStringLiteral("a moment ago"));
    ASSERT_FALSE(QFile::exists(defaults.filePath())); // still waiting for its half second
    QuitSignals::install();
    QTimer::singleShot(0, [signal] { ::raise(signal); });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(2); }); // only when it fails
    safety.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    safety.stop();
    QFile file(defaults.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("a moment ago"));
    SharedInstances::resetAll();
    Clock::setShared(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalsTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

}
