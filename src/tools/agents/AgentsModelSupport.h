#pragma once

#include "tools/agents/AgentFileWriter.h"
#include "tools/agents/AgentKind.h"

#include <QString>
#include <QStringList>

class QThreadPool;

// What the parts of AgentsModel (projects, set-up files, local servers and usage, starts,
// MCP additions) share: their texts' context, their workers and a few small rules.
namespace AgentsModelSupport {

// How long the page's notice stays, with or without Undo.
inline constexpr double toastSeconds = 6.0;
// Set-up files bigger than this are not edited here (decimal, as the page says).
inline constexpr qint64 readLimit = 1000000;
// A usage read rests this long before another may start: the logs are read at most once
// a minute however often the page is shown.
inline constexpr double usageRestSeconds = 60.0;

QString modelText(const char *text);
// Markdown set-up files open rendered; every other file opens in the editor.
bool opensRendered(const QString &path);
// What the notice says after an Undo that had to leave files as they are; empty when
// every file was put back.
QString undoneText(const AgentFileWriter::Undone &undone, const QString &home);

// The project scan, the server scan, server stops and usage reads each have workers of
// their own: a stop waits up to 2.5 s, and a scan never waits behind a usage read.
QThreadPool *agentScanPool();
QThreadPool *serverPool();
QThreadPool *stopPool();
QThreadPool *usagePool();


// A folder with its links resolved, for matching logs' and servers' folders to projects.
// Blocking: workers only.
QString resolvedFolder(const QString &path);

}
