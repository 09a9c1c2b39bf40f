#include "bookmarks/BookmarkQueries.h"

#include "platform/SortKeys.h"
#include "platform/WorkerPools.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>

namespace {

QString bookmarkQueriesTr(const char *text, const char *comment)
{
    return QCoreApplication::translate("Bookmarks", text, comment);
}

struct FilterRow {
    BookmarkFilter filter;
    const char *raw;
    const char *title;
    const char *comment;
};
const FilterRow kFilters[] = {
    {BookmarkFilter::all, "all", QT_TRANSLATE_NOOP("Bookmarks", "All"), "Bookmarks: the filter under a page's title; every link"},
    {BookmarkFilter::article, "article", QT_TRANSLATE_NOOP("Bookmarks", "Articles"), "Bookmarks: the filter under a page's title; links to articles"},
    {BookmarkFilter::video, "video", QT_TRANSLATE_NOOP("Bookmarks", "Videos"), "Bookmarks: the filter under a page's title; links to videos"},
    {BookmarkFilter::image, "image", QT_TRANSLATE_NOOP("Bookmarks", "Images"), "Bookmarks: the filter under a page's title; links to pictures"},
    {BookmarkFilter::file, "file", QT_TRANSLATE_NOOP("Bookmarks", "Files"), "Bookmarks: the filter under a page's title; links to files (PDFs, zips…)"},
    {BookmarkFilter::favourites, "favourites", QT_TRANSLATE_NOOP("Bookmarks", "Starred"), "Bookmarks: the filter under a page's title; the starred links"},
};

struct SortRow {
    BookmarkSort sort;
    const char *raw;
    const char *title;
    const char *comment;
};
const SortRow kSorts[] = {
    {BookmarkSort::newest, "newest", QT_TRANSLATE_NOOP("Bookmarks", "Newest First"), "Bookmarks: a sort order, by when each link was saved"},
    {BookmarkSort::oldest, "oldest", QT_TRANSLATE_NOOP("Bookmarks", "Oldest First"), "Bookmarks: a sort order, by when each link was saved"},
    {BookmarkSort::name, "name", QT_TRANSLATE_NOOP("Bookmarks", "Name"), "Bookmarks: a sort order, by the link's title"},
    {BookmarkSort::site, "site", QT_TRANSLATE_NOOP("Bookmarks", "Site"), "Bookmarks: a sort order, by the link's website"},
};

// Sort keys and folded texts are kept between keystrokes; both caches are dropped whole
// when they grow past what a large store needs.
constexpr int kCacheLimit = 60000;

// A copy: the key shares its data, and the cache may grow or be dropped meanwhile.
QCollatorSortKey sortKey(const QString &text)
{
    static QCollator collator = SortKeys::nameCollator();
    static QHash<QString, QCollatorSortKey> cache;
    if (cache.size() > kCacheLimit)
        cache.clear();
    auto it = cache.find(text);
    if (it == cache.end())
        it = cache.insert(text, collator.sortKey(text));
    return *it;
}

// Every title and site last ranked, by its place in collation order (texts that collate
// equal share a place). Any two texts in it compare as their keys do, so an older table
// still orders the texts it holds; it is replaced whole by the next one.
QHash<QString, int> &ranks()
{
    static QHash<QString, int> table;
    return table;
}

// The folded search text of a link, kept by id while the fields it is made of stay the
// same (making it again means writing out the URL, the costly part).
const QString &searchText(const Bookmark &link)
{
    // The link as its text was made: a copy of it shares its data, so most look-ups read no
    // text (the title and site are worked out of these fields).
    struct Entry {
        Bookmark link;
        QString folded;
    };
    static QHash<QUuid, Entry> cache;
    if (cache.size() > kCacheLimit)
        cache.clear();
    auto it = cache.find(link.id);
    if (it != cache.end()) {
        const Bookmark &was = it->link;
        if (was.sharesData(link))
            return it->folded;
        if (was.customTitle == link.customTitle && was.pageTitle == link.pageTitle && was.siteName == link.siteName
            && was.url == link.url && was.tags == link.tags) {
            it->link = link;
            return it->folded;
        }
    }
    const QString site = link.site();
    QString raw = link.title() + QLatin1Char(' ') + link.url.toString() + QLatin1Char(' ') + site;
    for (const QString &tag : link.tags)
        raw += QLatin1Char(' ') + tag;
    it = cache.insert(link.id, Entry{link, BookmarkQueries::folded(raw)});
    return it->folded;
}

// The kind of a link, kept by id while its address and declared page type stay the same
// (working it out writes out the path and host of each link a filter passes over).
std::optional<BookmarkKind> kindOf(const Bookmark &link)
{
    struct Entry {
        QUrl url;
        std::optional<QString> pageKind;
        std::optional<BookmarkKind> kind;
    };
    static QHash<QUuid, Entry> cache;
    if (cache.size() > kCacheLimit)
        cache.clear();
    auto it = cache.find(link.id);
    if (it != cache.end()) {
        // QUrl shows its shared data only through the non-const accessor; it is only read.
        const bool sameUrl = it->url.data_ptr() == const_cast<QUrl &>(link.url).data_ptr() || it->url == link.url;
        if (sameUrl && it->pageKind == link.pageKind)
            return it->kind;
    }
    it = cache.insert(link.id, Entry{link.url, link.pageKind, BookmarkKinds::of(link)});
    return it->kind;
}

}

