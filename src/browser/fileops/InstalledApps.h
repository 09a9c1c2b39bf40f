#pragma once

#include <QSet>
#include <QString>

// The applications installed here, as lower-cased names for matching installer files:
// each .desktop file's stem (its last dotted part: "org.mozilla.firefox" → "firefox") and
// its Name, from the XDG application folders. Read once per run, on first use; any thread.
namespace InstalledApps {
const QSet<QString> &names();
// For tests: reads the given folders now (not cached).
QSet<QString> namesIn(const QStringList &applicationFolders);
}
