/*
 * Keeps what the agents page shows, filled by scans that run on a worker pool and are handed back
 * through the event loop. refresh() copies its inputs, scanProjects() and readBranches() work on
 * those copies alone, and the queued function puts the results into the model, which it first
 * checks is still there. The look for installed commands takes the same route, with a counter that
 * drops outdated answers. The rest is state changed in place: added folders, the open project, and
 * one notice at a time with its timer and undo action.
 */
#include "tools/agents/AgentsModel.h"

#include "browser/panes/GitInfo.h"
#include "browser/sidebar/SavedFolders.h"
#include "platform/Counts.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"
#include "tools/agents/AgentCommands.h"
#include "tools/agents/AgentConfig.h"
#include "tools/agents/AgentsModelSupport.h"
#include "tools/agents/AgentLaunch.h"
#include "tools/agents/ProjectFinder.h"
#include "workspaces/Workspaces.h"

#include "platform/SortKeys.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QStringDecoder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

using namespace AgentsModelSupport;

namespace {

// Folders of workspaces and favourites that are known to be missing are left out. refresh() calls
// this before it hands over to the pool, so the shared objects are not read from a worker thread.
QStringList agentDefaultRoots()
{
    QStringList roots;
    for (const Workspace &workspace : Workspaces::shared().all())
        for (const WorkspaceFolder &folder : workspace.folders)
            if (folder.state.kind == WorkspaceItemState::Kind::found)
                roots << folder.path();
    for (const SavedFolders::Favorite &favorite : SavedFolders::sidebar().favorites())
        if (!favorite.isMissing)
            roots << favorite.path;
    return roots;
}

}

AgentsModel &AgentsModel::shared()
{
    static AgentsModel *model = nullptr;
    return SharedInstances::held(model, [] { return new AgentsModel(&Defaults::shared(), QDir::homePath(), &agentDefaultRoots, ProjectFinder::defaultExcluded()); });
}

