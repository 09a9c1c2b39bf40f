/*
 * Holds the fixed catalogue of agents: their texts in one table and the places of their set-up
 * files in one switch. The enum value is the index into the table, so the enum and the table must
 * keep the same order, and allAgents() repeats that order for callers that walk the agents.
 * setupPaths() only names relative paths to look for, one set for the home folder and one for a
 * project; it doesn't touch the disk. Nothing here changes after it is built.
 */
#include "tools/agents/AgentKind.h"

namespace Agents {

namespace {

// One agent's constant texts, turned into a QString or QUrl anew on each call.
struct Row {
    AgentKind agent;
    // Read back by fromRawValue(), where the first match wins, so no two rows may share it.
    const char *raw;
    const char *name;
    const char *command;
    const char *installPage;
};

// The install pages are the makers' own instructions for the command-line tools.
const Row rows[] = {
    {AgentKind::claude, "claude", "Claude Code", "claude", "https://docs.anthropic.com/en/docs/claude-code/setup"},
    {AgentKind::codex, "codex", "Codex", "codex", "https://github.com/openai/codex#installing-and-running-codex-cli"},
    {AgentKind::cursor, "cursor", "Cursor", "cursor-agent", "https://docs.cursor.com/en/cli/installation"},
    {AgentKind::gemini, "gemini", "Gemini CLI", "gemini", "https://github.com/google-gemini/gemini-cli#-installation"},
    {AgentKind::copilot, "copilot", "GitHub Copilot", "copilot",
     "https://docs.github.com/en/copilot/how-tos/set-up/install-copilot-cli"},
    {AgentKind::antigravity, "antigravity", "Antigravity", "agy", "https://antigravity.google/docs/get-started"},
    {AgentKind::opencode, "opencode", "OpenCode", "opencode", "https://opencode.ai/docs/#install"},
};

// No search and no bounds check: copilot has the value 4 and must be the fifth row. An agent added
// or moved in the enum has to be added or moved in the table too.
const Row &row(AgentKind agent) { return rows[int(agent)]; }

SetupFolder folder(const char *path, std::initializer_list<const char *> extensions)
{
    SetupFolder f{QString::fromLatin1(path), {}};
    for (const char *e : extensions)
        f.extensions.insert(QString::fromLatin1(e));
    return f;
}

QStringList list(std::initializer_list<const char *> paths)
{
    QStringList out;
    for (const char *p : paths)
        out << QString::fromLatin1(p);
    return out;
}

}

const QList<AgentKind> &allAgents()
{
    // Built on the first call and shared from then on. An agent left out here is passed over by
    // the project scan, even if it has a row and paths.
    static const QList<AgentKind> all{AgentKind::claude, AgentKind::codex,       AgentKind::cursor,  AgentKind::gemini,
                                      AgentKind::copilot, AgentKind::antigravity, AgentKind::opencode};
    return all;
}

QString rawValue(AgentKind agent) { return QString::fromLatin1(row(agent).raw); }

std::optional<AgentKind> fromRawValue(const QString &text)
{
    // The match is exact and case-sensitive: "codex" gives an agent, "Codex" gives none.
    for (const Row &r : rows)
        if (text == QLatin1String(r.raw))
            return r.agent;
    return std::nullopt;
}

QString name(AgentKind agent) { return QString::fromLatin1(row(agent).name); }
QString command(AgentKind agent) { return QString::fromLatin1(row(agent).command); }
QUrl installPage(AgentKind agent) { return QUrl(QString::fromLatin1(row(agent).installPage)); }

// In a project, the scan asks for an agent's servers only when it found set-up files of that
// agent, Claude Code excepted. A configuration file that servers are read from therefore has to be
// listed here, or its servers don't show.
SetupPaths setupPaths(AgentKind agent, bool home)
{
    switch (agent) {
    case AgentKind::claude:
        if (home)
            return {list({".claude/CLAUDE.md", ".claude/settings.json"}),
                    {folder(".claude/commands", {"md"}), folder(".claude/agents", {"md"}), folder(".claude/skills", {"md"})}};
        return {list({"CLAUDE.md", "CLAUDE.local.md", ".claude/settings.json", ".claude/settings.local.json", ".mcp.json"}),
                {folder(".claude/commands", {"md"}), folder(".claude/agents", {"md"}), folder(".claude/skills", {"md"})}};
    case AgentKind::codex:
        // config.toml is looked for in the home folder alone; in a project the two Markdown files
        // are what counts.
        if (home)
            return {list({".codex/AGENTS.md", ".codex/config.toml"}), {}};
        return {list({"AGENTS.md", "AGENTS.override.md"}), {}};
    case AgentKind::cursor:
        if (home)
            return {list({".cursor/mcp.json"}), {}};
        return {list({".cursorrules", ".cursor/mcp.json"}), {folder(".cursor/rules", {"mdc", "md"})}};
    case AgentKind::gemini:
        if (home)
            return {list({".gemini/GEMINI.md", ".gemini/settings.json"}), {folder(".gemini/commands", {"toml"})}};
        return {list({"GEMINI.md", ".gemini/settings.json"}), {folder(".gemini/commands", {"toml"})}};
    case AgentKind::copilot:
        // With no paths for the home folder, Copilot appears in the home set-up only if servers
        // are found for it.
        if (home)
            return {};
        return {list({".github/copilot-instructions.md", ".vscode/mcp.json"}),
                {folder(".github/instructions", {"md"}), folder(".github/prompts", {"md"})}};
    case AgentKind::antigravity:
        // These lie under .gemini like Gemini CLI's own, but no path is in both lists, so one file
        // isn't counted for two agents.
        if (home)
            return {list({".gemini/AGENTS.md", ".gemini/config/AGENTS.md", ".gemini/config/GEMINI.md",
                          ".gemini/config/mcp_config.json", ".gemini/antigravity/mcp_config.json"}),
                    {folder(".gemini/config/rules", {"md"})}};
        return {list({".agents/AGENTS.md", ".agents/GEMINI.md", ".agents/rules.json", ".agents/mcp_config.json"}),
                {folder(".agents/rules", {"md"}), folder(".agent/rules", {"md"})}};
    case AgentKind::opencode:
        // Singular and plural folder names are both looked for, as are .json and .jsonc, in the
        // home folder and in a project alike.
        if (home)
            return {list({".config/opencode/AGENTS.md", ".config/opencode/opencode.json", ".config/opencode/opencode.jsonc"}),
                    {folder(".config/opencode/agents", {"md"}), folder(".config/opencode/agent", {"md"}),
                     folder(".config/opencode/commands", {"md"}), folder(".config/opencode/command", {"md"})}};
        return {list({"opencode.json", "opencode.jsonc", ".opencode/opencode.json", ".opencode/opencode.jsonc"}),
                {folder(".opencode/agents", {"md"}), folder(".opencode/agent", {"md"}), folder(".opencode/commands", {"md"}),
                 folder(".opencode/command", {"md"})}};
    }
    // Reached only by a value outside the enum. Without a default label, the compiler can warn of
    // an agent that has no case.
    return {};
}

const QSet<QString> &personalSetupFiles()
{
    // Spelled exactly as in the project list of setupPaths(), so that a path from there can be
    // looked up as it is.
    static const QSet<QString> files{QStringLiteral("CLAUDE.local.md"), QStringLiteral(".claude/settings.local.json")};
    return files;
}

}
