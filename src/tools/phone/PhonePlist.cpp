/*
 * Turns QVariant values into XML property lists and back. toXml() and fromXml() handle the
 * document around the value, while writePlistValue() and readPlistValue() call themselves for
 * nested dictionaries and arrays. Reading is all or nothing: a failure deep inside gives none for
 * the whole list.
 */
#include "tools/phone/PhonePlist.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Bounds the recursion on nested input. The outermost value has depth 0, so a value at depth 32 is
// still read and one at 33 fails the whole list.
constexpr int kPlistMaxDepth = 32;

void writePlistValue(QXmlStreamWriter &out, const QVariant &value)
{
    // The variant's stored type picks the element. A map is walked in key order, so equal maps
    // give equal text.
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        out.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out.writeTextElement(QStringLiteral("key"), it.key());
            writePlistValue(out, it.value());
        }
        out.writeEndElement();
        break;
    }
    case QMetaType::QVariantList: case QMetaType::QStringList: {
        out.writeStartElement(QStringLiteral("array"));
        for (const QVariant &item : value.toList())
            writePlistValue(out, item);
        out.writeEndElement();
        break;
    }
    case QMetaType::Bool:
        out.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        out.writeTextElement(QStringLiteral("integer"), value.toString());
        break;
    case QMetaType::Double:
        // 17 significant digits are enough for a double to read back as the same value.
        out.writeTextElement(QStringLiteral("real"), QString::number(value.toDouble(), 'g', 17));
        break;
    case QMetaType::QByteArray:
        out.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    case QMetaType::QDateTime:
        out.writeTextElement(QStringLiteral("date"), value.toDateTime().toUTC().toString(Qt::ISODate));
        break;
    // Any other type is written as whatever toString() makes of it, which is empty text for one
    // without a string form.
    default:
        out.writeTextElement(QStringLiteral("string"), value.toString());
        break;
    }
}

// Expects the reader on the value's start element and, on success, leaves it on the matching end
// element. The loops for dictionaries and arrays rely on that to find the next sibling.
std::optional<QVariant> readPlistValue(QXmlStreamReader &in, int depth)
{
    if (depth > kPlistMaxDepth)
        return std::nullopt;
    const QStringView name = in.name();
    if (name == u"dict") {
        QVariantMap map;
        while (in.readNextStartElement()) {
            if (in.name() != u"key")
                return std::nullopt;
            const QString key = in.readElementText();
            // Also fails for a key with no value after it, where the dictionary's end comes
            // instead.
            if (in.hasError() || !in.readNextStartElement())
                return std::nullopt;
            std::optional<QVariant> item = readPlistValue(in, depth + 1);
            if (!item)
                return std::nullopt;
            // When a key is repeated, the last value stays.
            map.insert(key, *item);
        }
        // The loop ends at the closing tag and at broken XML alike; only the error flag tells them
        // apart.
        return in.hasError() ? std::nullopt : std::optional<QVariant>(map);
    }
    if (name == u"array") {
        QVariantList list;
        while (in.readNextStartElement()) {
            std::optional<QVariant> item = readPlistValue(in, depth + 1);
            if (!item)
                return std::nullopt;
            list << *item;
        }
        return in.hasError() ? std::nullopt : std::optional<QVariant>(list);
    }
    if (name == u"true" || name == u"false") {
        const bool yes = name == u"true";
        // Moves on to the element's end. Otherwise the enclosing loop would meet that end tag and
        // take it for its own.
        in.skipCurrentElement();
        return QVariant(yes);
    }
    // Fails on a child element, so an unknown element with others inside is refused here, and an
    // unknown one holding plain text at the end.
    const QString text = in.readElementText();
    if (in.hasError())
        return std::nullopt;
    if (name == u"string")
        return QVariant(text);
    if (name == u"integer") {
        bool ok = false;
        // Numbers outside the signed 64-bit range fail like text that is no number.
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(number);
    }
    if (name == u"real") {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    // fromBase64() skips characters outside its alphabet, so line breaks and indentation in the
    // text do no harm.
    if (name == u"data")
        return QVariant(QByteArray::fromBase64(text.toLatin1()));
    // Text that is not a date gives an invalid QDateTime, not a failed read.
    if (name == u"date")
        return QVariant(QDateTime::fromString(text.trimmed(), Qt::ISODate));
    return std::nullopt;
}

}

namespace PhonePlist {

QByteArray toXml(const QVariant &value)
{
    QByteArray bytes;
    QXmlStreamWriter out(&bytes);
    out.writeStartDocument();
    out.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    out.writeStartElement(QStringLiteral("plist"));
    out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writePlistValue(out, value);
    out.writeEndElement();
    out.writeEndDocument();
    return bytes;
}

std::optional<QVariant> fromXml(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QXmlStreamReader in(bytes);
    // Steps into the plist element and then onto its first child; an empty plist has none and
    // fails.
    if (!in.readNextStartElement() || in.name() != u"plist" || !in.readNextStartElement())
        return std::nullopt;
    std::optional<QVariant> value = readPlistValue(in, 0);
    if (!value)
        return std::nullopt;
    // Nothing but the end of the list may follow.
    if (in.readNextStartElement() || in.hasError())
        return std::nullopt;
    return value;
}

std::optional<QVariantMap> dictionary(const QByteArray &bytes)
{
    const std::optional<QVariant> value = fromXml(bytes);
    // A well-formed list with an array or a plain value at the top is refused too.
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

}
