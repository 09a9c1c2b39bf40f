/*
 * Keeps the saved links and the collections in two lists, loaded once at construction. A command
 * finds its record by id, cleans its input, changes the list, emits the list's signal and then
 * saves; an unknown id changes nothing. New links and repeated reads are handed to the readPage
 * hook, and what was found comes back through applyPage(). Deletions return a snapshot of the
 * state before them, and putBack() merges the difference between two snapshots into the lists as
 * they are now. Each change of the links also restarts the preparation of sort keys: short slices
 * on a timer, then a ranking on a worker.
 */
#include "bookmarks/Bookmarks.h"

#include "bookmarks/BookmarkQueries.h"
#include "bookmarks/LinkDetector.h"
#include "platform/AssignChanged.h"
#include "platform/Defaults.h"
#include "platform/DefaultsRecords.h"
#include "platform/ListMoves.h"
#include "platform/SharedInstances.h"
#include "platform/SortKeys.h"
#include "platform/WebLink.h"

#include <QCollator>
#include <QCoreApplication>
#include <QJsonArray>
#include <QTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>
#include <QTextBoundaryFinder>

Q_LOGGING_CATEGORY(lcBookmarks, "quendo.bookmarks")

namespace {

Bookmarks *g_sharedBookmarks = nullptr;

// Sort keys and search texts are made ahead in slices this long, after this pause.
constexpr int kPrepareSliceMs = 4;
constexpr int kPrepareDelayMs = 250;

// Trimmed and cut to `length` user-visible characters.
QString bookmarksCutCharacters(const QString &text, int length)
{
    // Works by grapheme, so a letter with its combining accent or a joined emoji is not split.
    // Cutting "abcd" to 3 stops at the third boundary and gives "abc"; a shorter text runs out of
    // boundaries and comes back whole. `length` must be at least 1, since the count is already 1
    // at the first test.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count == length)
            return text.left(finder.position());
    }
    return text;
}

QString cutName(const QString &name)
{
    // Trimmed before the cut, so spaces in front do not use up the length.
    return bookmarksCutCharacters(name.trimmed(), Bookmarks::kCollectionNameLength);
}

std::optional<QString> allowedSymbol(const std::optional<QString> &symbol)
{
    // The default symbol is stored as no symbol, and so is one outside the list. Choosing the
    // default for a collection that has none then compares as no change.
    if (!symbol || *symbol == BookmarkCollection::defaultSymbol() || !BookmarkCollection::symbols().contains(*symbol))
        return std::nullopt;
    return symbol;
}

QCollator &nameCollator()
{
    // Made at a thread's first use and kept, so threads do not share a collator and a sort does
    // not build a new one.
    static thread_local QCollator collator = SortKeys::nameCollator();
    return collator;
}

}

Bookmarks &Bookmarks::shared()
{
    return SharedInstances::held(g_sharedBookmarks, [] { return new Bookmarks(Defaults::shared()); });
}

