#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Defaults;

// One photo, video or screenshot of a phone.
struct PhoneItem {
    enum class Kind : quint8 { photo, video, screenshot };
    QString id;
    QString name;
    Kind kind = Kind::photo;
    QDateTime date;
    qint64 size = 0;
    std::optional<double> length;
    std::optional<QString> fingerprint;

    std::optional<QString> lengthText() const;
    bool operator==(const PhoneItem &) const = default;
};

// The pure rules of the phone browser; any thread.
namespace PhoneLibrary {

enum class Span : int { month = 30, quarter = 90, everything = 0 };
enum class Filter : quint8 { notOnComputer, photos, videos, screenshots, all };

struct Day {
    QDate id;
    QString title;
    QList<PhoneItem> items;
    bool operator==(const Day &) const = default;
};

struct Copy {
    PhoneItem item;
    QString name;
    bool operator==(const Copy &) const = default;
};

struct Plan {
    QList<Copy> copies;
    int skipped = 0;
};

inline constexpr char kSpanKey[] = "iPhoneSpan";

// The earliest date an item can have: items without a usable date.
QDateTime distantPast();
std::optional<PhoneItem::Kind> kind(const QString &name, const QString &type = {});
QDateTime takenDate(const QList<std::optional<QDateTime>> &candidates, const QDateTime &now);
QString title(Span span);
Span storedSpan(const Defaults &defaults);
// The places of the items, newest first (by name, last first, within a second).
std::vector<int> newestFirst(const QList<PhoneItem> &items);
QList<PhoneItem> recent(const QList<PhoneItem> &items, Span span, const QDateTime &now);
QString title(Filter filter);
QList<Day> days(const QList<PhoneItem> &items, const QDateTime &now);

// The items newest first (as `recent` sorts them) with what the page's lists need, made
// once per catalogue off the main thread so that a filter or span costs only its days.
struct Index {
    // The lists of positions among `sorted`, each ascending: every item, then each kind.
    enum List : quint8 { everything, photos, videos, screenshots, kLists };
    QList<PhoneItem> sorted;
    QList<qint64> dayOf; // each sorted item's local day (Julian)
    QList<int> lists[kLists];
    QList<int> dayStarts[kLists]; // where in each list a new day begins
    QHash<QString, int> position; // item id -> position among `sorted`
};
Index index(const QList<PhoneItem> &items);
// Where in `list` (positions among the sorted items) a new day begins.
QList<int> dayStarts(const QList<int> &list, const QList<qint64> &dayOf);
QString freeName(const QString &name, const QSet<QString> &taken);
// A name from the phone as a file here carries it: leading dots (a hidden file) become one
// "_", and so does each control or direction character (a newline, U+202E); never empty.
QString safeName(const QString &name);
Plan plan(const QList<PhoneItem> &items, const QSet<QString> &onComputer, const QSet<QString> &existing);
QString phoneLine(const QString &kind, std::optional<int> battery);
QString summary(const QList<PhoneItem> &items);
// The id of an item: name, whole seconds since 1970 and size; `used` makes it unique.
QString itemID(const QString &name, const QDateTime &date, qint64 size, QSet<QString> &used);
// The phone id: 16 hexadecimal digits of the SHA-256 of the serial number.
QString phoneID(const QString &serial);

// Reads up to `count` bytes at `offset` of a file; none on failure.
using ReadAt = std::function<std::optional<QByteArray>(qint64 offset, qint64 count)>;
// A movie's length in seconds from its `mvhd` box, found by seeking over the top-level
// boxes to `moov` and over its children; a box whose size runs past its parent or the
// file, or too many boxes, gives none. Reads only box headers and the box's first bytes.
std::optional<double> movieLength(qint64 fileSize, const ReadAt &readAt);
// Where a movie's index (its `moov` box) lies: its first byte and its length; none for a
// file of no such boxes (another kind of video) or one whose boxes run past the file.
std::optional<std::pair<qint64, qint64>> movieIndex(qint64 fileSize, const ReadAt &readAt);

}
