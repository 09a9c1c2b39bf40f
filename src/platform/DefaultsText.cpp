#include "platform/DefaultsText.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cmath>

namespace {

// JSON has one number type, so the kinds it cannot tell apart carry a tag:
// data is {"$data": base64}, a double without a fraction is {"$double": n}.
// Integers are plain numbers; a plain number with a fraction is a double.
const QString kDataTag = QStringLiteral("$data");
const QString kDoubleTag = QStringLiteral("$double");
const QString kIntegerTag = QStringLiteral("$int"); // integers beyond 2^53, as text

constexpr qint64 kExactDoubleLimit = qint64(1) << 53;

// A value this program cannot hold exactly (null, a number beyond 64 bits …), kept as the
// JSON text it was read as and written back unchanged. It reads as no value of any kind.
struct KeptJson {
    QByteArray text;
    friend bool operator==(const KeptJson &, const KeptJson &) = default;
};

bool isKept(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<KeptJson>();
}

// Kept texts go into the document as stand-in strings (`standIn` + their index in `kept`)
// and replace them once it is written.
struct KeptTexts {
    QString standIn;
    QList<QByteArray> kept;
};

QJsonValue encode(const QVariant &value, KeptTexts &texts)
{
    if (isKept(value)) {
        texts.kept.append(value.value<KeptJson>().text);
        return QString(texts.standIn + QString::number(texts.kept.size() - 1));
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::floor(number) == number)
            return QJsonObject{{kDoubleTag, number}};
        return number;
    }
    case QMetaType::LongLong: {
        const qint64 number = value.toLongLong();
        if (number > kExactDoubleLimit || number < -kExactDoubleLimit)
            return QJsonObject{{kIntegerTag, QString::number(number)}};
        return double(number);
    }
    case QMetaType::QByteArray:
        return QJsonObject{{kDataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(encode(element, texts));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), encode(it.value(), texts));
        return object;
    }
    default:
        return QJsonValue::Null;
    }
}

// `faithful` is cleared when the value cannot be held as read (a tagged integer that is
// no 64-bit number): such a value is kept as its text instead.
QVariant decode(const QJsonValue &value, bool &faithful)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::floor(number) == number && std::fabs(number) <= double(kExactDoubleLimit))
            return qint64(number);
        return number;
    }
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &element : value.toArray())
            list.append(decode(element, faithful));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.size() == 1) {
            if (object.contains(kDataTag) && object.value(kDataTag).isString()) {
                // Only the text this program writes reads as data; any other text would be
                // changed by decoding and encoding it again, so it is kept as read.
                const QString text = object.value(kDataTag).toString();
                const auto data = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                if (!data || QString::fromLatin1(data.decoded.toBase64()) != text)
                    faithful = false;
                return data.decoded;
            }
            if (object.contains(kDoubleTag) && object.value(kDoubleTag).isDouble())
                return object.value(kDoubleTag).toDouble();
            if (object.contains(kIntegerTag) && object.value(kIntegerTag).isString()) {
                bool ok = false;
                const qint64 number = object.value(kIntegerTag).toString().toLongLong(&ok);
                if (!ok)
                    faithful = false;
                return number;
            }
        }
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), decode(it.value(), faithful));
        return map;
    }
    default:
        return {};
    }
}

// The text of each member of a JSON object (already known to parse), by key, so that
// values this program cannot hold exactly are written back as they were read.
class MemberScanner {
public:
    explicit MemberScanner(const QByteArray &text) : m_text(text) {}

