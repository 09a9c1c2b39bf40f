/*
 * Moves repository lookups and change counts to the git pool and brings their results back to the
 * main thread. show() starts a lookup, whose result sets the project and leads into count();
 * recountSoon() reaches count() later through recountNow(). Workers get copies and never touch the
 * members, and each result passes through onMain(), which drops it when the object is gone.
 */
#include "browser/panes/GitStatus.h"

#include "platform/AssignChanged.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QThreadPool *gitPool()
{
    return WorkerPools::pool(WorkerPools::Pool::Git);
}

// `self` is tested only inside the queued call, on the main thread where the object lives, so it
// can't be destroyed between the test and the use.
template <typename Result, typename Apply>
void onMain(QPointer<GitStatus> self, Result result, Apply apply)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, result = std::move(result), apply = std::move(apply)] {
            if (self)
                apply(*self, result);
        },
        Qt::QueuedConnection);
}

}

GitStatus::GitStatus(ToolsProvider tools, QObject *parent) : QObject(parent), m_tools(std::move(tools)) {}

GitStatus::~GitStatus()
{
    if (m_soon)
        Clock::shared().cancel(m_soon);
}

void GitStatus::setProject(const std::optional<GitInfo::Project> &project)
{
    assignChanged(this, m_project, project, &GitStatus::projectChanged);
}

void GitStatus::setChanges(const std::optional<GitInfo::ChangesResult> &changes)
{
    assignChanged(this, m_changes, changes, &GitStatus::changesChanged);
}

void GitStatus::show(const QString &folder)
{
    if (m_folder == folder) {
        count();
        return;
    }
    m_folder = folder;
    const quint64 lookup = ++m_lookup;
    QPointer<GitStatus> self(this);
    (void)QtConcurrent::run(gitPool(), [self, folder, lookup] {
        onMain(self, GitInfo::project(folder), [folder, lookup](GitStatus &status, const std::optional<GitInfo::Project> &found) {
            // The number rejects what the folder alone can't: going from A to B and back to A
            // leaves the first lookup of A with a matching folder but an old number.
            if (status.m_lookup != lookup || status.m_folder != folder)
                return;
            const QString oldRoot = status.m_project ? status.m_project->root : QString();
            const QString newRoot = found ? found->root : QString();
            if (oldRoot != newRoot || bool(found) != bool(status.m_project))
                status.setChanges(std::nullopt); // never another repository's counts
            status.setProject(found);
            status.count();
        });
    });
}

// Requests during a running count only set a flag, so three of them lead to one further count.
void GitStatus::count()
{
    if (!m_project)
        return;
    if (m_isCounting) {
        m_countsAgain = true;
        return;
    }
    m_isCounting = true;
    ++m_countsStarted;
    const GitInfo::Project counted = *m_project;
    const ToolsProvider tools = m_tools;
    QPointer<GitStatus> self(this);
    (void)QtConcurrent::run(gitPool(), [self, counted, tools] {
        // tools() is called on the worker, so the provider must work off the main thread.
        onMain(self, GitInfo::countChanges(counted, tools()),
               [counted](GitStatus &status, const std::pair<std::optional<GitInfo::Head>, GitInfo::ChangesResult> &pair) {
                   status.m_isCounting = false;
                   status.m_lastCount = Clock::shared().monotonic();
                   // A result for another root is dropped, but the flags are still handled, so the
                   // follow-up counts the repository shown by then.
                   if (status.m_project && status.m_project->root == counted.root) {
                       if (pair.first && *pair.first != status.m_project->head) {
                           GitInfo::Project changed = counted;
                           changed.head = *pair.first;
                           status.setProject(changed);
                       }
                       status.setChanges(pair.second);
                   }
                   if (status.m_countsAgain) {
                       status.m_countsAgain = false;
                       status.count();
                   }
               });
    });
}

// Each request restarts the delay: calls at 0 and 0.3 s give one recount at 0.8 s.
void GitStatus::recountSoon()
{
    if (m_soon)
        Clock::shared().cancel(m_soon);
    m_soon = Clock::shared().after(kRecountDelay, this, [this] {
        m_soon = 0;
        recountNow();
    });
}

void GitStatus::recountNow()
{
    const double now = Clock::shared().monotonic();
    if (m_lastCount && now - *m_lastCount < kRecountSpacing) {
        // Too soon after the last count: postponed to 1.5 s after it, never dropped, so a
        // change made just after a count is still counted.
        m_soon = Clock::shared().after(*m_lastCount + kRecountSpacing - now, this, [this] {
            m_soon = 0;
            recountNow();
        });
        return;
    }
    count();
}
