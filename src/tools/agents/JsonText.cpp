/*
 * Reads JSON into a tree that remembers where its objects lie in the source, and adds a member to
 * a file by splicing in new text instead of writing the file anew. Qt's parser first decides
 * whether the bytes are valid; the parser here then walks them again to note offsets and spacing.
 * withMember() uses those notes to choose the insertion point and imitate the file's style, so all
 * bytes outside the splice stay as they were. write() is the other way out: a whole tree in one
 * fixed style, with names sorted.
 */
#include "tools/agents/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// Relies on the input having passed Qt's parser, and so checks only what it needs to find its way.
// A failure leaves the position and depth where they were, so a parser is of no use after one.
struct JsonTextParser {
    // A reference: the bytes must outlive the parser.
    const QByteArray &in;
    qsizetype at = 0;
    int depth = 0;

    void blanks()
    {
        while (at < in.size() && (in[at] == ' ' || in[at] == '\t' || in[at] == '\n' || in[at] == '\r'))
            ++at;
    }

    // The white space that starts the line holding `offset`.
    QByteArray indentOfLine(qsizetype offset) const
    {
        // For a brace at the end of the line "    \"a\": {" this gives the four spaces, however
        // far along the line the brace is.
        qsizetype start = offset;
        while (start > 0 && in[start - 1] != '\n')
            --start;
        qsizetype end = start;
        while (end < offset && (in[end] == ' ' || in[end] == '\t'))
            ++end;
        return in.mid(start, end - start);
    }

    // The white space between a line break after `floor` and `offset`; empty when no line
    // break comes between them (the member shares the brace's line).
    QByteArray indentBefore(qsizetype offset, qsizetype floor) const
    {
        // In "{\n  \"a\"" the floor is 0 and the name starts at 4; the walk back stops at 2, just
        // after the line break, and gives two spaces.
        qsizetype start = offset;
        while (start > floor + 1 && (in[start - 1] == ' ' || in[start - 1] == '\t'))
            --start;
        if (start <= floor + 1 || in[start - 1] != '\n')
            return {};
        return in.mid(start, offset - start);
    }

