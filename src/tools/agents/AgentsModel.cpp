#include "tools/agents/AgentsModel.h"

#include "browser/panes/GitInfo.h"
#include "browser/sidebar/SavedFolders.h"
#include "platform/Counts.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/PlatformWords.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"
#include "tools/agents/AgentCommands.h"
#include "tools/agents/AgentConfig.h"
#include "tools/agents/AgentFileWriter.h"
#include "tools/agents/AgentLaunch.h"
#include "tools/agents/ProjectFinder.h"
#include "workspaces/Workspaces.h"

#include "platform/SortKeys.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QStringDecoder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <sys/stat.h>

namespace {

// How long the page's notice stays, with or without Undo.
constexpr double toastSeconds = 6.0;
// Set-up files bigger than this are not edited here (decimal, as the page says).
constexpr qint64 readLimit = 1000000;

QString modelText(const char *text) { return QCoreApplication::translate("AgentsModel", text); }

bool opensRendered(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("md") || suffix == QLatin1String("mdc") || suffix == QLatin1String("markdown");
}

// What the notice says after an Undo that had to leave files as they are; empty when
// every file was put back.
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
        //: AI Agents: Undo found files changed by another program since Quendo wrote them; the values are the files' paths and the folder of backups
        parts << modelText("Undo left %1 as it is: it changed after Quendo wrote it. Earlier versions are kept in %2.")
                     .arg(shown(undone.changed), Agents::homeShortPath(AgentFileWriter::backupFolder(), home));
    if (!undone.failed.isEmpty())
        //: AI Agents: Undo couldn't write files back; the values are the files' paths and the system's reason
        parts << modelText("Couldn't put back %1: %2.")
                     .arg(shown(undone.failed),
                          undone.error.isEmpty() ? modelText("it's read-only") : undone.error);
    return PlatformWords::adapt(parts.join(QLatin1Char(' ')));
}

QThreadPool *agentScanPool()
{
    static QThreadPool *pool = WorkerPools::make(1, 30000);
    return pool;
}

// The server scan and stops have their own workers: a stop waits up to 2.5 s.
QThreadPool *serverPool()
{
    static QThreadPool *pool = WorkerPools::make(1, 30000);
    return pool;
}
QThreadPool *stopPool()
{
    static QThreadPool *pool = WorkerPools::make(2, 30000);
    return pool;
}

// Usage readings have their own worker, so a project scan never waits behind one.
QThreadPool *usagePool()
{
    static QThreadPool *pool = WorkerPools::make(1, 30000);
    return pool;
}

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

QString planFileStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("-");
    return QStringLiteral("%1:%2:%3.%4").arg(st.st_ino).arg(st.st_size).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
}

QStringList planFilesOf(AgentKind agent, const QString &home)
{
    switch (agent) {
    case AgentKind::claude: return {home + QStringLiteral("/.claude.json")};
    case AgentKind::codex: return {home + QStringLiteral("/.codex/config.toml")};
    case AgentKind::cursor: return {home + QStringLiteral("/.cursor/mcp.json")};
    case AgentKind::gemini: return {home + QStringLiteral("/.gemini/settings.json")};
    case AgentKind::copilot: return {};
    case AgentKind::antigravity:
        return {home + QStringLiteral("/.gemini/config/mcp_config.json"), home + QStringLiteral("/.gemini/antigravity/mcp_config.json")};
    case AgentKind::opencode:
        return {home + QStringLiteral("/.config/opencode/opencode.json"), home + QStringLiteral("/.config/opencode/opencode.jsonc")};
    }
    return {};
}

}

AgentsModel &AgentsModel::shared()
{
    static AgentsModel *model = nullptr;
    if (!model) {
        model = new AgentsModel(&Defaults::shared(), QDir::homePath(), &agentDefaultRoots, ProjectFinder::defaultExcluded());
        SharedInstances::registerReset([] {
            delete model;
            model = nullptr;
        });
    }
    return *model;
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
    if (m_toastTimer)
        Clock::shared().cancel(m_toastTimer);
}

