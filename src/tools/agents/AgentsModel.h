#pragma once

#include "browser/openin/OpenInCatalogue.h"
#include "tools/agents/AgentRecords.h"
#include "tools/agents/MCPAdd.h"
#include "tools/agents/MCPEntry.h"
#include "tools/agents/SetupCopy.h"
#include "tools/usage/Usage.h"
#include "tools/usage/DevServers.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class Defaults;

// The one model behind the AI Agents page: the home set-up, the projects with their
// agents' set-up files and MCP servers, the installed agents, the open project page with
// its drafts, the Copy Setup To panel, the Add a server sheet and the page's notice. Lives
// on the main thread; the project scan runs on a worker and comes back as values. Every
// setter announces `changed` only on a real change.
class AgentsModel : public QObject {
    Q_OBJECT
public:
    struct Toast {
        QUuid id;
        QString text;
        bool canUndo = false;
        bool isError = false; // a failure: shown with the error look
        bool operator==(const Toast &) const = default;
    };
    using Roots = std::function<QStringList()>;
    using Terminal = OpenInCatalogue::Installed;

    static AgentsModel &shared();
    AgentsModel(Defaults *defaults, QString home, Roots roots, QStringList excluded, QObject *parent = nullptr);
    ~AgentsModel() override;

    // State read by the views.
    const std::optional<AgentProject> &home() const { return m_home; }
    const QList<AgentProject> &projects() const { return m_projects; }
    QList<AgentProject> allProjects() const;
    const QHash<AgentKind, QString> &installed() const { return m_installed; }
    // The agents' programs have not been looked for yet: installed() knows none of them.
    bool isLookingUpInstalled() const { return !m_installedKnown; }
    bool isReading() const { return m_isReading; }
    bool hasRead() const { return m_hasRead; }
    const std::optional<QString> &openProject() const { return m_openProject; }
    std::optional<AgentProject> openedProject() const;
    std::optional<AgentKind> tab() const { return m_tab; }
    const std::optional<QString> &file() const { return m_file; }
    bool editing() const { return m_editing; }
    bool copyOpen() const { return m_copyOpen; }
    const std::optional<QString> &copyTarget() const { return m_copyTarget; }
    bool askReplace() const { return m_askReplace; }
    const std::optional<Toast> &toast() const { return m_toast; }
    const QHash<QString, QString> &branches() const { return m_branches; }
    const std::optional<MCPEntry> &adding() const { return m_adding; }
    const QSet<AgentKind> &addTo() const { return m_addTo; }
    QString homePath() const { return m_homePath; }
    QStringList added() const { return m_added; }
    bool pageShown() const { return m_pageShown; }

    // Token usage: the last reading's report, the span the usage views show and the week's
    // tokens per working folder. A reading runs off the main thread with the model's cache.
    const std::optional<UsageReport> &usage() const { return m_usage; }
    UsageSpan usageSpan() const { return m_usageSpan; }
    void setUsageSpan(UsageSpan span);
    const QHash<QString, qint64> &usageWeekByFolder() const { return m_usageWeekByFolder; }
    bool isReadingUsage() const { return m_usageRead == UsageRead::reading; }
    // Starts a read unless one runs or rests: a read is followed by a minute's rest (none
    // when forced), so the logs are read at most once a minute however often it is asked.
    void loadUsage(bool force);
    // The tokens recorded this week in the folder and every folder below it, the folder
    // matched with its links resolved as the scan found them.
    qint64 weekTokens(const QString &folder) const;

    // Local servers: scanned every 5 s while the page is shown.
    const QList<DevServer> &servers() const { return m_devServers; }
    struct ServerPair {
        DevServer server;
        std::optional<AgentProject> project;
    };
    QList<ServerPair> projectServers() const;
    // The servers running in one project, in the order of projectServers().
    QList<DevServer> servers(const AgentProject &project) const;
    // The same for every project at once, by project id: one pass for a whole grid.
    QHash<QString, QList<DevServer>> serversByProject() const;
    const std::optional<DevServer> &stopAsk() const { return m_stopAsk; }
    void setStopAsk(const std::optional<DevServer> &server);
    // The other programs of the process group a stop would signal.
    QStringList stopPeers(const DevServer &server) const { return m_serverPeers.value(server.id()); }
    void stop(const DevServer &server);
    // A stop was asked for and has not yet ended the server (or failed).
    bool isStopping(const DevServer &server) const { return m_stopping.contains(server.id()); }
    void scanServers();
    // The server opener (tests); the default is the desktop's browser.
    void setServerOpener(std::function<bool(const QUrl &)> opener) { m_openServer = std::move(opener); }
    void openServer(const DevServer &server);

