#pragma once

#include "tools/agents/AgentKind.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One MCP server as an agent's configuration names it.
struct MCPServer {
    QString name;
    QString how; // the address of a remote server, else the command line; may be empty
    std::optional<QString> command;
    QStringList args;
    std::optional<QString> url;
    bool operator==(const MCPServer &) const = default;

    // The member `name` of a JSON server map; never fails.
    static MCPServer decode(const QString &name, const QJsonObject &map);
};

// One agent's set-up in a place: its files (relative paths) and its MCP servers.
struct AgentSetup {
    AgentKind agent = AgentKind::claude;
    QStringList files;
    QList<MCPServer> mcp;
    bool operator==(const AgentSetup &) const = default;
};

// A folder where agents are set up, or the home folder standing for every project.
struct AgentProject {
    QString folder; // absolute, cleaned path
    bool isHome = false;
    QList<AgentSetup> setups; // catalogue order, at most one per agent
    bool operator==(const AgentProject &) const = default;

    QString id() const;
    int fileCount() const;
    int mcpCount() const;
    std::optional<AgentSetup> setup(AgentKind agent) const;
    // "Global setup" for the home project, else the folder's name.
    QString displayName() const;
    QString folderName() const;
};

namespace Agents {
// A path cleaned of ".", ".." and a trailing slash.
QString standardPath(const QString &path);
// The path with the home folder shown as "~", only at a "/" boundary.
QString homeShortPath(const QString &path, const QString &home);
}
