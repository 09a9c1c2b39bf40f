#include "support/TempHome.h"
#include "support/Eventually.h"
#include "support/WelcomeDone.h"

#include "platform/Defaults.h"
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// The built program: QUENDO_BINARY, else <build>/quendo beside the tests' folder.
QString programPath()
{
    const QString given = qEnvironmentVariable("QUENDO_BINARY");
    if (!given.isEmpty())
        return given;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../quendo"));
}

class HandOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(programPath()).isExecutable()) << programPath().toStdString();
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QUENDO_TEST_HOST")); // the program must really start
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A returning user: the program opens its browser window, not the welcome.
        markWelcomeDone();
    }
    void TearDown() override
    {
        for (QProcess *process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(scaledWait(5000)))
                    process->kill();
                process->waitForFinished(scaledWait(5000));
            }
        }
    }
    void launch(QProcess &process, const QStringList &arguments, const QString &workingFolder = {})
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!workingFolder.isEmpty())
            process.setWorkingDirectory(workingFolder);
        process.start(programPath(), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    QString storedDefaults() const
    {
        QFile file(Defaults::defaultFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TempHome home;
    QProcessEnvironment environment;
    QProcess first, second;
};

TEST_F(HandOffTest, ASecondLaunchHandsItsFolderToTheFirstAndEnds)
{
    const QString start = home.folder(QStringLiteral("Start"));
    const QString wanted = home.folder(QStringLiteral("Wanted here"));
    launch(first, {start});
    const QString socket = SingleInstance().socketPath();
    ASSERT_EVENTUALLY_WITH_TIMEOUT(QFileInfo::exists(socket), 15000);

    // A relative path is the second launch's own: it resolves it before handing it over.
    launch(second, {QStringLiteral("Wanted here")}, home.path());
    ASSERT_TRUE(second.waitForFinished(scaledWait(15000)));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The first program shows the folder: its pane folders are stored with it.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(storedDefaults().contains(wanted), 15000);
}

TEST_F(HandOffTest, APlainSecondLaunchAndAWebLinkAlsoEndAtOnce)
{
    launch(first, {home.folder(QStringLiteral("Start"))});
    ASSERT_EVENTUALLY_WITH_TIMEOUT(QFileInfo::exists(SingleInstance().socketPath()), 15000);
    launch(second, {});
    ASSERT_TRUE(second.waitForFinished(scaledWait(15000)));
    EXPECT_EQ(second.exitCode(), 0);
    QProcess third;
    launch(third, {QStringLiteral("quendo://save?url=https%3A%2F%2Fexample.com")});
    ASSERT_TRUE(third.waitForFinished(scaledWait(15000)));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(HandOffTest, VersionPrintsAndEnds)
{
    QProcess version;
    launch(version, {QStringLiteral("--version")});
    ASSERT_TRUE(version.waitForFinished(scaledWait(15000)));
    EXPECT_EQ(QString::fromUtf8(version.readAllStandardOutput()).trimmed(),
              QStringLiteral("Quendo ") + QStringLiteral(QUENDO_VERSION));
}

}

namespace {

// A first launch shows only the welcome: the folder it was asked for is not opened and a
// second launch only brings the welcome forward. Once the welcome is finished, the same
// launch opens the folder.
TEST_F(HandOffTest, AFirstLaunchShowsOnlyTheWelcome)
{
    Defaults::shared().remove(QStringLiteral("welcomeFinished"));
    Defaults::shared().flush();
    const QString wanted = home.folder(QStringLiteral("Asked For"));
    launch(first, {wanted});
    ASSERT_EVENTUALLY_WITH_TIMEOUT(QFileInfo::exists(SingleInstance().socketPath()), 15000);
    launch(second, {home.folder(QStringLiteral("Later")), QStringLiteral("quendo://save?url=https%3A%2F%2Fexample.com")});
    ASSERT_TRUE(second.waitForFinished(scaledWait(15000)));
    EXPECT_EQ(second.exitCode(), 0);
    // A signal ends the program as Quit does: what it would keep is written.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(scaledWait(15000)));
    EXPECT_FALSE(storedDefaults().contains(wanted));
    EXPECT_FALSE(storedDefaults().contains(QStringLiteral("example.com")));

    markWelcomeDone();
    launch(first, {wanted});
    ASSERT_EVENTUALLY_WITH_TIMEOUT(storedDefaults().contains(wanted), 15000);
}

}
