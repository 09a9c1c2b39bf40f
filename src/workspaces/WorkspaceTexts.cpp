/*
 * Builds the translated sentences of the workspace pages from counts, dates and names. The cover
 * line and the toasts are put together from the same small helpers, so a count or a time reads
 * alike in both places. addedToast and addedDetail are a pair over the same AddCounts: the first
 * gives the result or the main reason for failure, the second adds what was left out without
 * repeating it.
 */
#include "workspaces/WorkspaceTexts.h"

#include "platform/Counts.h"
#include "platform/PathText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace {

// Source and comment together identify a translation, so the wording and its comment have to
// change together.
QString text(const char *source, const char *comment)
{
    return QCoreApplication::translate("WorkspaceTexts", source, comment);
}

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

}

QString WorkspaceTexts::folderCount(int count)
{
    return Counts::text(count, text("%1 folder", "A count of folders: one"), text("%1 folders", "A count of folders"));
}

QString WorkspaceTexts::fileCount(int count)
{
    return Counts::text(count, text("%1 file", "A count of files: one"), text("%1 files", "A count of files"));
}

// cleanPath takes off a trailing slash first, so "/a/b/" gives "b". The root has no last part, and
// its whole path is shown instead.
QString WorkspaceTexts::displayName(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString name = clean.section(QLatin1Char('/'), -1);
    return PathText::shown(name.isEmpty() ? clean : name);
}

// The steps go from short to long and each relies on the ones before having returned. Divisions
// round down: 119 seconds is 1 minute.
QString WorkspaceTexts::changedAgo(const QDateTime &when, const QDateTime &now)
{
    const qint64 seconds = when.secsTo(now);
    // A date in the future gives a negative number and ends here as well.
    if (seconds < kMinute)
        return text("just now", "A change less than a minute ago");
    const auto ago = [](qint64 count, const char *one, const char *many) {
        return Counts::text(count, text(one, "A relative time, short units"), text(many, "A relative time, short units"));
    };
    if (seconds < kHour)
        return ago(seconds / kMinute, "%1 min. ago", "%1 min. ago");
    if (seconds < kDay)
        return ago(seconds / kHour, "%1 hr. ago", "%1 hr. ago");
    // From here on calendar days in local time count, not spans of 24 hours: Monday 9:00 to
    // Wednesday 8:00 is 47 hours but 2 days. A change 20 hours ago has already been given in
    // hours, even if it was on the day before.
    const qint64 days = when.toLocalTime().date().daysTo(now.toLocalTime().date());
    // Zero is possible too, when the clocks go back and a day lasts 25 hours.
    if (days <= 1)
        return text("yesterday", "A change on the day before today");
    if (days < 7)
        return ago(days, "%1 day ago", "%1 days ago");
    // Days 7 to 30 give 1 to 4 weeks.
    if (days < 31)
        return ago(days / 7, "%1 wk. ago", "%1 wk. ago");
    // Months are taken as 30 days, so 31 days is 1 month and 364 days is 12.
    if (days < 365)
        return ago(days / 30, "%1 mo. ago", "%1 mo. ago");
    // Years are taken as 365 days, so 729 days is still 1 year.
    return ago(days / 365, "%1 yr. ago", "%1 yr. ago");
}

// Each part is left out when it has nothing to say, and the separator goes only between parts that
// are there.
QString WorkspaceTexts::coverStats(int folders, int files, const QList<std::optional<qint64>> &sizes,
                                   const std::optional<QDateTime> &lastChange, const QDateTime &now,
                                   const std::function<QString(qint64)> &byteCount)
{
    if (folders < 1 && files < 1)
        return text("Nothing in it yet", "Under a workspace's name on its cover: it holds nothing");
    QStringList parts;
    if (folders >= 1)
        parts.append(folderCount(folders));
    if (files >= 1)
        parts.append(fileCount(files));
    const bool allKnown = std::all_of(sizes.cbegin(), sizes.cend(), [](const auto &size) { return size.has_value(); });
    // all_of is true for an empty list, so without the first test a page with no sizes would claim
    // a total of zero.
    if (!sizes.isEmpty() && allKnown) {
        qint64 total = 0;
        for (const auto &size : sizes)
            total += *size;
        parts.append(byteCount(total));
    }
    if (lastChange)
        parts.append(text("changed %1", "Under a workspace's name: when it last changed").arg(changedAgo(*lastChange, now)));
    return parts.join(QStringLiteral(" \u00B7 "));
}

