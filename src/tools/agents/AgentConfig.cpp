/*
 * Reads the configuration files of the agents and turns their server entries into lists of
 * MCPServer. mcpServers picks the files and the reader for an agent, depending on whether the
 * folder is the home folder. JSON goes through readStrictObject, or through readJSONObject where
 * comments and trailing commas are allowed, and then to serverMap or openCodeServers; TOML is
 * scanned line by line in codexServersInText. A file that can't be read or parsed counts as one
 * without servers, so callers get a shorter list and no error. topLevelMember stands apart: it
 * takes one member out of JSON bytes without parsing the rest.
 */
#include "tools/agents/AgentConfig.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonParseError>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace AgentConfig {

// None means that the read failed; an empty file that was read gives empty bytes, which the JSON
// readers then reject as no object.
std::optional<QByteArray> readBytes(const QString &path, qint64 cap)
{
    RegularFile::Contents read = RegularFile::read(path, cap);
    if (!read)
        return std::nullopt;
    return std::move(read.bytes);
}

std::optional<QJsonObject> readStrictObject(const QString &path)
{
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString strippingComments(const QString &text)
{
    const QByteArray in = text.toUtf8();
    const qsizetype n = in.size();
    QByteArray out;
    out.reserve(n);
    bool inString = false;
    // Where the text after a comma continues past lineBlanks and comments.
    const auto nextSignificant = [&](qsizetype i) -> qsizetype {
        while (i < n) {
            const char c = in[i];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++i;
            } else if (c == '/' && i + 1 < n && in[i + 1] == '/') {
                const qsizetype end = in.indexOf('\n', i + 2);
                if (end < 0)
                    return n;
                i = end;
            } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
                const qsizetype end = in.indexOf("*/", i + 2);
                if (end < 0)
                    return n;
                i = end + 2;
            } else {
                return i;
            }
        }
        return n;
    };
    qsizetype i = 0;
    while (i < n) {
        const char c = in[i];
        // Strings are copied untouched, so a `//` or `,]` inside one survives.
        if (inString) {
            out.append(c);
            if (c == '"')
                inString = false;
            else if (c == '\\' && i + 1 < n) {
                // The escaped character is copied together with its backslash; otherwise the quote
                // in `\"` would end the string early and the text after it would be read as
                // comments and commas.
                out.append(in[i + 1]);
                ++i;
            }
            ++i;
            continue;
        }
        if (c == '"') {
            out.append(c);
            inString = true;
            ++i;
        } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
            const qsizetype end = in.indexOf("*/", i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == '/' && i + 1 < n && in[i + 1] == '/') {
            const qsizetype end = in.indexOf('\n', i + 2);
            // Stops at the newline, not past it, so the line break is kept in the output.
            i = end < 0 ? n : end;
        } else if (c == ',') {
            // The comma can only be judged by what follows it, so this looks ahead without moving
            // `i`; the comments passed over are dropped later by the main loop. A comma with
            // nothing after it is kept.
            const qsizetype next = nextSignificant(i + 1);
            if (!(next < n && (in[next] == '}' || in[next] == ']')))
                out.append(c);
            ++i;
        } else {
            out.append(c);
            ++i;
        }
    }
    return QString::fromUtf8(out);
}

namespace {

qsizetype skipBlanks(const QByteArray &in, qsizetype at)
{
    while (at < in.size() && (in[at] == ' ' || in[at] == '\t' || in[at] == '\n' || in[at] == '\r'))
        ++at;
    return at;
}

// The end of the string starting at `at` (its opening quote), past the closing quote; -1 when unclosed.
qsizetype stringEnd(const QByteArray &in, qsizetype at)
{
    // Expects a quote at `at` and does not check for it; callers do. A backslash skips the next
    // character, so for `"a\"b"` starting at 0 the inner quote is passed over and the result is 6.
    for (qsizetype i = at + 1; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\\')
            ++i;
        else if (c == '"')
            return i + 1;
    }
    return -1;
}

// The end of the value starting at `at`; -1 when it breaks off.
qsizetype valueEnd(const QByteArray &in, qsizetype at)
{
    // Finds only the extent of a value and does not validate it. All bracket kinds share one depth
    // count, and the strings between them are skipped whole: for `{"a":"}"}` the brace in the
    // string is not counted and the result is 9.
    if (at >= in.size())
        return -1;
    const char c = in[at];
    if (c == '"')
        return stringEnd(in, at);
    if (c == '{' || c == '[') {
        int depth = 0;
        for (qsizetype i = at; i < in.size(); ++i) {
            const char d = in[i];
            if (d == '"') {
                i = stringEnd(in, i);
                if (i < 0)
                    return -1;
                // stringEnd returns the position past the quote, and the loop adds one more, so
                // step back to avoid missing a bracket right after the string.
                --i;
            } else if (d == '{' || d == '[') {
                ++depth;
            } else if (d == '}' || d == ']') {
                if (--depth == 0)
                    return i + 1;
            }
        }
        return -1;
    }
    // A number, true, false or null has no closing mark, so it runs up to the next separator,
    // bracket or blank, or to the end of the bytes.
    qsizetype i = at;
    while (i < in.size() && in[i] != ',' && in[i] != '}' && in[i] != ']' && in[i] != ' ' && in[i] != '\n' &&
           in[i] != '\r' && in[i] != '\t')
        ++i;
    return i;
}

}

