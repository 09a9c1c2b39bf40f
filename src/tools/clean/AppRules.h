#pragma once

#include "tools/clean/BrushUp.h"

#include <QSet>

// Small rules several finders share: application IDs and their makers, project, build and
// music library folders, and whether a file lies right in Downloads or on the Desktop.
// Any thread.
namespace BrushUp {

// The maker of an ID: its first two dot-separated parts, lower-cased ("com.example").
QString vendorPrefix(const QString &identifier);
QList<QString> vendorPrefixes(const QSet<QString> &identifiers);
// True when the first dot-separated part is 10 upper-case letters or digits.
bool startsWithTeamID(const QString &name);
bool hasIDOrChild(const QString &identifier, const QSet<QString> &set);
// The set holds the ID, a child of it, or an ID of the same maker.
bool belongsToKnownApp(const QString &identifier, const QSet<QString> &set);
// The IDs of the installed applications.
QSet<QString> appIDsInApplications(const Places &places);

bool isProjectFolder(const FileURL &folder);
bool isMediaLibraryFolder(const FileURL &folder);
// A project or build folder lies between the file and the root (the root never counts).
bool isInsideProject(const FileURL &file, const QString &root);
// The item's folder is the Downloads folder or the Desktop itself.
bool isRightInDownloadsOrDesktop(const FileURL &item, const Places &places);

}
