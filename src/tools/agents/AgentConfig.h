#pragma once

#include "tools/agents/AgentRecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The agents' own MCP configuration files, read afresh every time: strict JSON, OpenCode's
// JSON with comments, and Codex's TOML read line by line. A file that can't be read gives
// nothing, silently. Plain functions of the disk; any thread.
namespace AgentConfig {

// The largest configuration file read: Claude Code's own file grows with its history.
inline constexpr qint64 maxFileBytes = 64ll * 1024 * 1024;

// The file's bytes when it is a regular file (links followed) no bigger than the cap.
std::optional<QByteArray> readBytes(const QString &path, qint64 cap = maxFileBytes);
// Strict JSON whose top level is an object.
std::optional<QJsonObject> readStrictObject(const QString &path);
// Strict JSON, else JSON with comments and trailing commas.
std::optional<QJsonObject> readJSONObject(const QString &path);
QString strippingComments(const QString &text);
// One member of the top-level object, found by walking over the other members' values
// without building them (Claude Code's file runs to tens of megabytes); none when the top
// level is not an object, the text breaks off, or the member is absent.
std::optional<QJsonValue> topLevelMember(const QByteArray &bytes, const QString &name);

QList<MCPServer> serverMap(const QJsonValue &value);
QList<MCPServer> openCodeServers(const QStringList &files);
QList<MCPServer> codexServers(const QString &file);
QList<MCPServer> codexServersInText(const QString &text);
QList<MCPServer> mcpServers(AgentKind agent, const QString &folder, bool isHome,
                            const std::optional<QJsonObject> &claudeConfig);

}