AgentsModel::AgentsModel(Defaults *defaults, QString home, Roots roots, QStringList excluded, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_homePath(Agents::standardPath(home)), m_roots(std::move(roots)),
      m_excluded(std::move(excluded))
{
    if (m_defaults) {
        const QVariant stored = m_defaults->value(QStringLiteral("agentProjects"));
        if (stored.typeId() == QMetaType::QVariantList) {
            QStringList folders;
            bool allText = true;
            for (const QVariant &v : stored.toList()) {
                // The stored list is taken whole or not at all: a single entry that is no text
                // leaves m_added empty.
                if (v.typeId() != QMetaType::QString) {
                    allText = false;
                    break;
                }
                folders << v.toString();
            }
            if (allText)
                m_added = folders;
        }
    }
}

AgentsModel::~AgentsModel()
{
    // A timer id of 0 means that none is running, here and in the notice functions below.
    if (m_toastTimer)
        Clock::shared().cancel(m_toastTimer);
    if (m_usageRest)
        Clock::shared().cancel(m_usageRest);
}

QList<AgentProject> AgentsModel::allProjects() const
{
    // The home set-up, once a scan has delivered one, comes before the projects, which keep their
    // sorted order.
    QList<AgentProject> all;
    if (m_home)
        all << *m_home;
    all << m_projects;
    return all;
}

std::optional<AgentProject> AgentsModel::projectAt(const std::optional<QString> &path) const
{
    if (!path)
        return std::nullopt;
    // Paths are compared with id(), the cleaned folder, so a caller must pass a path in that form:
    // one with a trailing slash finds nothing.
    if (m_home && m_home->id() == *path)
        return m_home;
    for (const AgentProject &p : m_projects)
        if (p.id() == *path)
            return p;
    return std::nullopt;
}

std::optional<AgentProject> AgentsModel::openedProject() const { return projectAt(m_openProject); }

// Runs on pool threads for several folders at once, so it works from its arguments and touches no
// member of the model. Walking allAgents() gives the set-ups their catalogue order, with at most
// one per agent.
QList<AgentSetup> AgentsModel::setupsOf(const QString &folder, bool isHome, const std::optional<QJsonObject> &claude)
{
    QList<AgentSetup> setups;
    // One read of the folder spares a look for every file of a folder that isn't there.
    const std::optional<QSet<QString>> present = ProjectFinder::namesIn(folder);
    for (AgentKind agent : Agents::allAgents()) {
        QStringList files = ProjectFinder::setupFiles(agent, folder, isHome, present);
        // Every file a project's servers come from is one of its agent's set-up files: with
        // none there, only Claude Code's own list can hold its servers.
        const bool mayHaveServers = isHome || agent == AgentKind::claude || !files.isEmpty();
        AgentSetup setup{agent, std::move(files),
                         mayHaveServers ? AgentConfig::mcpServers(agent, folder, isHome, claude) : QList<MCPServer>{}};
        // An agent with neither files nor servers gets no entry, so a project may end up with no
        // set-ups at all.
        if (!setup.files.isEmpty() || !setup.mcp.isEmpty())
            setups << setup;
    }
    return setups;
}

AgentsModel::Scan AgentsModel::scanProjects(const QString &home, const QStringList &roots, const QStringList &added,
                                            const QStringList &excluded)
{
    // Read once and lent to every folder's task by reference, which holds because blockingMapped()
    // returns only when all the tasks are done.
    const std::optional<QJsonObject> claude = AgentConfig::readStrictObject(home + QStringLiteral("/.claude.json"));
    const QStringList folders =
        ProjectFinder::findProjects(roots, ProjectFinder::claudeProjectFolders(claude), added, home, excluded);
    Scan scan;
    scan.home = AgentProject{home, true, setupsOf(home, true, claude)};
    scan.projects = QtConcurrent::blockingMapped<QList<AgentProject>>(
        ProjectFinder::finderPool(), folders,
        [&claude](const QString &folder) { return AgentProject{folder, false, setupsOf(folder, false, claude)}; });
    // Stable, so that two folders with the same name, say two called "app", keep the order the
    // finder gave them.
    std::stable_sort(scan.projects.begin(), scan.projects.end(), [](const AgentProject &a, const AgentProject &b) {
        return SortKeys::compareTexts(a.displayName(), b.displayName()) < 0;
    });
    // The list of servers and their command tests are worked out once per scan, here.
    // The command tests' answers are kept, so that the views' tests read them, never the disk.
    const MCPEntry::CommandTest finder = AgentCommands::commandFinder(home);
    scan.servers = MCPEntry::gather(scan.home, scan.projects, [&finder, &scan](const QString &program) {
        // Each program name is tested once per scan: ten servers started with "npx" cost one look,
        // and the other nine read the kept answer.
        const auto known = scan.found.constFind(program);
        if (known != scan.found.constEnd())
            return *known;
        const bool found = finder(program);
        scan.found.insert(program, found);
        return found;
    });
    for (const AgentProject &project : std::as_const(scan.projects))
        scan.resolved.insert(project.id(), resolvedFolder(project.folder));
    return scan;
}

// Projects without a repository or a readable branch name have no entry, so a missing key means
// that no branch is known.
QHash<QString, QString> AgentsModel::readBranches(const QList<AgentProject> &projects)
{
    QHash<QString, QString> branches;
    for (const AgentProject &project : projects) {
        const std::optional<GitInfo::Project> git = GitInfo::project(project.folder);
        if (!git)
            continue;
        const std::optional<GitInfo::Head> head = GitInfo::readHead(git->gitDir, git->commonDir);
        if (head && !head->name.isEmpty())
            branches.insert(project.id(), head->name);
    }
    return branches;
}

void AgentsModel::refresh()
{
    // One scan at a time: the flag goes up before the work leaves for the pool and comes down only
    // when the results are in the model.
    if (m_isReading)
        return;
    m_isReading = true;
    Q_EMIT changed();
    // Copied here so that the pool thread works on its own values while the model may go on
    // changing.
    const QString home = m_homePath;
    const QStringList roots = m_roots ? m_roots() : QStringList();
    const QStringList added = m_added;
    const QStringList excluded = m_excluded;
    QPointer<AgentsModel> self(this);
    (void)QtConcurrent::run(agentScanPool(), [self, home, roots, added, excluded] {
        Scan scan = scanProjects(home, roots, added, excluded);
        const QHash<QString, QString> branches = readBranches(scan.projects);
        // The call is addressed to qApp because the model may be gone by now; the pointer is
        // tested only there, not on the pool thread.
        QMetaObject::invokeMethod(
            qApp,
            [self, scan, branches] {
                if (!self)
                    return;
                self->assign(self->m_home, scan.home);
                self->assign(self->m_projects, scan.projects);
                self->assign(self->m_servers, scan.servers);
                // Adds to the folders resolved by earlier scans, while the command answers below
                // are replaced as a whole.
                self->m_resolvedFolders.insert(scan.resolved);
                self->m_commandsFound = scan.found;
                self->assign(self->m_branches, branches);
                // Lowered before the signals, so that whoever hears them sees the new results and
                // can start another refresh.
                self->m_isReading = false;
                self->m_hasRead = true;
                // The sheet's plans are made again when next asked for, the earlier ones shown meanwhile.
                for (CachedPlan &cached : self->m_planCache)
                    cached.stale = true;
                Q_EMIT self->changed();
                // Runs before scanFinished(), so its listeners find the copy plan and the open
                // file already dealt with.
                self->afterScan();
                Q_EMIT self->scanFinished();
            },
            Qt::QueuedConnection);
    });
}

void AgentsModel::afterScan()
{
    // The other project's files may have come or gone.
    planCopy(true);
    if (!m_file)
        return;
    const std::optional<QString> url = fileURL();
    // A file that has an entry in m_saved is left alone; only one without an entry is opened
    // again.
    if (url && !m_saved.contains(*url))
        openFile(*m_file);
}

void AgentsModel::addProjects(const QStringList &folders)
{
    bool grew = false;
    for (const QString &folder : folders) {
        // Cleaned before the comparison, so that /a/b/ and /a/b count as one folder. Testing
        // against the growing list also drops duplicates within the argument.
        const QString path = Agents::standardPath(folder);
        if (path.isEmpty() || m_added.contains(path))
            continue;
        m_added << path;
        grew = true;
    }
    if (grew)
        Q_EMIT changed();
    if (m_defaults)
        m_defaults->setArray(QStringLiteral("agentProjects"), QVariantList(m_added.cbegin(), m_added.cend()));
    // Runs even when nothing was added, so choosing a known folder again still starts a scan.
    refresh();
}

void AgentsModel::open(const AgentProject &project, std::optional<AgentKind> tab)
{
    assign(m_openProject, std::optional<QString>(project.id()));
    assign(m_copyOpen, false);
    assign(m_copyTarget, std::optional<QString>());
    // Without a requested tab the first agent in catalogue order is chosen; a project with no
    // set-ups passes none on.
    if (!tab && !project.setups.isEmpty())
        tab = project.setups.first().agent;
    selectTab(tab);
}

void AgentsModel::closeProject()
{
    assign(m_openProject, std::optional<QString>());
    assign(m_copyOpen, false);
    planCopy();
}

void AgentsModel::setPageShown(bool shown)
{
    assign(m_pageShown, shown);
    // Both run on each call with true, also when the page was already shown.
    if (shown) {
        loadUsage(false);
        scanServers();
    }
}

void AgentsModel::lookUpInstalled()
{
    // Numbers the looks so that only the latest counts: if looks 1 and 2 are under way and 1
    // answers last, it no longer matches the counter and is dropped.
    const quint64 look = ++m_installedLooks;
    QPointer<AgentsModel> self(this);
    // The search path as it is now: the look answers for this moment.
    WorkerPools::start(WorkerPools::Pool::AgentReads, [self, look, home = m_homePath,
                                                       path = qEnvironmentVariable("PATH")] {
        const QHash<AgentKind, QString> installed = AgentCommands::findInstalled(home, path);
        QMetaObject::invokeMethod(
            qApp,
            [self, look, installed] {
                if (self)
                    self->tookInstalled(look, installed);
            },
            Qt::QueuedConnection);
    });
}

void AgentsModel::tookInstalled(quint64 look, const QHash<AgentKind, QString> &installed)
{
    if (look != m_installedLooks)
        return;
    // The first answer is announced even when it is empty and so equals the initial value, because
    // "none installed" is news after "not known yet".
    const bool known = std::exchange(m_installedKnown, true);
    if (installed != m_installed || !known) {
        m_installed = installed;
        Q_EMIT changed();
    }
}

std::function<bool(const QString &)> AgentsModel::commandFinder() const
{
    // What the last scan found; a program it never tested counts as found, so that nothing
    // is called missing without a look.
    return [found = m_commandsFound](const QString &program) { return found.value(program, true); };
}

QList<MCPEntry> AgentsModel::gatheredServers() const { return m_servers; }

// The notice.

void AgentsModel::showProblem(const QString &text)
{
    // Has to come first, since it creates the notice that the next line marks. The second signal
    // is needed because the first went out before the mark was set.
    showToast(text);
    m_toast->isError = true;
    Q_EMIT toastChanged();
}

void AgentsModel::showToast(const QString &text, std::function<void()> undo)
{
    // Replaces the earlier notice's undo action as well, which can then no longer be run from
    // here. Moved before the Toast is built, because its third value is read from m_undo.
    m_undo = std::move(undo);
    m_toast = Toast{QUuid::createUuid(), text, bool(m_undo), false};
    // Otherwise the earlier notice's timer would take the new one away too soon.
    if (m_toastTimer)
        Clock::shared().cancel(m_toastTimer);
    m_toastTimer = Clock::shared().after(toastSeconds, this, [this] {
        // The timer has fired, so its id is cleared to keep a later call from cancelling it.
        m_toastTimer = 0;
        m_toast.reset();
        Q_EMIT toastChanged();
    });
    Q_EMIT toastChanged();
}

void AgentsModel::runUndo()
{
    // Taken out of the member first, so that a second call finds nothing to run. It is called
    // last, after the old notice is gone, so a notice shown by the undo itself stays up.
    std::function<void()> undo = std::move(m_undo);
    m_undo = nullptr;
    dismissToast();
    if (undo)
        undo();
}

void AgentsModel::dismissToast()
{
    if (m_toastTimer)
        Clock::shared().cancel(m_toastTimer);
    m_toastTimer = 0;
    // The signal goes out only when there was a notice, so dismissing twice announces one change.
    if (m_toast) {
        m_toast.reset();
        Q_EMIT toastChanged();
    }
}
