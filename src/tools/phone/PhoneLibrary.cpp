/*
 * Works out what a phone browser and a copy run need from a phone's items: kinds, dates, ids,
 * order, day groups and file names, and a movie's length from its box headers. No function keeps
 * results between calls; names and ids are made unique through sets that the caller passes in or
 * that one call builds up. The order from newestFirst() underlies recent() and index(), and
 * dayStarts() relies on it. A copy plan matches items by id and then settles their names in
 * sequence.
 */
#include "tools/phone/PhoneLibrary.h"

#include "platform/ByteCountText.h"
#include "platform/Defaults.h"
#include "platform/PathText.h"
#include "platform/Sha256.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QtEndian>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QString phoneText(const char *text)
{
    return QCoreApplication::translate("PhoneLibrary", text);
}

}

std::optional<QString> PhoneItem::lengthText() const
{
    if (!length || !std::isfinite(*length) || *length < 1 || *length >= 1e9)
        return std::nullopt;
    // Rounded before the form is chosen, so 3599.6 becomes 3600 and shows as "1:00:00", not
    // "60:00"; 75.4 shows as "1:15".
    const qint64 s = std::llround(*length);
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

namespace PhoneLibrary {

// Also the mark of an undated item: takenDate() returns it when no candidate fits, so such items
// sort last.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

std::optional<PhoneItem::Kind> kind(const QString &name, const QString &typeGiven)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    const QString type = typeGiven.toLower();
    static const QSet<QString> videos{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
                                      QStringLiteral("hevc")};
    static const QSet<QString> photos{QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("dng"), QStringLiteral("gif"),
                                      QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("webp"),
                                      QStringLiteral("avif")};
    // The order decides when name and type disagree: an "a.png" whose type mentions video is a
    // video, and a PNG is a screenshot before the wider "image" test can make it a photo.
    if (videos.contains(ext) || type.contains(u"movie") || type.contains(u"video"))
        return PhoneItem::Kind::video;
    if (ext == u"png" || type == u"public.png")
        return PhoneItem::Kind::screenshot;
    if (photos.contains(ext) || type.contains(u"image"))
        return PhoneItem::Kind::photo;
    return std::nullopt;
}

QDateTime takenDate(const QList<std::optional<QDateTime>> &candidates, const QDateTime &now)
{
    // Up to two days (172,800 s) ahead of now is accepted; a later date is passed over for the
    // next candidate, so the list must come in order of preference.
    const QDateTime limit = now.addSecs(172'800);
    const QDateTime past = distantPast();
    for (const std::optional<QDateTime> &candidate : candidates)
        if (candidate && candidate->isValid() && *candidate >= past && *candidate <= limit)
            return *candidate;
    return past;
}

QString title(Span span)
{
    switch (span) {
    case Span::month: return phoneText("Last 30 days");
    case Span::quarter: return phoneText("Last 90 days");
    case Span::everything: return phoneText("Everything");
    }
    return {};
}

Span storedSpan(const Defaults &defaults)
{
    const std::optional<qint64> stored = defaults.integer(QLatin1String(kSpanKey));
    if (!stored)
        return Span::month;
    if (*stored == 0)
        return Span::everything;
    if (*stored == 90)
        return Span::quarter;
    return Span::month;
}

std::vector<int> newestFirst(const QList<PhoneItem> &items)
{
    // Sorted by keys worked out once: comparing dates is far dearer than comparing numbers.
    struct Key {
        qint64 ms;
        int at;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(items.size()));
    for (int i = 0; i < items.size(); ++i)
        keys.push_back({items.at(i).date.toMSecsSinceEpoch(), i});
    std::stable_sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        // Names count only at the same millisecond, in descending order, so "IMG_2" comes before
        // "IMG_1"; items equal in both keep their given order.
        if (a.ms != b.ms)
            return a.ms > b.ms;
        return items.at(a.at).name > items.at(b.at).name;
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key &key : keys)
        order.push_back(key.at);
    return order;
}

QList<PhoneItem> recent(const QList<PhoneItem> &items, Span span, const QDateTime &now)
{
    // Without a span limit the cut-off equals the date of undated items, so they stay; 30 days
    // (2,592,000 s) or 90 days drop them.
    QDateTime cutOff = distantPast();
    if (span == Span::month)
        cutOff = now.addSecs(-2'592'000);
    else if (span == Span::quarter)
        cutOff = now.addSecs(-7'776'000);
    QList<PhoneItem> kept;
    for (int at : newestFirst(items))
        if (items.at(at).date >= cutOff)
            kept << items.at(at);
    return kept;
}

QString title(Filter filter)
{
    switch (filter) {
    case Filter::notOnComputer: return phoneText("Not on computer yet");
    case Filter::photos: return phoneText("Photos");
    case Filter::videos: return phoneText("Videos");
    case Filter::screenshots: return phoneText("Screenshots");
    case Filter::all: return phoneText("All");
    }
    return {};
}

QList<Day> days(const QList<PhoneItem> &items, const QDateTime &now)
{
    QList<Day> list;
    // Holds each day's place in the list, not a pointer, since appending may move the days in
    // memory. Items of one day need not adjoin: a later one still finds its day here.
    QHash<QDate, qsizetype> index;
    const QDate today = now.toLocalTime().date();
    const QDate yesterday = today.addDays(-1);
    const QLocale locale;
    for (const PhoneItem &item : items) {
        const QDate day = item.date.toLocalTime().date();
        auto found = index.constFind(day);
        if (found == index.cend()) {
            Day made{day, {}, {}};
            if (day == today)
                made.title = phoneText("Today");
            else if (day == yesterday)
                made.title = phoneText("Yesterday");
            else
                made.title = locale.toString(day, day.year() == today.year() ? QStringLiteral("ddd d MMM")
                                                                            : QStringLiteral("ddd d MMM yyyy"));
            found = index.insert(day, list.size());
            list << made;
        }
        list[*found].items << item;
    }
    return list;
}

// Positions are handed out in newest-first order, so each list fills in ascending order and the
// items of a day lie together, as dayStarts() needs.
Index index(const QList<PhoneItem> &items)
{
    Index made;
    made.sorted.reserve(items.size());
    made.dayOf.reserve(items.size());
    made.position.reserve(items.size());
    // Each item's local day: the zone's offset is looked up again only when an item lies
    // outside the half hour of the last offset found (zones change on the hour or half hour).
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // An empty range, so the first item looks the offset up whatever its date.
    qint64 from = 1, to = 0;
    int offset = 0;
    for (int at : newestFirst(items)) {
        const PhoneItem &item = items.at(at);
        const int position = int(made.sorted.size());
        made.sorted << item;
        made.position.insert(item.id, position);
        const qint64 seconds = item.date.toSecsSinceEpoch();
        if (seconds < from || seconds >= to) {
            offset = zone.offsetFromUtc(item.date);
            from = seconds - seconds % 1800;
            to = from + 1800;
        }
        // The shifted seconds are read as UTC to get the local date: 23:30 UTC with an offset of
        // 7,200 s falls on the next day.
        made.dayOf << QDateTime::fromSecsSinceEpoch(seconds + offset, Qt::UTC).date().toJulianDay();
        made.lists[Index::everything] << position;
        made.lists[item.kind == PhoneItem::Kind::photo   ? Index::photos
                   : item.kind == PhoneItem::Kind::video ? Index::videos
                                                         : Index::screenshots]
            << position;
    }
    for (int list = 0; list < Index::kLists; ++list)
        made.dayStarts[list] = dayStarts(made.lists[list], made.dayOf);
    return made;
}

// Only neighbours are compared, so equal days must adjoin. With days 9, 9, 8, 7 and the list 0, 1,
// 3 the starts are 0 and 2: places in the list, not among the sorted items.
QList<int> dayStarts(const QList<int> &list, const QList<qint64> &dayOf)
{
    QList<int> starts;
    for (int i = 0; i < list.size(); ++i)
        if (i == 0 || dayOf.at(list.at(i)) != dayOf.at(list.at(i - 1)))
            starts << i;
    return starts;
}

// `taken` must hold lower-case names, and the caller adds the result to it. With "img_1.jpg"
// taken, "IMG_1.JPG" becomes "IMG_1 2.JPG".
QString freeName(const QString &name, const QSet<QString> &taken)
{
    if (!taken.contains(name.toLower()))
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasExt = dot > 0;
    const QString base = hasExt ? name.left(dot) : name;
    const QString ext = hasExt ? name.mid(dot + 1) : QString();
    for (qint64 n = 2;; ++n) {
        const QString candidate = base + u' ' + QString::number(n) + (hasExt ? u'.' + ext : QString());
        if (!taken.contains(candidate.toLower()))
            return candidate;
    }
}

QString safeName(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const char32_t c : name.toUcs4())
        safe += PathText::isDisguising(c) ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
    // A name from the phone never hides itself here.
    qsizetype dots = 0;
    while (dots < safe.size() && safe.at(dots) == u'.')
        ++dots;
    if (dots > 0)
        safe.replace(0, dots, QStringLiteral("_"));
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

Plan plan(const QList<PhoneItem> &items, const QSet<QString> &onComputer, const QSet<QString> &existing)
{
    Plan result;
    QSet<QString> taken;
    for (const QString &name : existing)
        taken.insert(name.toLower());
    QSet<QString> seen;
    for (const PhoneItem &item : items) {
        // A repeated id is dropped before anything is counted, so an item listed twice adds at
        // most one to `skipped`.
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        if (onComputer.contains(item.id)) {
            ++result.skipped;
            continue;
        }
        // Cleaned before the search for a free name, since cleaning can make two names equal:
        // "..a" and ".a" both become "_a", and the second is then numbered.
        const QString name = freeName(safeName(item.name), taken);
        taken.insert(name.toLower());
        result.copies << Copy{item, name};
    }
    return result;
}

QString phoneLine(const QString &kind, std::optional<int> battery)
{
    QStringList parts{kind, phoneText("Connected by cable")};
    if (battery)
        parts << phoneText("%1% battery").arg(QLocale().toString(*battery));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString summary(const QList<PhoneItem> &items)
{
    qint64 bytes = 0;
    for (const PhoneItem &item : items)
        bytes += item.size;
    return phoneText("%1 photos and videos on it (%2)")
        .arg(QLocale().toString(items.size()), ByteCountText::text(bytes));
}

// plan() compares this text whole with `onComputer`, so an item must get the same text each time.
// Repeats take "|2", then "|3", so the order of calls decides which twin gets which.
QString itemID(const QString &name, const QDateTime &date, qint64 size, QSet<QString> &used)
{
    qint64 seconds = 0;
    if (date.isValid()) {
        const qint64 ms = date.toMSecsSinceEpoch();
        // An invalid date, or one beyond this range, leaves 0 in the id; -1,500 ms gives -1, not
        // -2.
        if (std::llabs(ms / 1000) < qint64(1e15))
            seconds = ms / 1000; // toward zero
    }
    const QString base = name + u'|' + QString::number(seconds) + u'|' + QString::number(size);
    QString id = base;
    for (int n = 2; used.contains(id); ++n)
        id = base + u'|' + QString::number(n);
    used.insert(id);
    return id;
}

// An empty serial hashes a fixed word instead, so phones without one share an id.
QString phoneID(const QString &serial)
{
    Sha256 digest;
    digest.addData((serial.isEmpty() ? QStringLiteral("iPhone") : serial).toUtf8());
    return QString::fromLatin1(digest.result().left(8).toHex());
}

namespace {
constexpr int kMostBoxes = 256;

struct Box {
    QByteArray type;
    qint64 start = 0;  // the header's first byte
    qint64 body = 0;   // the body's first byte
    qint64 end = 0;    // one past the box
};

// The box at `at`, which must end by `limit`.
std::optional<Box> boxAt(qint64 at, qint64 limit, const ReadAt &readAt)
{
    if (at < 0 || limit - at < 8)
        return std::nullopt;
    // Sixteen bytes cover the long header too, so one read is enough; close to the limit, 8 will
    // do for a short one.
    const std::optional<QByteArray> head = readAt(at, std::min<qint64>(16, limit - at));
    if (!head || head->size() < 8)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(head->constData());
    quint64 size = qFromBigEndian<quint32>(bytes);
    qint64 header = 8;
    // A size field of 1 means that the real size follows the type as 64 bits.
    if (size == 1) {
        if (head->size() < 16)
            return std::nullopt;
        size = qFromBigEndian<quint64>(bytes + 8);
        header = 16;
    } else if (size == 0) {
        size = quint64(limit - at); // up to the end of its parent
    }
    // A size below its own header could keep the walk from moving on; past this check each box
    // advances it by at least 8 bytes. The comparison is unsigned, so a huge 64-bit size is
    // refused before the cast below.
    if (size < quint64(header) || size > quint64(limit - at))
        return std::nullopt;
    return Box{head->mid(4, 4), at, at + header, at + qint64(size)};
}

// Jumps from each box to its end, so a large body is skipped, not read through. A malformed box
// ends the search, since where the next one starts is then unknown.
std::optional<Box> childNamed(const char *type, qint64 from, qint64 limit, const ReadAt &readAt)
{
    qint64 at = from;
    for (int n = 0; n < kMostBoxes && at < limit; ++n) {
        const std::optional<Box> box = boxAt(at, limit, readAt);
        if (!box)
            return std::nullopt;
        if (box->type == type)
            return box;
        at = box->end;
    }
    return std::nullopt;
}
} // namespace

std::optional<std::pair<qint64, qint64>> movieIndex(qint64 fileSize, const ReadAt &readAt)
{
    if (fileSize < 8 || !readAt)
        return std::nullopt;
    const std::optional<Box> movie = childNamed("moov", 0, fileSize, readAt);
    if (!movie)
        return std::nullopt;
    // The length includes the header: a box from 5,032 to 6,032 gives 5,032 and 1,000.
    return std::pair<qint64, qint64>{movie->start, movie->end - movie->start};
}

std::optional<double> movieLength(qint64 fileSize, const ReadAt &readAt)
{
    if (fileSize < 8 || !readAt)
        return std::nullopt;
    const std::optional<Box> movie = childNamed("moov", 0, fileSize, readAt);
    if (!movie)
        return std::nullopt;
    const std::optional<Box> header = childNamed("mvhd", movie->body, movie->end, readAt);
    if (!header)
        return std::nullopt;
    // Enough for the longer of the two layouts; the box's end caps the read so that a neighbour's
    // bytes are not taken for fields.
    const std::optional<QByteArray> body = readAt(header->body, std::min<qint64>(32, header->end - header->body));
    if (!body || body->isEmpty())
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(body->constData());
    const int version = bytes[0];
    quint32 scale = 0;
    quint64 duration = 0;
    // After 4 bytes of version and flags, version 0 has two 4-byte dates, so the scale lies at 12
    // and the duration at 16. Version 1 widens the dates and the duration to 8 bytes, which puts
    // them at 20 and 24.
    if (version == 0 && body->size() >= 20) {
        scale = qFromBigEndian<quint32>(bytes + 12);
        duration = qFromBigEndian<quint32>(bytes + 16);
        if (duration == 0xFFFFFFFFu)
            return std::nullopt; // unknown
    } else if (version == 1 && body->size() >= 32) {
        scale = qFromBigEndian<quint32>(bytes + 20);
        duration = qFromBigEndian<quint64>(bytes + 24);
        if (duration == ~quint64(0))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (scale == 0)
        return std::nullopt;
    // The duration counts units of 1/scale second: 45,000 at a scale of 600 is 75 s, which
    // lengthText() shows as "1:15".
    return double(duration) / double(scale);
}

}