namespace BookmarkFilters {

const QList<BookmarkFilter> &all()
{
    static const QList<BookmarkFilter> list = [] {
        QList<BookmarkFilter> l;
        for (const FilterRow &row : kFilters)
            l.append(row.filter);
        return l;
    }();
    return list;
}

QString rawValue(BookmarkFilter filter)
{
    return QLatin1String(kFilters[int(filter)].raw);
}

std::optional<BookmarkFilter> fromRawValue(const QString &raw)
{
    for (const FilterRow &row : kFilters) {
        if (raw == QLatin1String(row.raw))
            return row.filter;
    }
    return std::nullopt;
}

QString title(BookmarkFilter filter)
{
    return bookmarkQueriesTr(kFilters[int(filter)].title, kFilters[int(filter)].comment);
}

QString symbol(BookmarkFilter filter)
{
    static const char *const kSymbols[] = {nullptr, "doc.text", "play.rectangle", "photo", "doc", "star"};
    static_assert(std::size(kSymbols) == std::size(kFilters));
    const char *name = kSymbols[int(filter)];
    return name ? QString::fromLatin1(name) : QString();
}

bool passes(const Bookmark &link, BookmarkFilter filter)
{
    switch (filter) {
    case BookmarkFilter::all: return true;
    case BookmarkFilter::favourites: return link.isFavourite;
    case BookmarkFilter::article: return kindOf(link) == BookmarkKind::article;
    case BookmarkFilter::video: return kindOf(link) == BookmarkKind::video;
    case BookmarkFilter::image: return kindOf(link) == BookmarkKind::image;
    case BookmarkFilter::file: return kindOf(link) == BookmarkKind::file;
    }
    return true;
}

}

namespace BookmarkSorts {

const QList<BookmarkSort> &all()
{
    static const QList<BookmarkSort> list{BookmarkSort::newest, BookmarkSort::oldest, BookmarkSort::name,
                                          BookmarkSort::site};
    return list;
}

QString rawValue(BookmarkSort sort)
{
    return QLatin1String(kSorts[int(sort)].raw);
}

std::optional<BookmarkSort> fromRawValue(const QString &raw)
{
    for (const SortRow &row : kSorts) {
        if (raw == QLatin1String(row.raw))
            return row.sort;
    }
    return std::nullopt;
}

QString title(BookmarkSort sort)
{
    return bookmarkQueriesTr(kSorts[int(sort)].title, kSorts[int(sort)].comment);
}

}

