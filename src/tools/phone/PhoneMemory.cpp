/*
 * Keeps one JSON object in the defaults that maps each phone to {"copied": {item id: path}}.
 * Reading and adding both start from storedMemory() and decodePhone(); remember() then merges,
 * trims and writes the whole object back.
 */
#include "tools/phone/PhoneMemory.h"

#include "platform/Defaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

QJsonObject storedMemory(const Defaults &defaults)
{
    const std::optional<QByteArray> data = defaults.data(QLatin1String(PhoneMemory::kKey));
    if (!data)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    // Text that does not parse, or is not an object, reads as an empty memory.
    return document.isObject() ? document.object() : QJsonObject();
}

// One phone's pairs, or none when its record is damaged.
std::optional<QHash<QString, QString>> decodePhone(const QJsonValue &value)
{
    if (!value.isObject() || !value.toObject().value(QLatin1String("copied")).isObject())
        return std::nullopt;
    QHash<QString, QString> pairs;
    const QJsonObject copied = value.toObject().value(QLatin1String("copied")).toObject();
    for (auto it = copied.begin(); it != copied.end(); ++it) {
        // One path that is not a string makes the whole record count as damaged, not just that
        // pair.
        if (!it.value().isString())
            return std::nullopt;
        pairs.insert(it.key(), it.value().toString());
    }
    return pairs;
}

}

QHash<QString, QString> PhoneMemory::copied(const QString &phone) const
{
    return decodePhone(storedMemory(m_defaults).value(phone)).value_or(QHash<QString, QString>());
}

void PhoneMemory::remember(const QHash<QString, QString> &pairs, const QString &phone)
{
    QJsonObject all = storedMemory(m_defaults);
    QHash<QString, QString> copied = decodePhone(all.value(phone)).value_or(QHash<QString, QString>());
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        copied.insert(it.key(), it.value());
    if (copied.size() > kLimit) {
        QStringList older;
        for (auto it = copied.cbegin(); it != copied.cend(); ++it)
            if (!pairs.contains(it.key()))
                older << it.key();
        std::sort(older.begin(), older.end(), std::greater<>());
        // With 5000 pairs stored and 3 new ids given, 5003 exceed the limit; room is 4997, so the
        // three lowest older ids go. When more than 5000 are given, room is 0 and all the given
        // ones stay.
        const qsizetype room = std::max<qsizetype>(0, kLimit - pairs.size());
        for (qsizetype i = room; i < older.size(); ++i)
            copied.remove(older.at(i));
    }
    QJsonObject copiedObject;
    for (auto it = copied.cbegin(); it != copied.cend(); ++it)
        copiedObject.insert(it.key(), it.value());
    all.insert(phone, QJsonObject{{QStringLiteral("copied"), copiedObject}});
    m_defaults.setData(QLatin1String(kKey), QJsonDocument(all).toJson(QJsonDocument::Compact));
}
