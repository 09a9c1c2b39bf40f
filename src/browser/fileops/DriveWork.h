#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

// The program-wide register of file work running now (copies and moves, New Folder with
// Selection, Tidy, unpacking), by the paths it touches, so a drive is never ejected under
// a half-written file. Any thread; every access holds the register's lock briefly.
namespace DriveWork {

// Registers running work on `paths` (cleaned, links resolved); keep the id for end().
QUuid begin(const QStringList &paths);
void end(const QUuid &id);
// True when any registered path is the drive's path or lies inside it.
bool isBusy(const QString &drivePath);

// Registers on construction and ends on destruction, whatever way the work ends.
class Scope {
public:
    explicit Scope(const QStringList &paths) : m_id(begin(paths)) {}
    ~Scope() { end(m_id); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    QUuid m_id;
};

}
