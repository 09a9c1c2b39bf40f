#pragma once

#include "tools/agents/AgentKind.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Finds the folders where coding agents are set up and an agent's set-up files in one
// folder. Reads the disk afresh every call; any thread.
class QThreadPool;

namespace ProjectFinder {

// The bounded pool the scan's folder reads run on.
QThreadPool *finderPool();

const QStringList &markers();
// Path prefixes under which folders from Claude Code's own list are not listed.
const QStringList &defaultExcluded();

QStringList claudeProjectFolders(const std::optional<QJsonObject> &claudeConfig);
// Cleaned absolute paths in order of discovery, each once, never the home folder.
QStringList findProjects(const QStringList &roots, const QStringList &claudeFolders, const QStringList &added,
                         const QString &home, const QStringList &excluded);
bool hasSetupMarker(const QString &folder);
QStringList subfolders(const QString &folder);
bool isCandidate(const QString &folder, const QString &home, const QStringList &excluded);
// The names directly in the folder, read once; nullopt when the folder can't be read.
std::optional<QSet<QString>> namesIn(const QString &folder);
// With `present` (the folder's names), paths whose first part is not among them are not looked at.
QStringList setupFiles(AgentKind agent, const QString &folder, bool isHome, const std::optional<QSet<QString>> &present = std::nullopt);

}
