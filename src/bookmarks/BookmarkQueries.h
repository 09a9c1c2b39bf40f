#pragma once

#include "bookmarks/Bookmark.h"
#include "browser/panes/PanesPage.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The kind filters under the Bookmarks page's title, in chip order.
enum class BookmarkFilter : quint8 { all, article, video, image, file, favourites };
// The orders of the sort menu.
enum class BookmarkSort : quint8 { newest, oldest, name, site };

namespace BookmarkFilters {
const QList<BookmarkFilter> &all();
QString rawValue(BookmarkFilter filter);
std::optional<BookmarkFilter> fromRawValue(const QString &raw);
QString title(BookmarkFilter filter);
// The chip's symbol name; empty for "All".
QString symbol(BookmarkFilter filter);
bool passes(const Bookmark &link, BookmarkFilter filter);
}

namespace BookmarkSorts {
const QList<BookmarkSort> &all();
QString rawValue(BookmarkSort sort);
std::optional<BookmarkSort> fromRawValue(const QString &raw);
QString title(BookmarkSort sort);
}

// The pure rules by which the Bookmarks page chooses, narrows, orders and groups links.
// Main thread (the text caches are not shared across threads).
namespace BookmarkQueries {

QList<Bookmark> inScope(const QList<Bookmark> &links, const BookmarkScope &scope);
QList<Bookmark> filtered(const QList<Bookmark> &links, BookmarkFilter filter);
// Every word of the query (leading "#" dropped) in the title, URL, site and tags, without
// regard to case or diacritics.
QList<Bookmark> matching(const QList<Bookmark> &links, const QString &query);
QList<Bookmark> sorted(QList<Bookmark> links, BookmarkSort sort);
// Scope, filter, search and sort, in that order.
QList<Bookmark> visible(const QList<Bookmark> &links, const BookmarkScope &scope, BookmarkFilter filter,
                        const QString &query, BookmarkSort sort);

// The page's last answers kept between calls: the links in scope, filtered and sorted, are
// worked out once per store change, scope, filter and order; a keystroke that narrows the
// search looks only through the links the search before it kept. A change of the store
// (any new list of links) starts afresh. Main thread.
class VisibleMemo {
public:
    const QList<Bookmark> &visible(const QList<Bookmark> &links, const BookmarkScope &scope, BookmarkFilter filter,
                                   const QString &query, BookmarkSort sort);

private:
    QList<Bookmark> m_source; // shared with the store's list: any change of it detaches
    std::optional<BookmarkScope> m_scope;
    BookmarkFilter m_filter = BookmarkFilter::all;
    BookmarkSort m_sort = BookmarkSort::newest;
    QList<Bookmark> m_base; // in scope, filtered, sorted
    QStringList m_texts;    // the base's folded search texts, made at its first search
    QStringList m_words;    // the folded words of the last search
    QList<int> m_kept;      // the places in the base the last search kept
    QList<Bookmark> m_shown;
};

struct DayGroup {
    QString title;
    QList<Bookmark> links;
    bool operator==(const DayGroup &) const = default;
};
// Newest first under "Today", "Yesterday", "Earlier this week", "Earlier in <month>",
// "Before"; empty groups left out. `now` is in the user's time zone.
QList<DayGroup> dayGroups(const QList<Bookmark> &links, const QDateTime &now, const QLocale &locale = QLocale());
// Those groups' titles and where each begins (the last, "Before", has no beginning).
QList<std::pair<QString, QDateTime>> dayStarts(const QDateTime &now, const QLocale &locale = QLocale());
// The short "when saved" text of cards and rows.
QString savedText(const QDateTime &saved, const QDateTime &now, const QLocale &locale = QLocale());

// Text without case and diacritics, for the search.
QString folded(const QString &text);

// Makes the links' sort keys and search texts ahead, from place `from` on until `until`
// passes, so that the first sort by name or site and the first keystroke find them made
// (ICU's collation keys and the folded texts are most of those steps' cost). Returns the
// place to go on from: links.size() when every link is ready.
qsizetype prepare(const QList<Bookmark> &links, qsizetype from, const QDeadlineTimer &until);
// Puts every title and site of `links` in collation order on a worker, with a collator of
// its own; once the order is in, sorting by name or site compares places in it (whole
// numbers) in place of collation keys, wherever every text sorted has a place. `done` runs
// on the main thread after that, unless `context` is gone.
void rankSoon(const QList<Bookmark> &links, QObject *context, std::function<void()> done);

}
