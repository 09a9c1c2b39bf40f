/*
 * Sorts a folder's loose files into buckets by kind, then moves them into folders named for those
 * kinds. TidyPlan::make() works from the listing and decides what goes, what is skipped and which
 * installers may be trashed; Tidy::perform() takes that plan with the chosen options and does the
 * work on the disk. Successful moves and trashings go into the result's record and failed names
 * into its failures, so one file that cannot be moved does not stop the rest.
 */
#include "browser/fileops/TidyPlan.h"

#include "browser/fileops/OperationNames.h"

#include "browser/fileops/DriveWork.h"
#include "browser/fileops/FileNames.h"
#include "browser/fileops/FileTransfer.h"
#include "platform/SortKeys.h"
#include "platform/InstallerNames.h"
#include "platform/Mover.h"
#include "platform/PathText.h"
#include "platform/UserDirs.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tidyPlanTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("TidyPlan", text, comment);
}

using OperationNames::join;

// Cleaning the path first drops a trailing slash: "/a/b/" gives "b", where the last section of the
// raw text would be empty.
QString tidyPlanNameOf(const QString &path)
{
    return QDir::cleanPath(path).section(QLatin1Char('/'), -1);
}

// A folder itself, not a link to one: Tidy never moves files through a link into another
// place, perhaps another drive.
bool isRealKindFolder(const QString &path)
{
    struct stat status;
    // lstat() does not follow a link, so a link to a folder is no S_ISDIR here and gives false, as
    // does a path that cannot be looked up.
    return ::lstat(PathText::encode(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Makes `path` and any missing folders above it, each noted in `made` (outermost first),
// so Undo can remove exactly those. EEXIST when something that is not a folder (a file, a
// link) holds one of the names: nothing is made through it.
int makeKindFolders(const QString &path, QStringList *made)
{
    const QString clean = QDir::cleanPath(path);
    QStringList missing;
    // Climbs to the nearest folder that exists. With only /home/u there,
    // /home/u/Pictures/Screenshots leaves Pictures, then Screenshots in `missing`: prepending puts
    // the outer one first, as mkdir() makes one level at a time. The root has size 1 and ends the
    // climb.
    for (QString at = clean; at.size() > 1; at = OperationNames::parentOf(at)) {
        struct stat status;
        if (::lstat(PathText::encode(at).constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return EEXIST;
            break;
        }
        missing.prepend(at);
    }
    for (const QString &folder : std::as_const(missing)) {
        if (::mkdir(PathText::encode(folder).constData(), 0777) != 0)
            return errno;
        made->append(folder);
    }
    return 0;
}

}

qint64 TidyPlan::Bucket::totalSize() const
{
    qint64 total = 0;
    // A size that is not known counts as 0, so the total can be too low.
    for (const FileItem &item : items)
        total += item.size.value_or(0);
    return total;
}

qsizetype TidyPlan::fileCount() const
{
    qsizetype count = 0;
    for (const Bucket &bucket : buckets)
        count += bucket.items.size();
    return count;
}

// The pointer leads into this plan's own list: it is null when the kind has no files, and must not
// be kept once `buckets` changes or the plan is gone.
const TidyPlan::Bucket *TidyPlan::bucket(FileCategory category) const
{
    for (const Bucket &bucket : buckets)
        if (bucket.category == category)
            return &bucket;
    return nullptr;
}

QList<FileItem> TidyPlan::screenshots() const
{
    QList<FileItem> found;
    if (const Bucket *images = bucket(FileCategory::images))
        for (const FileItem &item : images->items)
            if (item.isScreenshot)
                found.append(item);
    return found;
}

TidyPlan TidyPlan::make(const QList<FileItem> &items, const QString &folder, const QSet<QString> &installedNames,
                        const QDateTime &now)
{
    TidyPlan plan;
    plan.id = QUuid::createUuid();
    plan.folder = QDir::cleanPath(folder);
    QHash<FileCategory, QList<FileItem>> planned;
    for (const FileItem &item : items) {
        // Folders, and links to folders, are never tidied.
        if (item.isHidden || item.isFolder || item.isLinkToFolder())
            continue;
        if (item.category == FileCategory::downloading) {
            plan.skipped.append({item, tidyPlanTr("still downloading", "Why Tidy leaves a file where it is")});
            continue;
        }
        // The added date wins over the created one; a file with neither is tidied as if it were
        // old enough.
        const std::optional<QDateTime> date = item.added() ? item.added() : item.created();
        // Added 119 seconds before `now`, a file is left alone; at 120 seconds it is tidied. A
        // date later than `now` gives a negative number, so that file is left alone too.
        if (date && date->secsTo(now) < 120) {
            plan.skipped.append({item, tidyPlanTr("added in the last 2 minutes", "Why Tidy leaves a file where it is")});
            continue;
        }
        planned[item.category].append(item);
    }
    const QCollator collator = SortKeys::nameCollator();
    // The buckets follow the fixed list of categories and not the hash, as a QHash has no steady
    // order.
    for (FileCategory category : FileCategories::all()) {
        QList<FileItem> files = planned.value(category);
        if (files.isEmpty())
            continue;
        // Stable, so names the collator holds equal keep their listing order.
        std::stable_sort(files.begin(), files.end(), [&collator](const FileItem &a, const FileItem &b) {
            return collator.compare(tidyPlanNameOf(a.path()), tidyPlanNameOf(b.path())) < 0;
        });
        plan.buckets.append({category, files});
    }
    // These installers stay in their bucket as well; perform() picks them out again by path.
    for (const FileItem &item : planned.value(FileCategory::installers)) {
        if (InstallerMatching::isDownloadedInstallerOf(tidyPlanNameOf(item.path()), item.path(), installedNames))
            plan.installedInstallers.append(item);
    }
    // Listing order for the installed installers.
    QList<FileItem> ordered;
    for (const FileItem &item : items)
        if (plan.installedInstallers.contains(item))
            ordered.append(item);
    plan.installedInstallers = ordered;
    return plan;
}

QString TidyOptions::screenshotsFolderInPictures()
{
    QString pictures = UserDirs::folder(QStringLiteral("PICTURES"));
    if (pictures.isEmpty())
        pictures = QDir::homePath() + QStringLiteral("/Pictures");
    return join(pictures, FileCategories::tidyFolderName(QStringLiteral("Screenshots"), pictures));
}

QString Tidy::folderName(FileCategory category, const QString &folder)
{
    return FileCategories::tidyFolderName(FileCategories::folderKey(category), folder);
}

QSet<QString> Tidy::destinationFolders(const QList<FileMove> &moves)
{
    QSet<QString> folders;
    for (const FileMove &move : moves)
        folders.insert(QFileInfo(move.to).path());
    return folders;
}

TidyResult Tidy::perform(const TidyPlan &plan, const TidyOptions &options,
                        const std::function<void(const TransferProgress &)> &progress, const std::atomic_bool *cancelled)
{
    const DriveWork::Scope work({plan.folder});
    TidyResult result;
    TransferProgress done;
    // Installers bound for the Trash are counted too, since they pass through the same loop as the
    // moved files.
    for (const TidyPlan::Bucket &bucket : plan.buckets)
        if (options.categories.contains(bucket.category))
            done.itemsTotal += int(bucket.items.size());
    // Only installers of apps that look installed (and were downloaded) go to the Trash: the
    // rest (an ISO, an installer of an app not here) go into their folder like any file.
    QSet<QString> trashed;
    // This has an effect only when the installers category is chosen as well, because the loop
    // below passes over the buckets of other categories.
    if (options.trashInstallers)
        for (const FileItem &item : plan.installedInstallers)
            trashed.insert(item.path());
    for (const TidyPlan::Bucket &bucket : plan.buckets) {
        if (!options.categories.contains(bucket.category))
            continue;
        for (const FileItem &item : bucket.items) {
            // The break ends this bucket only; each later chosen bucket tests the flag again
            // before its first file.
            if (cancelled && cancelled->load())
                break; // what moved stays, and Undo takes it back
            const QString path = item.path();
            const QString name = tidyPlanNameOf(path);
            // Told before the count goes up, so itemsDone does not yet include the file being
            // named.
            if (progress) {
                done.currentName = PathText::shown(name);
                progress(done);
            }
            // Raised before the outcome is known: failed files count as done, and the count can
            // still reach the total.
            ++done.itemsDone;
            if (bucket.category == FileCategory::installers && trashed.contains(path)) {
                int error = 0;
                const QString place = FileTransfer::trashItem(path, &error);
                if (!place.isEmpty())
                    result.record.trashed.append({path, place});
                else
                    result.failures.append(name);
                continue;
            }
            const QString destination = options.screenshotsToPictures && item.isScreenshot
                ? options.screenshotsFolder
                : join(plan.folder, folderName(bucket.category, plan.folder));
            // Looked at again for every file: the first one of a kind makes the folder and the
            // later ones find it there.
            if (!isRealKindFolder(destination)) {
                QStringList made;
                if (makeKindFolders(destination, &made) != 0) {
                    result.failures.append(name);
                    continue;
                }
                result.record.createdFolders += made;
            }
            // The free name is picked right before the move, so it takes account of files moved
            // there a moment ago.
            const QString target = join(destination, FileNames::freeName(destination, name));
            if (Mover::move(path, target) == 0)
                result.record.moves.append({path, target});
            else
                result.failures.append(name);
        }
    }
    // One more report, so that the count includes the last file; it is sent after a cancel too.
    if (progress)
        progress(done);
    // A folder made for files that then could not move stays empty: it goes again.
    for (qsizetype i = result.record.createdFolders.size() - 1; i >= 0; --i) {
        // rmdir() removes only empty folders, so one that received a file stays on the disk and in
        // the record. Going backwards takes an inner folder before the one around it (Screenshots,
        // then Pictures), and removeAt() then shifts only entries already looked at.
        if (::rmdir(PathText::encode(result.record.createdFolders.at(i)).constData()) == 0)
            result.record.createdFolders.removeAt(i);
    }
    return result;
}
