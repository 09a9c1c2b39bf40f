#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

// The fake phone's property lists, through libplist, as QVariant values: dictionaries are
// QVariantMap, arrays QVariantList, strings QString, integers qint64, reals double, booleans
// bool, data QByteArray, dates QDateTime.
namespace FakePlist {

QByteArray toXml(const QVariant &value);
// A dictionary, or none when the bytes are not a property list holding one.
std::optional<QVariantMap> dictionary(const QByteArray &bytes);

}