Bookmarks::Bookmarks(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_records(defaults, QLatin1String(kKey))
    , m_prepare(new QTimer(this))
{
    // load() fills the lists without emitting anything, so the first preparation is started by
    // hand below.
    load();
    m_prepare->setSingleShot(true);
    connect(m_prepare, &QTimer::timeout, this, &Bookmarks::prepareSome);
    connect(this, &Bookmarks::linksChanged, this, &Bookmarks::prepareSoon);
    prepareSoon();
}

void Bookmarks::prepareSoon()
{
    // A moment's pause first: a burst of changes is prepared once, and a window being
    // shown is not held up.
    m_prepared = 0;
    // Marks any ranking still under way as out of date; prepareSome() compares this number when
    // the ranking finishes.
    ++m_preparing;
    m_preparedAll = m_links.isEmpty();
    // Starting a running timer restarts it: of two changes 100 ms apart, only the second leads to
    // a slice, 250 ms after it.
    if (!m_preparedAll)
        m_prepare->start(kPrepareDelayMs);
}

void Bookmarks::prepareSome()
{
    // Goes on from where the last slice stopped and returns the next place.
    m_prepared = BookmarkQueries::prepare(m_links, m_prepared, QDeadlineTimer(kPrepareSliceMs));
    if (m_prepared < m_links.size()) {
        // A pause of zero still goes through the event loop, so input and painting get their turn
        // between slices.
        m_prepare->start(0);
        return;
    }
    // Then the order of every title and site, on a worker.
    BookmarkQueries::rankSoon(m_links, this, [this, preparing = m_preparing] {
        // If the ranking began as number 7 and a link was added meanwhile, the number is now 8 and
        // the late answer is ignored.
        if (preparing == m_preparing)
            m_preparedAll = true;
    });
}

void Bookmarks::load()
{
    const std::optional<QJsonDocument> document = m_records.read();
    // With nothing stored, both lists stay empty.
    if (!document)
        return;
    Decoded decoded = decode(*document);
    m_links = std::move(decoded.links);
    m_collections = std::move(decoded.collections);
    m_records.unknown() = std::move(decoded.unknown);
    // A loss is noted when the value could not be read as an object, or when even one record was
    // skipped or text cut.
    if (decoded.unreadable || decoded.skipped > 0 || decoded.cut > 0)
        m_records.noteLoss(QStringLiteral("%1 damaged records skipped, %2 long texts cut%3")
                               .arg(decoded.skipped)
                               .arg(decoded.cut)
                               .arg(decoded.unreadable ? QStringLiteral(" (the value is not an object)") : QString()));
}

void Bookmarks::setLinks(const QList<Bookmark> &links)
{
    assignChanged(this, m_links, links, &Bookmarks::linksChanged);
}

void Bookmarks::setCollections(const QList<BookmarkCollection> &collections)
{
    assignChanged(this, m_collections, collections, &Bookmarks::collectionsChanged);
}

int Bookmarks::indexOf(const QUuid &id) const
{
    // A plain search through the list. The place holds only until the list next changes; -1 means
    // no such link.
    for (int i = 0; i < m_links.size(); ++i) {
        if (m_links.at(i).id == id)
            return i;
    }
    return -1;
}

int Bookmarks::collectionIndex(const QUuid &id) const
{
    for (int i = 0; i < m_collections.size(); ++i) {
        if (m_collections.at(i).id == id)
            return i;
    }
    return -1;
}

// The text by which two addresses count as the same link. Capitals in scheme and host, the
// fragment and one closing slash make no difference: the paths "/a/" and "/a" agree, but "/a//"
// becomes "/a/" and stays apart. The query is kept, so "?q=1" and "?q=2" are two links.
QString Bookmarks::linkKey(const QUrl &url)
{
    // An invalid address has no parts to normalise and is compared by its plain text.
    if (!url.isValid())
        return url.toString();
    QUrl key = url;
    key.setScheme(url.scheme().toLower());
    if (!url.host().isEmpty())
        key.setHost(url.host().toLower());
    key.setFragment(QString());
    // The path is taken in encoded form, so an encoded slash at its end is not mistaken for a real
    // one. It goes back in tolerant mode because the default mode would encode each percent sign a
    // second time.
    QString path = url.path(QUrl::FullyEncoded);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    key.setPath(path, QUrl::TolerantMode);
    const QString text = key.toString(QUrl::FullyEncoded);
    return text.isEmpty() ? url.toString() : text;
}

std::optional<QUrl> Bookmarks::webLink(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The whole text is tried as one address first. Failing that, the first web address found
    // inside it is used, so a pasted sentence works too.
    const QUrl direct(trimmed, QUrl::StrictMode);
    if (WebLink::is(direct))
        return direct;
    for (const QUrl &url : LinkDetector::find(trimmed)) {
        if (WebLink::is(url))
            return url;
    }
    return std::nullopt;
}

// Commas, "#" and line ends divide tags; spaces do not. "#Road Trip, road  trip,,Maps" gives "road
// trip" and "maps", as long as both fit kTagLength: the repeat and the empty pieces are dropped.
QStringList Bookmarks::tags(const QString &text)
{
    QStringList out;
    QString piece;
    auto flush = [&] {
        // Repeats are looked for after the cut, so two long tags that agree up to kTagLength
        // become one.
        const QString clean = bookmarksCutCharacters(piece.simplified().toLower(), kTagLength);
        piece.clear();
        if (!clean.isEmpty() && !out.contains(clean))
            out.append(clean);
    };
    for (const QChar c : text) {
        switch (c.unicode()) {
        case ',': case '#': case '\n': case '\v': case '\f': case '\r': case 0x85: case 0x2028: case 0x2029:
            flush();
            break;
        default:
            piece.append(c);
        }
    }
    // The last piece has no separator behind it and would be lost without this.
    flush();
    return out;
}

// Saves an address once. If its key is already in the list, that link keeps its place and date and
// only joins the given collection and workspace; otherwise a new link goes to the front and its
// page is read. An address that is not a web link gives no value.
std::optional<Bookmarks::Added> Bookmarks::add(const QUrl &url, const std::optional<QUuid> &collection,
                                               const std::optional<QUuid> &workspace, const QDateTime &saved)
{
    if (!WebLink::is(url))
        return std::nullopt;
    const QString key = linkKey(url);
    for (int i = 0; i < m_links.size(); ++i) {
        if (linkKey(m_links.at(i).url) != key)
            continue;
        Bookmark &link = m_links[i];
        bool changed = false;
        if (collection && !link.collections.contains(*collection)) {
            link.collections.append(*collection);
            changed = true;
        }
        if (workspace && !link.workspaces.contains(*workspace)) {
            link.workspaces.append(*workspace);
            changed = true;
        }
        // Saving a known link again without a new collection or workspace emits nothing.
        if (changed)
            Q_EMIT linksChanged();
        save();
        return Added{Added::Kind::alreadySaved, link.id};
    }
    Bookmark link;
    link.id = QUuid::createUuid();
    link.url = url;
    // An invalid date stands for now, in UTC.
    link.saved = saved.isValid() ? saved : QDateTime::currentDateTimeUtc();
    if (collection)
        link.collections.append(*collection);
    if (workspace)
        link.workspaces.append(*workspace);
    m_links.prepend(link);
    Q_EMIT linksChanged();
    save();
    // Called once the link is in the list, because applyPage() looks it up there by id and drops
    // results for links it cannot find.
    if (readPage)
        readPage(link);
    return Added{Added::Kind::saved, link.id};
}

std::optional<Bookmark> Bookmarks::link(const QUuid &id) const
{
    const int i = indexOf(id);
    return i < 0 ? std::nullopt : std::optional<Bookmark>(m_links.at(i));
}

void Bookmarks::rename(const QUuid &id, const QString &title)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    Bookmark &link = m_links[i];
    const QString trimmed = title.trimmed();
    std::optional<QString> custom;
    // An empty title, or one equal to the page's own, is stored as no custom title. With the page
    // title "Maps", typing " Maps " clears the custom one, and the link goes on following its
    // page.
    if (!trimmed.isEmpty() && !(link.pageTitle && *link.pageTitle == trimmed))
        custom = trimmed;
    if (link.customTitle != custom) {
        link.customTitle = custom;
        Q_EMIT linksChanged();
    }
    save();
}

