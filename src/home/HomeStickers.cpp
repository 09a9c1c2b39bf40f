/*
 * Holds the Home collage, an ordered list of stickers plus the page corner it sits in, and keeps
 * both as one JSON object in the defaults. The constructor fills the state through load(), which
 * puts each stored record through decode(); save() goes the other way through encode() and adds
 * back the fields load() did not know. The list edits adding(), inserting(), moving(), raising()
 * and removing() work on a list they are given and return a new one, so their result has no effect
 * until a caller passes it to setAll() and then calls save(). The change() and takeOff() methods
 * do both steps themselves, and setCorner() also writes at once.
 */
#include "home/HomeStickers.h"

#include "platform/AssignChanged.h"
#include "platform/Defaults.h"
#include "platform/SharedInstances.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace CollageCorners {

// The returned text is what encode() stores, so changing one of these strings makes corners saved
// earlier unreadable to fromRawValue().
QString rawValue(CollageCorner corner)
{
    switch (corner) {
    case CollageCorner::topTrailing: return QStringLiteral("topTrailing");
    case CollageCorner::topLeading: return QStringLiteral("topLeading");
    case CollageCorner::bottomLeading: return QStringLiteral("bottomLeading");
    case CollageCorner::bottomTrailing: return QStringLiteral("bottomTrailing");
    }
    return {};
}

// Searches kAll with rawValue(), so the two directions cannot drift apart, but a corner left out
// of kAll could be written and not read back. The match is exact, including case; an empty text
// gives none.
std::optional<CollageCorner> fromRawValue(const QString &raw)
{
    for (CollageCorner corner : kAll) {
        if (rawValue(corner) == raw)
            return corner;
    }
    return std::nullopt;
}

}

namespace {

// Indexed by the number of HomeSticker::Type: encode() looks the key up by type and decode() turns
// the found index back into a type. The order here must therefore follow the enum, or stored
// stickers change their kind.
const char *const kStickerKindKeys[] = {"emoji", "stamp", "flag", "picture"};

// A dragged sticker may overhang the area by at most 12 points on every side.
constexpr double kStickerLeast = -12;
constexpr double kStickerGreatestX = 120;
constexpr double kStickerGreatestY = 192;
// A payload longer than this is no emoji, stamp id, region code or picture name.
constexpr int kStickerLongestPayload = 200;

QString stickerUuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Each call makes a new id, so placing the same kind on the same slot twice gives two distinct
// stickers.
HomeSticker stickerOnSlot(const HomeSticker::Kind &kind, const HomeStickers::Slot &slot)
{
    return HomeSticker{QUuid::createUuid(), kind, slot.x, slot.y, slot.tilt};
}

}

HomeStickers &HomeStickers::shared()
{
    static HomeStickers *instance = nullptr;
    return SharedInstances::held(instance, [] { return new HomeStickers(Defaults::shared()); });
}