// The order of the tests is the order of importance: a deleted workspace, then anything added,
// then the reasons why nothing was. Items left out beside a success are told by addedDetail.
QString WorkspaceTexts::addedToast(const Workspaces::AddCounts &counts, const QList<QUrl> &offered,
                                   const QString &workspaceName)
{
    if (counts.workspaceGone)
        return text("“%1” was deleted, so nothing was added",
                    "Toast when the workspace was deleted while what was dropped on it was read; the value is its name")
            .arg(workspaceName);
    const int added = counts.added();
    // The item is named only when it was also the only one offered. With one added out of three,
    // the list doesn't say which it was, so the count is given. Passing both values in one arg
    // call keeps a "%2" inside a name from being replaced.
    if (added == 1 && offered.size() == 1)
        return text("Added “%1” to %2", "Toast after adding one folder or file to a workspace; the values are its name "
                                        "and the workspace's name")
            .arg(displayName(offered.first().toLocalFile()), workspaceName);
    if (added > 0) {
        // With something added and no folders among it, the files can't be zero, so neither half
        // of the combined sentence below ever reads as none.
        if (counts.foldersAdded == 0)
            return text("Added %1 to %2", "Toast after adding files to a workspace; the values are “3 files” and the "
                                          "workspace's name")
                .arg(fileCount(counts.filesAdded), workspaceName);
        if (counts.filesAdded == 0)
            return text("Added %1 to %2", "Toast after adding folders to a workspace; the values are “2 folders” and "
                                          "the workspace's name")
                .arg(folderCount(counts.foldersAdded), workspaceName);
        return text("Added %1 and %2 to %3", "Toast after adding folders and files to a workspace")
            .arg(folderCount(counts.foldersAdded), fileCount(counts.filesAdded), workspaceName);
    }
    // Nothing was added from here on. A full workspace comes before the other reasons, even if
    // some items were there already.
    if (counts.overLimit > 0)
        return text("%1 holds up to %2 files", "Toast when nothing could be added to a full workspace; the values are "
                                               "its name and the most files it holds")
            .arg(workspaceName, QString::number(Workspace::kMaxFiles));
    // Blames the drive only when it is the sole reason among these; with files still downloading
    // as well, the next message is used.
    if (counts.notAnswering > 0 && counts.alreadyThere == 0 && counts.stillDownloading == 0)
        return text("The drive didn’t answer in time", "Toast when nothing could be added because its drive hung");
    if (counts.stillDownloading > 0 && counts.alreadyThere == 0)
        return text("Files still downloading can’t be added yet", "Toast when only files still downloading were dropped");
    // With no reason counted at all, what was offered was nothing a workspace can take.
    if (counts.alreadyThere == 0)
        return text("Only files and folders can be added to a workspace",
                    "Toast when what was dropped on a workspace isn't a file or folder");
    // Something was there already, and that outweighs other failures: 1 already there and 2 still
    // downloading reads as already there.
    if (offered.size() == 1)
        return text("Already in %1", "Toast when the one item added is already in the workspace").arg(workspaceName);
    return text("Those are already in %1", "Toast when the items added are all already in the workspace").arg(workspaceName);
}

std::optional<QString> WorkspaceTexts::addedDetail(const Workspaces::AddCounts &counts)
{
    QStringList parts;
    // Given even when nothing was added, since the toast names the limit but not how many items
    // exceeded it.
    if (counts.overLimit > 0)
        parts.append(text("%1 over the limit of %2 files", "Toast detail after adding to a workspace")
                         .arg(counts.overLimit)
                         .arg(Workspace::kMaxFiles));
    // The other reasons are told only beside a success; otherwise addedToast has picked one of
    // them as its message. With 3 added, 2 already there and 1 downloading, the line is "2 already
    // there · 1 still downloading".
    if (counts.added() > 0) {
        if (counts.alreadyThere > 0)
            parts.append(text("%1 already there", "Toast detail after adding to a workspace").arg(counts.alreadyThere));
        if (counts.stillDownloading > 0)
            parts.append(
                text("%1 still downloading", "Toast detail after adding to a workspace").arg(counts.stillDownloading));
        if (counts.notAnswering > 0)
            parts.append(text("%1 on a drive that didn’t answer", "Toast detail after adding to a workspace")
                             .arg(counts.notAnswering));
        // When everything went in, the line reassures that adding moves nothing.
        if (parts.isEmpty())
            return counts.added() == 1
                ? text("It stays where it is", "Toast detail after adding one item to a workspace: nothing is moved")
                : text("They stay where they are", "Toast detail after adding to a workspace: nothing is moved");
    }
    // Reached when nothing was added and the limit played no part, so the toast stands without a
    // second line.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" \u00B7 "));
}