// Shared by collections and workspaces; the member pointer says which of the link's two lists to
// change.
void Bookmarks::setMembership(const QUuid &linkId, QList<QUuid> Bookmark::*member, const QUuid &group, bool on)
{
    const int i = indexOf(linkId);
    if (i < 0)
        return;
    QList<QUuid> list = m_links.at(i).*member;
    // Removing first clears repeats and lets one path serve both on and off. It also moves a group
    // that was already there to the end: A, B with A switched on becomes B, A, which counts as a
    // change.
    list.removeAll(group);
    if (on)
        list.append(group);
    if (list != m_links.at(i).*member) {
        m_links[i].*member = list;
        Q_EMIT linksChanged();
    }
    save();
}

void Bookmarks::setCollection(const QUuid &linkId, const QUuid &collection, bool on)
{
    setMembership(linkId, &Bookmark::collections, collection, on);
}

void Bookmarks::setWorkspace(const QUuid &linkId, const QUuid &workspace, bool on)
{
    setMembership(linkId, &Bookmark::workspaces, workspace, on);
}

void Bookmarks::setFavourite(const QUuid &id, bool on)
{
    const int i = indexOf(id);
    if (i < 0 || m_links.at(i).isFavourite == on)
        return;
    m_links[i].isFavourite = on;
    Q_EMIT linksChanged();
    save();
}

void Bookmarks::setTags(const QUuid &id, const QStringList &list)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    // Joined and split again so that these tags obey the same rules as typed ones; an entry "a,b"
    // becomes two tags.
    const QStringList clean = tags(list.join(QLatin1Char(',')));
    if (clean == m_links.at(i).tags)
        return;
    m_links[i].tags = clean;
    Q_EMIT linksChanged();
    save();
}

QList<std::pair<QString, int>> Bookmarks::allTags() const
{
    QHash<QString, int> counts;
    for (const Bookmark &link : m_links) {
        for (const QString &tag : link.tags)
            counts[tag] += 1;
    }
    QList<std::pair<QString, int>> out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.append({it.key(), it.value()});
    QCollator &collator = nameCollator();
    std::sort(out.begin(), out.end(), [&](const auto &a, const auto &b) {
        const int c = collator.compare(a.first, b.first);
        // The collator can call two different tags equal. Comparing the plain text then gives them
        // a fixed order, which the hash they come from does not have.
        return c != 0 ? c < 0 : a.first < b.first;
    });
    return out;
}