HomeStickers::HomeStickers(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_records(defaults, kKey)
{
    load();
}

// The ids are new on every call. As load() does not write the starter collage, its stickers get
// other ids at each start until something is saved.
QList<HomeSticker> HomeStickers::starter()
{
    return {stickerOnSlot(HomeSticker::Kind::flag(QStringLiteral("JP")), kSlots[0]),
            stickerOnSlot(HomeSticker::Kind::emoji(QString::fromUcs4(U"\U0001F338")), kSlots[1]),
            stickerOnSlot(HomeSticker::Kind::emoji(QString::fromUcs4(U"\u26E9\uFE0F")), kSlots[2]),
            stickerOnSlot(HomeSticker::Kind::stamp(QStringLiteral("fuji")), kSlots[3]),
            stickerOnSlot(HomeSticker::Kind::stamp(QStringLiteral("torii")), kSlots[4])};
}

// Turns one stored record into a sticker, or gives none when a field is missing or of the wrong
// type. Numbers out of range do not reject the record; they are brought into range instead.
std::optional<HomeSticker> HomeStickers::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue idValue = object.value(QLatin1String("id"));
    const QJsonValue kindValue = object.value(QLatin1String("kind"));
    const QJsonValue xValue = object.value(QLatin1String("x"));
    const QJsonValue yValue = object.value(QLatin1String("y"));
    const QJsonValue tiltValue = object.value(QLatin1String("tilt"));
    if (!idValue.isString() || !kindValue.isObject() || !xValue.isDouble() || !yValue.isDouble() || !tiltValue.isDouble())
        return std::nullopt;
    HomeSticker sticker;
    sticker.id = QUuid(idValue.toString());
    if (sticker.id.isNull())
        return std::nullopt;
    const QJsonObject kind = kindValue.toObject();
    // A kind is an object with exactly one key, the kind's name, whose value holds the payload
    // under "_0", for example {"flag": {"_0": "JP"}}.
    if (kind.size() != 1)
        return std::nullopt;
    const QString key = kind.begin().key();
    int type = -1;
    for (int i = 0; i < 4; ++i) {
        if (key == QLatin1String(kStickerKindKeys[i]))
            type = i;
    }
    if (type < 0)
        return std::nullopt; // a kind of a newer version
    // If the value under the kind's key is not an object, toObject() gives an empty one, the
    // lookup is undefined and the string test below rejects the record.
    const QJsonValue payload = kind.begin().value().toObject().value(QLatin1String("_0"));
    if (!payload.isString() || payload.toString().isEmpty() || payload.toString().size() > kStickerLongestPayload)
        return std::nullopt;
    sticker.kind = {HomeSticker::Type(type), payload.toString()};
    // A position far outside the area would draw nowhere; it goes back to the nearest edge.
    sticker.x = std::clamp(xValue.toDouble(), kStickerLeast, kStickerGreatestX);
    sticker.y = std::clamp(yValue.toDouble(), kStickerLeast, kStickerGreatestY);
    // Brings the tilt into -180 to 180 without changing the direction it stands for: 270 becomes
    // -90 and 725 becomes 5.
    sticker.tilt = std::remainder(tiltValue.toDouble(), 360.0);
    return sticker;
}

