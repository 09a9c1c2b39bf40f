#pragma once

#include "platform/DefaultsRecords.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <optional>

class Defaults;

// The six kinds of Home widget, in the order of the Add a Widget list.
enum class HomeWidgetKind : quint8 { worldClock, today, diskSpace, downloadsInbox, photoFrame, pinnedFolder };

namespace HomeWidgetKinds {
inline constexpr HomeWidgetKind kAll[] = {HomeWidgetKind::worldClock,     HomeWidgetKind::today,
                                          HomeWidgetKind::diskSpace,      HomeWidgetKind::downloadsInbox,
                                          HomeWidgetKind::photoFrame,     HomeWidgetKind::pinnedFolder};
// The stored name ("worldClock"…), which is also the kind's id.
QString rawValue(HomeWidgetKind kind);
std::optional<HomeWidgetKind> fromRawValue(const QString &raw);
// The kind's name ("World Clock") and its line in the Add a Widget list.
QString title(HomeWidgetKind kind);
QString subtitle(HomeWidgetKind kind);
// The symbol name drawn for the kind (see platform/Symbols).
QString symbol(HomeWidgetKind kind);
// The kind's colour; only Disk Space's purple differs between light and dark looks.
QColor tint(HomeWidgetKind kind, bool dark);
// The purple of Disk Space, of the Edit/Done button and of "Add".
QColor fixedPurple(bool dark);
}

// One widget placed on the Home page.
struct HomeWidget {
    QUuid id;
    HomeWidgetKind kind = HomeWidgetKind::today;
    QStringList cities;                       // IANA zone ids of a World Clock, in order
    std::optional<QString> folderPath;        // Photo Frame, Pinned Folder
    std::optional<QByteArray> folderBookmark; // a platform/FileBookmark of the same folder

    bool operator==(const HomeWidget &) const = default;

    // A new widget with a fresh id; a World Clock starts with the default cities of
    // `localZone` at `now`.
    static HomeWidget make(HomeWidgetKind kind, const QTimeZone &localZone, const QDateTime &now);
    // `cities` with `city` turned on or off: the only city stays, a fourth is refused.
    static QStringList toggling(const QString &city, const QStringList &cities);
    // The folder the widget shows: its bookmark when it resolves to an existing item, else its
    // path when an item is there, else none (the folder is gone). Reads the disk: call on a worker.
    static std::optional<QString> folderOf(const HomeWidget &widget);
};

// A file as the widgets list it: where it is and when it came into its folder.
struct WidgetFile {
    QString path;
    QDateTime added;
    bool operator==(const WidgetFile &) const = default;
};

// The Home widgets in card order, stored as compact JSON under "homeWidgets": at most four,
// at most one of each kind (a stored list with two of one kind is kept). Decoded record by
// record: a damaged record or a kind of a newer version is skipped, and the stored value is
// then kept aside under a key of its own before the first save replaces it. Nothing readable
// at all gives the default list. Loading never writes. Main thread only.
class HomeWidgets : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 4;
    static constexpr int kMostCities = 3;
    static inline const QString kKey = QStringLiteral("homeWidgets");

    static HomeWidgets &shared();
    HomeWidgets(Defaults &defaults, const QTimeZone &localZone, QObject *parent = nullptr);

    const QList<HomeWidget> &all() const { return m_all; }
    // Does not save; announces only a real change.
    void setAll(const QList<HomeWidget> &all);
    QTimeZone localZone() const { return m_localZone; }

    bool has(HomeWidgetKind kind) const;
    std::optional<HomeWidget> find(const QUuid &id) const;
    // Places a new widget at the end and saves; false (nothing changed) when four are
    // placed or the kind is placed already.
    bool add(HomeWidgetKind kind);
    // Takes every widget with `id` off and saves (also when none had it).
    void remove(const QUuid &id);
    void toggleCity(const QString &city, const QUuid &id);
    // Gives the widget `id` the folder at `path` (cleaned) with a new bookmark, or none when
    // none can be made; saves always. Reads the disk once, for a folder the user just chose.
    void setFolder(const QString &path, const QUuid &id);
    // Sets `all` to `list` and writes it.
    void save(const QList<HomeWidget> &list);
    QString keptAsideKey() const { return m_records.keptAsideKey(); }

    // The pure rules behind the operations.
    static std::optional<QList<HomeWidget>> adding(HomeWidgetKind kind, const QList<HomeWidget> &list,
                                                   const QTimeZone &localZone, const QDateTime &now);
    // The dragged widget takes the target's place; unchanged for the same id or an id not placed.
    static QList<HomeWidget> moving(const QUuid &dragged, const QUuid &target, const QList<HomeWidget> &list);
    // Today, Downloads Inbox, Disk Space and a World Clock of Kolkata, Tokyo and New York.
    static QList<HomeWidget> defaultWidgets();

    static QByteArray encode(const QList<HomeWidget> &list);
    static std::optional<HomeWidget> decode(const QJsonValue &value);

Q_SIGNALS:
    void allChanged();

private:
    void load();

    Defaults &m_defaults;
    DefaultsRecords m_records;
    QTimeZone m_localZone;
    QList<HomeWidget> m_all;
};