QList<AgentProject> AgentsModel::allProjects() const
{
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
    if (m_home && m_home->id() == *path)
        return m_home;
    for (const AgentProject &p : m_projects)
        if (p.id() == *path)
            return p;
    return std::nullopt;
}

std::optional<AgentProject> AgentsModel::openedProject() const { return projectAt(m_openProject); }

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
        if (!setup.files.isEmpty() || !setup.mcp.isEmpty())
            setups << setup;
    }
    return setups;
}

AgentsModel::Scan AgentsModel::scanProjects(const QString &home, const QStringList &roots, const QStringList &added,
                                            const QStringList &excluded)
{
    const std::optional<QJsonObject> claude = AgentConfig::readStrictObject(home + QStringLiteral("/.claude.json"));
    const QStringList folders =
        ProjectFinder::findProjects(roots, ProjectFinder::claudeProjectFolders(claude), added, home, excluded);
    Scan scan;
    scan.home = AgentProject{home, true, setupsOf(home, true, claude)};
    scan.projects = QtConcurrent::blockingMapped<QList<AgentProject>>(
        ProjectFinder::finderPool(), folders,
        [&claude](const QString &folder) { return AgentProject{folder, false, setupsOf(folder, false, claude)}; });
    std::stable_sort(scan.projects.begin(), scan.projects.end(), [](const AgentProject &a, const AgentProject &b) {
        return SortKeys::compareTexts(a.displayName(), b.displayName()) < 0;
    });
    // The list of servers and their command tests are worked out once per scan, here.
    scan.servers = MCPEntry::gather(scan.home, scan.projects, AgentCommands::commandFinder(home));
    return scan;
}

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
    readUsage();
    if (m_isReading)
        return;
    m_isReading = true;
    Q_EMIT changed();
    const QString home = m_homePath;
    const QStringList roots = m_roots ? m_roots() : QStringList();
    const QStringList added = m_added;
    const QStringList excluded = m_excluded;
    QPointer<AgentsModel> self(this);
    QThreadPool::globalInstance(); // keep the global pool free of scans
    (void)QtConcurrent::run(agentScanPool(), [self, home, roots, added, excluded] {
        Scan scan = scanProjects(home, roots, added, excluded);
        const QHash<QString, QString> branches = readBranches(scan.projects);
        QMetaObject::invokeMethod(
            qApp,
            [self, scan, branches] {
                if (!self)
                    return;
                self->assign(self->m_home, scan.home);
                self->assign(self->m_projects, scan.projects);
                self->assign(self->m_servers, scan.servers);
                self->assign(self->m_branches, branches);
                self->m_isReading = false;
                self->m_hasRead = true;
                self->m_planCache.clear();
                Q_EMIT self->changed();
                self->afterScan();
                Q_EMIT self->scanFinished();
            },
            Qt::QueuedConnection);
    });
}

void AgentsModel::afterScan()
{
    if (!m_file)
        return;
    const std::optional<QString> url = fileURL();
    if (url && !m_saved.contains(*url))
        openFile(*m_file);
}