// Writes one array element per sticker, in list order. save() relies on this when it pairs
// elements with m_all by index.
QByteArray HomeStickers::encode(const QList<HomeSticker> &list, CollageCorner corner)
{
    QJsonArray array;
    for (const HomeSticker &sticker : list) {
        const QJsonObject kind{{QLatin1String(kStickerKindKeys[int(sticker.kind.type)]),
                                QJsonObject{{QStringLiteral("_0"), sticker.kind.payload}}}};
        array.append(QJsonObject{{QStringLiteral("id"), stickerUuidText(sticker.id)},
                                 {QStringLiteral("kind"), kind},
                                 {QStringLiteral("x"), sticker.x},
                                 {QStringLiteral("y"), sticker.y},
                                 {QStringLiteral("tilt"), sticker.tilt}});
    }
    const QJsonObject root{{QStringLiteral("stickers"), array}, {QStringLiteral("corner"), CollageCorners::rawValue(corner)}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void HomeStickers::load()
{
    // The defaults are set first, so each early return below leaves a complete collage. The
    // members are assigned directly, without emitting a signal.
    m_all = starter();
    m_corner = CollageCorner::topTrailing;
    const std::optional<QJsonDocument> document = m_records.read();
    if (!document)
        return;
    const QJsonValue stickers = document->object().value(QLatin1String("stickers"));
    if (!document->isObject() || !stickers.isArray()) {
        m_records.noteLoss(QStringLiteral("the stored collage is not readable"));
        return;
    }
    // A missing corner reads as an empty text, which matches no corner. It then counts as a loss
    // and topTrailing stays, while the stickers are still read.
    const std::optional<CollageCorner> corner =
        CollageCorners::fromRawValue(document->object().value(QLatin1String("corner")).toString());
    if (!corner)
        m_records.noteLoss(QStringLiteral("the collage's corner could not be read"));
    else
        m_corner = *corner;
    const QJsonArray array = stickers.toArray();
    QList<HomeSticker> list;
    int skipped = 0;
    for (const QJsonValue &value : array) {
        std::optional<HomeSticker> sticker = decode(value);
        // On a repeated id the first record wins. Ids must be unique because the other methods
        // find stickers by id, and so do the unknown fields kept below.
        const bool fits = sticker && list.size() < kCapacity
                       && std::none_of(list.cbegin(), list.cend(), [&](const HomeSticker &other) { return other.id == sticker->id; });
        if (!fits) {
            ++skipped;
            continue;
        }
        m_records.unknown().keep(sticker->id, value.toObject(), {"id", "kind", "x", "y", "tilt"});
        list << *sticker;
    }
    if (skipped > 0)
        m_records.noteLoss(QStringLiteral("%1 of %2 stickers could not be read").arg(skipped).arg(array.size()));
    // The null id stands for the root object. It cannot collide with a sticker, since decode()
    // rejects null ids.
    m_records.unknown().keep(QUuid(), document->object(), {"stickers", "corner"});
    // A stored empty array is different: the user may have taken off every sticker, so the collage
    // then stays empty instead of returning to the starter.
    if (list.isEmpty() && !array.isEmpty())
        return; // nothing readable: the starter collage, as for no value
    m_all = list;
}

// Changes only the list in memory; the caller has to call save() for the change to last.
void HomeStickers::setAll(const QList<HomeSticker> &all)
{
    assignChanged(this, m_all, all, &HomeStickers::allChanged);
}

void HomeStickers::setCorner(CollageCorner corner)
{
    if (corner == m_corner)
        return;
    m_corner = corner;
    Q_EMIT cornerChanged();
    save();
}

void HomeStickers::save()
{
    // Fields a newer version added go back with their record.
    QJsonObject root = QJsonDocument::fromJson(encode(m_all, m_corner)).object();
    QJsonArray array = root.value(QLatin1String("stickers")).toArray();
    for (int i = 0; i < array.size(); ++i) {
        QJsonObject object = array.at(i).toObject();
        // Element i belongs to m_all.at(i), because encode() keeps the order and skips nothing.
        m_records.unknown().addTo(m_all.at(i).id, object);
        array.replace(i, object);
    }
    root.insert(QStringLiteral("stickers"), array);
    m_records.unknown().addTo(QUuid(), root);
    m_records.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Replaces what the sticker shows and keeps its id, position, tilt and place in the list. With an
// unknown id the list stays as it is, but it is still written.
void HomeStickers::change(const QUuid &id, const HomeSticker::Kind &kind)
{
    QList<HomeSticker> list = m_all;
    for (HomeSticker &sticker : list) {
        if (sticker.id == id)
            sticker.kind = kind;
    }
    setAll(list);
    save();
}

// Returns the sticker with the index it had, which is what inserting() needs to put it back in the
// same place. An unknown id gives none and writes nothing.
std::optional<std::pair<HomeSticker, int>> HomeStickers::takeOff(const QUuid &id)
{
    auto removed = removing(id, m_all);
    if (!removed)
        return std::nullopt;
    setAll(std::get<0>(*removed));
    save();
    return std::make_pair(std::get<1>(*removed), std::get<2>(*removed));
}

QSet<QString> HomeStickers::pictureNames() const
{
    QSet<QString> names;
    for (const HomeSticker &sticker : m_all) {
        if (sticker.kind.type == HomeSticker::Type::picture)
            names.insert(sticker.kind.payload);
    }
    return names;
}

// The picture names in use, plus those mentioned in the stored value and in values kept aside. The
// stored text is searched directly instead of decoded, so pictures of records that load() skipped
// are found too.
QSet<QString> HomeStickers::namesToKeep() const
{
    QSet<QString> names = pictureNames();
    static const QRegularExpression pictureName(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\.png"));
    const QStringList keys = m_defaults.keys();
    for (const QString &key : keys) {
        if (key != kKey && !key.startsWith(kKey + QStringLiteral(".kept-")))
            continue;
        const QVariant value = m_defaults.value(key);
        // The value may come back as bytes or as a string, so both are brought to text before the
        // search.
        const QString text = value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
        for (const QRegularExpressionMatch &match : pictureName.globalMatch(text))
            names.insert(match.captured());
    }
    return names;
}

// Puts a new sticker on the first free slot and at the end of the list. Gives none when the list
// is full, and also when every slot is taken.
std::optional<QList<HomeSticker>> HomeStickers::adding(const HomeSticker::Kind &kind, const QList<HomeSticker> &list)
{
    if (list.size() > kCapacity - 1)
        return std::nullopt;
    for (const Slot &slot : kSlots) {
        const bool taken = std::any_of(list.cbegin(), list.cend(), [&](const HomeSticker &sticker) {
            // A slot is taken only if a sticker lies less than one point away on both axes. A
            // sticker moved by 0.5 still holds its slot; one moved by 3 in x alone frees it.
            return std::abs(sticker.x - slot.x) < 1 && std::abs(sticker.y - slot.y) < 1;
        });
        if (!taken) {
            QList<HomeSticker> result = list;
            result << stickerOnSlot(kind, slot);
            return result;
        }
    }
    return std::nullopt;
}

// Returns the list unchanged when it is full or already holds the id, so putting the same sticker
// back twice adds it once.
QList<HomeSticker> HomeStickers::inserting(const HomeSticker &sticker, int index, const QList<HomeSticker> &list)
{
    if (list.size() > kCapacity - 1
        || std::any_of(list.cbegin(), list.cend(), [&](const HomeSticker &other) { return other.id == sticker.id; }))
        return list;
    QList<HomeSticker> result = list;
    // An index past the end appends: 5 in a list of 3 becomes 3. This matters when the list has
    // shrunk since the index was taken.
    result.insert(std::clamp(index, 0, int(list.size())), sticker);
    return result;
}

// Moves the sticker to the point, held within the same limits as in decode(), and also to the end
// of the list, as raising() does. An unknown id returns the list unchanged.
QList<HomeSticker> HomeStickers::moving(const QUuid &id, QPointF point, const QList<HomeSticker> &list)
{
    const auto found = std::find_if(list.cbegin(), list.cend(), [&](const HomeSticker &sticker) { return sticker.id == id; });
    if (found == list.cend())
        return list;
    HomeSticker moved = *found;
    QList<HomeSticker> result = list;
    // The iterator points into the given list, not into the copy, so only its distance from the
    // start is used here.
    result.removeAt(found - list.cbegin());
    moved.x = std::min(std::max(point.x(), kStickerLeast), kStickerGreatestX);
    moved.y = std::min(std::max(point.y(), kStickerLeast), kStickerGreatestY);
    result << moved;
    return result;
}

QList<HomeSticker> HomeStickers::raising(const QUuid &id, const QList<HomeSticker> &list)
{
    const auto found = std::find_if(list.cbegin(), list.cend(), [&](const HomeSticker &sticker) { return sticker.id == id; });
    // The first test also covers an empty list, so the step back from cend() is taken only when
    // there is an element.
    if (found == list.cend() || found == list.cend() - 1)
        return list;
    QList<HomeSticker> result = list;
    const HomeSticker raised = *found;
    result.removeAt(found - list.cbegin());
    result << raised;
    return result;
}

std::optional<std::tuple<QList<HomeSticker>, HomeSticker, int>> HomeStickers::removing(const QUuid &id,
                                                                                     const QList<HomeSticker> &list)
{
    const auto found = std::find_if(list.cbegin(), list.cend(), [&](const HomeSticker &sticker) { return sticker.id == id; });
    if (found == list.cend())
        return std::nullopt;
    const int index = int(found - list.cbegin());
    QList<HomeSticker> rest = list;
    rest.removeAt(index);
    // The sticker is read from the given list, which still has it at this index; in the shortened
    // copy another one may have moved there.
    return std::make_tuple(rest, list.at(index), index);
}

// The top left point of the collage on a page of the given size. On a page 1000 wide and 900 high,
// topTrailing gives (784, 36) and bottomTrailing (784, 576).
QPointF HomeStickers::origin(CollageCorner corner, QSizeF page)
{
    const double w = page.width();
    const double h = page.height();
    QPointF point;
    switch (corner) {
    case CollageCorner::topTrailing: point = {w - 216, 36}; break;
    case CollageCorner::topLeading: point = {36, 36}; break;
    case CollageCorner::bottomLeading: point = {36, h - 288}; break;
    case CollageCorner::bottomTrailing: point = {w - 216, h - 324}; break;
    }
    // On a low page the bottom corners would start above the page: with a height of 300,
    // bottomTrailing gives -24, which becomes 24.
    point.setY(std::max(point.y(), 24.0));
    return point;
}
