// The stored form of the links and collections: reading it record by record, writing it back.
#include "bookmarks/Bookmarks.h"

#include "platform/Defaults.h"
#include "platform/DefaultsRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// Dates are stored as seconds since 2001-01-01 00:00:00 UTC.
constexpr double kReferenceEpoch = 978307200.0;

// Milliseconds survive as a fraction: 978307210500 ms since 1970 is stored as 10.5. A date before
// 2001 comes out negative.
double storedDate(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - kReferenceEpoch;
}

QString bookmarksUuidText(const QUuid &id)
{
    // readUuid takes only text of 36 characters, so the braces have to go: with them the text
    // would be 38 long and the record would be skipped at the next load.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonArray uuidArray(const QList<QUuid> &ids)
{
    QJsonArray array;
    for (const QUuid &id : ids)
        array.append(bookmarksUuidText(id));
    return array;
}

// Builds the stored object of one link. Optional texts are left out when unset and `unreachable`
// is left out when false; readLink takes a missing member as unset, so both forms load alike. A
// member added here also needs a line in readLink and its name in kLinkMembers.
QJsonObject linkObject(const Bookmark &link, const UnknownMembers &unknown)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), bookmarksUuidText(link.id));
    o.insert(QStringLiteral("url"), QString::fromUtf8(link.url.toEncoded()));
    if (link.pageTitle)
        o.insert(QStringLiteral("pageTitle"), *link.pageTitle);
    if (link.siteName)
        o.insert(QStringLiteral("siteName"), *link.siteName);
    if (link.customTitle)
        o.insert(QStringLiteral("customTitle"), *link.customTitle);
    o.insert(QStringLiteral("saved"), storedDate(link.saved));
    o.insert(QStringLiteral("collections"), uuidArray(link.collections));
    o.insert(QStringLiteral("workspaces"), uuidArray(link.workspaces));
    o.insert(QStringLiteral("read"), link.read);
    if (link.unreachable)
        o.insert(QStringLiteral("unreachable"), true);
    o.insert(QStringLiteral("hasPicture"), link.hasPicture);
    o.insert(QStringLiteral("hasIcon"), link.hasIcon);
    o.insert(QStringLiteral("tags"), QJsonArray::fromStringList(link.tags));
    o.insert(QStringLiteral("isFavourite"), link.isFavourite);
    if (link.pageKind)
        o.insert(QStringLiteral("pageKind"), *link.pageKind);
    // Puts back the members that readLink set aside under this same id, so saving an edited link
    // doesn't drop what a newer version wrote into it.
    unknown.addTo(link.id, o);
    return o;
}

// Encoded afresh on each save, unlike links, whose bytes save() keeps between calls.
QByteArray collectionBytes(const BookmarkCollection &c, const UnknownMembers &unknown)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), bookmarksUuidText(c.id));
    o.insert(QStringLiteral("name"), c.name);
    if (c.symbol)
        o.insert(QStringLiteral("symbol"), *c.symbol);
    unknown.addTo(c.id, o);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Joins finished pieces by hand instead of building one large QJsonDocument, so links that are
// already encoded go in as they are. Each entry of `links` must be one complete JSON object, as
// nothing here checks or escapes it.
QByteArray assemble(const QList<QByteArray> &links, const QList<BookmarkCollection> &collections,
                    const UnknownMembers &unknown)
{
    QByteArray out;
    // The fixed text around the two lists takes 29 bytes, so 32 covers it. Each link adds its own
    // length and a comma; the 96 per collection is only an estimate, and a wrong one costs a
    // reallocation, not correctness.
    qsizetype size = 32;
    for (const QByteArray &l : links)
        size += l.size() + 1;
    out.reserve(size + collections.size() * 96);
    out += "{\"links\":[";
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (i)
            out += ',';
        out += links.at(i);
    }
    out += "],\"collections\":[";
    for (qsizetype i = 0; i < collections.size(); ++i) {
        if (i)
            out += ',';
        out += collectionBytes(collections.at(i), unknown);
    }
    out += ']';
    // Members of the root a newer version wrote, after the two lists.
    const QJsonObject rest = unknown.of(QUuid());
    // The comma can go first without a check, because the two lists are always written before
    // these members. Each member is encoded as an object of its own and loses its outer braces:
    // {"a":1} is 7 bytes, and mid(1, 5) leaves "a":1.
    for (auto it = rest.begin(); it != rest.end(); ++it) {
        const QByteArray member = QJsonDocument(QJsonObject{{it.key(), it.value()}}).toJson(QJsonDocument::Compact);
        out += ',';
        out += member.mid(1, member.size() - 2);
    }
    out += '}';
    return out;
}