BookmarksSnapshot Bookmarks::remove(const QSet<QUuid> &ids)
{
    // Taken before the change and returned, so that putBack() can undo it. Ids not in the store
    // are ignored, and the links that stay keep their order.
    const BookmarksSnapshot before = snapshot();
    QList<Bookmark> kept;
    kept.reserve(m_links.size());
    for (const Bookmark &link : std::as_const(m_links)) {
        if (!ids.contains(link.id))
            kept.append(link);
    }
    setLinks(kept);
    save();
    return before;
}

std::optional<BookmarkCollection> Bookmarks::collection(const QUuid &id) const
{
    const int i = collectionIndex(id);
    return i < 0 ? std::nullopt : std::optional<BookmarkCollection>(m_collections.at(i));
}

// Compares without regard to case and numbers from 2. With "Maps" and "Maps 2" taken, "maps"
// becomes "maps 3". The number is added after the name was cut, so the result can be longer than
// kCollectionNameLength.
QString Bookmarks::uniqueCollectionName(const QString &name) const
{
    QSet<QString> taken;
    for (const BookmarkCollection &c : m_collections)
        taken.insert(c.name.toLower());
    if (!taken.contains(name.toLower()))
        return name;
    for (int n = 2;; ++n) {
        const QString candidate = name + QLatin1Char(' ') + QString::number(n);
        if (!taken.contains(candidate.toLower()))
            return candidate;
    }
}

QUuid Bookmarks::addCollection(const QString &name, const std::optional<QString> &symbol)
{
    QString clean = cutName(name);
    // A blank name is replaced before the uniqueness step, so a second unnamed collection gets a
    // number as well.
    if (clean.isEmpty())
        clean = QCoreApplication::translate("Bookmarks", "New Collection",
                                            "Bookmarks: the name a new collection gets when none is typed; the user can rename it");
    BookmarkCollection c{QUuid::createUuid(), uniqueCollectionName(clean), allowedSymbol(symbol)};
    m_collections.append(c);
    Q_EMIT collectionsChanged();
    save();
    return c.id;
}

bool Bookmarks::renameCollection(const QUuid &id, const QString &name)
{
    const QString clean = cutName(name);
    const int i = collectionIndex(id);
    // False means that nothing could be renamed: a blank name or an unknown id. Giving the name it
    // already has returns true without a signal.
    if (clean.isEmpty() || i < 0)
        return false;
    if (m_collections.at(i).name == clean)
        return true;
    m_collections[i].name = uniqueCollectionName(clean);
    Q_EMIT collectionsChanged();
    save();
    return true;
}

void Bookmarks::setCollectionSymbol(const QUuid &id, const std::optional<QString> &symbol)
{
    const int i = collectionIndex(id);
    if (i < 0)
        return;
    const std::optional<QString> clean = allowedSymbol(symbol);
    if (m_collections.at(i).symbol == clean)
        return;
    m_collections[i].symbol = clean;
    Q_EMIT collectionsChanged();
    save();
}

void Bookmarks::moveCollections(const QList<int> &from, int to)
{
    const std::optional<QList<BookmarkCollection>> moved = ListMoves::moved(m_collections, from, to);
    // No value means there is no move to make, so nothing is emitted or saved.
    if (!moved)
        return;
    setCollections(*moved);
    save();
}

// Takes out the collection together with the links in it, including those that are also in other
// collections or workspaces.
BookmarksSnapshot Bookmarks::deleteCollection(const QUuid &id)
{
    const BookmarksSnapshot before = snapshot();
    QList<Bookmark> kept;
    for (const Bookmark &link : std::as_const(m_links)) {
        if (!link.collections.contains(id))
            kept.append(link);
    }
    QList<BookmarkCollection> collections;
    for (const BookmarkCollection &c : std::as_const(m_collections)) {
        if (c.id != id)
            collections.append(c);
    }
    // Links go first, so listeners to linksChanged still find the collection in the store.
    setLinks(kept);
    setCollections(collections);
    save();
    return before;
}