    // Projects.
    void refresh();
    // Folders chosen in the add-project panel.
    void addProjects(const QStringList &folders);
    void open(const AgentProject &project, std::optional<AgentKind> tab = std::nullopt);
    void closeProject();
    void setPageShown(bool shown);
    // Looks for the agents' programs on the search path on a worker; the latest look's
    // answer becomes installed().
    void lookUpInstalled();
    // The command test of the last scan: whether a server's program was found (no disk).
    std::function<bool(const QString &)> commandFinder() const;
    QList<MCPEntry> gatheredServers() const;

    // Set-up files.
    std::optional<QString> fileURL() const;
    void selectTab(std::optional<AgentKind> agent);
    // The file is read on a worker: until its text is in, it is loading (no text, no Save).
    void openFile(const QString &path);
    bool isLoading(const QString &url) const { return m_loading.contains(url); }
    QString text(const QString &url) const;
    // The text as last read or written, without the draft.
    QString savedText(const QString &url) const { return m_saved.value(url); }
    bool isEdited(const QString &url) const;
    bool isUnreadable(const QString &url) const { return m_unreadable.contains(url); }
    void setDraft(const QString &url, const QString &text);
    void revert(const QString &url);
    void setEditing(bool editing);
    // A configuration holding keys shows masked until the user chooses Edit.
    bool isRevealed(const QString &url) const { return m_revealed.contains(url); }
    void setRevealed(const QString &url, bool revealed);
    void saveFile();
    // Whether a save, a copy, an add or an Undo is being written on the agents' writer; Save
    // and Add wait for it.
    bool isWriting() const { return m_writes > 0; }

    // Copy Setup To.
    void setCopyOpen(bool open);
    void setCopyTarget(const std::optional<QString> &target);
    void setAskReplace(bool ask);
    // What the panel would copy, each file with whether the other project holds it already:
    // looked at on a worker as the panel's choice changes; none until it is in.
    std::optional<SetupCopy> copyPlan() const;
    bool isPlanningCopy() const;
    void copySetup(std::optional<bool> replace);

    // Start an Agent Here.
    QList<Terminal> terminalChoices() const;
    std::optional<Terminal> defaultTerminal() const;
    // Looks for the agent's program and starts the terminal on a worker; the notice says
    // it is starting meanwhile, then how it went.
    void startAgent(AgentKind agent, const AgentProject &project, const std::optional<Terminal> &terminal);
    void openInstallPage(AgentKind agent);

    // MCP additions.
    void beginAdding(const MCPEntry &entry);
    void beginAddingNew();
    void setAdding(const std::optional<MCPEntry> &entry);
    void setAddTo(const QSet<AgentKind> &agents);
    // The plan shown beside each agent, made on a worker when first asked for (again after a
    // scan, the earlier one shown meanwhile); none while it is being made.
    std::optional<MCPAdd::Plan> addPlan(const MCPEntry &entry, AgentKind agent);
    void addMCPServer(const std::optional<MCPEntry> &entry = std::nullopt);

    // The page's notice, shown for 6 seconds; a newer one replaces it.
    void showToast(const QString &text, std::function<void()> undo = {});
    // A notice of a failure, without Undo.
    void showProblem(const QString &text);
    void runUndo();
    void dismissToast();

    // The launcher of a terminal (tests record it), called on a worker; the default starts it
    // detached.
    using Launcher = std::function<bool(const OpenInCatalogue::Launch &, QString *error)>;
    void setLauncher(Launcher launcher) { m_launcher = std::move(launcher); }
    // The terminals offered (tests); the default is the installed Open In terminals.
    void setTerminals(std::function<QList<Terminal>()> terminals) { m_terminals = std::move(terminals); }
    // The install page opener (tests); the default is the desktop's.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    struct Scan {
        std::optional<AgentProject> home;
        QList<AgentProject> projects;
        QList<MCPEntry> servers; // gathered with the command tests of the scan's moment
        QHash<QString, QString> resolved; // each project's folder with its links resolved
        QHash<QString, bool> found;       // each server's program: whether the command test found it
    };
    static Scan scanProjects(const QString &home, const QStringList &roots, const QStringList &added,
                             const QStringList &excluded);
    static QList<AgentSetup> setupsOf(const QString &folder, bool isHome, const std::optional<QJsonObject> &claude);
    static QHash<QString, QString> readBranches(const QList<AgentProject> &projects);

Q_SIGNALS:
    void changed();
    void usageChanged();
    void serversChanged();
    void toastChanged();
    void scanFinished();

