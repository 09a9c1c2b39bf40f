/*
 * Works out key by key which side's value to keep when a program's settings and the file have both
 * moved on from a common earlier state. merged() settles the plain cases itself and hands a key
 * changed on both sides, when both values parse as JSON objects or arrays, to mergedValue(). That
 * descends through objects and passes lists to mergedRecords(), which calls mergedValue() again
 * for a record both lists hold. An invalid QVariant at the top level and an Undefined QJsonValue
 * below it mean "not there", so a removal goes through the same comparisons as a change.
 */
#include "platform/DefaultsMerge.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <optional>

namespace DefaultsMerge {

namespace {

// A JSON value read from stored data or text; none for anything else.
std::optional<QJsonValue> jsonOf(const QVariant &value)
{
    QByteArray bytes;
    if (value.typeId() == QMetaType::QByteArray)
        bytes = value.toByteArray();
    else if (value.typeId() == QMetaType::QString)
        bytes = value.toString().toUtf8();
    else
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return QJsonValue(document.object());
    if (document.isArray())
        return QJsonValue(document.array());
    return std::nullopt;
}

// Gives a merged object or array back as text or bytes, whichever `kind` holds, so the key keeps
// the type this program stored it under; same() would count another type as a change.
QVariant storedLike(const QVariant &kind, const QJsonValue &value)
{
    const QJsonDocument document = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
    QByteArray bytes = document.toJson(QJsonDocument::Compact);
    if (kind.typeId() == QMetaType::QString)
        return QString::fromUtf8(bytes);
    return bytes;
}

// The id of each record when every element of `array` is an object with a text id of its
// own; none otherwise.
std::optional<QList<QString>> recordIds(const QJsonArray &array)
{
    // An empty list passes with no ids, so a list that one side has emptied is still merged by
    // record.
    QList<QString> ids;
    QSet<QString> seen;
    for (const QJsonValue &element : array) {
        const QJsonValue id = element.toObject().value(QLatin1String("id"));
        if (!element.isObject() || !id.isString() || seen.contains(id.toString()))
            return std::nullopt;
        ids.append(id.toString());
        seen.insert(id.toString());
    }
    return ids;
}

QJsonValue mergedValue(const QJsonValue &base, const QJsonValue &ours, const QJsonValue &theirs);

QHash<QString, QJsonValue> byId(const QJsonArray &array, const QList<QString> &ids)
{
    QHash<QString, QJsonValue> records;
    for (qsizetype i = 0; i < ids.size(); ++i)
        records.insert(ids.at(i), array.at(i));
    return records;
}

// Records of both lists: ours in our order, each merged with theirs; theirs new ones after
// the record they follow in their list.
std::optional<QJsonArray> mergedRecords(const QJsonValue &base, const QJsonArray &ours, const QJsonArray &theirs)
{
    const auto ourIds = recordIds(ours);
    const auto theirIds = recordIds(theirs);
    // A base that is no list, such as an absent one, counts as a list without records, so whatever
    // the two lists hold is new. A base list whose records lack distinct ids stops the merge, and
    // mergedValue() falls back to ours.
    const auto baseIds = base.isArray() ? recordIds(base.toArray()) : std::optional<QList<QString>>(QList<QString>());
    if (!ourIds || !theirIds || !baseIds || (ourIds->isEmpty() && theirIds->isEmpty()))
        return std::nullopt;
    const QHash<QString, QJsonValue> was = byId(base.toArray(), *baseIds);
    const QHash<QString, QJsonValue> mine = byId(ours, *ourIds);
    const QHash<QString, QJsonValue> other = byId(theirs, *theirIds);

    QList<QString> order;
    QHash<QString, QJsonValue> records;
    // A record of ours that they lack is new, changed here since the base, or untouched. The first
    // two stay, so our edit outlives their removal.
    for (const QString &id : *ourIds) {
        const QJsonValue before = was.value(id);
        const QJsonValue now = mine.value(id);
        if (other.contains(id)) {
            records.insert(id, mergedValue(before, now, other.value(id)));
        } else if (was.contains(id) && now == before) {
            continue; // they removed it and we left it as it was
        } else {
            records.insert(id, now);
        }
        order.append(id);
    }
    QString after; // the last of their records placed so far
    // With base [A, B], ours [A, B, X] and theirs [A, Y, B], `order` starts as A, B, X. A sets
    // `after`, Y goes in at index 1, and the result is A, Y, B, X.
    for (const QString &id : *theirIds) {
        if (records.contains(id)) {
            after = id;
            continue;
        }
        // We removed it: gone, unless they changed it meanwhile.
        if (was.contains(id) && other.value(id) == was.value(id))
            continue;
        const qsizetype at = after.isEmpty() ? 0 : order.indexOf(after) + 1;
        order.insert(at, id);
        records.insert(id, other.value(id));
        after = id;
    }
    QJsonArray result;
    for (const QString &id : std::as_const(order))
        result.append(records.value(id));
    return result;
}

// The side that differs from the base wins, and ours wins where both differ and can't be merged
// deeper. The result may be Undefined, which the object branch takes as a removed member. With
// base {a:1, b:2}, ours {a:5, b:2} and theirs {a:1}, a becomes 5 and b, unchanged here and gone
// there, is left out.
QJsonValue mergedValue(const QJsonValue &base, const QJsonValue &ours, const QJsonValue &theirs)
{
    if (ours == theirs || theirs == base)
        return ours;
    if (ours == base)
        return theirs;
    if (ours.isObject() && theirs.isObject() && (base.isObject() || base.isUndefined())) {
        const QJsonObject was = base.toObject();
        const QJsonObject mine = ours.toObject();
        const QJsonObject other = theirs.toObject();
        QJsonObject result;
        QStringList names = mine.keys();
        for (const QString &name : other.keys())
            if (!mine.contains(name))
                names.append(name);
        for (const QString &name : was.keys())
            if (!names.contains(name))
                names.append(name);
        for (const QString &name : std::as_const(names)) {
            const QJsonValue member = mergedValue(was.value(name), mine.value(name), other.value(name));
            if (!member.isUndefined())
                result.insert(name, member);
        }
        return result;
    }
    if (ours.isArray() && theirs.isArray()) {
        if (const std::optional<QJsonArray> records = mergedRecords(base, ours.toArray(), theirs.toArray()))
            return *records;
    }
    return ours;
}

// QVariant's == can convert between number types, so the types are compared too: a whole number 1
// that became a double 1.0 is a change.
bool same(const QVariant &a, const QVariant &b)
{
    return a.isValid() == b.isValid() && (!a.isValid() || (a.typeId() == b.typeId() && a == b));
}

}

QVariantMap merged(const QVariantMap &base, const QVariantMap &ours, const QVariantMap &theirs)
{
    // Starting from theirs keeps the keys that neither ours nor the base holds, such as one
    // another program added.
    QVariantMap result = theirs;
    QSet<QString> keys;
    for (auto it = ours.cbegin(); it != ours.cend(); ++it)
        keys.insert(it.key());
    // A key we removed is no longer in ours; without the base's keys it would be skipped here and
    // come back from theirs.
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        keys.insert(it.key());
    for (const QString &key : std::as_const(keys)) {
        const QVariant was = base.value(key);
        const QVariant mine = ours.value(key);
        const QVariant other = theirs.value(key);
        if (same(mine, was) || same(mine, other))
            continue; // theirs stands: we did not change it, or changed it alike
        // Our removal of a whole key wins even when they changed its value meanwhile, unlike the
        // removal of a record inside a list.
        if (!mine.isValid()) {
            result.remove(key);
            continue;
        }
        if (!same(other, was) && other.isValid()) {
            const std::optional<QJsonValue> json = jsonOf(mine);
            const std::optional<QJsonValue> otherJson = jsonOf(other);
            if (json && otherJson) {
                // Without JSON in the base no removal can be recognised: the members of both sides
                // are joined, and ours wins where they clash.
                const QJsonValue wasJson = jsonOf(was).value_or(QJsonValue(QJsonValue::Undefined));
                const QJsonValue value = mergedValue(wasJson, *json, *otherJson);
                // When the merge comes out equal to ours, the value goes in as it was, not as
                // newly written compact JSON, so its formatting stays.
                result.insert(key, value == *json ? mine : storedLike(mine, value));
                continue;
            }
        }
        result.insert(key, mine);
    }
    return result;
}

}
