#pragma once

#include "bookmarks/Bookmark.h"
#include "bookmarks/BookmarkPages.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>

class BookmarkPictures;
class Bookmarks;
class PageFetcher;

// Reads the page of every saved link once: its title, site, kind, picture and icon, three
// links at a time. The fetch is asynchronous; parsing and pictures run on workers; the
// results are recorded in the store on the main thread, which marks the link read whether
// or not anything was found, and whether the page was reached. Only the user's Try Again
// reads a link again.
class BookmarkReader : public QObject {
    Q_OBJECT
public:
    static BookmarkReader &shared();
    BookmarkReader(Bookmarks &bookmarks, BookmarkPictures &pictures, PageFetcher &fetcher, QObject *parent = nullptr);
    // Waits for its prune, which works on the pictures' store.
    ~BookmarkReader() override;

    static constexpr int kAtOnce = 3;
    static constexpr qint64 kPageBytes = 512 * 1024;
    static constexpr qint64 kImageBytes = 4 * 1024 * 1024;

    // Hooks itself into the store, queues every unread link and prunes the pictures of
    // links no longer saved on a worker.
    void start();
    void enqueue(const Bookmark &link);

    int readingCount() const { return int(m_reading.size()); }
    int waitingCount() const { return int(m_waiting.size()); }
    QList<QUuid> readingIds() const { return m_reading.values(); }

Q_SIGNALS:
    // A link's result was recorded (tests and the benchmark wait for it).
    void recorded(const QUuid &id);

private:
    void pump();
    void read(const Bookmark &link);
    void record(const QUuid &id, const BookmarkPages::Found &found, bool picture, bool icon, bool unreachable = false);

    Bookmarks &m_bookmarks;
    BookmarkPictures &m_pictures;
    PageFetcher &m_fetcher;
    QList<Bookmark> m_waiting;
    QSet<QUuid> m_reading;
    QFuture<void> m_prune;
};
