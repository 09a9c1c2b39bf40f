#include "tools/agents/JsonText.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

struct JsonTextParser {
    const QByteArray &in;
    qsizetype at = 0;
    int depth = 0;

    void blanks()
    {
        while (at < in.size() && (in[at] == ' ' || in[at] == '\t' || in[at] == '\n' || in[at] == '\r'))
            ++at;
    }

    bool string(QString &out)
    {
        if (at >= in.size() || in[at] != '"')
            return false;
        const qsizetype start = at;
        ++at;
        while (at < in.size() && in[at] != '"') {
            if (in[at] == '\\')
                ++at;
            ++at;
        }
        if (at >= in.size())
            return false;
        ++at;
        // The decoding of escapes is QJsonDocument's own.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + in.mid(start, at - start) + "]");
        if (!doc.isArray())
            return false;
        out = doc.array().at(0).toString();
        return true;
    }

    bool value(JsonText &out)
    {
        if (++depth > 512)
            return false;
        blanks();
        if (at >= in.size())
            return false;
        const char c = in[at];
        bool ok = true;
        if (c == '{') {
            out.type = JsonText::Type::object;
            ++at;
            blanks();
            if (at < in.size() && in[at] == '}') {
                ++at;
            } else {
                for (;;) {
                    blanks();
                    QString name;
                    if (!string(name))
                        return false;
                    blanks();
                    if (at >= in.size() || in[at] != ':')
                        return false;
                    ++at;
                    JsonText member;
                    if (!value(member))
                        return false;
                    out.set(name, member);
                    blanks();
                    if (at < in.size() && in[at] == ',') {
                        ++at;
                        continue;
                    }
                    if (at < in.size() && in[at] == '}') {
                        ++at;
                        break;
                    }
                    return false;
                }
            }
        } else if (c == '[') {
            out.type = JsonText::Type::array;
            ++at;
            blanks();
            if (at < in.size() && in[at] == ']') {
                ++at;
            } else {
                for (;;) {
                    JsonText item;
                    if (!value(item))
                        return false;
                    out.items << item;
                    blanks();
                    if (at < in.size() && in[at] == ',') {
                        ++at;
                        continue;
                    }
                    if (at < in.size() && in[at] == ']') {
                        ++at;
                        break;
                    }
                    return false;
                }
            }
        } else if (c == '"') {
            out.type = JsonText::Type::string;
            ok = string(out.text);
        } else if (in.mid(at, 4) == "true" || in.mid(at, 5) == "false") {
            out.type = JsonText::Type::boolean;
            out.flag = c == 't';
            at += out.flag ? 4 : 5;
        } else if (in.mid(at, 4) == "null") {
            out.type = JsonText::Type::null;
            at += 4;
        } else {
            const qsizetype start = at;
            while (at < in.size() && (QByteArrayView("+-0123456789.eE").contains(in[at])))
                ++at;
            if (at == start)
                return false;
            out.type = JsonText::Type::number;
            out.text = QString::fromLatin1(in.mid(start, at - start));
        }
        --depth;
        return ok;
    }
};

bool jsonNameLess(const QString &a, const QString &b) { return a.toStdU32String() < b.toStdU32String(); }

QString jsonQuoted(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        default:
            if (c < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    return out + QLatin1Char('"');
}

void writeJsonValue(const JsonText &v, int level, QString &out)
{
    const QString indent(2 * (level + 1), QLatin1Char(' '));
    const QString closing(2 * level, QLatin1Char(' '));
    switch (v.type) {
    case JsonText::Type::null: out += QLatin1String("null"); break;
    case JsonText::Type::boolean: out += v.flag ? QLatin1String("true") : QLatin1String("false"); break;
    case JsonText::Type::number: out += v.text; break;
    case JsonText::Type::string: out += jsonQuoted(v.text); break;
    case JsonText::Type::array:
        if (v.items.isEmpty()) {
            out += QLatin1String("[]");
            break;
        }
        out += QLatin1String("[\n");
        for (qsizetype i = 0; i < v.items.size(); ++i) {
            out += indent;
            writeJsonValue(v.items[i], level + 1, out);
            out += i + 1 < v.items.size() ? QLatin1String(",\n") : QLatin1String("\n");
        }
        out += closing + QLatin1Char(']');
        break;
    case JsonText::Type::object: {
        if (v.members.isEmpty()) {
            out += QLatin1String("{}");
            break;
        }
        QList<std::pair<QString, JsonText>> sorted = v.members;
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return jsonNameLess(a.first, b.first); });
        out += QLatin1String("{\n");
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            out += indent + jsonQuoted(sorted[i].first) + QLatin1String(" : ");
            writeJsonValue(sorted[i].second, level + 1, out);
            out += i + 1 < sorted.size() ? QLatin1String(",\n") : QLatin1String("\n");
        }
        out += closing + QLatin1Char('}');
        break;
    }
    }
}

}

std::optional<JsonText> JsonText::parse(const QByteArray &bytes)
{
    QJsonParseError error{};
    QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    JsonTextParser parser{bytes};
    JsonText out;
    if (!parser.value(out))
        return std::nullopt;
    return out;
}

const JsonText *JsonText::member(const QString &name) const
{
    for (const auto &m : members)
        if (m.first == name)
            return &m.second;
    return nullptr;
}

void JsonText::set(const QString &name, const JsonText &value)
{
    for (auto &m : members)
        if (m.first == name) {
            m.second = value;
            return;
        }
    members.append({name, value});
}

QString JsonText::write() const
{
    QString out;
    writeJsonValue(*this, 0, out);
    return out;
}
