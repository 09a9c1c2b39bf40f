// Screenshots the listing cannot see at once: pictures whose capture mark comes late, and
// pictures that say "Screenshot" only in their Exif comment.
#include "browser/model/PaneScreenshots.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/DirectoryModelPrivate.h"
#include "platform/Screenshots.h"

namespace {

// A capture mark is set within seconds of the file appearing: look again every 2 s for
// pictures added in the last 20 s, until 20 s after the newest.
constexpr double kNewPictureWindow = 20;
constexpr double kNewPictureInterval = 2;
bool isCandidate(const FileItem &item)
{
    return item.category == FileCategory::images && !item.isScreenshot;
}

} // namespace

PaneScreenshots::PaneScreenshots(DirectoryModel &pane)
    : m_pane(pane)
{
}

PaneScreenshots::~PaneScreenshots()
{
    PaneModel::cancelTimer(m_newImagesTimer);
}

void PaneScreenshots::listed(const QDateTime &now)
{
    watchNewPictures(now);
    checkInside();
}

void PaneScreenshots::watchNewPictures(const QDateTime &now)
{
    const quint64 generation = ++m_newImagesGeneration;
    PaneModel::cancelTimer(m_newImagesTimer);
    const QString folder = m_pane.currentFolder();
    struct Recent {
        QStringList pictures;
        std::optional<qint64> latest;
    };
    // Looked through on a worker: a listing may be long.
    PaneModel::runInBackground<Recent>(
        this,
        [items = m_pane.items(), nowMs = now.toMSecsSinceEpoch()] {
            Recent recent;
            for (const FileItem &item : items) {
                if (!isCandidate(item))
                    continue;
                const std::optional<QDateTime> &date = item.added() ? item.added() : item.created();
                if (!date)
                    continue; // the distant past is never new
                const qint64 added = date->toMSecsSinceEpoch();
                if (nowMs - added >= qint64(kNewPictureWindow * 1000))
                    continue;
                recent.pictures.append(item.path());
                if (!recent.latest || added > *recent.latest)
                    recent.latest = added;
            }
            return recent;
        },
        [generation, folder](PaneScreenshots *part, Recent recent) {
            if (generation != part->m_newImagesGeneration || part->m_pane.currentFolder() != folder
                || recent.pictures.isEmpty())
                return;
            part->lookForNewPictures(
                generation, QDateTime::fromMSecsSinceEpoch(*recent.latest + qint64(kNewPictureWindow * 1000), Qt::UTC),
                recent.pictures, folder);
        });
}

void PaneScreenshots::lookForNewPictures(quint64 generation, const QDateTime &deadline, const QStringList &pictures,
                                        const QString &folder)
{
    if (Clock::shared().now() >= deadline)
        return;
    m_newImagesTimer = Clock::shared().after(kNewPictureInterval, this, [=, this] {
        m_newImagesTimer = 0;
        if (generation != m_newImagesGeneration)
            return;
        PaneModel::runOnDisk<bool>(
            folder, this,
            [pictures] {
                return std::any_of(pictures.cbegin(), pictures.cend(),
                                   [](const QString &path) { return Screenshots::hasScreenCaptureAttribute(path); });
            },
            [=](PaneScreenshots *part, bool marked) {
                if (generation != part->m_newImagesGeneration || part->m_pane.currentFolder() != folder)
                    return;
                if (marked) {
                    Q_EMIT part->captureMarked();
                    return;
                }
                part->lookForNewPictures(generation, deadline, pictures, folder);
            });
    });
}

