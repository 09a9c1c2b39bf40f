/*
 * Loads, changes and writes the list of Home widgets, and looks up each kind's name, texts and
 * colour in one table. Construction starts from the default list and replaces it with what the
 * stored JSON yields, record by record. add(), remove(), toggleCity() and setFolder() each build a
 * new list and hand it to save(), which updates m_all first and then writes. m_records serves both
 * ways: fields that load() does not know are held there and merged back in by save().
 */
#include "home/HomeWidgets.h"

#include "home/WorldCities.h"
#include "platform/AssignChanged.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/FileBookmark.h"
#include "platform/SharedInstances.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

struct WidgetKindRow {
    HomeWidgetKind kind;
    const char *raw;
    const char *title;
    const char *subtitle;
    const char *symbol;
    QRgb tint; // 0: the fixed purple
};

// One row per kind, in the order of the Add a Widget list.
constexpr WidgetKindRow kWidgetKindRows[] = {
    {HomeWidgetKind::worldClock, "worldClock", QT_TRANSLATE_NOOP("HomeWidgets", "World Clock"),
     QT_TRANSLATE_NOOP("HomeWidgets", "Up to three cities, day or night"), "clock", 0xF0A73A},
    {HomeWidgetKind::today, "today", QT_TRANSLATE_NOOP("HomeWidgets", "Today"),
     QT_TRANSLATE_NOOP("HomeWidgets", "The date, with Japan's era or the lunar date where they fit"), "calendar", 0xE2506B},
    {HomeWidgetKind::diskSpace, "diskSpace", QT_TRANSLATE_NOOP("HomeWidgets", "Disk Space"),
     QT_TRANSLATE_NOOP("HomeWidgets", "How full this computer is, and Free Up Space"), "gauge.with.dots.needle.67percent", 0},
    {HomeWidgetKind::downloadsInbox, "downloadsInbox", QT_TRANSLATE_NOOP("HomeWidgets", "Downloads Inbox"),
     QT_TRANSLATE_NOOP("HomeWidgets", "New this week, and Tidy Downloads"), "tray.and.arrow.down", 0x3D9BEA},
    {HomeWidgetKind::photoFrame, "photoFrame", QT_TRANSLATE_NOOP("HomeWidgets", "Photo Frame"),
     QT_TRANSLATE_NOOP("HomeWidgets", "A picture from a folder you pick, a new one each day"), "photo", 0xFFFFFF},
    {HomeWidgetKind::pinnedFolder, "pinnedFolder", QT_TRANSLATE_NOOP("HomeWidgets", "Pinned Folder"),
     QT_TRANSLATE_NOOP("HomeWidgets", "A folder you pick, its newest files"), "folder", 0x3DAA6A},
};

// Indexes by the enum's number, so the rows must stand in the order of the enumerators: photoFrame
// is 4 and must be the fifth row. A kind inserted in only one of the two places shifts the texts
// and colours of those after it.
const WidgetKindRow &widgetKindRow(HomeWidgetKind kind)
{
    return kWidgetKindRows[int(kind)];
}

// QUuid parses either letter case and does not need the braces, so decode() gets the same id back
// from this form.
QString widgetUuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

const QStringList kDefaultClockCities{QStringLiteral("Asia/Kolkata"), QStringLiteral("Asia/Tokyo"),
                                      QStringLiteral("America/New_York")};

} // namespace

namespace HomeWidgetKinds {

QString rawValue(HomeWidgetKind kind)
{
    return QLatin1String(widgetKindRow(kind).raw);
}

// Compares exactly, letter case included. An unknown name gives none, which makes decode() refuse
// the record instead of showing some other kind.
std::optional<HomeWidgetKind> fromRawValue(const QString &raw)
{
    for (const WidgetKindRow &row : kWidgetKindRows) {
        if (raw == QLatin1String(row.raw))
            return row.kind;
    }
    return std::nullopt;
}

QString title(HomeWidgetKind kind)
{
    // The context must be the same "HomeWidgets" that marks the texts in the table, or the lookup
    // finds no translation and the English text shows.
    return QCoreApplication::translate("HomeWidgets", widgetKindRow(kind).title);
}

QString subtitle(HomeWidgetKind kind)
{
    return QCoreApplication::translate("HomeWidgets", widgetKindRow(kind).subtitle);
}

QString symbol(HomeWidgetKind kind)
{
    return QLatin1String(widgetKindRow(kind).symbol);
}

QColor fixedPurple(bool dark)
{
    return dark ? QColor(0x8A, 0x76, 0xEA) : QColor(0x6B, 0x56, 0xDC);
}

QColor tint(HomeWidgetKind kind, bool dark)
{
    const QRgb rgb = widgetKindRow(kind).tint;
    // 0 marks the theme-dependent purple, so a row cannot ask for black this way. QColor(rgb)
    // ignores the alpha bits, which is why the table's six-digit values come out opaque.
    return rgb == 0 ? fixedPurple(dark) : QColor(rgb);
}

}

