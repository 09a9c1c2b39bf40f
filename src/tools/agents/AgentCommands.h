#pragma once

#include "tools/agents/AgentKind.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Where the agents' commands are: the program's PATH and the usual install folders,
// tested for an executable file; no shell is started.
namespace AgentCommands {

// Node versions under ~/.nvm/versions/node, newest first.
QStringList nodeVersions(const QString &home);
QStringList searchFolders(const QString &home, const QString &path, const QStringList &nodeVersions);
QStringList currentSearchFolders(const QString &home);
// The command file of each agent found, unresolved: along `searchPath` (a PATH value) and
// the usual install folders.
QHash<AgentKind, QString> findInstalled(const QString &home, const QString &searchPath);
// The same along the program's PATH.
QHash<AgentKind, QString> findInstalled(const QString &home);
// A test of whether a command can be found, with the folders of this moment.
std::function<bool(const QString &)> commandFinder(const QString &home);

}
