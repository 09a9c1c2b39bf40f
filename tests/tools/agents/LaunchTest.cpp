#include "AgentsFixture.h"

#include "support/Eventually.h"

#include "platform/Clock.h"
#include "platform/SharedInstances.h"
#include "tools/agents/AgentLaunch.h"
#include "tools/agents/AgentsModel.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString runShell(const QStringList &command, const QHash<QString, QString> &env, int *exitCode = nullptr)
{
    QProcess sh;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        e.insert(it.key(), it.value());
    sh.setProcessEnvironment(e);
    sh.start(command.first(), command.mid(1));
    sh.waitForFinished(10000);
    if (exitCode)
        *exitCode = sh.exitCode();
    return QString::fromUtf8(sh.readAllStandardOutput());
}

// Starts the agent, which happens on a worker, and waits for the notice saying how it went.
void startAndWait(AgentsModel &model, AgentKind agent, const AgentProject &project,
                  const std::optional<AgentsModel::Terminal> &terminal)
{
    model.startAgent(agent, project, terminal);
    ASSERT_TRUE(model.toast());
    const QUuid starting = model.toast()->id;
    ASSERT_EVENTUALLY(model.toast() && model.toast()->id != starting);
}

}

TEST(AgentLaunch, TheScriptIsValidShAndRunsTheAgentOrSaysHowToInstallIt)
{
    TempHome home;
    const QString folder = home.folder("it's a \"folder\"");
    const QString stub = AgentsFixture::stub(home, "agent bin/codex", "codex stub ran");
    for (const QString &commandFile : {QString(), stub}) {
        const QStringList command = AgentLaunch::shellCommand(AgentKind::codex, folder, commandFile);
        ASSERT_EQ(command.mid(0, 2), QStringList({"/bin/sh", "-lc"}));
        int code = -1;
        runShell({"/bin/sh", "-n", "-c", command.last()}, {}, &code);
        EXPECT_EQ(code, 0) << "sh -n accepts the script";
    }
    // Not installed: the two lines, then the user's shell (here one that ends at once). The
    // login shell takes its search path from the profiles; the home's leaves it empty, since
    // the machine's own folders may hold the agent.
    home.file(".profile", "PATH=" + QFile::encodeName(home.folder("no-programs")) + "\n");
    const QString missing = runShell(AgentLaunch::shellCommand(AgentKind::codex, folder, {}),
                                     {{"SHELL", "/bin/true"}, {"PATH", "/usr/bin:/bin"}});
    EXPECT_TRUE(missing.contains("Codex isn't installed as a command on this ")) << missing.toStdString();
    EXPECT_TRUE(missing.contains("How to install it: https://")) << missing.toStdString();
    // Installed: the stub runs in the folder whose path holds a quote.
    const QString ran = runShell(AgentLaunch::shellCommand(AgentKind::codex, folder, stub), {{"SHELL", "/bin/true"}});
    EXPECT_TRUE(ran.contains("codex stub ran")) << ran.toStdString();
    EXPECT_TRUE(ran.contains(QFileInfo(folder).canonicalFilePath())) << ran.toStdString();
    EXPECT_EQ(AgentLaunch::script(AgentKind::antigravity, {}).split('\n').size(), 4);
    EXPECT_TRUE(AgentLaunch::script(AgentKind::cursor, {}).contains("command -v cursor-agent"));
}

