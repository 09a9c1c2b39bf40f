#pragma once

#include "platform/InstalledApplications.h"
#include "platform/Watcher.h"
#include "tools/apps/AppEntry.h"
#include "tools/apps/AppsCache.h"
#include "tools/apps/UninstallPlan.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

class Defaults;

// The applications of the desktop, for the Applications page and the uninstaller. A reading
// lists the apps off the main thread and shows their cards at once, with the kept figures of
// unchanged apps; then measures each one (size, last use), biggest first, four at a time,
// applying the results in batches at most four times a second. The applications folders are
// watched: an app added or removed there reads the list again. Main thread only.
class AppsModel : public QObject {
    Q_OBJECT
public:
    // Where the apps come from; tests give a fixture desktop.
    struct Places {
        InstalledApplications::Sources sources;
        // The IDs of the apps running now, and when each was last used (by ID).
        std::function<QSet<QString>(const QList<InstalledApplication> &)> running;
        std::function<QHash<QString, QDateTime>()> lastUses;
        // The processes of an app running now, and the polite request that they quit (their
        // windows asked to close): how many windows were asked, none when it can't be asked.
        std::function<QSet<qint64>(const InstalledApplication &)> processes;
        std::function<int(const QSet<qint64> &)> askToQuit; // none: the session can't ask (Wayland)
        int quitWaitMs = 10000; // how long a running app is given to quit
        std::optional<QString> ownID; // the program's own desktop-file ID
        Defaults *store = nullptr;    // where the kept figures live; none under a test host
        UninstallPlan::Places leftovers; // where what apps leave behind is looked for
        static Places fromEnvironment();
    };
    // One app measured.
    struct Measured {
        QString path;
        std::optional<qint64> appBytes;
        std::optional<QDateTime> lastOpened;
        std::optional<qint64> leftBytes;
        std::optional<UninstallPlan> plan;
    };
    // Sizes measured during one reading, so a folder is walked once. Any thread.
    class SizeMemo {
    public:
        std::optional<qint64> size(const QString &path);
        QStringList names(const QString &folder);

    private:
        QHash<QString, QStringList> m_names;
        QMutex m_lock;
        QHash<QString, std::optional<qint64>> m_sizes;
    };

    // What an uninstall moved to the Trash, for its toast and its Undo.
    struct Done {
        QList<std::pair<QString, QString>> trashed; // where each item was, where it is in the Trash; the app first
        QStringList refused;                        // names of the items that stayed
        qint64 bytes = 0;
        int count = 0; // items moved besides the app
    };
    enum class UninstallError : quint8 { stillOpen, nothingMoved };
    struct Outcome {
        std::optional<Done> done;
        std::optional<UninstallError> error;
        bool askedToQuit = false; // the app was asked to quit and was still open at the end
    };

    explicit AppsModel(Places places, QObject *parent = nullptr);
    ~AppsModel() override;
    static AppsModel &shared();
    // Tests: where the shared model, made next, reads from (none: the session's desktop).
    static void setSharedPlaces(std::function<Places()> places);
    // Reads the version of one application file where the shared model reads (its places
    // fixed now), written as the cards write it; blocking, any thread. Main thread.
    static std::function<std::optional<QString>(const QString &path)> versionReader();

    const QList<AppEntry> &apps() const { return m_apps; }
    // A running app can be asked to quit before it is moved.
    bool canAskToQuit() const { return bool(m_places.askToQuit); }
    bool isReading() const { return m_isReading; }
    bool hasRead() const { return m_hasRead; }
    std::optional<QDateTime> lastRead() const { return m_lastRead; }
    QString query() const { return m_query; }
    AppsList::Filter filter() const { return m_filter; }
    AppsList::Sort sort() const { return m_sort; }
    void setQuery(const QString &query);
    void setFilter(AppsList::Filter filter);
    void setSort(AppsList::Sort sort);

    QList<AppEntry> shown() const;
    int count(AppsList::Filter filter) const;
    qint64 totalBytes() const { return AppsList::totalBytes(m_apps); }
    qint64 totalLeftBytes() const { return AppsList::totalLeftBytes(m_apps); }
    // The latest uninstall plan of the app whose file is `path`.
    std::optional<UninstallPlan> plan(const QString &path) const;
    const QHash<QString, UninstallPlan> &plans() const { return m_plans; }

