#pragma once

#include <QString>

// This system as os-release names it, for the texts that show the system's name.
namespace OsRelease {

// This system's name from /etc/os-release (PRETTY_NAME, else NAME), else "Linux".
QString systemName();
// The same from another os-release file, and one field of such a file (quotes removed).
QString systemNameFrom(const QString &osReleasePath);
QString field(const QString &osReleasePath, const QString &key);
// For tests: the os-release file to read instead of /etc/os-release.
void setPathForTesting(const QString &path);

}
