#pragma once

#include "tools/agents/AgentRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

// Where an agent has a server: in projects only, or for every project.
enum class MCPPlace : quint8 { project = 0, computer = 1 };

// One MCP server as configured across agents and places.
struct MCPEntry {
    MCPServer server;
    std::map<AgentKind, MCPPlace> users;
    QStringList places;
    std::optional<QString> missing;
    std::map<AgentKind, QStringList> projects;
    std::optional<QString> app;
    // The project folders whose files name it (a cloned repository's .mcp.json), shown before
    // anything is added for every project.
    QStringList sourceFolders;
    bool operator==(const MCPEntry &) const = default;

    QString id() const { return server.name + QChar(0) + server.how; }
    bool onlyInProjects() const;

    using CommandTest = std::function<bool(const QString &)>;
    static QList<MCPEntry> gather(const std::optional<AgentProject> &home, const QList<AgentProject> &projects,
                                  const CommandTest &isFound);
    static QList<MCPEntry> forProject(const AgentProject &project, const std::optional<AgentProject> &home,
                                      const CommandTest &isFound);
    static std::optional<QString> missingCommand(const MCPServer &server, const CommandTest &isFound);
    static std::optional<QString> appName(const MCPServer &server);
    static QString shortText(const MCPServer &server);
    // Where a server is reached: a program run here, an address on this computer (a
    // loopback host) or an address elsewhere. Nothing is asked of the network: whether it
    // answers is not known.
    enum class Reach { program, localAddress, remoteAddress };
    static Reach reach(const MCPServer &server);
};

namespace Agents {
// "Your computer": where the user-wide servers are kept.
QString yourComputer();
// Names joined with "and" / "or" in the locale's way.
QString andList(const QStringList &names);
QString orList(const QStringList &names);
}
