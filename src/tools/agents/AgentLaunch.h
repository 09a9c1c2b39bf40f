#pragma once

#include "tools/agents/AgentKind.h"

#include <QString>
#include <QStringList>

// The texts that start an agent in a terminal: a POSIX sh script that runs the agent, or
// says it is not installed and where to read how, then leaves the user in a login shell.
namespace AgentLaunch {

QString shellQuoted(const QString &text);
// Lines joined by line feeds, no line feed after the last; commandFile may be empty.
QString script(AgentKind agent, const QString &commandFile);
// The script that first enters the folder, stopping when it can't.
QString scriptIn(AgentKind agent, const QString &folder, const QString &commandFile);
// The command a terminal runs: /bin/sh -lc and the script.
QStringList shellCommand(AgentKind agent, const QString &folder, const QString &commandFile);

}
