#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The XDG user folders of the home ($XDG_CONFIG_HOME/user-dirs.dirs: Desktop, Documents,
// Downloads, Music, Pictures, Public, Templates, Videos). These and the home itself are the
// folders the program keeps in place: never moved, renamed or put in the Trash.
namespace UserDirs {

// The folder for a key ("DESKTOP", "DOWNLOAD" …); empty when unset. The file is read once and
// again after anything changed in its folder (an inotify watch, looked at at each ask) or
// the home changed: asking costs no disk call. Any thread.
QString folder(const QString &key);
// Every key that is set with its folder, from one read.
QHash<QString, QString> folders();
// Every user folder that is set, then the home.
QStringList keptInPlace();
// True when `path` (cleaned, links not resolved) is one of keptInPlace().
bool isKeptInPlace(const QString &path);

}