void Bookmarks::applyPage(const QUuid &id, const std::optional<QString> &pageTitle,
                          const std::optional<QString> &siteName, bool hasPicture, bool hasIcon,
                          const std::optional<QString> &pageKind, bool unreachable)
{
    const int i = indexOf(id);
    // The link may have been deleted while its page was being read; the result is then dropped.
    if (i < 0)
        return;
    Bookmark link = m_links.at(i);
    // Everything the page supplies is overwritten, absent values included, so a title found
    // earlier goes if this read found none. The user's own title is not touched.
    link.unreachable = unreachable;
    link.pageTitle = pageTitle;
    link.siteName = siteName;
    link.hasPicture = hasPicture;
    link.hasIcon = hasIcon;
    link.pageKind = pageKind;
    link.read = true;
    // Compared as a whole, so a read that brings nothing new emits no signal.
    if (!(link == m_links.at(i))) {
        m_links[i] = link;
        Q_EMIT linksChanged();
    }
    save();
}

bool Bookmarks::readAgain(const QUuid &id)
{
    const int i = indexOf(id);
    // An unread link is refused because its read is still due, so asking twice in a row queues it
    // once.
    if (i < 0 || !m_links.at(i).read)
        return false;
    // The earlier title and pictures stay on show until applyPage() replaces them.
    m_links[i].read = false;
    m_links[i].unreachable = false;
    Q_EMIT linksChanged();
    save();
    if (readPage)
        readPage(m_links.at(i));
    return true;
}

QList<Bookmark> Bookmarks::links(const std::optional<QUuid> &inCollection) const
{
    // Without a collection the whole list is returned, sharing its data with the store until one
    // of them changes.
    if (!inCollection)
        return m_links;
    QList<Bookmark> out;
    for (const Bookmark &link : m_links) {
        if (link.collections.contains(*inCollection))
            out.append(link);
    }
    return out;
}

QList<Bookmark> Bookmarks::linksInWorkspace(const QUuid &workspace) const
{
    QList<Bookmark> out;
    for (const Bookmark &link : m_links) {
        if (link.workspaces.contains(workspace))
            out.append(link);
    }
    return out;
}

namespace {

template <typename T>
QHash<QUuid, int> indexById(const QList<T> &list)
{
    // The numbers are places in `list` and hold only while it is unchanged. Of two items with one
    // id, the later wins.
    QHash<QUuid, int> index;
    index.reserve(list.size());
    for (int i = 0; i < list.size(); ++i)
        index.insert(list.at(i).id, i);
    return index;
}

// The generic part of putting back: items the change added go; items it removed return
// beside their old neighbours (before the first later one still there, else after the
// nearest earlier one), so links saved since keep their places. Linear in the lists' sizes:
// each returning item is placed by one look-up, and the list is built once, from places in
// the lists (a link copied is a dozen of its parts touched). `inBefore` and `inAfter` index
// the lists before and after the change by id.
template <typename T>
void restoreMembers(QList<T> &current, const QList<T> &before, const QHash<QUuid, int> &inBefore,
                    const QHash<QUuid, int> &inAfter)
{
    QList<int> kept; // places in `current` that stay
    kept.reserve(current.size());
    for (int c = 0; c < current.size(); ++c) {
        const QUuid &id = current.at(c).id;
        // An item in neither snapshot arrived after the change and stays.
        if (inAfter.contains(id) && !inBefore.contains(id))
            continue; // the change added it
        kept.append(c);
    }
    // Places count within `kept`, not `current`, because the slots below are numbered that way.
    QHash<QUuid, int> present; // id: its place in `kept`
    present.reserve(kept.size());
    for (int p = 0; p < kept.size(); ++p)
        present.insert(current.at(kept.at(p)).id, p);
    // For each old position: where in `kept` the nearest later and earlier old item is.
    QList<int> nextKept(before.size(), -1);
    for (qsizetype i = before.size() - 1, next = -1; i >= 0; --i) {
        // Written before the item itself is looked up, so it names a strictly later neighbour; -1
        // means none is left.
        nextKept[i] = int(next);
        if (const auto it = present.constFind(before.at(i).id); it != present.cend())
            next = *it;
    }
    QList<QList<int>> beforeSlot(kept.size() + 1); // old indexes going in front of kept[p]
    QList<QList<int>> afterSlot(kept.size() + 1);  // … right after kept[p]; the last: at the end
    for (int i = 0, previous = -1; i < before.size(); ++i) {
        const T &item = before.at(i);
        // An item still there needs no placing; it only becomes the nearest earlier neighbour for
        // those after it.
        if (const auto it = present.constFind(item.id); it != present.cend()) {
            previous = *it;
            continue;
        }
        // The change had left this item in, so it was taken out later by something else and must
        // not return.
        if (inAfter.contains(item.id))
            continue;
        if (nextKept.at(i) >= 0)
            beforeSlot[nextKept.at(i)].append(i);
        else if (previous >= 0)
            afterSlot[previous].append(i);
        else
            afterSlot[kept.size()].append(i);
    }
    // Say the old list was A, B, C, D, the change removed B and D, and X was saved in front since,
    // leaving X, A, C. B goes in front of C, its nearest later neighbour; D has none and goes
    // after C. The result is X, A, B, C, D.
    QList<T> result;
    result.reserve(kept.size() + before.size());
    for (qsizetype p = 0; p < kept.size(); ++p) {
        for (int i : std::as_const(beforeSlot.at(p)))
            result.append(before.at(i));
        result.append(current.at(kept.at(p)));
        for (int i : std::as_const(afterSlot.at(p)))
            result.append(before.at(i));
    }
    for (int i : std::as_const(afterSlot.at(kept.size())))
        result.append(before.at(i));
    current = std::move(result);
}

// Whether `part` is `whole` with some items left out, the rest in their order (by id).
template <typename T>
bool leavesOutOnly(const QList<T> &part, const QList<T> &whole)
{
    // Walks `whole` once and moves on in `part` at each match. A, C within A, B, C reaches 2 of 2
    // and passes; C, A reaches only 1 and fails. An empty `part` passes.
    qsizetype p = 0;
    for (qsizetype w = 0; w < whole.size() && p < part.size(); ++w) {
        if (whole.at(w).id == part.at(p).id)
            ++p;
    }
    return p == part.size();
}

}

