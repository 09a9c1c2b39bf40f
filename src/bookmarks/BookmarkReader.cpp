/*
 * A link waits in a list, moves into a set of ids while it is read, and leaves that set once its
 * result is recorded, which lets the next one in. One read is a chain: fetch the page, parse it on
 * a worker, fetch the picture and the icon, save each on a worker, then record everything
 * together. Worker results come back through queued calls on the application object, so the
 * waiting list, the id set and the gathered flags are not touched by workers. The guarded pointer
 * carried along the chain ends it quietly when the reader is deleted midway.
 */
#include "bookmarks/BookmarkReader.h"

#include "bookmarks/BookmarkPictures.h"
#include "bookmarks/Bookmarks.h"
#include "bookmarks/PageFetcher.h"
#include "platform/SharedInstances.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

namespace {
BookmarkReader *g_sharedBookmarkReader = nullptr;
PageFetcher *g_fetcher = nullptr;

// What one read gathers before it is recorded.
struct Gathered {
    BookmarkPages::Found found;
    bool picture = false;
    bool icon = false;
    // One for the picture and one for the icon, counted down whether or not the page names that
    // image.
    int imagesLeft = 2;
};
}

BookmarkReader &BookmarkReader::shared()
{
    if (!g_sharedBookmarkReader) {
        // The reader keeps a reference to the fetcher, so the fetcher is made first and, at a
        // reset, deleted last.
        g_fetcher = new PageFetcher();
        g_sharedBookmarkReader = new BookmarkReader(Bookmarks::shared(), BookmarkPictures::shared(), *g_fetcher);
        SharedInstances::registerReset([] {
            delete g_sharedBookmarkReader;
            g_sharedBookmarkReader = nullptr;
            delete g_fetcher;
            g_fetcher = nullptr;
        });
    }
    return *g_sharedBookmarkReader;
}

BookmarkReader::BookmarkReader(Bookmarks &bookmarks, BookmarkPictures &pictures, PageFetcher &fetcher, QObject *parent)
    : QObject(parent), m_bookmarks(bookmarks), m_pictures(pictures), m_fetcher(fetcher)
{
}

void BookmarkReader::start()
{
    // The store keeps this hook and may call it after the reader is gone; the guarded pointer then
    // makes the call do nothing.
    QPointer<BookmarkReader> self(this);
    m_bookmarks.readPage = [self](const Bookmark &link) {
        if (self)
            self->enqueue(link);
    };
    QSet<QUuid> ids;
    for (const Bookmark &link : m_bookmarks.links()) {
        // Ids of read and unread links alike are gathered, because the prune keeps pictures by
        // this set.
        ids.insert(link.id);
        if (!link.read)
            enqueue(link);
    }
    BookmarkPictures *pictures = &m_pictures;
    m_prune.waitForFinished(); // a start again (stores started anew) prunes once at a time
    // The ids are copied into the task, so the worker does not look at the store's list while the
    // main thread changes it.
    m_prune = QtConcurrent::run(WorkerPools::pool(WorkerPools::Pool::Bookmarks), [pictures, ids] { pictures->prune(ids); });
}

BookmarkReader::~BookmarkReader()
{
    m_prune.waitForFinished();
}

void BookmarkReader::enqueue(const Bookmark &link)
{
    // A link already waiting or being read is dropped here. Once recorded, its id is in neither
    // place, so the same link can be queued again.
    if (m_reading.contains(link.id)
        || std::any_of(m_waiting.cbegin(), m_waiting.cend(), [&](const Bookmark &b) { return b.id == link.id; }))
        return;
    m_waiting.append(link);
    pump();
}

void BookmarkReader::pump()
{
    // With five links queued, three start and two wait; each recorded result calls this again and
    // starts one more. The id enters the set before read() so that record() finds it there to
    // remove.
    while (m_reading.size() < kAtOnce && !m_waiting.isEmpty()) {
        const Bookmark link = m_waiting.takeFirst();
        m_reading.insert(link.id);
        read(link);
    }
}

void BookmarkReader::read(const Bookmark &link)
{
    QPointer<BookmarkReader> self(this);
    const QUuid id = link.id;
    const QUrl page = link.url;
    m_fetcher.fetch(page, kPageBytes, [self, id, page](const std::optional<PageFetcher::Result> &result) {
        if (!self)
            return;
        // No answer at all is the one case recorded as unreachable. The link still counts as read
        // and gives up its place.
        if (!result)
            return self->record(id, {}, false, false, true);
        const QString type = result->contentType.value_or(QString()).toLower();
        // A missing content type is given the benefit of the doubt and parsed. "text/html;
        // charset=utf-8" and "application/xhtml+xml" both contain "html" and go on;
        // "application/pdf" is recorded at once with nothing found.
        if (result->contentType && !type.contains(QLatin1String("html")))
            return self->record(id, {}, false, false);
        // Parsing runs on a worker; its result comes back here.
        const QByteArray bytes = result->bytes;
        WorkerPools::start(WorkerPools::Pool::Bookmarks, [self, id, page, bytes] {
            const BookmarkPages::Found found = BookmarkPages::parse(BookmarkPages::text(bytes), page);
            QMetaObject::invokeMethod(qApp, [self, id, found] {
                if (!self)
                    return;
                // Shared by the picture's and the icon's callbacks, which finish in either order;
                // it lives until the last of them lets go.
                auto gathered = std::make_shared<Gathered>();
                gathered->found = found;
                auto oneDone = [self, id, gathered](bool icon, bool ok) {
                    (icon ? gathered->icon : gathered->picture) = ok;
                    // A page with a picture but no icon: the icon step takes the count from 2 to 1
                    // at once, and the finished picture takes it to 0 and records. Each image must
                    // therefore report exactly once, on failure too, or the link would stay in the
                    // reading set.
                    if (--gathered->imagesLeft == 0 && self)
                        self->record(id, gathered->found, gathered->picture, gathered->icon);
                };
                // False stands for the picture, true for the icon.
                for (const bool icon : {false, true}) {
                    const std::optional<QUrl> where = icon ? found.icon : found.picture;
                    if (!where) {
                        oneDone(icon, false);
                        continue;
                    }
                    self->m_fetcher.fetch(*where, kImageBytes, [self, id, icon, oneDone](const std::optional<PageFetcher::Result> &image) {
                        if (!self)
                            return;
                        if (!image)
                            return oneDone(icon, false);
                        BookmarkPictures *pictures = &self->m_pictures;
                        const QByteArray data = image->bytes;
                        WorkerPools::start(WorkerPools::Pool::Bookmarks, [self, pictures, data, icon, id, oneDone] {
                            const bool ok = pictures->save(data, icon, id);
                            QMetaObject::invokeMethod(qApp, [self, icon, ok, oneDone] {
                                if (self)
                                    oneDone(icon, ok);
                            }, Qt::QueuedConnection);
                        });
                    });
                }
            }, Qt::QueuedConnection);
        });
    });
}

void BookmarkReader::record(const QUuid &id, const BookmarkPages::Found &found, bool picture, bool icon, bool unreachable)
{
    // The order matters to listeners: the store's change signal goes out while the id still counts
    // as being read, and `recorded` goes out after it has left. If the link was deleted meanwhile,
    // applyPage() changes nothing, but the place is freed all the same.
    m_bookmarks.applyPage(id, found.title, found.site, picture, icon, found.kind, unreachable);
    m_reading.remove(id);
    Q_EMIT recorded(id);
    pump();
}
