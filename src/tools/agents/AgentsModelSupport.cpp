#include "tools/agents/AgentsModelSupport.h"

#include "platform/WorkerPools.h"
#include "tools/agents/AgentRecords.h"
#include "tools/agents/MCPEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <sys/stat.h>

namespace AgentsModelSupport {


QString modelText(const char *text) { return QCoreApplication::translate("AgentsModel", text); }

bool opensRendered(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("md") || suffix == QLatin1String("mdc") || suffix == QLatin1String("markdown");
}

QString undoneText(const AgentFileWriter::Undone &undone, const QString &home)
{
    const auto shown = [&home](const QStringList &files) {
        QStringList paths;
        for (const QString &file : files)
            paths << Agents::homeShortPath(file, home);
        return Agents::andList(paths);
    };
    QStringList parts;
    if (!undone.changed.isEmpty())
        parts << (undone.changed.size() == 1
                      //: AI Agents: Undo found a file changed by another program since Quendo wrote it; the values are the file's path and the folder of backups
                      ? modelText("Undo left %1 as it is: it changed after Quendo wrote it. Earlier versions are kept in %2.")
                      //: AI Agents: Undo found files changed by another program since Quendo wrote them; the values are the files' paths and the folder of backups
                      : modelText("Undo left %1 as they are: they changed after Quendo wrote them. Earlier versions are kept in %2."))
                     .arg(shown(undone.changed), Agents::homeShortPath(AgentFileWriter::backupFolder(), home));
    if (!undone.failed.isEmpty())
        //: AI Agents: Undo couldn't write files back; the values are the files' paths and the system's reason
        parts << modelText("Couldn't put back %1: %2.")
                     .arg(shown(undone.failed), !undone.error.isEmpty() ? undone.error
                                                    : undone.failed.size() == 1 ? modelText("it's read-only")
                                                                                : modelText("they're read-only"));
    return parts.join(QLatin1Char(' '));
}

QThreadPool *agentScanPool()
{
    return WorkerPools::pool(WorkerPools::Pool::AgentsScan);
}

QThreadPool *serverPool()
{
    return WorkerPools::pool(WorkerPools::Pool::AgentsServers);
}
QThreadPool *stopPool()
{
    return WorkerPools::pool(WorkerPools::Pool::AgentsStops);
}

QThreadPool *usagePool()
{
    return WorkerPools::pool(WorkerPools::Pool::AgentsUsage);
}


QString resolvedFolder(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? path : canonical);
}

}
