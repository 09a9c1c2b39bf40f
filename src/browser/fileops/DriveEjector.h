#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

// What one unmount attempt gave.
struct EjectOutcome {
    enum class Kind : quint8 { ejected, inUse, failed };
    Kind kind = Kind::ejected;
    QString app;            // inUse: the program holding the drive, when known
    bool byThisApp = false; // inUse: the program holding it is this one
    QString text;           // failed: the system's reason
    friend bool operator==(const EjectOutcome &, const EjectOutcome &) = default;
};

// The in-use alert's buttons.
enum class EjectAnswer : quint8 { tryAgain, forceEject, cancel };

// Ejecting drives, the one way for the sidebar's ⏏, its menu and File › Eject: refused
// while the program's own work runs on the drive (DriveWork), the program's views told
// to leave the drive first, a drive the program itself still holds tried again up to three
// more times half a second apart, and a drive held by another program answered with Try
// Again, Force Eject or Cancel. Holds the drives being ejected; a second eject of one of
// them does nothing. Main thread.
class DriveEjector : public QObject {
    Q_OBJECT
public:
    // One unmount (and eject of the medium) of the drive at `mountPoint`; `force` unmounts
    // even while files are open. `done` runs once on the main thread.
    using Unmount = std::function<void(const QString &mountPoint, bool force, std::function<void(const EjectOutcome &)> done)>;

    // How one eject speaks to the user: a one-button alert, the in-use question (its
    // answer given back through the callback, at most once), and the end of a successful
    // eject. `leaving` runs before the unmount.
    struct Window {
        std::function<void(const QString &mountPoint)> leaving;
        std::function<void(const QString &message, const QString &detail)> alert;
        std::function<void(const QString &message, const QString &detail, std::function<void(EjectAnswer)> answer)> ask;
        std::function<void(const QString &mountPoint, const QString &title)> ejected;
    };

    static DriveEjector &shared();
    explicit DriveEjector(QObject *parent = nullptr);

    // The platform's unmount (Volumes over UDisks2 by default; a fake in tests).
    void setUnmount(Unmount unmount) { m_unmount = std::move(unmount); }

    // Ejects the drive at `mountPoint`, named `title` in the texts. `done` runs when this
    // eject ends, whichever way (at once when it is refused or one is already running).
    void eject(const QString &mountPoint, const QString &title, const Window &window, std::function<void()> done = {});

    const QSet<QString> &drives() const { return m_drives; }
    bool isEjecting(const QString &mountPoint) const;

    // The texts of the two alerts.
    static QString busyMessage(const QString &title);
    static QString busyDetail();
    static QString notEjectedMessage(const QString &title);
    static QString inUseDetail(const QString &app);

Q_SIGNALS:
    void drivesChanged();

private:
    struct Run;
    void attempt(const std::shared_ptr<Run> &run, bool force, int attemptsLeft);
    void finish(const std::shared_ptr<Run> &run);

    Unmount m_unmount;
    QSet<QString> m_drives;
};