// Reading: each helper gives false for a value of the wrong type.
bool readUuid(const QJsonValue &v, QUuid &out)
{
    if (!v.isString())
        return false;
    const QString text = v.toString();
    // Rules out other spellings, such as the one with braces, which QUuid::fromString would
    // accept.
    if (text.size() != 36)
        return false;
    out = QUuid::fromString(text);
    // fromString answers malformed text with the null id, so a null result counts as read only
    // when the text really spelled out all zeros.
    return !out.isNull() || text == QLatin1String("00000000-0000-0000-0000-000000000000");
}

// A missing member and a JSON null both succeed and leave `out` as it was. Text that is too long
// is shortened and reported through `cut`, so length alone doesn't cost the user the record; a
// value of another type does.
bool readOptionalText(const QJsonObject &o, const char *key, std::optional<QString> &out, bool &cut)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = DefaultsRecords::shortened(v.toString(), cut);
    return true;
}

// When the member is missing, `out` keeps the value it came with, so the default set in Bookmark
// applies to records written before the flag existed.
bool readFlag(const QJsonObject &o, const char *key, bool &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

bool readUuids(const QJsonObject &o, const char *key, QList<QUuid> &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isArray())
        return false;
    // One bad id fails the whole list, and with it the link; the ids already appended go away with
    // the record the caller discards.
    for (const QJsonValue &item : v.toArray()) {
        QUuid id;
        if (!readUuid(item, id))
            return false;
        out.append(id);
    }
    return true;
}

// The names readLink understands. Whatever else a record holds is kept as unknown and written
// back, so a name missing here would be treated as a newer version's member.
const std::initializer_list<const char *> kLinkMembers = {
    "id", "url", "pageTitle", "siteName", "customTitle", "saved", "collections", "workspaces",
    "read", "hasPicture", "hasIcon", "tags", "isFavourite", "pageKind", "unreachable"};

// Reads one link, or gives nothing if any part is damaged. `id`, `url` and `saved` must be there;
// the other members may be missing but not of the wrong type.
std::optional<Bookmark> readLink(const QJsonValue &value, bool &cut, UnknownMembers &unknown)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Bookmark link;
    if (!readUuid(o.value(QLatin1String("id")), link.id))
        return std::nullopt;
    const QJsonValue url = o.value(QLatin1String("url"));
    // The length is checked before QUrl parses the text, so an oversized value is turned down
    // cheaply.
    if (!url.isString() || url.toString().size() > Bookmarks::kLongestLink)
        return std::nullopt;
    // linkObject writes the encoded form, so strict parsing reads it back. Tolerant parsing would
    // quietly repair a damaged address into a different one.
    link.url = QUrl(url.toString(), QUrl::StrictMode);
    if (!link.url.isValid() || link.url.isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> saved = DefaultsRecords::referenceDate(o.value(QLatin1String("saved")));
    if (!saved)
        return std::nullopt;
    link.saved = *saved;
    const QJsonValue tags = o.value(QLatin1String("tags"));
    if (!tags.isUndefined() && !tags.isNull()) {
        if (!tags.isArray())
            return std::nullopt;
        for (const QJsonValue &t : tags.toArray()) {
            if (!t.isString())
                return std::nullopt;
            link.tags.append(DefaultsRecords::shortened(t.toString(), cut));
        }
    }
    if (!readOptionalText(o, "pageTitle", link.pageTitle, cut) || !readOptionalText(o, "siteName", link.siteName, cut)
        || !readOptionalText(o, "customTitle", link.customTitle, cut)
        || !readOptionalText(o, "pageKind", link.pageKind, cut)
        || !readUuids(o, "collections", link.collections) || !readUuids(o, "workspaces", link.workspaces)
        || !readFlag(o, "read", link.read) || !readFlag(o, "hasPicture", link.hasPicture)
        || !readFlag(o, "hasIcon", link.hasIcon) || !readFlag(o, "isFavourite", link.isFavourite)
        || !readFlag(o, "unreachable", link.unreachable))
        return std::nullopt;
    // Comes after the last check, so a skipped record leaves nothing behind among the unknown
    // members.
    unknown.keep(link.id, o, kLinkMembers);
    return link;
}

