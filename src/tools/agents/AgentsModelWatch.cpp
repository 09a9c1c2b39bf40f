/*
 * Finds running dev servers and reads the agents' token usage for the page, matching both to
 * project folders. Scans and log reads run on worker pools and hand their results back through
 * queued calls, where the stored state is replaced and a signal sent. Folders resolved during a
 * scan are kept, so later lookups compare paths without asking the disk. Flags and states set
 * before the work starts and cleared when it ends keep a second scan, read or stop of the same
 * server from overlapping the first.
 */
#include "tools/agents/AgentsModel.h"

#include "platform/AssignChanged.h"
#include "platform/LinkOpener.h"
#include "tools/agents/AgentsModelSupport.h"
#include "tools/agents/ServerProjects.h"

#include "platform/Clock.h"
#include "tools/usage/DevServerStop.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace AgentsModelSupport;

// Runs one scan at a time: the flag is raised here and lowered when the results come back, so a
// call in between does nothing. While the page is shown, a finished scan books the next one five
// seconds later; once it is hidden the chain ends and this must be called again.
void AgentsModel::scanServers()
{
    if (m_serverWatch)
        return;
    m_serverWatch = true;
    QPointer<AgentsModel> self(this);
    (void)QtConcurrent::run(serverPool(), [self] {
        QList<DevServer> found = DevServers::scan();
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [](const DevServer &s) { return DevServers::isSystemExecutable(s.executable); }),
                    found.end());
        QHash<QString, QStringList> peers;
        QHash<QString, QString> resolved;
        // The process list is fetched once for all the servers, and not at all when none were
        // found.
        const QList<DevServers::Member> members = found.isEmpty() ? QList<DevServers::Member>() : DevServers::listUserProcesses();
        for (const DevServer &s : std::as_const(found)) {
            peers.insert(s.id(), DevServers::groupPeers(s, members));
            if (s.folder)
                resolved.insert(*s.folder, resolvedFolder(*s.folder));
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, found, peers, resolved] {
                // The model may be destroyed while the scan runs, so this is tested here rather
                // than on the worker.
                if (!self)
                    return;
                self->m_serverWatch = false;
                self->m_serverPeers = peers;
                // Merged rather than replaced, so folders resolved by earlier scans stay known to
                // resolved().
                self->m_resolvedFolders.insert(resolved);
                // The peers above are replaced after every scan, but listeners hear of it only
                // when the list of servers differs.
                if (self->m_devServers != found) {
                    self->m_devServers = found;
                    Q_EMIT self->serversChanged();
                }
                if (self->m_pageShown)
                    QTimer::singleShot(5000, self.data(), [self] {
                        if (self && self->m_pageShown)
                            self->scanServers();
                    });
            },
            Qt::QueuedConnection);
    });
}

QString AgentsModel::resolved(const QString &folder) const
{
    // Resolved on the workers that found the folder; the main thread never asks the disk.
    return m_resolvedFolders.value(folder, QDir::cleanPath(folder));
}

// Servers that a project holds come first and the others after them, each group in the order of
// the scan.
QList<AgentsModel::ServerPair> AgentsModel::projectServers() const
{
    if (m_devServers.isEmpty())
        return {};
    const QList<AgentProject> all = allProjects();
    QList<ServerPair> held, loose;
    const auto resolve = [this](const QString &folder) { return resolved(folder); };
    for (const DevServer &s : m_devServers) {
        const std::optional<AgentProject> project = Agents::projectHolding(s, all, resolve);
        (project ? held : loose) << ServerPair{s, project};
    }
    return held + loose;
}

// Builds the whole map to answer for one project; a caller with many projects does better to take
// serversByProject() once.
QList<DevServer> AgentsModel::servers(const AgentProject &project) const
{
    return serversByProject().value(project.id());
}

QHash<QString, QList<DevServer>> AgentsModel::serversByProject() const
{
    QHash<QString, QList<DevServer>> out;
    for (const ServerPair &pair : projectServers())
        if (pair.project)
            out[pair.project->id()] << pair.server;
    return out;
}

void AgentsModel::setStopAsk(const std::optional<DevServer> &server)
{
    assignChanged(this, m_stopAsk, server, &AgentsModel::serversChanged);
}

void AgentsModel::openServer(const DevServer &server)
{
    if (m_openServer)
        m_openServer(server.url());
    else
        LinkOpener::open(server.url());
}

