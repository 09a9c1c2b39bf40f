#pragma once

#include <functional>

#include "workspaces/Workspaces.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The shared wordings of the workspace pages and of every way of adding to a workspace.
namespace WorkspaceTexts {

// "just now" under a minute (and for a future date), else a short relative time.
QString changedAgo(const QDateTime &when, const QDateTime &now);
// The line under a workspace's name: "3 folders · 12 files · 4.2 MB · changed 5 min. ago",
// or "Nothing in it yet". One unknown size leaves the total out. The total is written by
// `byteCount`, the formatter the page's cards and lists use, so one size reads alike everywhere.
QString coverStats(int folders, int files, const QList<std::optional<qint64>> &sizes,
                   const std::optional<QDateTime> &lastChange, const QDateTime &now,
                   const std::function<QString(qint64)> &byteCount);
// The toast after adding to a workspace, and its detail line (none when it has nothing to add).
QString addedToast(const Workspaces::AddCounts &counts, const QList<QUrl> &offered, const QString &workspaceName);
std::optional<QString> addedDetail(const Workspaces::AddCounts &counts);
// "2 folders", "1 file" …
QString folderCount(int count);
QString fileCount(int count);
// The name the file manager shows for a path.
QString displayName(const QString &path);

}
