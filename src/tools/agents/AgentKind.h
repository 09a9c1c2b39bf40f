#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

// The seven coding agents the agents page knows, in catalogue order: every list of agents
// built by walking allAgents() comes out in this order.
enum class AgentKind : quint8 { claude, codex, cursor, gemini, copilot, antigravity, opencode };

namespace Agents {

struct SetupFolder {
    QString path;           // relative to the place folder
    QSet<QString> extensions; // lower case, no dot
    bool operator==(const SetupFolder &) const = default;
};

struct SetupPaths {
    QStringList files;
    QList<SetupFolder> folders;
};

const QList<AgentKind> &allAgents();
QString rawValue(AgentKind agent);
std::optional<AgentKind> fromRawValue(const QString &text);
// Shown as is in every language.
QString name(AgentKind agent);
// The bare executable name the agent installs.
QString command(AgentKind agent);
QUrl installPage(AgentKind agent);
SetupPaths setupPaths(AgentKind agent, bool home);
// The user's own Claude Code files of a project, never copied to another project.
const QSet<QString> &personalSetupFiles();

}

inline size_t qHash(AgentKind agent, size_t seed = 0) { return ::qHash(quint8(agent), seed); }