    // The app the uninstall sheet asks about; none: no sheet.
    const std::optional<AppEntry> &asking() const { return m_asking; }
    void setAsking(const std::optional<AppEntry> &app);
    // Opens the question about the app whose file is `path` (its entry, or the AppImage an
    // entry starts) and makes sure its plan is being looked for. An app file no reading
    // listed (an AppImage in Downloads) is read off the main thread and added to the list
    // first; a file that is no app says so through `notAnApp`.
    void uninstallPlan(const QString &path);
    // What of the app itself goes to the Trash: its file (its entry, else its AppImage),
    // then the AppImage its entry starts when the user owns it and the entry names it by
    // its full path. The uninstall sheet lists the same.
    static QStringList appItems(const AppFacts &facts);
    // Moves the app and the given leftovers to the Trash in the background; `finished` is
    // called on the main thread while the model lives. A running app is first asked to quit
    // (its windows closed as the user would, so it may ask to save) and given ten seconds;
    // one still open, or one that can't be asked (no X11), is not moved: `stillOpen`.
    void uninstall(const AppEntry &app, const QStringList &leftovers, std::function<void(const Outcome &)> finished);
    // Puts back what an uninstall moved; the names that could not go back.
    static QStringList undo(const Done &done);
    // The package manager's command that removes a packaged app, as an argument list.
    static std::optional<QStringList> packageCommand(const AppFacts &facts);

    // Asks for a reading; returns at once. One asked for while one runs follows it, once.
    void read();
    // The folders watched for apps coming and going.
    QStringList watchedFolders() const { return m_watchedFolders; }

    // The rules of a reading, for tests: an app's figures from what the list held before and
    // what was kept; the measurements of a batch applied to the list.
    static AppEntry card(const AppFacts &facts, double stamp, const AppEntry *previous, const AppsCache::Kept *kept);
    static QList<AppEntry> applied(QList<AppEntry> apps, const QList<Measured> &batch);
    // Measures one app off the main thread: its size where it lies (a package's installed
    // size), its last use, its uninstall plan among `all` and the size of what it left.
    static Measured measure(const AppFacts &facts, const UninstallPlan::Installed &all, const UninstallPlan::Places &places,
                            const QHash<QString, QDateTime> &lastUses, SizeMemo &memo);

Q_SIGNALS:
    void appsChanged();
    void plansChanged();
    void askingChanged();
    void isReadingChanged();
    void hasReadChanged();
    void queryChanged();
    void filterChanged();
    void sortChanged();
    // Uninstall… was asked of a file that is no app this program can uninstall.
    void notAnApp(const QString &path);

private:
    struct Listed {
        AppFacts facts;
        double stamp = 0;
    };
    struct Listing {
        QList<Listed> listed;
        QSet<QString> running;
        QStringList folders;
    };
    struct UninstallJob {
        QStringList items;
        int appItems = 0;
        InstalledApplication installed;
        QString path;
        std::function<void(const Outcome &)> finished;
    };
    void moveToTrash(const UninstallJob &job);
    void findPlan();
    // Asks about the listed app at `clean` or `resolved` (its links resolved); false when
    // none is listed there.
    bool askListed(const QString &clean, const QString &resolved);
    void measureOne(const AppFacts &facts);
    void waitForQuit(const UninstallJob &job, qint64 deadline);
    void setApps(QList<AppEntry> apps);
    void showCards(const Listing &listing);
    void measureAll();
    void measureNext();
    struct MeasureRun;
    void received(quint64 generation, const Measured &measured);
    void flush();
    void finish(bool cancelled);
    void watch(const QStringList &folders);

    Places m_places;
    AppsCache m_cache;
    QList<AppEntry> m_apps;
    QHash<QString, UninstallPlan> m_plans;
    std::optional<AppEntry> m_asking;
    bool m_isReading = false;
    bool m_hasRead = false;
    bool m_readsAgain = false;
    std::optional<QDateTime> m_lastRead;
    QString m_query;
    AppsList::Filter m_filter = AppsList::Filter::all;
    AppsList::Sort m_sort = AppsList::Sort::size;

    quint64 m_generation = 0;
    std::shared_ptr<MeasureRun> m_measureRun;
    std::shared_ptr<std::atomic_bool> m_cancelled;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceFlush;
    QList<Measured> m_batch;
    int m_waiting = 0;
    QStringList m_watchedFolders;
    QList<Watcher::Handle> m_watches;
    QTimer m_changed;
};
