// Screenshots the listing cannot see at once: pictures whose capture mark comes late, and
// pictures that say "Screenshot" only in their Exif comment.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "platform/Screenshots.h"

namespace {

// A capture mark is set within seconds of the file appearing: look again every 2 s for
// pictures added in the last 20 s, until 20 s after the newest.
constexpr double kNewPictureWindow = 20;
constexpr double kNewPictureInterval = 2;
// Metadata reads per worker task: a move away stops the work after the batch in hand.
constexpr qsizetype kScreenshotBatch = 50;

// Pictures already flagged are left out, so both searches below spend their reads on those whose
// answer could still change.
bool isCandidate(const FileItem &item)
{
    return item.category == FileCategory::images && !item.isScreenshot;
}

} // namespace

// Starts a fresh watch and ends the earlier one. A worker picks the recent pictures; back on the
// main thread, lookForNewPictures polls them until one is marked or the deadline passes.
void DirectoryModel::watchNewPictures(const QDateTime &now)
{
    // Cancelling the timer stops a look that is still waiting, but not work already on a worker.
    // The raised number makes the results of that work be dropped when they land.
    const quint64 generation = ++m_newImagesGeneration;
    cancelTimer(m_newImagesTimer);
    const QString folder = currentFolder();
    struct Recent {
        QStringList pictures;
        std::optional<qint64> latest;
    };
    // Looked through on a worker: a listing may be long.
    PaneModel::runInBackground<Recent>(
        this,
        [items = m_items, nowMs = now.toMSecsSinceEpoch()] {
            Recent recent;
            for (const FileItem &item : items) {
                if (!isCandidate(item))
                    continue;
                // The date added is preferred; the creation date stands in when there is none.
                const std::optional<QDateTime> &date = item.added ? item.added : item.created;
                if (!date)
                    continue; // the distant past is never new
                const qint64 added = date->toMSecsSinceEpoch();
                // The window's end is excluded: a picture added 19.9 s ago is watched, one added
                // exactly 20 s ago is not.
                if (nowMs - added >= qint64(kNewPictureWindow * 1000))
                    continue;
                recent.pictures.append(item.path());
                if (!recent.latest || added > *recent.latest)
                    recent.latest = added;
            }
            return recent;
        },
        [generation, folder](DirectoryModel *model, Recent recent) {
            // The test for no pictures also protects the dereference of `latest` below, which has
            // a value exactly when at least one picture was gathered.
            if (generation != model->m_newImagesGeneration || model->currentFolder() != folder
                || recent.pictures.isEmpty())
                return;
            // The deadline counts from the newest picture, not from now: if that was added 5 s
            // ago, 15 s of watching remain.
            model->lookForNewPictures(
                generation, QDateTime::fromMSecsSinceEpoch(*recent.latest + qint64(kNewPictureWindow * 1000), Qt::UTC),
                recent.pictures, folder);
        });
}

// One round of the watch: wait, read the marks on a disk worker, then reload or call itself again.
// For a picture added just now, looks come about 2, 4 and so on up to 20 s later, at most ten,
// fewer when the reads are slow.
void DirectoryModel::lookForNewPictures(quint64 generation, const QDateTime &deadline, const QStringList &pictures,
                                        const QString &folder)
{
    if (Clock::shared().now() >= deadline)
        return;
    m_newImagesTimer = Clock::shared().after(kNewPictureInterval, this, [=, this] {
        // The timer has fired, so its handle is forgotten at once; otherwise the next cancelTimer
        // would cancel a handle that is already spent.
        m_newImagesTimer = 0;
        if (generation != m_newImagesGeneration)
            return;
        PaneModel::runOnDisk<bool>(
            folder, this,
            [pictures] {
                // Stops at the first marked picture, since one is enough to call for a reload.
                return std::any_of(pictures.cbegin(), pictures.cend(),
                                   [](const QString &path) { return Screenshots::hasScreenCaptureAttribute(path); });
            },
            [=](DirectoryModel *model, bool marked) {
                if (generation != model->m_newImagesGeneration || model->currentFolder() != folder)
                    return;
                if (marked) {
                    // The reload reads the listing again, so this round schedules no further look
                    // of its own.
                    model->reload(false);
                    return;
                }
                // The same deadline is passed on, so repeated rounds cannot stretch the watch.
                model->lookForNewPictures(generation, deadline, pictures, folder);
            });
    });
}