namespace BookmarkQueries {

QString folded(const QString &text)
{
    // Plain ASCII has no marks to drop, and folds as it lowers: most titles and every URL.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    return out.toCaseFolded();
}

QList<Bookmark> inScope(const QList<Bookmark> &links, const BookmarkScope &scope)
{
    if (scope.kind == BookmarkScope::Kind::all)
        return links;
    QList<Bookmark> out;
    for (const Bookmark &link : links) {
        bool in = false;
        switch (scope.kind) {
        case BookmarkScope::Kind::all: in = true; break;
        case BookmarkScope::Kind::unsorted: in = link.collections.isEmpty(); break;
        case BookmarkScope::Kind::favourites: in = link.isFavourite; break;
        case BookmarkScope::Kind::collection: in = link.collections.contains(scope.collection); break;
        case BookmarkScope::Kind::tag: in = link.tags.contains(scope.tag); break;
        }
        if (in)
            out.append(link);
    }
    return out;
}

QList<Bookmark> filtered(const QList<Bookmark> &links, BookmarkFilter filter)
{
    if (filter == BookmarkFilter::all)
        return links;
    QList<Bookmark> out;
    for (const Bookmark &link : links) {
        if (BookmarkFilters::passes(link, filter))
            out.append(link);
    }
    return out;
}

namespace {

// The folded words of a search, leading "#" dropped.
QStringList searchWords(const QString &query)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList words;
    for (QString word : query.split(spaces, Qt::SkipEmptyParts)) {
        while (word.startsWith(QLatin1Char('#')))
            word.remove(0, 1);
        if (!word.isEmpty())
            words.append(BookmarkQueries::folded(word));
    }
    return words;
}

QList<Bookmark> matchingWords(const QList<Bookmark> &links, const QStringList &words)
{
    if (words.isEmpty())
        return links;
    QList<Bookmark> out;
    for (const Bookmark &link : links) {
        const QString &text = searchText(link);
        if (std::all_of(words.cbegin(), words.cend(), [&](const QString &w) { return text.contains(w); }))
            out.append(link);
    }
    return out;
}

// Whether every link `now` keeps was kept by `before`: each earlier word lies inside a
// word of the new search.
bool narrows(const QStringList &before, const QStringList &now)
{
    return std::all_of(before.cbegin(), before.cend(), [&](const QString &old) {
        return std::any_of(now.cbegin(), now.cend(), [&](const QString &word) { return word.contains(old); });
    });
}

}

QList<Bookmark> matching(const QList<Bookmark> &links, const QString &query)
{
    return matchingWords(links, searchWords(query));
}

QList<Bookmark> sorted(QList<Bookmark> links, BookmarkSort sort)
{
    // Keys once per link, then a stable sort of indices: moving whole links, or comparing
    // dates and collation keys through their copies, costs several times more.
    QList<int> order(links.size());
    std::iota(order.begin(), order.end(), 0);
    switch (sort) {
    case BookmarkSort::newest:
    case BookmarkSort::oldest: {
        QList<qint64> saved;
        saved.reserve(links.size());
        for (const Bookmark &link : std::as_const(links))
            saved.append(link.saved.isValid() ? link.saved.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
        if (sort == BookmarkSort::newest)
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return saved.at(a) > saved.at(b); });
        else
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return saved.at(a) < saved.at(b); });
        break;
    }
    case BookmarkSort::name:
    case BookmarkSort::site: {
        // Places in the ranked order when every text has one: whole numbers to compare.
        const QHash<QString, int> &ranked = ranks();
        QList<int> titleRanks, siteRanks;
        bool allRanked = !ranked.isEmpty();
        if (allRanked) {
            titleRanks.reserve(links.size());
            if (sort == BookmarkSort::site)
                siteRanks.reserve(links.size());
            for (const Bookmark &link : std::as_const(links)) {
                const auto title = ranked.constFind(link.title());
                const auto site = sort == BookmarkSort::site ? ranked.constFind(link.site()) : ranked.cend();
                if (title == ranked.cend() || (sort == BookmarkSort::site && site == ranked.cend())) {
                    allRanked = false;
                    break;
                }
                titleRanks.append(*title);
                if (sort == BookmarkSort::site)
                    siteRanks.append(*site);
            }
        }
        if (allRanked) {
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                if (!siteRanks.isEmpty() && siteRanks.at(a) != siteRanks.at(b))
                    return siteRanks.at(a) < siteRanks.at(b);
                return titleRanks.at(a) < titleRanks.at(b);
            });
            break;
        }
        QList<QCollatorSortKey> titles, sites;
        titles.reserve(links.size());
        for (const Bookmark &link : std::as_const(links)) {
            titles.append(sortKey(link.title()));
            if (sort == BookmarkSort::site)
                sites.append(sortKey(link.site()));
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (!sites.isEmpty()) {
                const int c = sites.at(a).compare(sites.at(b));
                if (c != 0)
                    return c < 0;
            }
            return titles.at(a).compare(titles.at(b)) < 0;
        });
        break;
    }
    }
    if (std::is_sorted(order.cbegin(), order.cend()))
        return links;
    QList<Bookmark> out;
    out.reserve(links.size());
    for (const int i : std::as_const(order))
        out.append(links.at(i));
    return out;
}

