// The Add a server sheet's plans: every agent planned the first time on a home whose
// ~/.claude.json is 20 MB (2,000 projects), against `jq -c .mcpServers` on the same file in
// the same run (the plans are made on the sheet's workers: until the last is in); then each
// later keystroke, answered from the per-sheet cache on the main thread.
#include "support/BenchFixtures.h"
#include "support/BenchReport.h"
#include "tools/agents/AgentsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRuns = 5;
constexpr int kProjects = 2000;

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A Claude Code file as it grows: each project holds its history of prompts.
QByteArray claudeFile()
{
    QByteArray out = "{\"numStartups\": 412, \"mcpServers\": {\"playwright\": {\"command\": \"npx\", \"args\": [\"-y\", "
                     "\"@playwright/mcp@latest\"]}}, \"projects\": {";
    const QByteArray prompt(9800, 'p');
    for (int i = 0; i < kProjects; ++i) {
        if (i)
            out += ',';
        out += "\"/home/u/code/project" + QByteArray::number(i) + "\": {\"history\": [{\"display\": \"" + prompt +
               "\"}], \"mcpServers\": {}}";
    }
    return out + "}}";
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(BenchFixtures::cacheBase());
    const QString home = dir.path();
    write(home + "/.claude.json", claudeFile());
    write(home + "/.codex/config.toml", "model = \"o3\"\n\n[mcp_servers.docs]\ncommand = \"npx\"\nargs = [\"docs\"]\n");
    write(home + "/.cursor/mcp.json", "{\"mcpServers\": {\"docs\": {\"command\": \"npx\"}}}");
    write(home + "/.gemini/settings.json", "{\"theme\": \"Default\", \"mcpServers\": {}}");
    write(home + "/.gemini/config/mcp_config.json", "{\"mcpServers\": {}}");
    write(home + "/.gemini/antigravity/mcp_config.json", "{\"mcpServers\": {}}");
    write(home + "/.config/opencode/opencode.json", "{\"mcp\": {\"servers\": {}}}");

    MCPEntry entry;
    entry.server = {"web", "npx web-mcp", "npx", {"web-mcp"}, std::nullopt};
    int writes = 0;
    // Asks every agent's plan until all are in, the workers' answers taken as they come.
    const auto planAll = [&](AgentsModel &model) {
        const int agents = int(Agents::allAgents().size());
        for (;;) {
            int made = 0;
            writes = 0;
            for (AgentKind agent : Agents::allAgents())
                if (const std::optional<MCPAdd::Plan> plan = model.addPlan(entry, agent)) {
                    ++made;
                    writes += plan->kind == MCPAdd::Plan::Kind::write;
                }
            if (made == agents)
                return;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    const double first = BenchFixtures::medianMs(kRuns, [&] {
        AgentsModel model(nullptr, home, [] { return QStringList{}; }, {});
        planAll(model);
    });
    AgentsModel model(nullptr, home, [] { return QStringList{}; }, {});
    planAll(model);
    const double again = BenchFixtures::medianMs(kRuns * 4, [&] {
        for (AgentKind agent : Agents::allAgents())
            model.addPlan(entry, agent);
    });
    const double jq = BenchFixtures::medianMs(kRuns, [&] {
        BenchFixtures::runPeer(QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral(".mcpServers"), home + "/.claude.json"});
    });
    // A server the big file names: read through to the end, found.
    MCPServer known{"playwright", "npx", "npx", {}, std::nullopt};
    const bool found = MCPAdd::plan(known, AgentKind::claude, home).kind == MCPAdd::Plan::Kind::already;
    if (!found)
        std::printf("mcp-sheet: Claude Code's servers were not read\n");
    if (jq > 0)
        BenchReport::ratio(QStringLiteral("mcp-sheet"), first, QStringLiteral("jq -c .mcpServers"), jq, 0.5, QStringLiteral("ms"),
                           QStringLiteral("7 agents planned, %1 writes").arg(writes));
    else
        BenchReport::skipped(QStringLiteral("mcp-sheet"), QStringLiteral("jq is not installed"));
    BenchReport::against(QStringLiteral("mcp-sheet-keystroke"), again, 16, QStringLiteral("ms"),
                         QStringLiteral("each later keystroke or tick asks the kept plans; no disk on the main thread"));
    return 0;
}