std::optional<BookmarkCollection> readCollection(const QJsonValue &value, bool &cut, UnknownMembers &unknown)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    BookmarkCollection c;
    if (!readUuid(o.value(QLatin1String("id")), c.id))
        return std::nullopt;
    const QJsonValue name = o.value(QLatin1String("name"));
    if (!name.isString())
        return std::nullopt;
    c.name = DefaultsRecords::shortened(name.toString(), cut);
    if (!readOptionalText(o, "symbol", c.symbol, cut))
        return std::nullopt;
    unknown.keep(c.id, o, {"id", "name", "symbol"});
    return c;
}

}

// Text that isn't JSON gives empty lists with `unreadable` set, which lets the caller tell it from
// a store that is truly empty.
Bookmarks::Decoded Bookmarks::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        Decoded out;
        out.unreadable = true;
        return out;
    }
    return decode(doc);
}

Bookmarks::Decoded Bookmarks::decode(const QJsonDocument &doc)
{
    Decoded out;
    if (!doc.isObject()) {
        out.unreadable = true;
        return out;
    }
    const QJsonObject root = doc.object();
    const QJsonValue links = root.value(QLatin1String("links"));
    const QJsonValue collections = root.value(QLatin1String("collections"));
    // toArray() gives an empty array for a value of another type, so the loops below simply find
    // nothing. With both lists missing the count still rises by one, not two.
    if (!links.isArray() || !collections.isArray())
        out.skipped += 1; // a missing list counts as one damaged record
    // Root members are filed under the null id, the same key assemble() asks for when it writes
    // them back.
    out.unknown.keep(QUuid(), root, {"links", "collections"});
    const QJsonArray linkArray = links.toArray();
    out.links.reserve(linkArray.size());
    for (const QJsonValue &value : linkArray) {
        bool cut = false;
        if (auto link = readLink(value, cut, out.unknown))
            out.links.append(std::move(*link));
        else
            ++out.skipped;
        // Counts records, not texts: a link with three shortened texts adds one.
        out.cut += cut ? 1 : 0;
    }
    for (const QJsonValue &value : collections.toArray()) {
        bool cut = false;
        if (auto c = readCollection(value, cut, out.unknown))
            out.collections.append(std::move(*c));
        else
            ++out.skipped;
        out.cut += cut ? 1 : 0;
    }
    return out;
}

// Encodes every link anew and touches no store, so it can be static. save() does the same work
// through its cache.
QByteArray Bookmarks::encode(const QList<Bookmark> &links, const QList<BookmarkCollection> &collections,
                             const UnknownMembers &unknown)
{
    QList<QByteArray> parts;
    parts.reserve(links.size());
    for (const Bookmark &link : links)
        parts.append(QJsonDocument(linkObject(link, unknown)).toJson(QJsonDocument::Compact));
    return assemble(parts, collections, unknown);
}

// Writes the whole value each time but encodes only links that changed since the last save. A
// cached entry holds the link as it was encoded, and its bytes are reused only while that copy
// still equals the link.
void Bookmarks::save()
{
    const UnknownMembers &unknown = m_records.unknown();
    QList<QByteArray> parts;
    parts.reserve(m_links.size());
    for (const Bookmark &link : std::as_const(m_links)) {
        auto it = m_encoded.find(link.id);
        // sharesData comes first as a quick yes; the fields are compared only when it fails.
        if (it == m_encoded.end() || !(it->first.sharesData(link) || it->first == link))
            it = m_encoded.insert(link.id, {link, QJsonDocument(linkObject(link, unknown)).toJson(QJsonDocument::Compact)});
        parts.append(it->second);
    }
    // The slack keeps the rebuild rare and lets a link put back by undo find its old bytes. With
    // 100 links the cache is trimmed once it passes 264 entries. Every link has an entry by now,
    // since the loop above made the missing ones.
    if (m_encoded.size() > m_links.size() * 2 + 64) {
        // Drop what removed links left behind.
        QHash<QUuid, std::pair<Bookmark, QByteArray>> kept;
        for (const Bookmark &link : std::as_const(m_links))
            kept.insert(link.id, m_encoded.value(link.id));
        m_encoded = std::move(kept);
    }
    m_records.write(assemble(parts, m_collections, unknown));
}

bool Bookmarks::canSave() const
{
    return m_defaults.canSave();
}