// Walks the outermost object name by name and parses only the value asked for; the other values
// are merely stepped over with valueEnd. None stands both for a missing name and for text that
// breaks off or has the wrong shape, so callers can't tell these apart. A member whose value is
// null is found and returned as a null value.
std::optional<QJsonValue> topLevelMember(const QByteArray &bytes, const QString &name)
{
    qsizetype at = skipBlanks(bytes, 0);
    if (at >= bytes.size() || bytes[at] != '{')
        return std::nullopt;
    at = skipBlanks(bytes, at + 1);
    std::optional<QJsonValue> found;
    while (at < bytes.size() && bytes[at] != '}') {
        const qsizetype nameEnd = stringEnd(bytes, at);
        if (bytes[at] != '"' || nameEnd < 0)
            return std::nullopt;
        const QByteArray quotedName = bytes.mid(at, nameEnd - at);
        at = skipBlanks(bytes, nameEnd);
        if (at >= bytes.size() || bytes[at] != ':')
            return std::nullopt;
        at = skipBlanks(bytes, at + 1);
        const qsizetype end = valueEnd(bytes, at);
        if (end < 0)
            return std::nullopt;
        const QJsonDocument key = QJsonDocument::fromJson("[" + quotedName + "]");
        if (key.isArray() && key.array().at(0).toString() == name) {
            QJsonParseError error{};
            const QJsonDocument value = QJsonDocument::fromJson("[" + bytes.mid(at, end - at) + "]", &error);
            if (error.error != QJsonParseError::NoError)
                return std::nullopt;
            found = value.array().at(0); // a repeated name keeps its last value
        }
        at = skipBlanks(bytes, end);
        if (at < bytes.size() && bytes[at] == ',')
            at = skipBlanks(bytes, at + 1);
    }
    // Running out of bytes before the closing brace gives none, even when the name was already
    // found, so a half-written file yields nothing.
    if (at >= bytes.size())
        return std::nullopt;
    return found;
}

std::optional<QJsonObject> readJSONObject(const QString &path)
{
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    // The strict parse comes first, so plain JSON never goes through the comment stripper.
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return doc.object();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*bytes);
    // Without this check invalid bytes would be replaced silently, and names or commands could
    // come out altered.
    if (decoder.hasError())
        return std::nullopt;
    doc = QJsonDocument::fromJson(strippingComments(text).toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && doc.isObject())
        return doc.object();
    return std::nullopt;
}

namespace {

// Sorted by code point (UTF-16 order matches it outside the surrogate planes).
QStringList codePointKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    // The two orders differ, for example, for U+FF5E and U+1F600: the latter starts with the
    // UTF-16 unit D83D and would sort first, but by code point it comes second.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return a.toStdU32String() < b.toStdU32String();
    });
    return keys;
}

