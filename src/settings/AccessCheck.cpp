/*
 * Probes a few folders on worker threads and gathers one finding for each, within a time limit.
 * Run::start() launches a worker and a timer per folder; both end in settle() on the main thread,
 * where the first answer for a folder counts and the last open slot triggers finished(). report()
 * and closed() then read the findings in two ways. runAndStore() ties a run to the settings, and
 * summaryLine() turns a report into one line of text.
 */
#include "settings/AccessCheck.h"

#include "platform/Clock.h"
#include "platform/UserDirs.h"
#include "platform/WorkerPools.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace AccessCheck {

namespace {

QString checkTr(const char *text, const char *comment)
{
    return QCoreApplication::translate("AccessCheck", text, comment);
}

// The checks' own threads: one that hangs on a dead mount holds only its own.
QThreadPool *checkPool()
{
    return WorkerPools::pool(WorkerPools::Pool::AccessChecks);
}

}

QList<Target> checkFolders(const QString &downloadsInUse)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QHash<QString, QString> folders = UserDirs::folders();
    QList<Target> targets;
    auto add = [&](const QString &name, const QString &path) {
        // Cleaning makes "/home/a/" equal to "/home/a", so an entry that names the home in another
        // spelling is still left out.
        const QString clean = path.isEmpty() ? QString() : QDir::cleanPath(path);
        if (!clean.isEmpty() && clean != home)
            targets.append({name, clean});
    };
    add(checkTr("Desktop", "The Desktop folder, as the desktop names it (Settings and the welcome say which folders "
                           "Quendo could open)"),
        folders.value(QStringLiteral("DESKTOP")));
    add(checkTr("Documents", "The Documents folder, as the desktop names it (Settings and the welcome say which "
                             "folders Quendo could open)"),
        folders.value(QStringLiteral("DOCUMENTS")));
    add(checkTr("Downloads", "The Downloads folder, as the desktop names it (Settings and the welcome say which "
                             "folders Quendo could open)"),
        downloadsInUse);
    return targets;
}

Run::Run(QObject *parent) : QObject(parent) {}

void Run::start(const QList<Target> &targets, const QDateTime &checkedAt, Lister lister)
{
    m_targets = targets;
    // One empty slot per target, in the same order; settle() fills them by index, and the run is
    // over when none is empty.
    m_findings = QList<std::optional<FolderAccess::Finding>>(targets.size());
    m_checkedAt = checkedAt;
    m_finished = false;
    if (targets.isEmpty()) {
        // Queued so that finished() comes after start() has returned, as it does with targets.
        // Index -1 fills no slot, and with no slots to wait for settle() finishes at once.
        QMetaObject::invokeMethod(this, [this] { settle(-1, {}); }, Qt::QueuedConnection);
        return;
    }
    for (int i = 0; i < targets.size(); ++i) {
        const QByteArray path = QFile::encodeName(targets.at(i).path);
        const QString shown = targets.at(i).path;
        // The worker may answer after the run has been deleted. The guard is carried through the
        // worker and tested on the main thread.
        QPointer<Run> self(this);
        (void)QtConcurrent::run(checkPool(), [self, i, path, shown, lister] {
            const int error = lister(path);
            const FolderAccess::Finding finding = FolderAccess::explain(shown, error);
            // Posted to the application object because the run itself may be gone by the time the
            // probe returns.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, i, finding] {
                if (self)
                    self->settle(i, finding);
            }, Qt::QueuedConnection);
        });
        // The timer is not cancelled when the worker answers in time; settle() then finds the slot
        // filled, or the run finished, and ignores it.
        Clock::shared().after(kAnswerSeconds, this, [this, i] {
            FolderAccess::Finding late;
            late.reason = FolderAccess::Reason::notAnswering;
            late.facts.path = m_targets.value(i).path;
            settle(i, late);
        });
    }
}

// Keeps the first finding for each index and emits finished() once. With three folders, two
// answers leave one slot empty and return early; the third, from its worker or its timer,
// completes the run. An answer after that changes nothing.
void Run::settle(int index, const FolderAccess::Finding &finding)
{
    if (m_finished)
        return;
    if (index >= 0 && index < m_findings.size() && !m_findings.at(index))
        m_findings[index] = finding;
    for (const auto &found : m_findings) {
        if (!found)
            return;
    }
    m_finished = true;
    Q_EMIT finished();
}

Report Run::report() const
{
    Report report;
    report.checkedAt = m_checkedAt;
    for (int i = 0; i < m_targets.size(); ++i) {
        // While the run is going, folders without a finding are skipped, so the report is complete
        // only after finished().
        const auto &finding = m_findings.value(i);
        if (!finding || finding->reason == FolderAccess::Reason::missing)
            continue;
        report.folders.append({m_targets.at(i).name, finding->reason == FolderAccess::Reason::none});
    }
    return report;
}

QList<Closed> Run::closed() const
{
    QList<Closed> closed;
    for (int i = 0; i < m_targets.size(); ++i) {
        const auto &finding = m_findings.value(i);
        if (finding && finding->reason != FolderAccess::Reason::none && finding->reason != FolderAccess::Reason::missing)
            closed.append({m_targets.at(i).name, *finding});
    }
    return closed;
}

Run *runAndStore(AppSettings &settings, const QString &downloadsInUse, QObject *context,
                 std::function<void(const Run &)> done)
{
    // Parented to the settings, not the window: a window closed meanwhile still gets its
    // report stored.
    auto *run = new Run(&settings);
    // The context may be destroyed during the check; this drops the callback but not the storing.
    QPointer<QObject> guard(context);
    QObject::connect(run, &Run::finished, &settings, [run, &settings, guard, done] {
        // Stored before `done` runs, so the callback sees the new report in the settings. The run
        // is still emitting its signal here, hence deleteLater() and not delete.
        settings.setLastAccessCheck(run->report());
        settings.setResumeAccessCheck(false);
        if (guard && done)
            done(*run);
        run->deleteLater();
    });
    run->start(checkFolders(downloadsInUse), Clock::shared().now().toUTC());
    return run;
}

QString summaryLine(const Report &report)
{
    QStringList parts;
    for (const Folder &folder : report.folders)
        parts << folder.name + (folder.isOpen ? QStringLiteral(" ✓") : QStringLiteral(" —"));
    return parts.join(QStringLiteral(" · "));
}

}
