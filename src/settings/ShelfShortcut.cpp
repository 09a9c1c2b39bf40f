/*
 * Turns a hot key into JSON and back. Reading goes from bytes to an object to the three members,
 * and a failure at any step gives an empty result, never a half-filled shortcut.
 */
#include "settings/ShelfShortcut.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

// A JSON number that is a whole value within [0, max]; empty otherwise.
std::optional<quint64> wholeNumber(const QJsonValue &value, double max)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // A stored 32 passes, while 32.5 and -1 do not. The range is checked before the cast because
    // converting a double that does not fit the integer type is undefined.
    if (number < 0 || number > max || std::floor(number) != number)
        return std::nullopt;
    return static_cast<quint64>(number);
}

}

QJsonObject ShelfShortcut::toJsonObject() const
{
    // JSON numbers are doubles, and the default shelf modifiers, 0x180000, are written exactly as
    // 1572864.
    return QJsonObject{
        {QStringLiteral("keyCode"), static_cast<double>(keyCode)},
        {QStringLiteral("modifiers"), static_cast<double>(modifiers)},
        {QStringLiteral("key"), key},
    };
}

QByteArray ShelfShortcut::toJson() const
{
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Compact);
}

std::optional<ShelfShortcut> ShelfShortcut::fromJsonObject(const QJsonObject &object)
{
    const auto keyCode = wholeNumber(object.value(QLatin1String("keyCode")),
                                     std::numeric_limits<quint32>::max());
    // JSON numbers are doubles: modifier flags beyond 2^53 cannot come from a real keyboard.
    const auto modifiers = wholeNumber(object.value(QLatin1String("modifiers")), 9007199254740992.0);
    const QJsonValue key = object.value(QLatin1String("key"));
    if (!keyCode || !modifiers || !key.isString())
        return std::nullopt;
    // The limit given to wholeNumber() above makes this narrowing lossless.
    return ShelfShortcut{static_cast<quint32>(*keyCode), *modifiers, key.toString()};
}

std::optional<ShelfShortcut> ShelfShortcut::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJsonObject(document.object());
}
