#pragma once

#include <QString>
#include <QStringList>

// The XDG base folders by the freedesktop rules, read one way everywhere: a variable set to
// an absolute path wins; unset, empty or relative, the default. In a list, relative entries
// are left out and a list left empty is the default. Paths come cleaned. Read anew each
// call (tests give each home its own); any thread.
namespace BaseDirs {

QString configHome(); // $XDG_CONFIG_HOME, else ~/.config
QString dataHome();   // $XDG_DATA_HOME, else ~/.local/share
QString cacheHome();  // $XDG_CACHE_HOME, else ~/.cache
QString stateHome();  // $XDG_STATE_HOME, else ~/.local/state
QStringList configDirs(); // $XDG_CONFIG_DIRS, else /etc/xdg
QStringList dataDirs();   // $XDG_DATA_DIRS, else /usr/local/share and /usr/share

// The rules themselves, for a value already read.
QString folder(const QString &value, const QString &fallback);
QStringList folders(const QString &value, const QStringList &fallback);

}