QList<Bookmark> visible(const QList<Bookmark> &links, const BookmarkScope &scope, BookmarkFilter filter,
                        const QString &query, BookmarkSort sort)
{
    return sorted(matching(filtered(inScope(links, scope), filter), query), sort);
}

const QList<Bookmark> &VisibleMemo::visible(const QList<Bookmark> &links, const BookmarkScope &scope,
                                            BookmarkFilter filter, const QString &query, BookmarkSort sort)
{
    const QStringList words = searchWords(query);
    const bool sameLinks = m_source.isSharedWith(links) && m_source.size() == links.size();
    if (!sameLinks || m_scope != scope || m_filter != filter || m_sort != sort) {
        m_source = links;
        m_scope = scope;
        m_filter = filter;
        m_sort = sort;
        // Sorting before the search keeps the order for every search that follows.
        m_base = sorted(filtered(inScope(links, scope), filter), sort);
        m_texts.clear();
        m_words.clear();
        m_kept.clear();
        m_shown = m_base;
    }
    if (words == m_words)
        return m_shown;
    if (words.isEmpty()) {
        m_words.clear();
        m_kept.clear();
        m_shown = m_base;
        return m_shown;
    }
    // The base's folded texts, once per base, beside it: a search that widens looks through
    // them again without asking the cache for each link.
    if (m_texts.isEmpty()) {
        m_texts.reserve(m_base.size());
        for (const Bookmark &link : std::as_const(m_base))
            m_texts.append(searchText(link));
    }
    const bool narrowing = !m_words.isEmpty() && narrows(m_words, words);
    QList<int> kept;
    const auto keep = [&](int i) {
        const QString &text = m_texts.at(i);
        if (std::all_of(words.cbegin(), words.cend(), [&](const QString &w) { return text.contains(w); }))
            kept.append(i);
    };
    if (narrowing) {
        for (const int i : std::as_const(m_kept))
            keep(i);
    } else {
        for (int i = 0; i < m_base.size(); ++i)
            keep(i);
    }
    m_kept = std::move(kept);
    m_words = words;
    // A search that keeps every link answers with the base itself: no link copied, and the
    // wall that holds the answer holds the same list.
    if (m_kept.size() == m_base.size()) {
        m_shown = m_base;
        return m_shown;
    }
    m_shown.clear();
    m_shown.reserve(m_kept.size());
    for (const int i : std::as_const(m_kept))
        m_shown.append(m_base.at(i));
    return m_shown;
}

qsizetype prepare(const QList<Bookmark> &links, qsizetype from, const QDeadlineTimer &until)
{
    qsizetype i = std::max<qsizetype>(0, from);
    for (; i < links.size(); ++i) {
        // The clock is read every few links: one link takes a few microseconds.
        if ((i - from) % 16 == 15 && until.hasExpired())
            break;
        const Bookmark &link = links.at(i);
        sortKey(link.title());
        sortKey(link.site());
        searchText(link);
        kindOf(link);
    }
    return i;
}