    bool string(QString &out)
    {
        if (at >= in.size() || in[at] != '"')
            return false;
        const qsizetype start = at;
        ++at;
        while (at < in.size() && in[at] != '"') {
            // A backslash takes the next byte with it, so an escaped quote does not end the
            // string.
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

    // Reads one value and leaves the position just after it, before any white space. Objects also
    // get a layout, whose offsets count bytes of this input and mean nothing for other bytes.
    bool value(JsonText &out)
    {
        // Recursion follows the nesting, so a limit keeps deep input from exhausting the stack;
        // past 512 levels the whole parse fails.
        if (++depth > 512)
            return false;
        blanks();
        if (at >= in.size())
            return false;
        const char c = in[at];
        bool ok = true;
        if (c == '{') {
            out.type = JsonText::Type::object;
            auto layout = std::make_shared<JsonText::Layout>();
            layout->open = at;
            layout->lineIndent = indentOfLine(at);
            ++at;
            blanks();
            if (at < in.size() && in[at] == '}') {
                layout->close = at;
                ++at;
            } else {
                for (int index = 0;; ++index) {
                    blanks();
                    const qsizetype keyStart = at;
                    QString name;
                    if (!string(name))
                        return false;
                    const qsizetype keyEnd = at;
                    blanks();
                    if (at >= in.size() || in[at] != ':')
                        return false;
                    ++at;
                    blanks();
                    if (index == 0) {
                        // The first member sets the style: everything from the name's closing
                        // quote to the value, so "a" : 1 gives a colon with a space on each side.
                        layout->colon = in.mid(keyEnd, at - keyEnd);
                        layout->memberIndent = indentBefore(keyStart, layout->open);
                    } else if (index == 1 && layout->memberIndent.isEmpty()) {
                        // The separator is of use only when members share a line, and it takes a
                        // second member to see one.
                        layout->comma = in.mid(layout->lastEnd, keyStart - layout->lastEnd);
                    }
                    JsonText member;
                    if (!value(member))
                        return false;
                    // A repeated name overwrites the earlier value and keeps the earlier place.
                    out.set(name, member);
                    // Taken before the white space is skipped: a new member's comma goes right
                    // here, ahead of the line break that leads to the closing brace.
                    layout->lastEnd = at;
                    blanks();
                    if (at < in.size() && in[at] == ',') {
                        ++at;
                        continue;
                    }
                    if (at < in.size() && in[at] == '}') {
                        layout->close = at;
                        ++at;
                        break;
                    }
                    return false;
                }
            }
            out.layout = std::move(layout);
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
            // Numbers stay as text, so a long integer or "1.0" is written back digit for digit
            // instead of passing through a double. The loop takes any run of these characters, as
            // the form was checked before.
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

// Compares by code point. QString's own order goes by UTF-16 units, which would put U+1F600,
// stored as surrogates from 0xD83D, before U+FF5E.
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

// How new text is written: the spacing of the file it goes into.
struct JsonStyle {
    QString unit = QStringLiteral("  ");
    QString colon = QStringLiteral(" : ");
    QString newline = QStringLiteral("\n");
    QString comma = QStringLiteral(", "); // on one line
    bool oneLine = false;
};

QList<std::pair<QString, JsonText>> sortedMembers(const JsonText &v)
{
    QList<std::pair<QString, JsonText>> sorted = v.members;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return jsonNameLess(a.first, b.first); });
    return sorted;
}

// The base is the indent of the line on which the value begins; the caller has already written
// that line up to the value. Members go one unit deeper and the closing bracket returns to the
// base. On one line the base plays no part, and style.comma separates the members.
void writeStyled(const JsonText &v, const QString &base, const JsonStyle &style, QString &out)
{
    const QString inner = base + style.unit;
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
        out += QLatin1Char('[');
        for (qsizetype i = 0; i < v.items.size(); ++i) {
            out += style.oneLine ? (i ? style.comma : QString()) : (i ? QLatin1String(",") : QString()) + style.newline + inner;
            writeStyled(v.items[i], inner, style, out);
        }
        out += style.oneLine ? QString() : style.newline + base;
        out += QLatin1Char(']');
        break;
    case JsonText::Type::object: {
        if (v.members.isEmpty()) {
            out += QLatin1String("{}");
            break;
        }
        const QList<std::pair<QString, JsonText>> sorted = sortedMembers(v);
        out += QLatin1Char('{');
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            out += style.oneLine ? (i ? style.comma : QString()) : (i ? QLatin1String(",") : QString()) + style.newline + inner;
            out += jsonQuoted(sorted[i].first) + style.colon;
            writeStyled(sorted[i].second, inner, style, out);
        }
        out += style.oneLine ? QString() : style.newline + base;
        out += QLatin1Char('}');
        break;
    }
    }
}

// The fixed style behind write(): two spaces a level, " : " after names and plain line feeds. The
// level is that of the closing bracket, and the opening one goes wherever the caller has got to.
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
    // This must come first: the parser below would take "1-2" for a number and does not look at
    // what follows the root value.
    QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    JsonTextParser parser{bytes};
    JsonText out;
    if (!parser.value(out))
        return std::nullopt;
    return out;
}

// Null when there is no such member. The pointer leads into the member list, so a later set() that
// appends may leave it dangling.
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