// Closes the question first, even when the server is already being stopped. The id stays in
// m_stopping until the answer comes, which is what turns a second request away.
void AgentsModel::stop(const DevServer &server)
{
    setStopAsk(std::nullopt);
    const QString name = QCoreApplication::translate("Agents", "%1 on :%2").arg(server.label).arg(server.port);
    if (m_stopping.contains(server.id()))
        return;
    // The row says so at once: a server may take its time over an interrupt.
    m_stopping.insert(server.id());
    Q_EMIT serversChanged();
    QPointer<AgentsModel> self(this);
    DevServers::stopServer(server, stopPool(), this, [self, server, name](bool stopped) {
        if (!self)
            return;
        self->m_stopping.remove(server.id());
        if (stopped) {
            // Taken out at once, so that the row does not linger until the next scan.
            self->m_devServers.removeIf([&](const DevServer &s) { return s.id() == server.id(); });
            Q_EMIT self->serversChanged();
            self->showToast(QCoreApplication::translate("Agents", "Stopped %1").arg(name));
        } else {
            Q_EMIT self->serversChanged();
            self->showProblem(QCoreApplication::translate("Agents", "%1 didn't stop. Stop it in its terminal.").arg(name));
        }
    });
}

void AgentsModel::setUsageSpan(UsageSpan span)
{
    assignChanged(this, m_usageSpan, span, &AgentsModel::usageChanged);
}

// Goes from idle to reading, then to resting, or straight back to idle when forced. A call in
// either of the other two states returns at once, which also keeps two reads started here from
// using the cache together.
void AgentsModel::loadUsage(bool force)
{
    if (m_usageRead != UsageRead::idle)
        return;
    m_usageRead = UsageRead::reading;
    Q_EMIT usageChanged();
    const QString home = m_homePath;
    // The worker holds its own share of the cache, so it stays alive even if the model goes first.
    const std::shared_ptr<UsageCache> cache = m_usageCache;
    QPointer<AgentsModel> self(this);
    (void)QtConcurrent::run(usagePool(), [self, home, cache, force] {
        UsageReport report = UsageReader::read(home, QDateTime::currentDateTime(), *cache);
        QHash<QString, qint64> byFolder = UsageCuts::tokensByFolder(UsageSpan::week, QDateTime::currentDateTime(), report.entries);
        WeekByFolder sorted = WeekByFolder::of(byFolder);
        QMetaObject::invokeMethod(
            qApp,
            [self, report = std::move(report), byFolder = std::move(byFolder), sorted = std::move(sorted), force] {
                if (!self)
                    return;
                self->m_usage = report;
                if (self->m_usageWeekByFolder != byFolder) {
                    self->m_usageWeekByFolder = byFolder;
                    self->m_usageWeekSorted = sorted;
                }
                // A minute's rest before the logs are read again; a forced read rests not at all.
                if (force) {
                    self->m_usageRead = UsageRead::idle;
                } else {
                    self->m_usageRead = UsageRead::resting;
                    self->m_usageRest = Clock::shared().after(usageRestSeconds, self.data(), [self] {
                        if (!self)
                            return;
                        self->m_usageRest = 0;
                        self->m_usageRead = UsageRead::idle;
                    });
                }
                Q_EMIT self->usageChanged();
            },
            Qt::QueuedConnection);
    });
}

qint64 AgentsModel::weekTokens(const QString &folder) const
{
    return m_usageWeekSorted.within(resolved(Agents::standardPath(folder)));
}

// Sorts the folders and keeps running sums, one more than there are folders: sums[i] is the total
// before folder i. Tokens of 5 for "/a", 7 for "/a-old" and 3 for "/a/b" give 0, 5, 12, 15, and a
// run of folders then costs one subtraction.
AgentsModel::WeekByFolder AgentsModel::WeekByFolder::of(const QHash<QString, qint64> &byFolder)
{
    WeekByFolder out;
    out.folders = byFolder.keys();
    std::sort(out.folders.begin(), out.folders.end());
    out.sums.reserve(out.folders.size() + 1);
    out.sums << 0;
    for (const QString &folder : std::as_const(out.folders))
        out.sums << out.sums.last() + byFolder.value(folder);
    return out;
}

qint64 AgentsModel::WeekByFolder::within(const QString &path) const
{
    // The folder itself, then those under it: in order, every name beginning "path/" lies
    // from "path/" up to "path0", as '0' comes right after '/'. Namesakes such as "path-old"
    // sort before "path/" and are left out.
    if (folders.isEmpty())
        return 0;
    const auto at = [this](const QString &name) { return std::lower_bound(folders.cbegin(), folders.cend(), name) - folders.cbegin(); };
    qint64 total = 0;
    if (const qsizetype same = at(path); same < folders.size() && folders.at(same) == path)
        total += sums.at(same + 1) - sums.at(same);
    // With those three folders, "/a" itself gives 5 - 0; "/a/" is found at 2 and "/a0" at 3, which
    // adds 15 - 12 for a total of 8. An end past the last folder is still a valid index, thanks to
    // the extra sum.
    const qsizetype first = at(path + QLatin1Char('/')), end = at(path + QLatin1Char('0'));
    return total + sums.at(end) - sums.at(first);
}
