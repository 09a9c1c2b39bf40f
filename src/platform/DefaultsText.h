#pragma once

#include <QByteArray>
#include <QJsonParseError>
#include <QVariant>
#include <QVariantMap>

// The settings file's JSON text and the values it holds, both ways. A value this program
// cannot hold exactly (null, a number beyond 64 bits …) is kept as the text it was read as
// and written back unchanged.
namespace DefaultsText {

// The values of a settings file's text; false when it is no JSON object.
bool parseValues(const QByteArray &bytes, QVariantMap &values, QJsonParseError &error);
// The file's text for these values.
QByteArray fileText(const QVariantMap &values);
// Whether a value is one kept as its text.
bool isKept(const QVariant &value);

}