private:
    template <typename T> void assign(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        Q_EMIT changed();
    }
    std::optional<AgentProject> projectAt(const std::optional<QString> &path) const;
    // The file's text as the disk holds it now becomes its saved text, once read on a worker.
    void readFromDisk(const QString &url);
    // Bytes read of the file (none: unreadable) become its saved text.
    void takeRead(const QString &url, const std::optional<QByteArray> &bytes);
    // An add's outcome shown, and its Undo offered.
    void addedServer(const MCPEntry &entry, const QStringList &names, const MCPAdd::Applied &applied);
    // A save's outcome shown, and its Undo offered.
    void savedFile(const AgentFileWriter::Written &written, const QString &shownPath,
                   const AgentFileWriter::Result &result, const QString &home);
    // Runs `work` (file writes) on the agents' writer, in the order asked, and what it
    // returns on the main thread while the model exists.
    using Apply = std::function<void(AgentsModel &)>;
    void runWrite(std::function<Apply()> work);
    int m_writes = 0;
    void afterScan();
    // The copy panel's plan looked at anew when its choice changed (or `again`: the disk may have).
    QString copyKey() const;
    void planCopy(bool again = false);
    // An add's plan came in; the agents it can go to are ticked once all are in, if asked.
    void planned(AgentKind agent, const QString &key, quint64 number, const MCPAdd::Plan &plan);
    void tickPlanned();

    Defaults *m_defaults = nullptr;
    QString m_homePath;
    Roots m_roots;
    QStringList m_excluded;
    QStringList m_added;

    std::optional<AgentProject> m_home;
    QList<AgentProject> m_projects;
    QHash<AgentKind, QString> m_installed;
    bool m_installedKnown = false;
    quint64 m_installedLooks = 0; // the latest look asked for
    // A look's answer, taken only when it is the latest one asked.
    void tookInstalled(quint64 look, const QHash<AgentKind, QString> &installed);
    bool m_isReading = false;
    bool m_hasRead = false;
    bool m_pageShown = false;
    std::optional<QString> m_openProject;
    std::optional<AgentKind> m_tab;
    std::optional<QString> m_file;
    QHash<QString, QString> m_drafts;
    QHash<QString, QString> m_saved;
    QHash<QString, QByteArray> m_savedBytes; // what the disk held when read or written
    QSet<QString> m_unreadable;
    QHash<QString, quint64> m_loading; // files being read, each with its latest read's number
    quint64 m_reads = 0;
    QSet<QString> m_revealed;
    bool m_editing = false;
    bool m_copyOpen = false;
    std::optional<QString> m_copyTarget;
    bool m_askReplace = false;
    std::optional<Toast> m_toast;
    std::function<void()> m_undo;
    quint64 m_toastTimer = 0;
    QHash<QString, QString> m_branches;
    QList<MCPEntry> m_servers;
    std::optional<MCPEntry> m_adding;
    QSet<AgentKind> m_addTo;

    struct CachedPlan {
        QString key;                       // the server planned
        std::optional<MCPAdd::Plan> plan;  // none until the first comes in
        quint64 number = 0;                // the latest planning asked
        bool stale = false;                // planned again when next asked for
    };
    QHash<int, CachedPlan> m_planCache;
    quint64 m_plans = 0;
    bool m_tickPlanned = false;
    struct CopyPlanned {
        QString key;
        std::optional<SetupCopy> plan;
        quint64 number = 0;
    };
    CopyPlanned m_copyPlanned;

    std::shared_ptr<UsageCache> m_usageCache = std::make_shared<UsageCache>();
    std::optional<UsageReport> m_usage;
    UsageSpan m_usageSpan = UsageSpan::week;
    QHash<QString, qint64> m_usageWeekByFolder;
    // The same folders in order, with running sums of their tokens: a folder and the folders
    // inside it are one run of them, found by halving, so thousands of tiles each ask cheaply.
    struct WeekByFolder {
        QStringList folders;
        QList<qint64> sums; // sums[i]: the tokens of folders before i
        static WeekByFolder of(const QHash<QString, qint64> &byFolder);
        qint64 within(const QString &path) const;
    };
    WeekByFolder m_usageWeekSorted;
    enum class UsageRead { idle, reading, resting };
    UsageRead m_usageRead = UsageRead::idle;
    quint64 m_usageRest = 0;
    // Folders with their links resolved, as the workers that found them saw them.
    QHash<QString, QString> m_resolvedFolders;
    QHash<QString, bool> m_commandsFound;
    QString resolved(const QString &folder) const;
    QList<DevServer> m_devServers;
    QHash<QString, QStringList> m_serverPeers;
    std::optional<DevServer> m_stopAsk;
    QSet<QString> m_stopping; // ids of the servers whose stop runs
    bool m_serverWatch = false;
    std::function<bool(const QUrl &)> m_openServer;

    Launcher m_launcher;
    std::function<QList<Terminal>()> m_terminals;
    std::function<bool(const QUrl &)> m_openUrl;
};