// ---- HomeWidget ----

HomeWidget HomeWidget::make(HomeWidgetKind kind, const QTimeZone &localZone, const QDateTime &now)
{
    HomeWidget widget;
    widget.id = QUuid::createUuid();
    widget.kind = kind;
    // Other kinds keep an empty city list, which encode() still writes, since decode() requires
    // the array.
    if (kind == HomeWidgetKind::worldClock)
        widget.cities = WorldCities::defaultCities(localZone, now);
    return widget;
}

// With Tokyo alone, toggling Tokyo returns the list as it was; with Tokyo and Kolkata, it leaves
// Kolkata. A new city goes to the end, so the cities stay in the order they were turned on.
QStringList HomeWidget::toggling(const QString &city, const QStringList &cities)
{
    if (cities.contains(city)) {
        if (cities.size() == 1)
            return cities;
        QStringList rest = cities;
        rest.removeAll(city);
        return rest;
    }
    if (cities.size() >= HomeWidgets::kMostCities)
        return cities;
    return cities + QStringList{city};
}

// The bookmark outranks the path. One that does not resolve, or resolves to an item that is gone,
// falls through to the path rather than ending the search.
std::optional<QString> HomeWidget::folderOf(const HomeWidget &widget)
{
    if (widget.folderBookmark) {
        if (const auto resolved = FileBookmark::resolve(*widget.folderBookmark)) {
            if (QFileInfo::exists(resolved->path))
                return resolved->path;
        }
    }
    if (widget.folderPath && QFileInfo::exists(*widget.folderPath))
        return *widget.folderPath;
    return std::nullopt;
}

// ---- HomeWidgets ----

HomeWidgets &HomeWidgets::shared()
{
    static HomeWidgets *instance = nullptr;
    // The system time zone is read once, when the instance is made, and then serves each World
    // Clock added through it.
    return SharedInstances::held(instance, [] { return new HomeWidgets(Defaults::shared(), QTimeZone::systemTimeZone()); });
}