void Bookmarks::putBack(const BookmarksSnapshot &before, const BookmarksSnapshot &after)
{
    // Nothing changed since a change that only took links out or altered their fields: what
    // comes back is the list before it, whole, with no link copied or looked up.
    if (m_links.isSharedWith(after.links) && leavesOutOnly(after.links, before.links)) {
        // Sharing one block of data shows that no link was written since the change, as a write
        // would have detached the list. A change that added a link fails the second test and takes
        // the longer way below.
        setLinks(before.links);
        putBackCollections(before, after);
        save();
        return;
    }
    const QHash<QUuid, int> inBefore = indexById(before.links);
    const QHash<QUuid, int> inAfter = indexById(after.links);
    // Worked on as a copy, so listeners see one change at the end and no half-restored list.
    QList<Bookmark> links = m_links;
    restoreMembers(links, before.links, inBefore, inAfter);
    // Fields the change altered on links it kept.
    for (Bookmark &link : links) {
        const auto b = inBefore.constFind(link.id);
        const auto a = inAfter.constFind(link.id);
        // A link missing from `after` has just come back whole, and one missing from `before` was
        // saved since; neither has fields to put back.
        if (b == inBefore.cend() || a == inAfter.cend())
            continue;
        const Bookmark &was = before.links.at(*b);
        const Bookmark &left = after.links.at(*a);
        // The change did not alter this link. The sharing test comes first because it saves
        // comparing field by field.
        if (was.sharesData(left) || was == left)
            continue;
        // Untouched since the change, so the old record returns as a whole.
        if (link.sharesData(left) || link == left) {
            link = was;
            continue;
        }
        // The link was edited since, so only its memberships go back, and each only if it is still
        // as the change left it. If the change added the link to a collection and the user then
        // renamed it, the collection goes and the new title stays.
        if (link.collections == left.collections)
            link.collections = was.collections;
        if (link.workspaces == left.workspaces)
            link.workspaces = was.workspaces;
    }
    setLinks(links);
    putBackCollections(before, after);
    save();
}

// The same merge for collections. It does not save; both paths of putBack() do so after calling
// it.
void Bookmarks::putBackCollections(const BookmarksSnapshot &before, const BookmarksSnapshot &after)
{
    const QHash<QUuid, int> cBefore = indexById(before.collections);
    const QHash<QUuid, int> cAfter = indexById(after.collections);
    QList<BookmarkCollection> collections = m_collections;
    restoreMembers(collections, before.collections, cBefore, cAfter);
    for (BookmarkCollection &c : collections) {
        const auto b = cBefore.constFind(c.id);
        const auto a = cAfter.constFind(c.id);
        // A collection edited since differs from `after` and keeps its present name and symbol.
        if (b != cBefore.cend() && a != cAfter.cend() && c == after.collections.at(*a))
            c = before.collections.at(*b);
    }
    setCollections(collections);
}
