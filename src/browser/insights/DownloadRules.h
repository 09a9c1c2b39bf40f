#pragma once

#include "browser/model/DownloadSuggestion.h"
#include "platform/FileItem.h"

#include <QDateTime>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

// The Downloads folder's suggestions, worked out from its listing: installers of
// applications already installed (and downloaded, not copied from a disk), files that look
// like copies of a file beside them, and files added more than 90 days ago. Only loose
// files (not folders, not hidden) take part. The installers rule reads download marks of
// the few installers whose name matches an application.
namespace DownloadRules {

// A file older than this (added, else created) is suggested: 90 days of 86,400 seconds.
constexpr qint64 kOldAfterSeconds = 90 * 86'400;

// "report (1).pdf" and "report copy.pdf" → "report.pdf"; "notes (2)" → "notes"; none
// for "report (final).pdf", "report copy 2.pdf" or "(1).pdf".
std::optional<QString> copiedFromName(const QString &name);

// At most one suggestion per kind, in the order installers, duplicates, old. `byteText`
// writes the byte counts of the titles and details.
QList<DownloadSuggestion> suggestions(const QList<FileItem> &items, const QSet<QString> &installedNames,
                                      const QDateTime &now, const std::function<QString(qint64)> &byteText);

}