// Sorts the pictures on a worker by what earlier answers say, marks the known screenshots, then
// reads the rest in batches. It has its own generation counter, so starting this check does not
// end the watch for new pictures, nor the other way round.
void DirectoryModel::checkScreenshotsInside()
{
    const quint64 generation = ++m_insideGeneration;
    const QString folder = currentFolder();
    using Picture = std::pair<QString, std::optional<QDateTime>>;
    struct Sorted {
        QStringList known;      // screenshots by an earlier answer
        QList<Picture> toCheck; // pictures never asked about, or changed since
    };
    PaneModel::runInBackground<Sorted>(
        this,
        [items = m_items, answers = m_screenshotsInside] {
            Sorted sorted;
            for (const FileItem &item : items) {
                if (!isCandidate(item) || !Screenshots::hasScreenshotExtension(item.name))
                    continue;
                std::optional<bool> known; // the earlier answer, while the picture is unchanged
                if (const auto inFolder = answers.constFind(item.folder); inFolder != answers.cend()) {
                    const auto answer = inFolder->constFind(item.name);
                    // An answer holds only for the modification date it was given for; a picture
                    // saved again since then is read again.
                    if (answer != inFolder->cend() && answer->first == item.modified)
                        known = answer->second;
                }
                // Three outcomes: no valid answer means the file must be read, a yes goes to
                // `known`, and a no goes to neither list, so it costs no further read.
                if (!known)
                    sorted.toCheck.append({item.path(), item.modified});
                else if (*known)
                    sorted.known.append(item.path());
            }
            return sorted;
        },
        [generation, folder](DirectoryModel *model, Sorted sorted) {
            if (generation != model->m_insideGeneration || model->currentFolder() != folder)
                return;
            // Earlier answers are applied first, so those screenshots are marked without waiting
            // for any disk read.
            model->markScreenshots(sorted.known);
            if (!sorted.toCheck.isEmpty())
                model->checkScreenshotBatch(generation, sorted.toCheck, 0, folder);
        });
}

void DirectoryModel::checkScreenshotBatch(quint64 generation,
                                          const QList<std::pair<QString, std::optional<QDateTime>>> &pictures,
                                          qsizetype from, const QString &folder)
{
    using Answer = std::tuple<QString, std::optional<QDateTime>, bool>;
    // The last batch may be short: 120 pictures go as 50, 50 and 20, from positions 0, 50 and 100.
    const auto batch = pictures.mid(from, kScreenshotBatch);
    PaneModel::runOnDisk<QList<Answer>>(
        folder, this,
        [batch] {
            QList<Answer> answers;
            for (const auto &[path, modified] : batch)
                answers.append({path, modified, Screenshots::isScreenshotPicture(path)});
            return answers;
        },
        [=](DirectoryModel *model, QList<Answer> answers) {
            // This test between batches is what ends the chain after a move to another folder: no
            // next batch is started.
            if (generation != model->m_insideGeneration || model->currentFolder() != folder)
                return;
            QStringList marked;
            for (const auto &[path, modified, isScreenshot] : answers) {
                // Keyed by the listed item's own name text, so the answers hold no text of their own.
                const int index = model->positionOf(path);
                const QString name = index >= 0 ? model->m_items.at(index).name : PaneModel::fileName(path);
                // A no is remembered as well as a yes, with the date from the listing, so the next
                // check can skip the file.
                model->m_screenshotsInside[PaneModel::parentPath(path)].insert(name, {modified, isScreenshot});
                if (isScreenshot)
                    marked.append(path);
            }
            model->markScreenshots(marked);
            if (from + kScreenshotBatch < pictures.size())
                model->checkScreenshotBatch(generation, pictures, from + kScreenshotBatch, folder);
        });
}

// Sets the flag in the listing, then patches the lists shown from it, then tells the views. Paths
// no longer listed are skipped, so answers that come late do no harm.
void DirectoryModel::markScreenshots(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    bool changed = false;
    std::optional<QList<FileItem>> before = detachItems();
    for (const QString &path : paths) {
        const int index = positionOf(path);
        // An item already flagged does not count as a change; if all were, itemsChanged is not
        // emitted.
        if (index >= 0 && !m_items.at(index).isScreenshot) {
            m_items[index].isScreenshot = true;
            changed = true;
        }
    }
    // After m_items: a shown list that is the listing itself takes it (see flushStats).
    m_itemsBefore = before;
    beginPatches();
    for (const QString &path : paths) {
        if (positionOf(path) >= 0)
            markListedScreenshot(path);
    }
    // Dropped before the release below, since this second reference would otherwise keep the old
    // list alive.
    m_itemsBefore.reset();
    if (changed)
        Q_EMIT itemsChanged();
    endPatches();
    // A long old list is freed on a background thread; with fewer than 1000 items it is freed
    // right here.
    if (before)
        PaneModel::releaseInBackground(std::move(*before), m_items.size());
}