void AgentsModel::addProjects(const QStringList &folders)
{
    bool grew = false;
    for (const QString &folder : folders) {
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
    refresh();
}

void AgentsModel::open(const AgentProject &project, std::optional<AgentKind> tab)
{
    assign(m_openProject, std::optional<QString>(project.id()));
    assign(m_copyOpen, false);
    assign(m_copyTarget, std::optional<QString>());
    if (!tab && !project.setups.isEmpty())
        tab = project.setups.first().agent;
    selectTab(tab);
}

void AgentsModel::closeProject()
{
    assign(m_openProject, std::optional<QString>());
    assign(m_copyOpen, false);
}

void AgentsModel::setPageShown(bool shown)
{
    assign(m_pageShown, shown);
    if (shown) {
        readUsage();
        scanServers();
    }
}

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
        const QList<DevServers::Member> members = found.isEmpty() ? QList<DevServers::Member>() : DevServers::listUserProcesses();
        for (const DevServer &s : std::as_const(found))
            peers.insert(s.id(), DevServers::groupPeers(s, members));
        QMetaObject::invokeMethod(
            qApp,
            [self, found, peers] {
                if (!self)
                    return;
                self->m_serverWatch = false;
                self->m_serverPeers = peers;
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

QList<AgentsModel::ServerPair> AgentsModel::projectServers() const
{
    const QList<AgentProject> all = allProjects();
    QList<ServerPair> held, loose;
    for (const DevServer &s : m_devServers) {
        const std::optional<AgentProject> project = DevServers::projectHolding(s, all);
        (project ? held : loose) << ServerPair{s, project};
    }
    return held + loose;
}

void AgentsModel::setStopAsk(const std::optional<DevServer> &server)
{
    if (m_stopAsk == server)
        return;
    m_stopAsk = server;
    Q_EMIT serversChanged();
}

void AgentsModel::openServer(const DevServer &server)
{
    if (m_openServer)
        m_openServer(server.url());
    else
        QDesktopServices::openUrl(server.url());
}

void AgentsModel::stop(const DevServer &server)
{
    setStopAsk(std::nullopt);
    const QString name = QCoreApplication::translate("Agents", "%1 on :%2").arg(server.label).arg(server.port);
    QPointer<AgentsModel> self(this);
    (void)QtConcurrent::run(stopPool(), [self, server, name] {
        const bool stopped = DevServers::stop(server, 2.0);
        QMetaObject::invokeMethod(
            qApp,
            [self, server, name, stopped] {
                if (!self)
                    return;
                if (stopped) {
                    const qsizetype before = self->m_devServers.size();
                    self->m_devServers.removeIf([&](const DevServer &s) { return s.id() == server.id(); });
                    if (self->m_devServers.size() != before)
                        Q_EMIT self->serversChanged();
                    self->showToast(QCoreApplication::translate("Agents", "Stopped %1").arg(name));
                } else {
                    self->showToast(QCoreApplication::translate("Agents", "%1 didn't stop. Stop it in its terminal.").arg(name));
                }
            },
            Qt::QueuedConnection);
    });
}

void AgentsModel::setUsageSpan(UsageSpan span)
{
    if (m_usageSpan == span)
        return;
    m_usageSpan = span;
    Q_EMIT usageChanged();
}

void AgentsModel::readUsage()
{
    if (m_usageReading)
        return;
    m_usageReading = true;
    Q_EMIT usageChanged();
    const QString home = m_homePath;
    const std::shared_ptr<UsageCache> cache = m_usageCache;
    QPointer<AgentsModel> self(this);
    (void)QtConcurrent::run(usagePool(), [self, home, cache] {
        const QDateTime now = QDateTime::currentDateTime();
        UsageReport report = UsageReader::read(home, now, *cache);
        QHash<QString, qint64> byFolder = UsageCuts::tokensByFolder(UsageSpan::week, now, report.entries);
        QMetaObject::invokeMethod(
            qApp,
            [self, report = std::move(report), byFolder = std::move(byFolder)] {
                if (!self)
                    return;
                self->m_usage = report;
                self->m_usageWeekByFolder = byFolder;
                self->m_usageReading = false;
                Q_EMIT self->usageChanged();
            },
            Qt::QueuedConnection);
    });
}

void AgentsModel::lookUpInstalled() { assign(m_installed, AgentCommands::findInstalled(m_homePath)); }

std::function<bool(const QString &)> AgentsModel::commandFinder() const { return AgentCommands::commandFinder(m_homePath); }

QList<MCPEntry> AgentsModel::gatheredServers() const { return m_servers; }

// Set-up files.

std::optional<QString> AgentsModel::fileURL() const
{
    if (!m_file)
        return std::nullopt;
    const std::optional<AgentProject> project = openedProject();
    if (!project)
        return std::nullopt;
    return project->folder + QLatin1Char('/') + *m_file;
}

void AgentsModel::selectTab(std::optional<AgentKind> agent)
{
    assign(m_tab, agent);
    assign(m_copyTarget, std::optional<QString>());
    if (m_tab) {
        const std::optional<AgentProject> project = openedProject();
        if (project) {
            const std::optional<AgentSetup> setup = project->setup(*m_tab);
            if (setup && !setup->files.isEmpty()) {
                openFile(setup->files.first());
                return;
            }
        }
    }
    assign(m_file, std::optional<QString>());
}

void AgentsModel::openFile(const QString &path)
{
    assign(m_file, std::optional<QString>(path));
    assign(m_editing, !opensRendered(path));
    const std::optional<QString> url = fileURL();
    if (!url || m_saved.contains(*url))
        return;
    readFromDisk(*url);
}

void AgentsModel::readFromDisk(const QString &url)
{
    const std::optional<QByteArray> bytes = AgentConfig::readBytes(url, readLimit);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = bytes ? decoder.decode(*bytes) : QString();
    if (!bytes || decoder.hasError()) {
        if (!m_unreadable.contains(url)) {
            m_unreadable.insert(url);
            Q_EMIT changed();
        }
        return;
    }
    m_saved.insert(url, text);
    m_savedBytes.insert(url, *bytes);
    m_unreadable.remove(url);
    Q_EMIT changed();
}

QString AgentsModel::text(const QString &url) const
{
    if (m_drafts.contains(url))
        return m_drafts.value(url);
    return m_saved.value(url);
}

bool AgentsModel::isEdited(const QString &url) const
{
    if (!m_drafts.contains(url))
        return false;
    return !m_saved.contains(url) || m_drafts.value(url) != m_saved.value(url);
}

void AgentsModel::setDraft(const QString &url, const QString &text)
{
    if (m_drafts.contains(url) && m_drafts.value(url) == text)
        return;
    m_drafts.insert(url, text);
    Q_EMIT changed();
}

void AgentsModel::revert(const QString &url)
{
    m_drafts.remove(url);
    // A save refused because the file changed left no saved text: the disk's is read now.
    if (!m_saved.contains(url) && m_file && fileURL() == url)
        openFile(*m_file);
    Q_EMIT changed();
}

void AgentsModel::setEditing(bool editing) { assign(m_editing, editing); }

void AgentsModel::setRevealed(const QString &url, bool revealed)
{
    if (revealed == m_revealed.contains(url))
        return;
    if (revealed)
        m_revealed.insert(url);
    else
        m_revealed.remove(url);
    Q_EMIT changed();
}

void AgentsModel::saveFile()
{
    const std::optional<QString> url = fileURL();
    if (!url || !m_drafts.contains(*url) || !isEdited(*url) || m_unreadable.contains(*url) || !m_file)
        return;
    const QString draft = m_drafts.value(*url);
    const QString shownPath = *m_file;
    // The bytes the editor's text came from; none for a file that was gone when read.
    const std::optional<QByteArray> expected =
        m_savedBytes.contains(*url) ? std::optional<QByteArray>(m_savedBytes.value(*url)) : std::nullopt;
    std::optional<QByteArray> before = AgentFileWriter::currentBytes(*url);
    const AgentFileWriter::Result result = AgentFileWriter::write(*url, draft.toUtf8(), expected);
    if (result.outcome == AgentFileWriter::Outcome::changed) {
        // The editor's text is no longer what's on disk: Revert shows the disk's.
        m_saved.remove(*url);
        m_savedBytes.remove(*url);
        Q_EMIT changed();
        //: AI Agents: a notice when a setup file changed on disk since it was read; the value is its path in the project
        showToast(modelText("%1 changed on disk since Quendo read it, so it wasn't saved. Your edit is still here; Revert "
                     "shows the file as it is now.")
                      .arg(shownPath));
        return;
    }
    if (result.outcome == AgentFileWriter::Outcome::readOnly) {
        //: AI Agents: a notice when a setup file is read-only; the value is the file's path in the project
        showToast(modelText("Couldn't save %1: it's read-only. Your edit is still here.").arg(shownPath));
        return;
    }
    if (result.outcome == AgentFileWriter::Outcome::failed) {
        //: AI Agents: a notice when a setup file couldn't be saved; the values are the file's path in the project and macOS's reason
        showToast(PlatformWords::adapt(modelText("Couldn't save %1: %2").arg(shownPath, result.error)));
        return;
    }
    m_saved.insert(*url, draft);
    m_savedBytes.insert(*url, draft.toUtf8());
    m_drafts.remove(*url);
    Q_EMIT changed();
    QPointer<AgentsModel> self(this);
    const QString target = *url;
    const AgentFileWriter::Written written{target, before, draft.toUtf8()};
    const QString home = m_homePath;
    //: AI Agents: a notice after saving a setup file; the value is the file's path in the project (CLAUDE.md)
    showToast(modelText("Saved %1").arg(shownPath), [self, written, home] {
        const AgentFileWriter::Undone undone = AgentFileWriter::undoAll({written});
        if (!self)
            return;
        if (!undone.whole()) {
            // The file stays as another program left it; the editor shows it as it is now.
            self->readFromDisk(written.path);
            self->showToast(undoneText(undone, home));
            return;
        }
        const std::optional<QByteArray> &before = written.before;
        const QString target = written.path;
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = before ? decoder.decode(*before) : QString();
        if (before && !decoder.hasError()) {
            self->m_saved.insert(target, text);
            self->m_savedBytes.insert(target, *before);
        } else {
            self->m_saved.remove(target);
            self->m_savedBytes.remove(target);
        }
        self->m_drafts.remove(target);
        Q_EMIT self->changed();
    });
}

// Copy Setup To.

void AgentsModel::setCopyOpen(bool open) { assign(m_copyOpen, open); }
void AgentsModel::setCopyTarget(const std::optional<QString> &target) { assign(m_copyTarget, target); }
void AgentsModel::setAskReplace(bool ask) { assign(m_askReplace, ask); }

std::optional<SetupCopy> AgentsModel::copyPlan() const
{
    if (!m_tab)
        return std::nullopt;
    const std::optional<AgentProject> source = openedProject();
    if (!source)
        return std::nullopt;
    const std::optional<AgentSetup> setup = source->setup(*m_tab);
    const std::optional<AgentProject> target = projectAt(m_copyTarget);
    if (!setup || !target)
        return std::nullopt;
    return SetupCopy::make(setup->files, source->folder, target->folder);
}

void AgentsModel::copySetup(std::optional<bool> replace)
{
    const std::optional<SetupCopy> plan = copyPlan();
    const std::optional<AgentProject> target = projectAt(m_copyTarget);
    if (!plan || !target || !m_tab)
        return;
    if (!replace && !plan->existing().isEmpty()) {
        assign(m_askReplace, true);
        return;
    }
    assign(m_askReplace, false);
    QString error;
    const std::optional<SetupCopy::Result> result = plan->perform(replace.value_or(false), &error);
    if (!result) {
        //: AI Agents: a notice when Copy Setup To failed partway and what it did was put back; the value is the reason
        showToast(PlatformWords::adapt(modelText("Couldn't copy: %1. What was copied so far was put back.").arg(error)));
        return;
    }
    assign(m_copyOpen, false);
    assign(m_copyTarget, std::optional<QString>());
    refresh();
    QPointer<AgentsModel> self(this);
    const SetupCopy::Result done = *result;
    //: AI Agents: a notice after Copy Setup To; the values are the agent's name (Claude Code), the project's name and how many files were copied
    showToast(modelText("Copied %1's setup to %2: %3").arg(Agents::name(*m_tab), target->displayName(), Counts::files(done.count())),
              [self, done, home = m_homePath] {
                  const AgentFileWriter::Undone undone = SetupCopy::undo(done);
                  if (!self)
                      return;
                  self->refresh();
                  if (!undone.whole())
                      self->showToast(undoneText(undone, home));
              });
}

// Start an Agent Here.

QList<AgentsModel::Terminal> AgentsModel::terminalChoices() const
{
    QList<Terminal> all;
    if (m_terminals) {
        all = m_terminals();
    } else {
        for (const Terminal &t : OpenInCatalogue::Store::shared().installed())
            if (t.app.role == OpenInCatalogue::Role::terminal)
                all << t;
    }
    const std::optional<Terminal> chosen =
        OpenInCatalogue::choose(OpenInCatalogue::Role::terminal, all, AppSettings::shared().openInTerminal());
    if (!chosen)
        return all;
    QList<Terminal> out{*chosen};
    for (const Terminal &t : std::as_const(all))
        if (t.app.id != chosen->app.id)
            out << t;
    return out;
}

std::optional<AgentsModel::Terminal> AgentsModel::defaultTerminal() const
{
    const QList<Terminal> choices = terminalChoices();
    if (choices.isEmpty())
        return std::nullopt;
    return choices.first();
}

void AgentsModel::startAgent(AgentKind agent, const AgentProject &project, const std::optional<Terminal> &given)
{
    const QString agentName = Agents::name(agent);
    std::optional<Terminal> terminal = given ? given : defaultTerminal();
    std::optional<OpenInCatalogue::Launch> launch;
    QString terminalName;
    lookUpInstalled();
    const QString commandFile = m_installed.value(agent);
    const QStringList command = AgentLaunch::shellCommand(agent, project.folder, commandFile);
    if (terminal) {
        terminalName = terminal->app.name;
        const QString program = !terminal->program.isEmpty() ? terminal->program : QString();
        // Each terminal's own option that starts a command, from one table.
        static const QHash<QString, QStringList> runs{
            {QStringLiteral("gnome-terminal"), {QStringLiteral("--")}},
            {QStringLiteral("kgx"), {QStringLiteral("--")}},
            {QStringLiteral("konsole"), {QStringLiteral("-e")}},
            {QStringLiteral("xfce4-terminal"), {QStringLiteral("-x")}},
            {QStringLiteral("ghostty"), {QStringLiteral("-e")}},
            {QStringLiteral("kitty"), {}},
            {QStringLiteral("alacritty"), {QStringLiteral("-e")}},
            {QStringLiteral("foot"), {}},
            {QStringLiteral("wezterm"), {QStringLiteral("start"), QStringLiteral("--")}},
            {QStringLiteral("tilix"), {QStringLiteral("-e")}},
            {QStringLiteral("terminator"), {QStringLiteral("-x")}},
            {QStringLiteral("xterm"), {QStringLiteral("-e")}},
            {QStringLiteral("x-terminal-emulator"), {QStringLiteral("-e")}},
        };
        const auto found = runs.constFind(QFileInfo(program).fileName());
        if (!program.isEmpty() && found != runs.constEnd())
            launch = OpenInCatalogue::Launch{program, *found + command, project.folder};
    } else if (QFileInfo(QStringLiteral("/usr/bin/x-terminal-emulator")).isExecutable()) {
        terminalName = PlatformWords::adapt(QStringLiteral("Terminal"));
        launch = OpenInCatalogue::Launch{QStringLiteral("/usr/bin/x-terminal-emulator"),
                                         QStringList{QStringLiteral("-e")} + command, project.folder};
    }
    if (!terminal && !launch) {
        //: AI Agents: a notice; the value is the agent's name (Claude Code, Codex…)
        showToast(modelText("Couldn't find a terminal to start %1 in").arg(agentName));
        return;
    }
    const QString folderName = project.isHome ? QFileInfo(m_homePath).fileName() : project.folderName();
    if (!launch) {
        //: AI Agents: a notice when the chosen terminal has no known way to run a command; the values are the agent's, folder's and terminal's names
        showToast(modelText("Couldn't start %1 in %2: Quendo doesn't know how %3 runs a command.")
                      .arg(agentName, folderName, terminalName));
        return;
    }
    QString error;
    const bool started = m_launcher ? m_launcher(*launch, &error) : OpenInCatalogue::start(*launch, &error);
    if (!started) {
        //: AI Agents: a notice when Start an Agent Here failed; the values are the agent's name, the project folder's name and the system's reason
        showToast(modelText("Couldn't start %1 in %2: %3").arg(agentName, folderName, error));
        return;
    }
    if (!commandFile.isEmpty())
        //: AI Agents: a notice after Start an Agent Here; the values are the agent's name (Claude Code), the project folder's name and the terminal app's name
        showToast(modelText("Started %1 in %2, in %3").arg(agentName, folderName, terminalName));
    else
        //: AI Agents: a notice after Start an Agent Here when the agent isn't installed
        showToast(PlatformWords::adapt(modelText("Opened %1 in %2. %3 wasn't found on this Mac; %1 says how to install it.")
                                           .arg(terminalName, folderName, agentName)));
}

void AgentsModel::openInstallPage(AgentKind agent)
{
    const QUrl page = Agents::installPage(agent);
    const bool opened = m_openUrl ? m_openUrl(page) : QDesktopServices::openUrl(page);
    if (!opened)
        //: AI Agents: a notice when the install page couldn't be opened; the values are the agent's name and the address
        showToast(modelText("Couldn't open how to install %1 (%2).").arg(Agents::name(agent), page.toString()));
}

// MCP additions.

void AgentsModel::beginAdding(const MCPEntry &entry)
{
    setAdding(entry);
    QSet<AgentKind> chosen;
    // A server only known from project files (a cloned repository's) is never ticked in advance.
    if (!entry.onlyInProjects())
        for (AgentKind agent : Agents::allAgents()) {
            if (entry.users.count(agent))
                continue;
            if (MCPAdd::plan(entry.server, agent, m_homePath).kind == MCPAdd::Plan::Kind::write)
                chosen.insert(agent);
        }
    setAddTo(chosen);
}

void AgentsModel::beginAddingNew()
{
    setAdding(MCPEntry{});
    setAddTo({AgentKind::codex, AgentKind::cursor, AgentKind::gemini});
}

void AgentsModel::setAdding(const std::optional<MCPEntry> &entry)
{
    m_planCache.clear();
    assign(m_adding, entry);
}

void AgentsModel::setAddTo(const QSet<AgentKind> &agents) { assign(m_addTo, agents); }

MCPAdd::Plan AgentsModel::addPlan(const MCPEntry &entry, AgentKind agent)
{
    const auto place = entry.users.find(agent);
    if (place != entry.users.end() && place->second == MCPPlace::mac)
        return {MCPAdd::Plan::Kind::already, {}, {}, {}, {}};
    QString key = entry.server.name + QChar(0) + entry.server.how + QChar(0) + entry.server.command.value_or(QString()) +
                  QChar(0) + entry.server.args.join(QChar(1)) + QChar(0) + entry.server.url.value_or(QString());
    for (const QString &file : planFilesOf(agent, m_homePath))
        key += QChar(0) + planFileStamp(file);
    const auto cached = m_planCache.constFind(int(agent));
    if (cached != m_planCache.constEnd() && cached->key == key)
        return cached->plan;
    const MCPAdd::Plan plan = MCPAdd::plan(entry.server, agent, m_homePath);
    m_planCache.insert(int(agent), {key, plan});
    return plan;
}

void AgentsModel::addMCPServer(const std::optional<MCPEntry> &given)
{
    const std::optional<MCPEntry> entry = given ? given : m_adding;
    if (!entry)
        return;
    QList<MCPAdd::Plan> plans;
    QList<AgentKind> chosen;
    for (AgentKind agent : Agents::allAgents()) {
        if (!m_addTo.contains(agent))
            continue;
        const auto place = entry->users.find(agent);
        // Planned again from disk now: the sheet's cache is not trusted for a write.
        plans << (place != entry->users.end() && place->second == MCPPlace::mac
                      ? MCPAdd::Plan{MCPAdd::Plan::Kind::already, {}, {}, {}, {}}
                      : MCPAdd::plan(entry->server, agent, m_homePath));
        chosen << agent;
    }
    QStringList names;
    for (qsizetype i = 0; i < plans.size(); ++i)
        if (plans[i].kind == MCPAdd::Plan::Kind::write)
            names << Agents::name(chosen[i]);
    if (names.isEmpty()) {
        // Planned again at Add, no agent's file is to be written after all.
        //: AI Agents: Add found nothing to write; the value is the server's name
        showToast(modelText("Nothing was added: every agent you chose already has %1 or can't take it here.")
                      .arg(entry->server.name));
        return;
    }
    const MCPAdd::Applied applied = MCPAdd::apply(plans);
    if (!applied.ok()) {
        QString reason;
        if (applied.changedFile)
            //: adding a server stopped; the value is a file's path, such as ~/.codex/config.toml
            reason = modelText("%1 changed since Quendo read it; nothing was written. Try again.")
                         .arg(Agents::homeShortPath(*applied.changedFile, m_homePath));
        else if (applied.readOnlyFile)
            //: adding a server stopped; the value is a file's path, such as ~/.codex/config.toml
            reason = modelText("%1 is read-only, so nothing was written. Make it writable to add the server there.")
                         .arg(Agents::homeShortPath(*applied.readOnlyFile, m_homePath));
        else
            //: adding a server stopped; the values are a file's path and the system's reason
            reason = modelText("%1: %2. Nothing was written.")
                         .arg(Agents::homeShortPath(applied.failedFile.value_or(QString()), m_homePath), applied.error);
        //: the values are the server's name and why it wasn't added
        showToast(PlatformWords::adapt(modelText("Couldn't add %1: %2").arg(entry->server.name, reason)));
        return;
    }
    setAdding(std::nullopt);
    refresh();
    QPointer<AgentsModel> self(this);
    const MCPAdd::Backups backups = applied.backups;
    showToast(modelText("Added %1 to %2. If it needs keys, add them in each agent's settings.")
                  .arg(entry->server.name, Agents::andList(names)),
              [self, backups, home = m_homePath] {
                  const AgentFileWriter::Undone undone = MCPAdd::restore(backups);
                  if (!self)
                      return;
                  self->refresh();
                  if (!undone.whole())
                      self->showToast(undoneText(undone, home));
              });
}

// The notice.

void AgentsModel::showToast(const QString &text, std::function<void()> undo)
{
    m_undo = std::move(undo);
    m_toast = Toast{QUuid::createUuid(), text, bool(m_undo)};
    if (m_toastTimer)
        Clock::shared().cancel(m_toastTimer);
    m_toastTimer = Clock::shared().after(toastSeconds, this, [this] {
        m_toastTimer = 0;
        m_toast.reset();
        Q_EMIT toastChanged();
    });
    Q_EMIT toastChanged();
}

void AgentsModel::runUndo()
{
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
    if (m_toast) {
        m_toast.reset();
        Q_EMIT toastChanged();
    }
}