TEST(AgentLaunch, StartAnAgentHereHandsTheTerminalItsCommandAndFolder)
{
    TempHome home;
    ManualClock clock;
    Clock::setShared(&clock);
    const QString project = home.folder("web");
    const QString savedPath = qEnvironmentVariable("PATH");
    qputenv("PATH", QFile::encodeName(home.folder("bin")));
    AgentsFixture::stub(home, "bin/codex");
    {
        AgentsModel model(nullptr, home.path(), [] { return QStringList{}; }, {});
        QList<OpenInCatalogue::Launch> launches;
        model.setLauncher([&launches](const OpenInCatalogue::Launch &launch, QString *) {
            launches << launch;
            return true;
        });
        OpenInCatalogue::App app;
        app.id = "konsole";
        app.name = "Konsole";
        const OpenInCatalogue::Installed konsole(app, "/usr/bin/konsole");
        model.setTerminals([konsole] { return QList<OpenInCatalogue::Installed>{konsole}; });
        const AgentProject web{project, false, {}};
        model.startAgent(AgentKind::codex, web, std::nullopt);
        ASSERT_TRUE(model.toast());
        EXPECT_EQ(model.toast()->text, "Starting Codex in web…") << "the page says it is starting meanwhile";
        const QUuid starting = model.toast()->id;
        ASSERT_EVENTUALLY(model.toast()->id != starting);
        ASSERT_EQ(launches.size(), 1);
        EXPECT_EQ(launches[0].program, "/usr/bin/konsole");
        EXPECT_EQ(launches[0].workingFolder, project);
        EXPECT_EQ(launches[0].arguments.mid(0, 3), QStringList({"-e", "/bin/sh", "-lc"}));
        EXPECT_TRUE(launches[0].arguments.last().contains("exec codex"));
        EXPECT_EQ(model.toast()->text, "Started Codex in web, in Konsole");
        startAndWait(model, AgentKind::gemini, web, konsole);
        EXPECT_TRUE(model.toast()->text.startsWith("Opened Konsole in web. Gemini CLI wasn't found on this "))
            << model.toast()->text.toStdString();
        model.setLauncher([](const OpenInCatalogue::Launch &, QString *error) {
            *error = "No such file or directory";
            return false;
        });
        startAndWait(model, AgentKind::codex, web, konsole);
        EXPECT_TRUE(model.toast()->isError);
        EXPECT_EQ(model.toast()->text, "Couldn't start Codex in web: No such file or directory");
        bool opened = false;
        model.setUrlOpener([&opened](const QUrl &) { return opened; });
        model.openInstallPage(AgentKind::codex);
        EXPECT_TRUE(model.toast()->text.startsWith("Couldn't open how to install Codex"));
        clock.advance(6.1);
        EXPECT_FALSE(model.toast()) << "the notice goes after 6 seconds";
    }
    qputenv("PATH", QFile::encodeName(savedPath));
    Clock::setShared(nullptr);
}

TEST(AgentLaunch, WithoutAnOpenInTerminalTheDesktopsTerminalRunsTheAgent)
{
    TempHome home;
    const QString project = home.folder("web");
    const QString savedPath = qEnvironmentVariable("PATH");
    qputenv("PATH", QFile::encodeName(home.folder("bin")));
    const QString terminal = AgentsFixture::stub(home, "bin/x-terminal-emulator");
    {
        AgentsModel model(nullptr, home.path(), [] { return QStringList{}; }, {});
        QList<OpenInCatalogue::Launch> launches;
        model.setLauncher([&launches](const OpenInCatalogue::Launch &launch, QString *) {
            launches << launch;
            return true;
        });
        model.setTerminals([] { return QList<OpenInCatalogue::Installed>{}; });
        startAndWait(model, AgentKind::codex, AgentProject{project, false, {}}, std::nullopt);
        ASSERT_EQ(launches.size(), 1);
        EXPECT_EQ(launches[0].program, terminal);
        EXPECT_EQ(launches[0].workingFolder, project);
        EXPECT_EQ(launches[0].arguments.mid(0, 3), QStringList({"-e", "/bin/sh", "-lc"}));
    }
    // No terminal at all: the agent is not started, and the notice says why.
    QFile::remove(terminal);
    SharedInstances::resetAll();
    {
        AgentsModel model(nullptr, home.path(), [] { return QStringList{}; }, {});
        bool started = false;
        model.setLauncher([&started](const OpenInCatalogue::Launch &, QString *) { return started = true; });
        model.setTerminals([] { return QList<OpenInCatalogue::Installed>{}; });
        model.startAgent(AgentKind::codex, AgentProject{project, false, {}}, std::nullopt);
        EXPECT_FALSE(started);
        ASSERT_TRUE(model.toast());
        EXPECT_EQ(model.toast()->text, "Couldn't find a terminal to start Codex in");
    }
    qputenv("PATH", QFile::encodeName(savedPath));
}
