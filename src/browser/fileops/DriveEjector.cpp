/*
 * Runs each eject as a chain of asynchronous unmount attempts that share one Run, from the busy
 * check through retries and the user's answer to a single finish. The set of drives being ejected
 * is keyed by cleaned mount path, and a drive stays in it from before the first attempt until
 * finish. Work on other threads comes back through the main thread's event loop, so the set needs
 * no lock.
 */
#include "browser/fileops/DriveEjector.h"

#include "browser/fileops/DriveEject.h"
#include "browser/fileops/DriveWork.h"
#include "platform/Clock.h"
#include "platform/Volumes.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>

#include <unistd.h>

namespace {

QString ejectorTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("DriveEjector", text, comment);
}

// Attempts after the first while the program itself still holds the drive, and the wait
// between them.
constexpr int kOwnRetries = 3;
// With three retries, attemptsLeft goes 3, 2, 1, 0: up to four unmounts with 1.5 seconds of
// waiting in between before the user is asked.
constexpr double kRetryDelay = 0.5;

// Queued, so the call runs later from the main event loop, even when posted from the main thread
// itself.
void ejectorOnMain(std::function<void()> call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

// The platform's unmount: UDisks2 through Volumes; a busy drive is explained by the
// programs holding it, found from /proc off the main thread.
void unmountWithVolumes(const QString &mountPoint, bool force, std::function<void(const EjectOutcome &)> done)
{
    const auto call = [mountPoint, force, done] {
        Volumes::shared().eject(mountPoint, force, nullptr, [mountPoint, done](const QString &error, bool busy) {
            if (error.isEmpty()) {
                done({});
                return;
            }
            if (!busy) {
                done({EjectOutcome::Kind::failed, {}, false, error});
                return;
            }
            WorkerPools::start(WorkerPools::Pool::Drives, [mountPoint, done] {
                const QList<DriveEject::Holder> holders = DriveEject::holders(mountPoint);
                // byThisApp starts true only when some holder was found, and one foreign holder
                // clears it. Holders {this program} give true and no app name; {this program,
                // editor} give false and "editor"; an empty list gives false and no name, so the
                // alert speaks of "An app".
                EjectOutcome outcome{EjectOutcome::Kind::inUse, {}, !holders.isEmpty(), {}};
                for (const DriveEject::Holder &holder : holders) {
                    if (!holder.isThisProgram && outcome.app.isEmpty())
                        outcome.app = holder.name;
                    outcome.byThisApp = outcome.byThisApp && holder.isThisProgram;
                }
                ejectorOnMain([done, outcome] { done(outcome); });
            });
        });
    };
    if (!force) {
        call();
        return;
    }
    // What is written to the drive reaches it before it goes, as far as the system can.
    WorkerPools::start(WorkerPools::Pool::Drives, [call] {
        ::sync();
        ejectorOnMain(call);
    });
}

}

// What one eject carries across its attempts; the pending callbacks keep it alive through shared
// pointers.
struct DriveEjector::Run {
    QString mountPoint;
    QString title;
    Window window;
    std::function<void()> done;
};

DriveEjector &DriveEjector::shared()
{
    // The application object is the parent, so it must exist before the first call.
    static auto *instance = new DriveEjector(QCoreApplication::instance());
    return *instance;
}

DriveEjector::DriveEjector(QObject *parent)
    : QObject(parent)
    , m_unmount(&unmountWithVolumes)
{
}

bool DriveEjector::isEjecting(const QString &mountPoint) const
{
    return m_drives.contains(QDir::cleanPath(mountPoint));
}

QString DriveEjector::busyMessage(const QString &title)
{
    return ejectorTr("Quendo is still copying files to %1").arg(QStringLiteral("“") + title + QStringLiteral("”"));
}

QString DriveEjector::busyDetail()
{
    return ejectorTr("Wait until it's done, then eject. Ejecting now could leave a file half-copied.");
}

QString DriveEjector::notEjectedMessage(const QString &title)
{
    return ejectorTr("%1 wasn't ejected").arg(QStringLiteral("“") + title + QStringLiteral("”"));
}

QString DriveEjector::inUseDetail(const QString &app)
{
    const QString who = app.isEmpty() ? ejectorTr("An app is using it.")
                                      : ejectorTr("%1 is using it.").arg(QStringLiteral("“") + app + QStringLiteral("”"));
    return who + QLatin1Char(' ')
        + ejectorTr("Quit it or close its files, then try again. Force Eject ejects it now, and that app may lose "
                    "changes it hasn't saved.");
}

