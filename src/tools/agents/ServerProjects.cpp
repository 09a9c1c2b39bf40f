/*
 * Matches a server to a project by comparing path texts, after both sides have gone through the
 * same normalising function.
 */
#include "tools/agents/ServerProjects.h"

#include <QDir>
#include <QFileInfo>

namespace Agents {

std::optional<AgentProject> projectHolding(const DevServer &server, const QList<AgentProject> &projects)
{
    return projectHolding(server, projects, [](const QString &path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // canonicalFilePath() is empty for a path that doesn't exist; such a path is compared as
        // given, only cleaned.
        return QDir::cleanPath(canonical.isEmpty() ? path : canonical);
    });
}

std::optional<AgentProject> projectHolding(const DevServer &server, const QList<AgentProject> &projects,
                                           const std::function<QString(const QString &)> &normal)
{
    if (!server.folder)
        return std::nullopt;
    const QString s = normal(*server.folder);
    std::optional<AgentProject> best;
    qsizetype bestLength = -1;
    for (const AgentProject &project : projects) {
        const QString p = normal(project.id());
        // The added slash keeps /a/bc out of project /a/b. For /a/b/c, /a/b beats /a; at equal
        // lengths the first stays.
        if ((s == p || s.startsWith(p + QLatin1Char('/'))) && p.size() > bestLength) {
            best = project;
            bestLength = p.size();
        }
    }
    return best;
}

}