    // Key → the member value's text, and whether that text holds a number that reading it
    // would change (a whole number beyond 2^53 or 64 bits).
    struct Member {
        QByteArray text;
        bool inexactNumber = false;
    };
    QHash<QString, Member> members()
    {
        QHash<QString, Member> result;
        skipSpace();
        if (!take('{'))
            return result;
        skipSpace();
        if (take('}'))
            return result;
        for (;;) {
            skipSpace();
            const qsizetype keyStart = m_at;
            if (!skipString())
                return {};
            const QJsonDocument key =
                QJsonDocument::fromJson(QByteArray("[" + m_text.mid(keyStart, m_at - keyStart) + "]"));
            skipSpace();
            if (!take(':'))
                return {};
            skipSpace();
            const qsizetype valueStart = m_at;
            m_inexact = false;
            if (!skipValue(0))
                return {};
            result.insert(key.array().at(0).toString(), Member{m_text.mid(valueStart, m_at - valueStart), m_inexact});
            skipSpace();
            if (take(','))
                continue;
            return take('}') ? result : QHash<QString, Member>();
        }
    }

private:
    bool take(char c)
    {
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    void skipSpace()
    {
        while (m_at < m_text.size() && std::strchr(" \t\r\n", m_text.at(m_at)) && m_text.at(m_at))
            ++m_at;
    }
    bool skipString()
    {
        if (!take('"'))
            return false;
        while (m_at < m_text.size()) {
            const char c = m_text.at(m_at++);
            if (c == '\\')
                ++m_at;
            else if (c == '"')
                return true;
        }
        return false;
    }
    bool skipValue(int depth)
    {
        if (m_at >= m_text.size() || depth > 512)
            return false;
        const char c = m_text.at(m_at);
        if (c == '"')
            return skipString();
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++m_at;
            skipSpace();
            if (take(close))
                return true;
            for (;;) {
                skipSpace();
                if (c == '{') {
                    if (!skipString())
                        return false;
                    skipSpace();
                    if (!take(':'))
                        return false;
                    skipSpace();
                }
                if (!skipValue(depth + 1))
                    return false;
                skipSpace();
                if (take(','))
                    continue;
                return take(close);
            }
        }
        const qsizetype start = m_at;
        while (m_at < m_text.size() && !std::strchr(",}] \t\r\n", m_text.at(m_at)))
            ++m_at;
        const QByteArray token = m_text.mid(start, m_at - start);
        if (token.isEmpty())
            return false;
        if (token == "true" || token == "false" || token == "null")
            return true;
        const bool whole = !token.contains('.') && !token.contains('e') && !token.contains('E');
        if (whole) {
            bool ok = false;
            const qint64 number = token.toLongLong(&ok);
            if (!ok || number > kExactDoubleLimit || number < -kExactDoubleLimit)
                m_inexact = true;
        } else {
            bool ok = false;
            const double number = token.toDouble(&ok);
            if (!ok || !std::isfinite(number))
                m_inexact = true; // doubles are written back as they were read; these are not
        }
        return true;
    }

    const QByteArray &m_text;
    qsizetype m_at = 0;
    bool m_inexact = false;
};

}

namespace DefaultsText {

bool isKept(const QVariant &value)
{
    return ::isKept(value);
}

// The values of a settings file's text; false when it is no JSON object.
bool parseValues(const QByteArray &bytes, QVariantMap &values, QJsonParseError &error)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    QHash<QString, MemberScanner::Member> members;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool faithful = true;
        const QVariant value = decode(it.value(), faithful);
        if (value.isValid() && faithful && !it.value().isArray() && !it.value().isObject() && !it.value().isDouble()) {
            values.insert(it.key(), value);
            continue;
        }
        // Numbers, lists and dictionaries are checked against their text: what this
        // program cannot hold exactly (null, numbers beyond 64 bits …) stays as read.
        if (members.isEmpty())
            members = MemberScanner(bytes).members();
        const auto member = members.constFind(it.key());
        if (member != members.cend() && (!value.isValid() || !faithful || member->inexactNumber))
            values.insert(it.key(), QVariant::fromValue(KeptJson{member->text}));
        else if (value.isValid() && faithful)
            values.insert(it.key(), value);
    }
    return true;
}

// The file's text for these values.
QByteArray fileText(const QVariantMap &values)
{
    // Kept texts go in through a stand-in no stored text can be.
    KeptTexts texts{QStringLiteral("\u0001kept-%1-").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)), {}};
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), encode(it.value(), texts));
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    for (qsizetype i = 0; i < texts.kept.size(); ++i) {
        const QByteArray quoted =
            QJsonDocument(QJsonArray{QString(texts.standIn + QString::number(i))}).toJson(QJsonDocument::Compact);
        text.replace(quoted.mid(1, quoted.size() - 2), texts.kept.at(i));
    }
    return text;
}

}
