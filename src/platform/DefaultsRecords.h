#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <initializer_list>
#include <optional>

class Defaults;

// Members of stored records that this version does not know (fields a newer version wrote),
// by record id; the null id stands for the root object. A save writes them back, so an
// older program never drops what a newer one stored. Records that share an id (a damaged
// or hand-edited value) can't be told apart at a save: none of them gets members back, so
// one never takes another's, and the stored value is kept aside whole instead
// (DefaultsRecords::write). A value type: decoders fill one and hand it to their store.
class UnknownMembers {
public:
    // Keeps the members of `object` whose names are not among `known`, under `id`.
    void keep(const QUuid &id, const QJsonObject &object, std::initializer_list<const char *> known);
    // Adds what was kept under `id` to `object`; members the object already has win.
    void addTo(const QUuid &id, QJsonObject &object) const;
    QJsonObject of(const QUuid &id) const { return m_members.value(id); }
    bool isEmpty() const { return m_members.isEmpty(); }
    // A new reading of the stored value begins: ids are counted afresh.
    void startReading() { m_seen.clear(); }
    // Whether the reading met an id twice; members were dropped for it.
    bool metSharedIDs() const { return !m_shared.isEmpty(); }

private:
    QHash<QUuid, QJsonObject> m_members;
    QSet<QUuid> m_seen;   // ids kept in this reading
    QSet<QUuid> m_shared; // ids two records held
};

// One structured value of the settings (workspaces, bookmarks, saved folders, layouts), kept
// as JSON data under one key and read record by record. Nothing this version cannot read is
// ever lost by a save:
//  - a value of another kind, or data that is no JSON, reads as nothing;
//  - a record a decoder skips or a text it cuts is noted with noteLoss();
// and in either case the stored value, whole and of whatever kind, is copied to a key of its
// own ("<key>.kept-<time>") before the first write replaces it. No later write touches that
// copy, so a second damaged value never overwrites the first. Main thread only.
class DefaultsRecords {
public:
    DefaultsRecords(Defaults &defaults, const QString &key);

    enum class Accept : quint8 { data, dataOrText };
    // The stored JSON document; none when nothing is stored, and when the value is of
    // another kind or no JSON (then noted as a loss and logged).
    std::optional<QJsonDocument> read(Accept accept = Accept::data);

    // Reading left something out or cut it: the stored value is kept aside before the first
    // write. `what` goes to the log.
    void noteLoss(const QString &what);
    // The stored value still waits to be kept aside.
    bool keepsAside() const { return m_pending.isValid(); }
    // Writes `json` as data under the key, keeping the stored value aside first when
    // reading lost anything.
    void write(const QByteArray &json);
    // The key the stored value was copied to, empty when none was.
    QString keptAsideKey() const { return m_keptAsideKey; }

    // The one way a stored value is kept aside: copied to "<key>.kept-<time>", a key no
    // earlier copy holds, so a value damaged again at a later start never overwrites the
    // first copy. Returns the key.
    static QString keepAside(Defaults &defaults, const QString &key, const QVariant &value);

    UnknownMembers &unknown() { return m_unknown; }
    const UnknownMembers &unknown() const { return m_unknown; }

    QString key() const { return m_key; }

    // ---- Fields read with bounds ----

    // Texts that views lay out are cut to this many characters when read, so a damaged
    // store of tens of megabytes never freezes a window that measures it.
    static constexpr int kLongestText = 1000;
    // A stored path longer than this many bytes names no file: the record is refused.
    static constexpr int kLongestPath = 4096;

    // `text` cut at a character boundary to kLongestText; `cut` is set when it was longer.
    static QString shortened(const QString &text, bool &cut);
    // A moment stored as seconds since 2001-01-01 00:00 UTC; none for a number that is not
    // a moment between the years 1 and 9999 (never cast out of range).
    static std::optional<QDateTime> referenceDate(const QJsonValue &seconds);
    static double referenceSeconds(const QDateTime &moment);
    // A whole number within [lowest, highest]; none for anything else.
    static std::optional<qint64> wholeNumber(const QJsonValue &value, qint64 lowest, qint64 highest);

private:
    Defaults &m_defaults;
    QString m_key;
    QVariant m_pending; // the stored value, while it waits to be kept aside
    QString m_keptAsideKey;
    bool m_sharedIDsKept = false; // the value whose records shared ids is kept aside
    UnknownMembers m_unknown;
};
