#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What ejecting a drive checks first and says when it cannot: the program's own running
// work on the drive (DriveWork) refuses the eject, and a drive that is busy is explained
// by the programs holding it, found from /proc (open files and working folders).
namespace DriveEject {

// The notice shown instead of ejecting while the program's own work holds the drive;
// none when nothing of ours runs on it. `title`: the drive's name.
std::optional<QString> busyNotice(const QString &mountPoint, const QString &title);

struct Holder {
    qint64 pid = 0;
    QString name; // the program's name (comm)
    bool isThisProgram = false;
    friend bool operator==(const Holder &, const Holder &) = default;
};
// The processes with a file open or their working folder on the drive. Blocking: reads
// /proc; run it off the main thread. `procRoot` is for tests.
QList<Holder> holders(const QString &mountPoint, const QString &procRoot = QStringLiteral("/proc"));

// The alert text after a refused unmount: which program is using the drive.
QString inUseText(const QString &title, const QList<Holder> &holders);

}