// The text of a value used as a word of a command line. A whole number is written without fraction
// or exponent, so 8080 gives "8080"; the bound of 9.0e15 lies below 2^53, where a double still
// holds every whole number exactly. Arrays and objects give "null", like null itself.
QString jsonWord(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (d == double(qint64(d)) && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

// `chars` is a set, not a prefix: every leading and trailing character found in it goes, in any
// order and number. Text made up only of such characters becomes empty.
QString trimmedOf(const QString &text, const QString &chars)
{
    qsizetype from = 0, to = text.size();
    while (from < to && chars.contains(text[from]))
        ++from;
    while (to > from && chars.contains(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

const QString lineBlanks = QStringLiteral(" \t");
const QString quoteChars = QStringLiteral("\"'");

QList<MCPServer> serversInFile(const QString &path, const QString &key)
{
    const std::optional<QJsonObject> root = readStrictObject(path);
    return root ? serverMap(root->value(key)) : QList<MCPServer>{};
}

}

QList<MCPServer> serverMap(const QJsonValue &value)
{
    if (!value.isObject())
        return {};
    const QJsonObject map = value.toObject();
    QList<MCPServer> out;
    for (const QString &name : codePointKeys(map))
        out << MCPServer::decode(name, map);
    return out;
}

QList<MCPServer> openCodeServers(const QStringList &files)
{
    // Keyed by code points, so the result is sorted as in serverMap and each name occurs once.
    // Files are taken in the order given, and a later one replaces an earlier server of the same
    // name whole, without merging fields.
    std::map<std::u32string, MCPServer> found;
    for (const QString &file : files) {
        const std::optional<QJsonObject> root = readJSONObject(file);
        if (!root || !root->value(QStringLiteral("mcp")).isObject())
            continue;
        const QJsonObject mcp = root->value(QStringLiteral("mcp")).toObject();
        QList<std::pair<QString, QJsonValue>> candidates;
        QSet<QString> names;
        // Servers may sit under "mcp" directly or one level down in "servers". The nested ones are
        // taken first, and a direct entry with the same name is then ignored, even if the nested
        // value turns out to be unusable below.
        const QJsonValue servers = mcp.value(QStringLiteral("servers"));
        if (servers.isObject()) {
            const QJsonObject s = servers.toObject();
            for (const QString &name : s.keys()) {
                candidates.append({name, s.value(name)});
                names.insert(name);
            }
        }
        for (const QString &name : mcp.keys()) {
            if (name == QLatin1String("servers") || names.contains(name))
                continue;
            const QJsonValue v = mcp.value(name);
            if (!v.isObject())
                continue;
            const QJsonObject o = v.toObject();
            // Direct entries share their level with other settings, so only an object with one of
            // these keys is taken for a server.
            if (o.contains(QStringLiteral("type")) || o.contains(QStringLiteral("command")) || o.contains(QStringLiteral("url"))) {
                candidates.append({name, v});
                names.insert(name);
            }
        }
        for (const auto &[name, value] : candidates) {
            if (!value.isObject())
                continue;
            const QJsonObject o = value.toObject();
            MCPServer server;
            server.name = name;
            // A url wins over a command. An entry with neither in a usable form is skipped, which
            // leaves a server of that name from an earlier file in place.
            if (o.value(QStringLiteral("url")).isString()) {
                server.url = o.value(QStringLiteral("url")).toString();
                server.how = *server.url;
            } else if (o.value(QStringLiteral("command")).isArray() && !o.value(QStringLiteral("command")).toArray().isEmpty()) {
                QStringList words;
                for (const QJsonValue &w : o.value(QStringLiteral("command")).toArray())
                    words << jsonWord(w);
                // Join before takeFirst, which removes the command from `words`: ["npx", "-y",
                // "x"] gives how "npx -y x", command "npx" and args ["-y", "x"]. The check for an
                // empty array above keeps takeFirst from being called on an empty list.
                server.how = words.join(QLatin1Char(' '));
                server.command = words.takeFirst();
                server.args = words;
            } else {
                continue;
            }
            found.insert_or_assign(name.toStdU32String(), server);
        }
    }
    QList<MCPServer> out;
    for (const auto &[key, server] : found)
        out << server;
    return out;
}

namespace {
// A one-line TOML array of strings as TOML reads it: a comma or a quote inside a string is
// the string's, and a basic string's escapes are decoded. None for anything else, which is
// then read at its commas.
std::optional<QStringList> tomlStringArray(const QString &value)
{
    const qsizetype n = value.size();
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < n && (value[i] == u' ' || value[i] == u'\t'))
            ++i;
    };
    const auto hex = [&](int digits) -> std::optional<char32_t> {
        if (i + digits > n)
            return std::nullopt;
        bool ok = false;
        const uint code = value.mid(i, digits).toUInt(&ok, 16);
        i += digits;
        if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        return char32_t(code);
    };
    skip();
    if (i >= n || value[i] != u'[')
        return std::nullopt;
    ++i;
    QStringList out;
    for (;;) {
        skip();
        // Testing for the bracket before each element lets both `[]` and a trailing comma, as in
        // `["a",]`, end the array.
        if (i < n && value[i] == u']') {
            ++i;
            break;
        }
        if (i >= n)
            return std::nullopt;
        QString piece;
        // A single-quoted string has no escapes: a backslash in it is an ordinary character, and
        // the next single quote ends it.
        if (value[i] == u'\'') {
            const qsizetype end = value.indexOf(u'\'', i + 1);
            if (end < 0)
                return std::nullopt;
            piece = value.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (value[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n && !closed) {
                const QChar c = value[i++];
                if (c == u'"') {
                    closed = true;
                } else if (c != u'\\') {
                    piece += c;
                } else if (i < n) {
                    const QChar e = value[i++];
                    std::optional<char32_t> code;
                    switch (e.unicode()) {
                    case 'b': code = U'\b'; break;
                    case 't': code = U'\t'; break;
                    case 'n': code = U'\n'; break;
                    case 'f': code = U'\f'; break;
                    case 'r': code = U'\r'; break;
                    case '"': code = U'"'; break;
                    case '\\': code = U'\\'; break;
                    case 'u': code = hex(4); break;
                    case 'U': code = hex(8); break;
                    default: break;
                    }
                    // An unknown escape or a bad code gives up on the whole array instead of
                    // guessing at one character.
                    if (!code)
                        return std::nullopt;
                    piece += QString::fromUcs4(&*code, 1);
                }
            }
            // Also reached when the text ends right after a backslash.
            if (!closed)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        // Empty strings are dropped, as they are in the reading at commas in codexServersInText.
        if (!piece.isEmpty())
            out << piece;
        skip();
        if (i < n && value[i] == u',') {
            ++i;
            continue;
        }
        if (i < n && value[i] == u']') {
            ++i;
            break;
        }
        return std::nullopt;
    }
    skip();
    // After the closing bracket only blanks or a comment may follow.
    if (i < n && value[i] != u'#')
        return std::nullopt;
    return out;
}
}

// A line scanner, not a full TOML parser: it knows table headers and the keys command, url and
// args, each read from a single line. Servers come out in the order of their tables, and a table
// that appears twice gives two entries.
QList<MCPServer> codexServersInText(const QString &text)
{
    struct Pending {
        QString name, command, url;
        QStringList args;
    };
    QList<Pending> tables;
    bool current = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = trimmedOf(raw, lineBlanks);
        if (line.startsWith(QLatin1Char('['))) {
            // Any header ends the table before it, so keys of unrelated tables are never added to
            // the last server.
            current = false;
            if (line.startsWith(QLatin1String("[mcp_servers.")) && line.endsWith(QLatin1Char(']'))) {
                // The prefix has 13 characters and the closing bracket one more:
                // `[mcp_servers.docs]` has 18, so 4 are taken from position 13, "docs".
                const QString inner = line.mid(13, line.size() - 14);
                const QString name = trimmedOf(inner, QStringLiteral("\" "));
                // A dot marks a subtable such as `[mcp_servers.docs.env]`. It is no server, and
                // `current` stays false so that its keys don't overwrite those of "docs".
                if (!name.contains(QLatin1Char('.'))) {
                    tables.append({name, {}, {}, {}});
                    current = true;
                }
            }
            continue;
        }
        if (!current)
            continue;
        // Only the first equals sign separates key and value, so a value may contain others. A
        // commented-out line gives a key such as "# command", which matches nothing below.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = trimmedOf(line.left(eq), lineBlanks);
        const QString value = trimmedOf(line.mid(eq + 1), lineBlanks);
        Pending &t = tables.last();
        if (key == QLatin1String("command"))
            t.command = trimmedOf(value, quoteChars);
        else if (key == QLatin1String("url"))
            t.url = trimmedOf(value, quoteChars);
        else if (key == QLatin1String("args")) {
            t.args.clear();
            // An empty array is a valid result with no strings and does not fall through to the
            // split below.
            if (const std::optional<QStringList> strings = tomlStringArray(value)) {
                t.args = *strings;
                continue;
            }
            // The looser reading for values that are not an array of strings: `["a", 1]` gives "a"
            // and "1". Blanks must be trimmed before quotes, or a blank outside the quotes would
            // keep them from being removed.
            for (const QString &piece : trimmedOf(value, QStringLiteral("[]")).split(QLatin1Char(','))) {
                const QString p = trimmedOf(trimmedOf(piece, lineBlanks), quoteChars);
                if (!p.isEmpty())
                    t.args << p;
            }
        }
    }
    QList<MCPServer> out;
    for (const Pending &t : tables) {
        MCPServer s;
        s.name = t.name;
        // An empty command or url stays unset, so a server's `url` having a value means that there
        // is one; the choice of `how` below relies on this.
        if (!t.command.isEmpty())
            s.command = t.command;
        s.args = t.args;
        if (!t.url.isEmpty())
            s.url = t.url;
        QStringList line;
        line << t.command << t.args;
        s.how = s.url ? *s.url : line.join(QLatin1Char(' '));
        out << s;
    }
    return out;
}

QList<MCPServer> codexServers(const QString &file)
{
    const std::optional<QByteArray> bytes = readBytes(file);
    if (!bytes)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return {};
    return codexServersInText(text);
}

// `folder` is the home folder when `isHome` is true, otherwise a project folder; relative paths
// are resolved against it. `claudeConfig` is an object the caller has already read, and only the
// claude case uses it.
QList<MCPServer> mcpServers(AgentKind agent, const QString &folder, bool isHome, const std::optional<QJsonObject> &claudeConfig)
{
    const auto at = [&](const char *relative) -> QString { return folder + QLatin1Char('/') + QString::fromLatin1(relative); };
    const QString mcpServersKey = QStringLiteral("mcpServers");
    switch (agent) {
    case AgentKind::claude: {
        if (isHome)
            return claudeConfig ? serverMap(claudeConfig->value(mcpServersKey)) : QList<MCPServer>{};
        // The project's own file comes first, then the entry kept for this folder in
        // `claudeConfig`. The lists are simply joined, so a name present in both appears twice.
        QList<MCPServer> out = serversInFile(at(".mcp.json"), mcpServersKey);
        if (claudeConfig) {
            const QJsonValue projects = claudeConfig->value(QStringLiteral("projects"));
            if (projects.isObject()) {
                // Projects are keyed by path, so the folder must be brought into the form given by
                // Agents::standardPath or the lookup finds nothing.
                const QJsonValue entry = projects.toObject().value(Agents::standardPath(folder));
                if (entry.isObject())
                    out << serverMap(entry.toObject().value(mcpServersKey));
            }
        }
        return out;
    }
    case AgentKind::codex:
        return isHome ? codexServers(at(".codex/config.toml")) : QList<MCPServer>{};
    case AgentKind::cursor:
        return serversInFile(at(".cursor/mcp.json"), mcpServersKey);
    case AgentKind::gemini: {
        // Gemini CLI reads its settings with comments, so they are read here as it reads them.
        const std::optional<QJsonObject> root = readJSONObject(at(".gemini/settings.json"));
        return root ? serverMap(root->value(mcpServersKey)) : QList<MCPServer>{};
    }
    case AgentKind::copilot:
        return isHome ? QList<MCPServer>{} : serversInFile(at(".vscode/mcp.json"), QStringLiteral("servers"));
    case AgentKind::antigravity: {
        if (!isHome)
            return serversInFile(at(".agents/mcp_config.json"), mcpServersKey);
        QList<MCPServer> out = serversInFile(at(".gemini/config/mcp_config.json"), mcpServersKey);
        // Here the first file wins: a server from the second is added only if its name is not
        // taken.
        QSet<QString> names;
        for (const MCPServer &s : out)
            names.insert(s.name);
        for (const MCPServer &s : serversInFile(at(".gemini/antigravity/mcp_config.json"), mcpServersKey))
            if (!names.contains(s.name))
                out << s;
        return out;
    }
    case AgentKind::opencode:
        if (isHome)
            return openCodeServers({at(".config/opencode/opencode.json"), at(".config/opencode/opencode.jsonc")});
        // The order matters, since openCodeServers lets later files win: ".jsonc" overrides
        // ".json", and the ".opencode" folder overrides the files beside it.
        return openCodeServers({at("opencode.json"), at("opencode.jsonc"), at(".opencode/opencode.json"),
                                at(".opencode/opencode.jsonc")});
    }
    return {};
}

}
