#pragma once

#include "platform/FolderAccess.h"
#include "settings/AccessCheckReport.h"

#include <QObject>

#include <functional>

class AppSettings;

// The folder-access check shared by the welcome and the Folders settings page: it opens
// Desktop, Documents and the Downloads folder in use and reads one block of each, on a
// worker, each within kAnswerSeconds; a folder that does not answer by then is closed,
// "not answering". A folder whose user-folder entry is unset or names the home, or that is
// not there, is left out: nothing could be granted for it.
namespace AccessCheck {

// A hung network mount must not stall the check: past this, a folder counts as closed.
constexpr double kAnswerSeconds = 3.0;

struct Target {
    QString name; // "Desktop", "Documents", "Downloads", localised
    QString path;
    bool operator==(const Target &) const = default;
};

// Desktop and Documents from the user folders, then `downloadsInUse`; an entry that is
// unset or names the home is left out.
QList<Target> checkFolders(const QString &downloadsInUse);

// Answers 0 when the folder lists, else the errno; may block for ever.
using Lister = std::function<int(const QByteArray &path)>;

// One closed folder and why.
struct Closed {
    QString name;
    FolderAccess::Finding finding;
};

// One running check. The report is dated when the check began. Delete it only after
// finished(); a worker that never answers is left behind, never waited for. Main thread.
class Run : public QObject {
    Q_OBJECT
public:
    explicit Run(QObject *parent = nullptr);
    void start(const QList<Target> &targets, const QDateTime &checkedAt, Lister lister = FolderAccess::probe);
    bool isFinished() const { return m_finished; }
    Report report() const;
    // The closed folders with their reasons, in the report's order.
    QList<Closed> closed() const;

Q_SIGNALS:
    void finished();

private:
    void settle(int index, const FolderAccess::Finding &finding);

    QList<Target> m_targets;
    QList<std::optional<FolderAccess::Finding>> m_findings;
    QDateTime m_checkedAt;
    bool m_finished = false;
};

// Runs a check on the standard folders and stores its report (then clears
// "resumeAccessCheck") even when every window went meanwhile. `done` runs after the store
// unless `context` went first.
Run *runAndStore(AppSettings &settings, const QString &downloadsInUse, QObject *context,
                 std::function<void(const Run &)> done);

// "Desktop ✓ · Documents — · Downloads ✓"; empty for no report.
QString summaryLine(const Report &report);

}
