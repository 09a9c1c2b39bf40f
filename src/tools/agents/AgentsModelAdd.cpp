#include "tools/agents/AgentsModel.h"

#include "platform/WorkerPools.h"
#include "tools/agents/AgentFileWriter.h"
#include "tools/agents/AgentsModelSupport.h"

#include <QCoreApplication>
#include <QPointer>

using namespace AgentsModelSupport;

// MCP additions.

namespace {

// The server as a plan reads it: a new one is planned afresh.
QString addPlanKey(const MCPServer &server)
{
    return server.name + QChar(0) + server.how + QChar(0) + server.command.value_or(QString()) + QChar(0) +
           server.args.join(QChar(1)) + QChar(0) + server.url.value_or(QString());
}

}

void AgentsModel::beginAdding(const MCPEntry &entry)
{
    setAdding(entry);
    setAddTo({});
    // A server only known from project files (a cloned repository's) is never ticked in
    // advance; another is ticked for each agent that can take it, once its plans are in.
    m_tickPlanned = !entry.onlyInProjects();
    for (AgentKind agent : Agents::allAgents())
        if (!entry.users.count(agent))
            addPlan(entry, agent);
    tickPlanned();
}

void AgentsModel::beginAddingNew()
{
    setAdding(MCPEntry{});
    setAddTo({AgentKind::codex, AgentKind::cursor, AgentKind::gemini});
}

void AgentsModel::setAdding(const std::optional<MCPEntry> &entry)
{
    m_planCache.clear();
    m_tickPlanned = false;
    assign(m_adding, entry);
}

void AgentsModel::setAddTo(const QSet<AgentKind> &agents)
{
    // The user's choice: plans coming in later tick nothing more.
    m_tickPlanned = false;
    assign(m_addTo, agents);
}

std::optional<MCPAdd::Plan> AgentsModel::addPlan(const MCPEntry &entry, AgentKind agent)
{
    const auto place = entry.users.find(agent);
    if (place != entry.users.end() && place->second == MCPPlace::computer)
        return MCPAdd::Plan{MCPAdd::Plan::Kind::already, {}, {}, {}, {}};
    const QString key = addPlanKey(entry.server);
    const auto cached = m_planCache.find(int(agent));
    if (cached != m_planCache.end() && cached->key == key && !cached->stale)
        return cached->plan;
    std::optional<MCPAdd::Plan> shown;
    if (cached != m_planCache.end() && cached->key == key)
        shown = cached->plan;
    const quint64 number = ++m_plans;
    m_planCache.insert(int(agent), {key, shown, number, false});
    QPointer<AgentsModel> self(this);
    WorkerPools::start(WorkerPools::Pool::AgentReads, [self, server = entry.server, agent, home = m_homePath, key, number] {
        const MCPAdd::Plan plan = MCPAdd::shownPlan(server, agent, home);
        QMetaObject::invokeMethod(
            qApp,
            [self, agent, key, number, plan] {
                if (self)
                    self->planned(agent, key, number, plan);
            },
            Qt::QueuedConnection);
    });
    return shown;
}

void AgentsModel::planned(AgentKind agent, const QString &key, quint64 number, const MCPAdd::Plan &plan)
{
    const auto cached = m_planCache.find(int(agent));
    if (cached == m_planCache.end() || cached->key != key || cached->number != number)
        return;
    cached->plan = plan;
    Q_EMIT changed();
    tickPlanned();
}

void AgentsModel::tickPlanned()
{
    if (!m_tickPlanned || !m_adding)
        return;
    const QString key = addPlanKey(m_adding->server);
    QSet<AgentKind> chosen;
    for (AgentKind agent : Agents::allAgents()) {
        if (m_adding->users.count(agent))
            continue;
        const auto cached = m_planCache.constFind(int(agent));
        if (cached == m_planCache.constEnd() || cached->key != key || !cached->plan)
            return; // still being planned
        if (cached->plan->kind == MCPAdd::Plan::Kind::write)
            chosen.insert(agent);
    }
    m_tickPlanned = false;
    assign(m_addTo, chosen);
}

void AgentsModel::addMCPServer(const std::optional<MCPEntry> &given)
{
    const std::optional<MCPEntry> entry = given ? given : m_adding;
    if (!entry || isWriting())
        return;
    QList<AgentKind> chosen;
    for (AgentKind agent : Agents::allAgents())
        if (m_addTo.contains(agent))
            chosen << agent;
    runWrite([entry = *entry, chosen, home = m_homePath]() -> Apply {
        QList<MCPAdd::Plan> plans;
        for (AgentKind agent : chosen) {
            const auto place = entry.users.find(agent);
            // Planned again from disk now: the sheet's cache is not trusted for a write.
            plans << (place != entry.users.end() && place->second == MCPPlace::computer
                          ? MCPAdd::Plan{MCPAdd::Plan::Kind::already, {}, {}, {}, {}}
                          : MCPAdd::plan(entry.server, agent, home));
        }
        QStringList names;
        for (qsizetype i = 0; i < plans.size(); ++i)
            if (plans[i].kind == MCPAdd::Plan::Kind::write)
                names << Agents::name(chosen[i]);
        if (names.isEmpty())
            return [name = entry.server.name](AgentsModel &m) {
                // Planned again at Add, no agent's file is to be written after all.
                //: AI Agents: Add found nothing to write; the value is the server's name
                m.showProblem(modelText("Nothing was added: every agent you chose already has %1 or can't take it here.")
                                  .arg(name));
            };
        const MCPAdd::Applied applied = MCPAdd::apply(plans);
        return [=](AgentsModel &m) { m.addedServer(entry, names, applied); };
    });
}

void AgentsModel::addedServer(const MCPEntry &entry, const QStringList &names, const MCPAdd::Applied &applied)
{
    if (!applied.ok()) {
        QString reason;
        if (applied.changedFile)
            //: adding a server stopped; the value is a file's path, such as ~/.codex/config.toml
            reason = modelText("%1 changed since Quendo read it; nothing was written. Try again.")
                         .arg(Agents::homeShortPath(*applied.changedFile, m_homePath));
        else if (applied.readOnlyFile)
            //: adding a server stopped; the value is a file's path, such as ~/.codex/config.toml
            reason = modelText("%1 is read-only, so nothing was written. Make it writable to add the server there.")
                         .arg(Agents::homeShortPath(*applied.readOnlyFile, m_homePath));
        else
            //: adding a server stopped; the values are a file's path and the system's reason
            reason = modelText("%1: %2. Nothing was written.")
                         .arg(Agents::homeShortPath(applied.failedFile.value_or(QString()), m_homePath), applied.error);
        //: the values are the server's name and why it wasn't added
        showProblem(modelText("Couldn't add %1: %2").arg(entry.server.name, reason));
        return;
    }
    setAdding(std::nullopt);
    refresh();
    const MCPAdd::Backups backups = applied.backups;
    showToast(modelText("Added %1 to %2. If it needs keys, add them in each agent's settings.")
                  .arg(entry.server.name, Agents::andList(names)),
              [this, backups, home = m_homePath] {
                  runWrite([backups, home]() -> Apply {
                      const AgentFileWriter::Undone undone = MCPAdd::restore(backups);
                      return [=](AgentsModel &m) {
                          m.refresh();
                          if (!undone.whole())
                              m.showProblem(undoneText(undone, home));
                      };
                  });
              });
}
