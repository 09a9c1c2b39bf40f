#include "tools/agents/AgentsModel.h"

#include "platform/LinkOpener.h"
#include "platform/Opener.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"
#include "tools/agents/AgentCommands.h"
#include "tools/agents/AgentLaunch.h"
#include "tools/agents/AgentsModelSupport.h"

#include <QFileInfo>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>

using namespace AgentsModelSupport;

// Start an Agent Here.

QList<AgentsModel::Terminal> AgentsModel::terminalChoices() const
{
    QList<Terminal> all;
    if (m_terminals) {
        all = m_terminals();
    } else {
        for (const Terminal &t : OpenInCatalogue::Store::shared().installed())
            if (t.app.role == OpenInCatalogue::Role::terminal)
                all << t;
    }
    const std::optional<Terminal> chosen =
        OpenInCatalogue::choose(OpenInCatalogue::Role::terminal, all, AppSettings::shared().openInTerminal());
    if (!chosen)
        return all;
    QList<Terminal> out{*chosen};
    for (const Terminal &t : std::as_const(all))
        if (t.app.id != chosen->app.id)
            out << t;
    return out;
}

std::optional<AgentsModel::Terminal> AgentsModel::defaultTerminal() const
{
    const QList<Terminal> choices = terminalChoices();
    if (choices.isEmpty())
        return std::nullopt;
    return choices.first();
}

void AgentsModel::startAgent(AgentKind agent, const AgentProject &project, const std::optional<Terminal> &given)
{
    const QString agentName = Agents::name(agent);
    const std::optional<Terminal> terminal = given ? given : defaultTerminal();
    // No Open In terminal: the one the desktop starts its terminal programs in.
    const QStringList desktop = terminal ? QStringList() : Opener::shared().terminal();
    if (!terminal && desktop.isEmpty()) {
        //: AI Agents: a notice; the value is the agent's name (Claude Code, Codex…)
        showProblem(modelText("Couldn't find a terminal to start %1 in").arg(agentName));
        return;
    }
    const QString folderName = project.isHome ? QFileInfo(m_homePath).fileName() : project.folderName();
    //: AI Agents: a notice while Start an Agent Here looks for the agent and starts the terminal; the values are the agent's and the project folder's names
    showToast(modelText("Starting %1 in %2…").arg(agentName, folderName));
    // The search path is looked through and the terminal started on a worker: either may wait
    // on a drive that does not answer.
    const quint64 look = ++m_installedLooks;
    QPointer<AgentsModel> self(this);
    WorkerPools::start(WorkerPools::Pool::AgentReads, [self, look, agent, agentName, folderName, terminal, desktop,
                                                       folder = project.folder, home = m_homePath,
                                                       path = qEnvironmentVariable("PATH"), launcher = m_launcher] {
        const QHash<AgentKind, QString> installed = AgentCommands::findInstalled(home, path);
        const QString commandFile = installed.value(agent);
        const QStringList command = AgentLaunch::shellCommand(agent, folder, commandFile);
        std::optional<OpenInCatalogue::Launch> launch;
        QString terminalName;
        if (terminal) {
            terminalName = terminal->app.name;
            launch = OpenInCatalogue::commandInTerminal(*terminal, command, folder);
        } else {
            terminalName = QStringLiteral("Terminal");
            launch = OpenInCatalogue::Launch{desktop.first(), desktop.mid(1) + command, folder};
        }
        QString notice;
        bool failed = true;
        if (!launch) {
            //: AI Agents: a notice when the chosen terminal has no known way to run a command; the values are the agent's, folder's and terminal's names
            notice = modelText("Couldn't start %1 in %2: Quendo doesn't know how %3 runs a command.")
                         .arg(agentName, folderName, terminalName);
        } else if (QString error; !(launcher ? launcher(*launch, &error) : OpenInCatalogue::start(*launch, &error))) {
            //: AI Agents: a notice when Start an Agent Here failed; the values are the agent's name, the project folder's name and the system's reason
            notice = modelText("Couldn't start %1 in %2: %3").arg(agentName, folderName, error);
        } else if (!commandFile.isEmpty()) {
            failed = false;
            //: AI Agents: a notice after Start an Agent Here; the values are the agent's name (Claude Code), the project folder's name and the terminal app's name
            notice = modelText("Started %1 in %2, in %3").arg(agentName, folderName, terminalName);
        } else {
            failed = false;
            //: AI Agents: a notice after Start an Agent Here when the agent isn't installed
            notice = modelText("Opened %1 in %2. %3 wasn't found on this computer; %1 says how to install it.")
                         .arg(terminalName, folderName, agentName);
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, look, installed, notice, failed] {
                if (!self)
                    return;
                self->tookInstalled(look, installed);
                if (failed)
                    self->showProblem(notice);
                else
                    self->showToast(notice);
            },
            Qt::QueuedConnection);
    });
}

void AgentsModel::openInstallPage(AgentKind agent)
{
    const QUrl page = Agents::installPage(agent);
    //: AI Agents: a notice when the install page couldn't be opened; the values are the agent's name and the address
    const QString problem = modelText("Couldn't open how to install %1 (%2).").arg(Agents::name(agent), page.toString());
    if (!m_openUrl) {
        LinkOpener::open(page, this, [this, problem] { showProblem(problem); });
        return;
    }
    if (!m_openUrl(page))
        showProblem(problem);
}