// Returns the source with the member added to the object at the path, creating the objects that
// are missing. Gives nothing when the source is not valid JSON, its root is not an object, or a
// step of the path exists but is no object. Whether the target already has a member of that name
// is not looked at.
std::optional<QByteArray> JsonText::withMember(const QByteArray &source, const QStringList &path, const QString &name,
                                               const JsonText &value, QString *shown)
{
    const std::optional<JsonText> root = parse(source);
    if (!root || !root->isObject() || !root->layout)
        return std::nullopt;
    // The deepest object of the path that is there; what is missing goes in with the member.
    const JsonText *target = &*root;
    qsizetype depth = 0;
    for (; depth < path.size(); ++depth) {
        const JsonText *next = target->member(path[depth]);
        if (!next)
            break;
        if (!next->isObject() || !next->layout)
            return std::nullopt;
        target = next;
    }
    JsonText added = value;
    QString addedName = name;
    // Wraps from the inside out. For path a, b and name c, with only a present, depth is 1: the
    // value becomes {c: value} and is added to a under the name b. With the whole path present
    // nothing is wrapped.
    for (qsizetype i = path.size() - 1; i >= depth; --i) {
        JsonText wrapper = JsonText::object();
        wrapper.set(addedName, added);
        added = wrapper;
        addedName = path[i];
    }
    const Layout &at = *target->layout;
    // An empty object tells nothing of the file's spacing: the root's members do.
    const Layout &spacing = target->members.isEmpty() ? *root->layout : at;
    JsonStyle style;
    style.newline = source.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    style.colon = QString::fromUtf8(spacing.colon);
    style.comma = QString::fromUtf8(spacing.comma);
    const QString lineIndent = QString::fromUtf8(at.lineIndent);
    const QString memberIndent = QString::fromUtf8(at.memberIndent);
    // One level of indent, as the object (or, empty, the root) indents its members.
    const QString spacingLine = QString::fromUtf8(spacing.lineIndent);
    const QString spacingMember = QString::fromUtf8(spacing.memberIndent);
    // A brace's line indented by two spaces and members by four give a unit of two. When the
    // members' indent does not extend the line's, the default unit stays.
    if (!spacingMember.isEmpty() && spacingMember.startsWith(spacingLine) && spacingMember.size() > spacingLine.size())
        style.unit = spacingMember.mid(spacingLine.size());
    // The text to show holds the member alone, without the path around it, and is spread over
    // lines with plain line feeds even if the file is on one line.
    if (shown) {
        JsonStyle lines = style;
        lines.oneLine = false;
        lines.newline = QStringLiteral("\n");
        JsonText wrapper = JsonText::object();
        wrapper.set(name, value);
        shown->clear();
        writeStyled(wrapper, QString(), lines, *shown);
    }
    QString text;
    qsizetype from = 0, to = 0;
    // Trimmed first, so a line break at the end of the file does not count.
    const bool oneLineFile = !source.trimmed().contains('\n');
    if (target->members.isEmpty() && oneLineFile) {
        style.oneLine = true;
        text = jsonQuoted(addedName) + style.colon;
        writeStyled(added, QString(), style, text);
        // Replaces whatever lies between the braces. Adding x to m in {"m":{}} has both offsets at
        // 6 and gives {"m":{"x":1}}.
        from = at.open + 1;
        to = at.close;
    } else if (target->members.isEmpty()) {
        // "{}" becomes an object of one member on lines of its own.
        const QString inner = lineIndent + style.unit;
        text = style.newline + inner + jsonQuoted(addedName) + style.colon;
        writeStyled(added, inner, style, text);
        text += style.newline + lineIndent;
        from = at.open + 1;
        to = at.close;
    } else if (memberIndent.isEmpty()) {
        style.oneLine = true;
        // The comma must directly follow the last value, so only what comes after the comma is
        // copied from the file. Adding c to {"a":1, "b":2} inserts at 13 and gives {"a":1, "b":2,
        // "c":3}.
        text = QStringLiteral(",") + (style.comma.startsWith(QLatin1Char(',')) ? style.comma.mid(1) : QStringLiteral(" "))
            + jsonQuoted(addedName) + style.colon;
        writeStyled(added, memberIndent, style, text);
        from = to = at.lastEnd;
    } else {
        // The line break and closing brace after the last member stay in the source and now follow
        // the new one.
        text = QStringLiteral(",") + style.newline + memberIndent + jsonQuoted(addedName) + style.colon;
        writeStyled(added, memberIndent, style, text);
        from = to = at.lastEnd;
    }
    // The offsets count bytes, so the cut is made in the source's bytes and only the new text is
    // converted to UTF-8.
    return source.left(from) + text.toUtf8() + source.mid(to);
}
