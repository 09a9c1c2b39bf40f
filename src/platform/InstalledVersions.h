#pragma once

#include "platform/InstalledApplications.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Who installed an application and at which version: the Debian package database (which
// package installed each desktop entry, and each installed package's version, size and
// priority), a Flatpak's metainfo and a snap's snap.yaml. The one reader of them, for the
// list of installed applications and for the version of one application file. Any thread;
// blocking; every file is read with a size cap.
namespace InstalledVersions {

struct DpkgTable {
    QHash<QString, QString> owners; // a desktop entry's path → the package that installed it ("libfoo", no architecture)
    QHash<QString, InstalledApplications::DpkgPackage> packages; // installed packages only
};

// The table of the database in `dpkgFolder` (its status file and info/*.list). Kept for the
// latest folder asked about, and read again once the database has changed (dpkg rewrites
// its status file and its lists whenever it installs or removes); `fresh` reads it again in
// any case.
std::shared_ptr<const DpkgTable> dpkg(const QString &dpkgFolder, bool fresh = false);

// A Flatpak's version from the metainfo of its current deployment, in the first of the
// installations that has one.
std::optional<QString> flatpak(const QStringList &flatpakFolders, const QString &id);
// A snap's version from the snap.yaml of its current revision.
std::optional<QString> snap(const QString &snapFolder, const QString &name);

// Entries that Flatpak and snapd export for their applications.
bool isFlatpakExport(const QString &entryPath);
bool isSnapExport(const QString &entryPath);

}