HomeWidgets::HomeWidgets(Defaults &defaults, const QTimeZone &localZone, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_records(defaults, kKey)
    , m_localZone(localZone)
{
    // Needs m_records, so it runs after the member initialisers. No one can be connected yet, so
    // load() sets m_all directly without a signal.
    load();
}

// Makes fresh ids on each call, so two results never compare equal, and with nothing stored the
// ids change from one start to the next until a save keeps them.
QList<HomeWidget> HomeWidgets::defaultWidgets()
{
    const HomeWidgetKind kinds[] = {HomeWidgetKind::today, HomeWidgetKind::downloadsInbox, HomeWidgetKind::diskSpace,
                                    HomeWidgetKind::worldClock};
    QList<HomeWidget> list;
    for (HomeWidgetKind kind : kinds) {
        HomeWidget widget;
        widget.id = QUuid::createUuid();
        widget.kind = kind;
        if (kind == HomeWidgetKind::worldClock)
            widget.cities = kDefaultClockCities;
        list << widget;
    }
    return list;
}

// Refuses the whole record when a required field is missing or any field it knows has the wrong
// type; load() counts that as a loss. Fields it does not know are no reason to refuse.
std::optional<HomeWidget> HomeWidgets::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue idValue = object.value(QLatin1String("id"));
    const QJsonValue kindValue = object.value(QLatin1String("kind"));
    const QJsonValue citiesValue = object.value(QLatin1String("cities"));
    if (!idValue.isString() || !kindValue.isString() || !citiesValue.isArray())
        return std::nullopt;
    HomeWidget widget;
    widget.id = QUuid(idValue.toString());
    // QUuid turns malformed text into the null id, so this catches a damaged id as well as a
    // stored null one.
    if (widget.id.isNull())
        return std::nullopt;
    const std::optional<HomeWidgetKind> kind = HomeWidgetKinds::fromRawValue(kindValue.toString());
    if (!kind)
        return std::nullopt; // a kind of a newer version
    widget.kind = *kind;
    for (const QJsonValue &city : citiesValue.toArray()) {
        if (!city.isString())
            return std::nullopt;
        bool cut = false;
        widget.cities << DefaultsRecords::shortened(city.toString(), cut);
    }
    const QJsonValue path = object.value(QLatin1String("folderPath"));
    // An absent field is fine, but a JSON null is not undefined and refuses the record. The length
    // is measured in UTF-8 bytes, where "ü" counts as two; a path over the limit is refused
    // because a shortened one would name another place.
    if (!path.isUndefined()) {
        if (!path.isString() || path.toString().toUtf8().size() > DefaultsRecords::kLongestPath)
            return std::nullopt;
        widget.folderPath = path.toString();
    }
    const QJsonValue bookmark = object.value(QLatin1String("folderBookmark"));
    if (!bookmark.isUndefined()) {
        if (!bookmark.isString())
            return std::nullopt;
        // Without the abort option, Qt skips characters outside the alphabet and would return
        // altered bytes as if they were the bookmark.
        const auto decoded = QByteArray::fromBase64Encoding(bookmark.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        widget.folderBookmark = *decoded;
    }
    return widget;
}

// Leaves out an optional field that is not set, matching decode(), which reads an absent field as
// none and refuses a null.
QByteArray HomeWidgets::encode(const QList<HomeWidget> &list)
{
    QJsonArray array;
    for (const HomeWidget &widget : list) {
        QJsonObject object{{QStringLiteral("id"), widgetUuidText(widget.id)},
                           {QStringLiteral("kind"), HomeWidgetKinds::rawValue(widget.kind)},
                           {QStringLiteral("cities"), QJsonArray::fromStringList(widget.cities)}};
        if (widget.folderPath)
            object.insert(QStringLiteral("folderPath"), *widget.folderPath);
        if (widget.folderBookmark)
            object.insert(QStringLiteral("folderBookmark"), QString::fromLatin1(widget.folderBookmark->toBase64()));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

void HomeWidgets::load()
{
    // Set first, so that each early return below leaves the default list in place.
    m_all = defaultWidgets();
    const std::optional<QJsonDocument> document = m_records.read();
    if (!document)
        return;
    if (!document->isArray()) {
        m_records.noteLoss(QStringLiteral("the stored widgets are not a list"));
        return;
    }
    const QJsonArray array = document->array();
    QList<HomeWidget> list;
    int skipped = 0;
    for (const QJsonValue &value : array) {
        const std::optional<HomeWidget> widget = decode(value);
        // Ids must be unique in the list because find(), remove() and the other edits go by id
        // alone. The first record with an id wins.
        const bool fits = widget && std::none_of(list.cbegin(), list.cend(), [&](const HomeWidget &other) {
            return other.id == widget->id;
        });
        if (!fits) {
            ++skipped;
            continue;
        }
        // Checked after decoding, so a damaged record uses up no place: of five records with the
        // second one damaged, the other four all load.
        if (list.size() >= kLimit) {
            // Only the first four show; the rest go with the next save.
            ++skipped;
            continue;
        }
        // The names are the fields decode() reads and encode() writes; a field added there belongs
        // here too. Only records that made it into the list get this far.
        m_records.unknown().keep(widget->id, value.toObject(), {"id", "kind", "cities", "folderPath", "folderBookmark"});
        list << *widget;
    }
    if (skipped > 0)
        m_records.noteLoss(QStringLiteral("%1 of %2 Home widgets could not be read or shown").arg(skipped).arg(array.size()));
    // A stored empty list is a valid choice, made by removing the last widget, and stays empty.
    // Only a list with records of which none could be used falls back to the defaults.
    if (list.isEmpty() && !array.isEmpty())
        return; // nothing readable: the default list, as for no value
    m_all = list;
}

void HomeWidgets::setAll(const QList<HomeWidget> &all)
{
    assignChanged(this, m_all, all, &HomeWidgets::allChanged);
}

void HomeWidgets::save(const QList<HomeWidget> &list)
{
    // Parsing the encoded text gives an array with the same order and length as the list, so index
    // i below names the same widget in both.
    setAll(list);
    // Fields a newer version added to a record go back with it.
    QJsonArray array = QJsonDocument::fromJson(encode(list)).array();
    for (int i = 0; i < array.size(); ++i) {
        // toObject() returns a copy, so the completed object has to be put back with replace().
        QJsonObject object = array.at(i).toObject();
        m_records.unknown().addTo(list.at(i).id, object);
        array.replace(i, object);
    }
    // Done on the finished bytes because Qt writes "/" unescaped: "Asia/Tokyo" becomes
    // "Asia\/Tokyo", which a JSON parser reads as the same text.
    QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // The stored form escapes "/" in texts; a slash never appears outside a text in JSON.
    json.replace("/", "\\/");
    m_records.write(json);
}

bool HomeWidgets::has(HomeWidgetKind kind) const
{
    return std::any_of(m_all.cbegin(), m_all.cend(), [kind](const HomeWidget &widget) { return widget.kind == kind; });
}

// Returns a copy, so changing the result does not touch the placed widget.
std::optional<HomeWidget> HomeWidgets::find(const QUuid &id) const
{
    for (const HomeWidget &widget : m_all) {
        if (widget.id == id)
            return widget;
    }
    return std::nullopt;
}

// Checks both limits before make() draws an id. With three widgets placed a new kind still fits;
// with four, or when the kind is present, there is no result and add() saves nothing.
std::optional<QList<HomeWidget>> HomeWidgets::adding(HomeWidgetKind kind, const QList<HomeWidget> &list,
                                                     const QTimeZone &localZone, const QDateTime &now)
{
    if (list.size() > kLimit - 1)
        return std::nullopt;
    if (std::any_of(list.cbegin(), list.cend(), [kind](const HomeWidget &widget) { return widget.kind == kind; }))
        return std::nullopt;
    return list + QList<HomeWidget>{HomeWidget::make(kind, localZone, now)};
}

bool HomeWidgets::add(HomeWidgetKind kind)
{
    const auto list = adding(kind, m_all, m_localZone, Clock::shared().now());
    if (!list)
        return false;
    save(*list);
    return true;
}

void HomeWidgets::remove(const QUuid &id)
{
    QList<HomeWidget> rest;
    for (const HomeWidget &widget : std::as_const(m_all)) {
        if (widget.id != id)
            rest << widget;
    }
    save(rest);
}

void HomeWidgets::toggleCity(const QString &city, const QUuid &id)
{
    // Edits a copy, since setAll() compares the new list with m_all and would see no change if
    // m_all had been edited in place. An unknown id changes nothing but still writes.
    QList<HomeWidget> list = m_all;
    for (HomeWidget &widget : list) {
        if (widget.id == id)
            widget.cities = HomeWidget::toggling(city, widget.cities);
    }
    save(list);
}

void HomeWidgets::setFolder(const QString &path, const QUuid &id)
{
    // Makes the path absolute before cleaning it, so the stored path does not depend on the
    // working directory of a later run.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const std::optional<QByteArray> bookmark = FileBookmark::make(clean);
    QList<HomeWidget> list = m_all;
    for (HomeWidget &widget : list) {
        if (widget.id != id)
            continue;
        // Both fields change together, even when no bookmark could be made: folderOf() tries the
        // bookmark first, so an old one left behind would keep showing the old folder.
        widget.folderPath = clean;
        widget.folderBookmark = bookmark;
    }
    save(list);
}

QList<HomeWidget> HomeWidgets::moving(const QUuid &dragged, const QUuid &target, const QList<HomeWidget> &list)
{
    if (dragged == target)
        return list;
    auto indexOf = [&list](const QUuid &id) {
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).id == id)
                return i;
        }
        return -1;
    };
    const int from = indexOf(dragged);
    const int to = indexOf(target);
    if (from < 0 || to < 0)
        return list;
    QList<HomeWidget> result = list;
    const HomeWidget moved = result.takeAt(from);
    // The target's index from before the removal is used on purpose. In A, B, C, D, dragging A
    // onto C gives B, C, A, D, and dragging D onto B gives A, D, B, C: the moved widget ends at
    // the target's old index both ways. That index is at most the shortened list's size, so the
    // insert stays in range.
    result.insert(to, moved);
    return result;
}
