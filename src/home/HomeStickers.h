#pragma once

#include "platform/DefaultsRecords.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

class Defaults;

// One sticker of the Home collage: what it shows, where its 72-point square lies in the
// collage area (top-left corner, points) and its tilt in degrees (clockwise), which comes
// from the slot it landed on and never changes.
struct HomeSticker {
    enum class Type : quint8 { emoji, stamp, flag, picture };
    struct Kind {
        Type type = Type::emoji;
        QString payload; // emoji text, stamp id, region code, or picture file name
        bool operator==(const Kind &) const = default;
        static Kind emoji(const QString &text) { return {Type::emoji, text}; }
        static Kind stamp(const QString &id) { return {Type::stamp, id}; }
        static Kind flag(const QString &code) { return {Type::flag, code}; }
        static Kind picture(const QString &name) { return {Type::picture, name}; }
    };

    QUuid id;
    Kind kind;
    double x = 0;
    double y = 0;
    double tilt = 0;

    bool operator==(const HomeSticker &) const = default;
};

enum class CollageCorner : quint8 { topTrailing, topLeading, bottomLeading, bottomTrailing };

namespace CollageCorners {
inline constexpr CollageCorner kAll[] = {CollageCorner::topTrailing, CollageCorner::topLeading,
                                         CollageCorner::bottomLeading, CollageCorner::bottomTrailing};
QString rawValue(CollageCorner corner);
std::optional<CollageCorner> fromRawValue(const QString &raw);
inline bool isLeading(CollageCorner corner)
{
    return corner == CollageCorner::topLeading || corner == CollageCorner::bottomLeading;
}
}

// The Home page's sticker collage, stored as JSON under "homeStickers": at most eight
// stickers in drawing order (the last on top) and the page corner that holds them. Placement
// is fixed, never random: eight landing slots, a clamp on dragged positions. Decoded record
// by record: a damaged sticker, or a kind a newer version wrote, is skipped, and the stored
// value is then kept aside under a key of its own before the first save replaces it. A value
// unreadable as a whole shows the starter collage. Main thread only.
class HomeStickers : public QObject {
    Q_OBJECT
public:
    static constexpr int kCapacity = 8;
    static constexpr double kSide = 72;
    static inline const QSizeF kAreaSize{180, 252};
    static inline const QString kKey = QStringLiteral("homeStickers");

    struct Slot {
        double x;
        double y;
        double tilt;
    };
    static constexpr Slot kSlots[kCapacity] = {{7, 5, -9},   {84, 17, 8},    {31, 65, 5},  {101, 94, -6},
                                               {2, 125, 10}, {65, 144, -12}, {106, 175, 7}, {22, 180, -4}};

    static HomeStickers &shared();
    explicit HomeStickers(Defaults &defaults, QObject *parent = nullptr);

    const QList<HomeSticker> &all() const { return m_all; }
    // Does not save.
    void setAll(const QList<HomeSticker> &all);
    CollageCorner corner() const { return m_corner; }
    // Saves when the corner changed.
    void setCorner(CollageCorner corner);
    void save();
    // Replaces the kind of the sticker `id`, keeping its place; saves even when none has it.
    void change(const QUuid &id, const HomeSticker::Kind &kind);
    // Removes and saves; returns the sticker and the index it had, none (and no save) when
    // no sticker has that id.
    std::optional<std::pair<HomeSticker, int>> takeOff(const QUuid &id);
    // The file names of the picture stickers.
    QSet<QString> pictureNames() const;
    // What a sweep of the pictures keeps: pictureNames() and every picture named in a stored
    // value this version could not read whole (still stored, or kept aside), so a damaged
    // value never costs the user's pictures.
    QSet<QString> namesToKeep() const;
    QString keptAsideKey() const { return m_records.keptAsideKey(); }

    static QList<HomeSticker> starter();
    // `list` with a new sticker on the first free slot; none when it is full.
    static std::optional<QList<HomeSticker>> adding(const HomeSticker::Kind &kind, const QList<HomeSticker> &list);
    static QList<HomeSticker> inserting(const HomeSticker &sticker, int index, const QList<HomeSticker> &list);
    static QList<HomeSticker> moving(const QUuid &id, QPointF point, const QList<HomeSticker> &list);
    static QList<HomeSticker> raising(const QUuid &id, const QList<HomeSticker> &list);
    static std::optional<std::tuple<QList<HomeSticker>, HomeSticker, int>> removing(const QUuid &id,
                                                                                  const QList<HomeSticker> &list);
    // The top-left corner of the collage area in a page of `page` points.
    static QPointF origin(CollageCorner corner, QSizeF page);

    static QByteArray encode(const QList<HomeSticker> &list, CollageCorner corner);
    static std::optional<HomeSticker> decode(const QJsonValue &value);

Q_SIGNALS:
    void allChanged();
    void cornerChanged();

private:
    void load();

    Defaults &m_defaults;
    DefaultsRecords m_records;
    QList<HomeSticker> m_all;
    CollageCorner m_corner = CollageCorner::topTrailing;
};
