/*
 * Turns the list of added applications into compact JSON and back, one object with two texts per
 * entry. Reading asks more than writing: both values must be texts and the role a known one. The
 * list reader judges entries singly, so the good ones survive beside a bad one, in their stored
 * order and with duplicates kept.
 */
#include "settings/OpenInAdded.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace OpenIn {

QJsonObject Added::toJsonObject() const
{
    return QJsonObject{{QStringLiteral("bundleID"), bundleID}, {QStringLiteral("role"), rawValue(role)}};
}

std::optional<Added> Added::fromJsonObject(const QJsonObject &object)
{
    const QJsonValue bundleID = object.value(QLatin1String("bundleID"));
    const QJsonValue role = object.value(QLatin1String("role"));
    if (!bundleID.isString() || !role.isString())
        return std::nullopt;
    const auto parsedRole = roleFromRaw(role.toString());
    if (!parsedRole)
        return std::nullopt;
    return Added{bundleID.toString(), *parsedRole};
}

QByteArray Added::listToJson(const QList<Added> &list)
{
    QJsonArray array;
    for (const Added &added : list)
        array.append(added.toJsonObject());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<Added> Added::listFromJson(const QByteArray &json, int *skipped)
{
    int dropped = 0;
    QList<Added> list;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Empty bytes do not parse and so count as 1, while "[]" gives an empty list and 0.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        dropped = 1;
    } else {
        for (const QJsonValue &value : document.array()) {
            const auto added = value.isObject() ? fromJsonObject(value.toObject()) : std::nullopt;
            if (added)
                list.append(*added);
            else
                ++dropped;
        }
    }
    // Written on each call, 0 included, so a caller need not clear it first.
    if (skipped)
        *skipped = dropped;
    return list;
}

}
