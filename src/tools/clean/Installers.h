#pragma once

#include "tools/clean/BrushUp.h"

#include <QHash>

// The installers kind: package files of this platform (InstallerMatching::isPackageName)
// of applications installed here, grouped by application with a version chip, and
// ticked only when downloaded, loose in Downloads or on the Desktop, a week old and no
// newer than the installed version. An AppImage that an entry starts is the app itself.
namespace BrushUp {

// The chip beside an installer: how the version in its name stands to the installed one.
QString installerChip(const std::optional<QString> &nameVersion, const std::optional<QString> &installedVersion);

QList<Item> findInstallers(const Places &places, const QList<FileFacts> &facts);

using InstalledAppCache = QHash<QString, InstalledApp>;
std::optional<Item> installerItem(const FileFacts &facts, const Places &places, const QSet<QString> &installedNames,
                                  const QList<InstalledApplication> &apps, InstalledAppCache &cache);
// The installed application of a lower-case name (its name, package or program).
InstalledApp findInstalledApp(const QString &name, const QList<InstalledApplication> &apps);
std::optional<QString> whyInstallerNotTicked(const FileFacts &facts, const std::optional<QString> &nameVersion,
                                             const std::optional<QString> &installedVersion, const Places &places);

}