void PaneScreenshots::checkInside()
{
    const quint64 generation = ++m_insideGeneration;
    dropChecking();
    const QString folder = m_pane.currentFolder();
    struct Sorted {
        QStringList known;      // screenshots by an earlier answer
        QList<Picture> toCheck; // pictures never asked about, or changed since
        // The answers of a folder made room for every picture to check, so taking the
        // answers never grows the table on the main thread (a long folder's is large).
        QHash<QString, Answers> grown;
    };
    PaneModel::runInBackground<Sorted>(
        this,
        [items = m_pane.items(), answers = m_answers] {
            Sorted sorted;
            QHash<QString, qsizetype> asked;
            for (const FileItem &item : items) {
                if (!isCandidate(item) || !Screenshots::hasScreenshotExtension(item.name))
                    continue;
                std::optional<bool> known; // the earlier answer, while the picture is unchanged
                if (const auto inFolder = answers.constFind(item.folder); inFolder != answers.cend()) {
                    const auto answer = inFolder->constFind(item.name);
                    if (answer != inFolder->cend() && answer->first == item.modified)
                        known = answer->second;
                }
                if (!known) {
                    sorted.toCheck.append({item.folder, item.name, item.modified});
                    ++asked[item.folder];
                } else if (*known) {
                    sorted.known.append(item.path());
                }
            }
            for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
                Answers room = answers.value(it.key());
                if (room.capacity() >= room.size() + *it)
                    continue;
                room.reserve(room.size() + *it);
                sorted.grown.insert(it.key(), std::move(room));
            }
            return sorted;
        },
        [generation, folder](PaneScreenshots *part, Sorted sorted) {
            if (generation != part->m_insideGeneration || part->m_pane.currentFolder() != folder) {
                const qsizetype count = sorted.toCheck.size();
                PaneModel::releaseInBackground(std::move(sorted), count);
                return;
            }
            // Nothing was answered since the look began (a newer look drops older answers):
            // each grown table holds the same answers.
            QList<Answers> before;
            for (auto it = sorted.grown.begin(); it != sorted.grown.end(); ++it) {
                Answers &kept = part->m_answers[it.key()];
                before.append(std::exchange(kept, std::move(*it)));
            }
            sorted.grown.clear();
            PaneModel::releaseInBackground(std::move(before), sorted.toCheck.size());
            if (!sorted.known.isEmpty())
                Q_EMIT part->found(sorted.known);
            part->m_checking = std::move(sorted.toCheck);
            if (!part->m_checking.isEmpty())
                part->checkBatch(generation, 0, folder);
        });
}

void PaneScreenshots::dropChecking()
{
    // A long list of pictures is freed off the main thread.
    const qsizetype count = m_checking.size();
    PaneModel::releaseInBackground(std::exchange(m_checking, {}), count);
}

void PaneScreenshots::checkBatch(quint64 generation, qsizetype from, const QString &folder)
{
    // Each answer goes with the picture it was asked for: keyed by the listed item's own
    // texts, so taking a batch looks nothing up in the listing.
    using Answer = std::pair<Picture, bool>;
    const auto batch = m_checking.mid(from, kBatch);
    PaneModel::runOnDisk<QList<Answer>>(
        folder, this,
        [batch] {
            QList<Answer> answers;
            answers.reserve(batch.size());
            for (const Picture &picture : batch)
                answers.append({picture, Screenshots::isScreenshotPicture(pathOf(picture))});
            return answers;
        },
        [=](PaneScreenshots *part, QList<Answer> answers) {
            if (generation != part->m_insideGeneration || part->m_pane.currentFolder() != folder)
                return;
            QStringList marked;
            for (const auto &[picture, isScreenshot] : answers) {
                part->m_answers[picture.folder].insert(picture.name, {picture.modified, isScreenshot});
                if (isScreenshot)
                    marked.append(pathOf(picture));
            }
            if (!marked.isEmpty())
                Q_EMIT part->found(marked);
            if (from + kBatch < part->m_checking.size())
                part->checkBatch(generation, from + kBatch, folder);
            else
                part->dropChecking();
        });
}

QString PaneScreenshots::pathOf(const Picture &picture)
{
    return picture.folder.isEmpty() ? picture.name : PaneModel::joinPath(picture.folder, picture.name);
}
