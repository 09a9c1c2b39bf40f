#pragma once

#include "tools/agents/AgentRecords.h"
#include "tools/usage/DevServers.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Agents {
// The project whose folder holds the server's working folder, the deepest when several do;
// none for a server whose folder is unknown or outside every project. Reads the disk to
// resolve links.
std::optional<AgentProject> projectHolding(const DevServer &server, const QList<AgentProject> &projects);
// The same with the folders' links resolved by `resolved` (a cache filled off the main
// thread), so that the main thread never asks the disk.
std::optional<AgentProject> projectHolding(const DevServer &server, const QList<AgentProject> &projects,
                                           const std::function<QString(const QString &)> &resolved);
}