// A drive already being ejected, or busy with the program's own work, ends here with `done` called
// before returning and the set unchanged.
void DriveEjector::eject(const QString &mountPoint, const QString &title, const Window &window, std::function<void()> done)
{
    const QString drive = QDir::cleanPath(mountPoint);
    if (m_drives.contains(drive)) {
        if (done)
            done();
        return;
    }
    if (DriveWork::isBusy(drive)) {
        if (window.alert)
            window.alert(busyMessage(title), busyDetail());
        if (done)
            done();
        return;
    }
    // Entered before the signal and `leaving` run, so an eject started from either of them finds
    // the drive taken and stops.
    m_drives.insert(drive);
    Q_EMIT drivesChanged();
    if (window.leaving)
        window.leaving(drive);
    attempt(std::make_shared<Run>(Run{drive, title, window, std::move(done)}), false, kOwnRetries);
}

void DriveEjector::attempt(const std::shared_ptr<Run> &run, bool force, int attemptsLeft)
{
    // Checked before every attempt, since work may have begun on the drive during a retry wait or
    // while the question was open.
    if (DriveWork::isBusy(run->mountPoint)) {
        if (run->window.alert)
            run->window.alert(busyMessage(run->title), busyDetail());
        finish(run);
        return;
    }
    // The unmount, the timer and the question can all outlive this object; each callback checks
    // the pointer before touching it.
    QPointer<DriveEjector> self(this);
    m_unmount(run->mountPoint, force, [self, run, force, attemptsLeft](const EjectOutcome &outcome) {
        if (!self)
            return;
        switch (outcome.kind) {
        case EjectOutcome::Kind::ejected:
            if (run->window.ejected)
                run->window.ejected(run->mountPoint, run->title);
            self->finish(run);
            return;
        case EjectOutcome::Kind::failed:
            if (run->window.alert) {
                // Work that began while the unmount was running is named as the reason in place of
                // the system's text.
                if (DriveWork::isBusy(run->mountPoint))
                    run->window.alert(busyMessage(run->title), busyDetail());
                else
                    run->window.alert(notEjectedMessage(run->title), outcome.text);
            }
            self->finish(run);
            return;
        case EjectOutcome::Kind::inUse:
            break;
        }
        // Only a drive held by this program alone is retried unasked, with the same `force`. Once
        // attemptsLeft is 0, the user is asked instead.
        if (outcome.byThisApp && attemptsLeft >= 1) {
            Clock::shared().after(kRetryDelay, self, [self, run, force, attemptsLeft] {
                if (self)
                    self->attempt(run, force, attemptsLeft - 1);
            });
            return;
        }
        // With no way to ask, the eject ends as if cancelled, after an alert if there is one.
        if (!run->window.ask) {
            if (run->window.alert)
                run->window.alert(notEjectedMessage(run->title), inUseDetail(outcome.app));
            self->finish(run);
            return;
        }
        // Shared by all copies of the answer callback, so a second answer can't start another
        // attempt or finish the run twice.
        auto answered = std::make_shared<bool>(false);
        run->window.ask(notEjectedMessage(run->title), inUseDetail(outcome.app), [self, run, answered](EjectAnswer answer) {
            if (!self || *answered)
                return;
            *answered = true;
            switch (answer) {
            // Both retrying answers start with a full count of retries, and Try Again drops
            // `force` even if the last attempt had it.
            case EjectAnswer::tryAgain: self->attempt(run, false, kOwnRetries); return;
            case EjectAnswer::forceEject: self->attempt(run, true, kOwnRetries); return;
            case EjectAnswer::cancel: self->finish(run); return;
            }
        });
    });
}

// Ends a run that entered the set. The drive leaves the set before `done` is called, so `done` may
// eject the same drive again.
void DriveEjector::finish(const std::shared_ptr<Run> &run)
{
    if (m_drives.remove(run->mountPoint))
        Q_EMIT drivesChanged();
    if (run->done) {
        // Moved out and cleared before the call, so a repeated finish of this run can't call it
        // twice.
        const auto done = std::move(run->done);
        run->done = nullptr;
        done();
    }
}