void rankSoon(const QList<Bookmark> &links, QObject *context, std::function<void()> done)
{
    // A table made for an earlier store never replaces one made for a later.
    static quint64 issued = 0;
    static quint64 installed = 0;
    const quint64 turn = ++issued;
    WorkerPools::start(WorkerPools::Pool::Bookmarks, [links, turn, guard = QPointer<QObject>(context), done = std::move(done)] {
        const QCollator collator = SortKeys::nameCollator();
        QHash<QString, QCollatorSortKey> keys;
        for (const Bookmark &link : links) {
            for (const QString &text : {link.title(), link.site()}) {
                if (!keys.contains(text))
                    keys.insert(text, collator.sortKey(text));
            }
        }
        QList<std::pair<QCollatorSortKey, QString>> order;
        order.reserve(keys.size());
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            order.append({it.value(), it.key()});
        std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
        QHash<QString, int> table;
        table.reserve(order.size());
        int place = 0;
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (i > 0 && order.at(i - 1).first.compare(order.at(i).first) != 0)
                ++place;
            table.insert(order.at(i).second, place);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, turn, table = std::move(table)]() mutable {
                if (turn > installed) {
                    installed = turn;
                    ranks() = std::move(table);
                }
                if (guard && done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

QList<std::pair<QString, QDateTime>> dayStarts(const QDateTime &now, const QLocale &locale)
{
    const QDate today = now.date();
    const QTimeZone zone = now.timeZone();
    auto startOf = [&](const QDate &day) { return QDateTime(day, QTime(0, 0), zone); };
    const int offset = (today.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7;
    const QString month = locale.standaloneMonthName(today.month(), QLocale::LongFormat);
    return {
        {bookmarkQueriesTr("Today", "Bookmarks: a group of links saved today"), startOf(today)},
        {bookmarkQueriesTr("Yesterday", "Bookmarks: a group of links saved yesterday; also when a link was saved"), startOf(today.addDays(-1))},
        {bookmarkQueriesTr("Earlier this week", "Bookmarks: a group of links saved this week, before yesterday"), startOf(today.addDays(-offset))},
        {bookmarkQueriesTr("Earlier in %1", "Bookmarks: a group of links saved this month, before this week; the value is the month's name (November)").arg(month),
         startOf(QDate(today.year(), today.month(), 1))},
        {bookmarkQueriesTr("Before", "Bookmarks: a group of links saved before this month"), QDateTime()},
    };
}

QList<DayGroup> dayGroups(const QList<Bookmark> &links, const QDateTime &now, const QLocale &locale)
{
    const QList<std::pair<QString, QDateTime>> starts = dayStarts(now, locale);
    const QList<Bookmark> newest = sorted(links, BookmarkSort::newest);
    QList<DayGroup> groups;
    qsizetype next = 0;
    for (const auto &[title, start] : starts) {
        DayGroup group{title, {}};
        while (next < newest.size() && (!start.isValid() || newest.at(next).saved >= start))
            group.links.append(newest.at(next++));
        if (!group.links.isEmpty())
            groups.append(group);
    }
    return groups;
}

QString savedText(const QDateTime &saved, const QDateTime &now, const QLocale &locale)
{
    const QDateTime local = saved.toTimeZone(now.timeZone());
    const QDate day = local.date();
    if (day == now.date()) {
        // Hours and minutes only, also where the locale's short form carries seconds.
        QString format = locale.timeFormat(QLocale::ShortFormat);
        format.remove(QLatin1String(":ss")).remove(QLatin1String(".ss"));
        return locale.toString(local.time(), format);
    }
    if (day == now.date().addDays(-1))
        return bookmarkQueriesTr("Yesterday", "Bookmarks: a group of links saved yesterday; also when a link was saved");
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const bool dayFirst = shortFormat.indexOf(QLatin1Char('d')) < shortFormat.indexOf(QLatin1Char('M'));
    QString format = dayFirst ? QStringLiteral("d MMM") : QStringLiteral("MMM d");
    if (day.year() != now.date().year())
        format += dayFirst ? QStringLiteral(" yyyy") : QStringLiteral(", yyyy");
    return locale.toString(day, format);
}

}
