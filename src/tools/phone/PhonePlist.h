#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

// XML property lists as QVariant values: dictionaries are QVariantMap, arrays QVariantList,
// strings QString, integers qint64, reals double, booleans bool, data QByteArray, dates
// QDateTime. Reading caps the nesting and refuses anything but an XML list.
namespace PhonePlist {

QByteArray toXml(const QVariant &value);
// None for bytes that are not a well-formed XML property list.
std::optional<QVariant> fromXml(const QByteArray &bytes);
// A dictionary, or none when the bytes hold anything else.
std::optional<QVariantMap> dictionary(const QByteArray &bytes);

}
