#pragma once

#include <QString>
#include <QStringList>

// Who holds a drive that refused to go: the programs with a file open or their working
// folder on it, found from /proc. DriveEjector words the alerts.
namespace DriveEject {

struct Holder {
    qint64 pid = 0;
    QString name; // the program's name (comm)
    bool isThisProgram = false;
    friend bool operator==(const Holder &, const Holder &) = default;
};
// The processes with a file open or their working folder on the drive. Blocking: reads
// /proc; run it off the main thread. `procRoot` is for tests.
QList<Holder> holders(const QString &mountPoint, const QString &procRoot = QStringLiteral("/proc"));

}
