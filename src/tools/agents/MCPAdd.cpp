/*
 * Works out how to add one MCP server to an agent's user-wide settings, and carries the result
 * out. plan() picks a route by agent: a whole new text for a JSON or TOML file, a command line to
 * run, word that the server is already there, or a refusal that often carries text to paste.
 * shownPlan() adds a check for read-only targets on top of it. Planning leaves writing to apply(),
 * which takes a list of plans, writes those of kind `write` and rolls back through restore() when
 * one fails. The bytes read while planning travel in the Plan as `before`, so that apply() can
 * hand them to the writer and keep them for undoing.
 */
#include "tools/agents/MCPAdd.h"

#include "tools/agents/AgentConfig.h"
#include "tools/agents/AgentFileWriter.h"
#include "tools/agents/CodexCheck.h"
#include "tools/agents/JsonText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace MCPAdd {

namespace {

QString addText(const char *text) { return QCoreApplication::translate("MCPAdd", text); }

// Compares in composed form, so "é" typed as one code point equals "e" followed by a combining
// accent. Case still counts: "Docs" and "docs" are two servers.
bool sameServerName(const QString &a, const QString &b)
{
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool namesServer(const QList<MCPServer> &servers, const QString &name)
{
    for (const MCPServer &s : servers)
        if (sameServerName(s.name, name))
            return true;
    return false;
}

// Walks the members itself so that names are matched by sameServerName; a name that differs only
// in its Unicode form then counts as present and isn't added a second time.
bool memberNamed(const JsonText &object, const QString &name)
{
    for (const auto &m : object.members)
        if (sameServerName(m.first, name))
            return true;
    return false;
}

// The bytes of a file, none when it is missing; an error text when it exists but can't be read.
struct ConfigRead {
    // None together with an empty `problem` means the file is missing. A file that exists with no
    // content gives an empty array instead, and the planners treat both as a fresh start.
    std::optional<QByteArray> bytes;
    // Must be looked at before `bytes`: when it isn't empty, `bytes` is none as well, and taking
    // that for a missing file would plan a new file over an existing one.
    QString problem;
};

// Has three results: the bytes, nothing at all for a missing file, or a reason. The planners turn
// a reason into a refusal through cannotRead.
ConfigRead readConfigFile(const QString &file)
{
    struct stat st {};
    const QString target = AgentFileWriter::writeTarget(file);
    if (::stat(QFile::encodeName(target).constData(), &st) != 0) {
        // Only ENOENT counts as missing. With any other error, such as a folder that may not be
        // searched, the file may well exist, so it has to be reported and not planned as new.
        if (errno == ENOENT)
            return {};
        return {std::nullopt, QString::fromLocal8Bit(std::strerror(errno))};
    }
    // Checked before reading, since opening a pipe could block and a folder has no bytes to give.
    // stat follows symbolic links, so a link to a plain file passes.
    if (!S_ISREG(st.st_mode))
        return {std::nullopt, addText("it isn't a plain file")};
    const std::optional<QByteArray> bytes = AgentConfig::readBytes(target);
    // readBytes gives no reason when it fails, so one is derived here: a size above the limit
    // reads as too big, and anything else is shown as the system's "permission denied" text.
    if (!bytes)
        return {std::nullopt, st.st_size > AgentConfig::maxFileBytes ? addText("it's too big")
                                                                      : QString::fromLocal8Bit(std::strerror(EACCES))};
    return {bytes, {}};
}

QString cannotRead(const QString &file, const QString &home, const QString &problem)
{
    //: adding an MCP server: a configuration file exists but can't be read; the values are the file and the reason
    return addText("Quendo couldn't read %1 (%2), so it leaves it as it is.").arg(pathText(file, home), problem);
}

// Builds the value stored under the server's name. A URL wins over a command when both are set,
// and its key depends on the agent: for gemini an address ending in "/sse" goes under "url" and
// one ending in "/mcp" under "httpUrl", while antigravity has "serverUrl" for both.
JsonText jsonServer(const MCPServer &server, AgentKind agent)
{
    JsonText object = JsonText::object();
    if (server.url) {
        QString key = QStringLiteral("url");
        if (agent == AgentKind::antigravity)
            key = QStringLiteral("serverUrl");
        else if (agent == AgentKind::gemini && !server.url->endsWith(QLatin1String("/sse")))
            key = QStringLiteral("httpUrl");
        object.set(key, JsonText::string(*server.url));
        return object;
    }
    object.set(QStringLiteral("command"), JsonText::string(server.command.value_or(QString())));
    if (!server.args.isEmpty()) {
        QList<JsonText> items;
        for (const QString &a : server.args)
            items << JsonText::string(a);
        object.set(QStringLiteral("args"), JsonText::array(items));
    }
    return object;
}

// This format holds the program and its arguments in one array: command "npx" with arguments "-y"
// and "pkg" becomes ["npx", "-y", "pkg"]. A missing or empty command adds no word, so the array
// never begins with an empty string made from it.
JsonText openCodeServer(const MCPServer &server)
{
    JsonText object = JsonText::object();
    if (server.url) {
        object.set(QStringLiteral("type"), JsonText::string(QStringLiteral("remote")));
        object.set(QStringLiteral("url"), JsonText::string(*server.url));
        return object;
    }
    object.set(QStringLiteral("type"), JsonText::string(QStringLiteral("local")));
    QList<JsonText> words;
    if (server.command && !server.command->isEmpty())
        words << JsonText::string(*server.command);
    for (const QString &a : server.args)
        words << JsonText::string(a);
    object.set(QStringLiteral("command"), JsonText::array(words));
    return object;
}

// Wraps the value in an object with the server's name as its single member, which is the form
// shown for pasting. It is the default text; withMember replaces it when the file's own spacing is
// known.
QString addedText(const MCPServer &server, const JsonText &value)
{
    JsonText wrapper = JsonText::object();
    wrapper.set(server.name, value);
    return wrapper.write();
}

// Plans for agents that keep servers in a "mcpServers" object at the root of a JSON file. The
// order matters: unreadable or unparsable files are refused first, then an existing name ends the
// work, and only then is new text made.
Plan jsonPlan(const MCPServer &server, AgentKind agent, const QString &home, const QString &file)
{
    const ConfigRead read = readConfigFile(file);
    if (!read.problem.isEmpty())
        return Plan::cannot(cannotRead(file, home, read.problem));
    const JsonText value = jsonServer(server, agent);
    // Not const because withMember below may overwrite it through its `shown` pointer. The
    // refusals before that point use this version.
    QString added = addedText(server, value);
    JsonText root = JsonText::object();
    if (read.bytes && !read.bytes->isEmpty()) {
        const std::optional<JsonText> parsed = JsonText::parse(*read.bytes);
        if (!parsed || !parsed->isObject()) {
            // Comments are only a guess worth naming when the text is JSON without them.
            const bool commented = QJsonDocument::fromJson(
                                       AgentConfig::strippingComments(QString::fromUtf8(*read.bytes)).toUtf8())
                                       .isObject();
            if (commented)
                //: adding an MCP server; the values are the file, the key "mcpServers" and the text to paste
                return Plan::cannot(addText("Quendo couldn't read %1 as plain JSON (it may hold comments), so it leaves it as "
                                       "it is. Add this under %2 there yourself:\n%3")
                                        .arg(pathText(file, home), QStringLiteral("\"mcpServers\""), added));
            //: adding an MCP server to a file that is no JSON object; the values are the file, the key "mcpServers" and the text to paste
            return Plan::cannot(addText("%1 isn't a JSON settings file, so Quendo leaves it as it is. Add this under %2 there "
                                   "yourself once it is:\n%3")
                                    .arg(pathText(file, home), QStringLiteral("\"mcpServers\""), added));
        }
        root = *parsed;
    }
    // `existing` points into `root`, while `map` is a copy, so changing `map` leaves `root` alone
    // until it is set back below.
    const JsonText *existing = root.member(QStringLiteral("mcpServers"));
    JsonText map = existing && existing->isObject() ? *existing : JsonText::object();
    if (memberNamed(map, server.name))
        return {Plan::Kind::already, {}, {}, {}, {}};
    // An existing file keeps its own order and spacing: only the new member is written.
    if (read.bytes && !read.bytes->isEmpty())
        if (const std::optional<QByteArray> spliced =
                JsonText::withMember(*read.bytes, {QStringLiteral("mcpServers")}, server.name, value, &added))
            return {Plan::Kind::write, file, read.bytes, QString::fromUtf8(*spliced), added};
    // Reached for a missing or empty file, or when withMember gave none. The text is then written
    // from the parsed tree in JsonText's own layout, with a final newline.
    map.set(server.name, value);
    root.set(QStringLiteral("mcpServers"), map);
    return {Plan::Kind::write, file, read.bytes, root.write() + QLatin1Char('\n'), added};
}

// Plans by appending a table to the end of the TOML text, so what the user wrote stays ahead of it
// untouched. The text is checked both before and after the addition, and each check can end in a
// refusal with the table to paste.
Plan codexPlan(const MCPServer &server, const QString &home)
{
    const QString file = home + QStringLiteral("/.codex/config.toml");
    const ConfigRead read = readConfigFile(file);
    if (!read.problem.isEmpty())
        return Plan::cannot(cannotRead(file, home, read.problem));
    const QString table = codexTable(server);
    QString text;
    if (read.bytes) {
        // Decoding would put replacement characters in place of invalid bytes, and writing the
        // text back would then lose the originals. hasError is therefore tested before the text is
        // used.
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(*read.bytes);
        if (decoder.hasError())
            return Plan::cannot(cannotRead(file, home, addText("it isn't UTF-8 text")));
    }
    if (namesServer(AgentConfig::codexServersInText(text), server.name))
        return {Plan::Kind::already, {}, {}, {}, {}};
    const CodexCheck::Facts before = CodexCheck::inspect(text, server.name);
    if (!before.valid)
        //: adding an MCP server to Codex; the values are the file, the TOML reader's reason and the text to paste
        return Plan::cannot(addText("Quendo couldn't read %1 as TOML (%2), so it leaves it as it is. Add this there "
                               "yourself:\n%3")
                                .arg(pathText(file, home), before.error, table));
    // A second look for the name, through the TOML check; `hasServer` is consulted only once the
    // text is known to be valid.
    if (before.hasServer)
        return {Plan::Kind::already, {}, {}, {}, {}};
    // Ends an unfinished last line, then leaves one blank line before the table: "a = 1" becomes
    // "a = 1", an empty line, and the header. Without the first newline the header would join the
    // last line. An empty text gets neither.
    QString after = text;
    if (!after.isEmpty() && !after.endsWith(QLatin1Char('\n')))
        after += QLatin1Char('\n');
    if (!after.isEmpty())
        after += QLatin1Char('\n');
    after += table;
    // Valid text plus a valid table can still be invalid together, for instance when `mcp_servers`
    // was written as an inline table, which TOML doesn't let a later header extend.
    const CodexCheck::Facts check = CodexCheck::inspect(after, server.name);
    if (!check.valid)
        return Plan::cannot(addText("Quendo couldn't add the server to %1 without making it invalid TOML (%2). Add this "
                               "there yourself:\n%3")
                                .arg(pathText(file, home), check.error, table));
    return {Plan::Kind::write, file, read.bytes, after, table};
}

// Plans for an agent with two possible file names and two possible places for servers inside
// "mcp". It first picks the file, then finds out which place is in use, and adds the new server
// there.
Plan openCodePlan(const MCPServer &server, const QString &home)
{
    const QString folder = home + QStringLiteral("/.config/opencode/");
    const QStringList candidates{folder + QStringLiteral("opencode.json"), folder + QStringLiteral("opencode.jsonc")};
    // Looks in both files, so a server named in the one that won't be written still counts as
    // already there.
    if (namesServer(AgentConfig::openCodeServers(candidates), server.name))
        return {Plan::Kind::already, {}, {}, {}, {}};
    QString file = candidates.first();
    // The first name that exists wins, and with neither present the ".json" name is kept. lstat
    // doesn't follow links, so a symbolic link counts as present even when its target is missing.
    for (const QString &c : candidates) {
        struct stat st {};
        if (::lstat(QFile::encodeName(c).constData(), &st) == 0) {
            file = c;
            break;
        }
    }
    const ConfigRead read = readConfigFile(file);
    if (!read.problem.isEmpty())
        return Plan::cannot(cannotRead(file, home, read.problem));
    JsonText root = JsonText::object();
    bool plain = true;
    const bool fresh = !read.bytes || read.bytes->isEmpty();
    if (!fresh) {
        const std::optional<JsonText> parsed = JsonText::parse(*read.bytes);
        if (parsed && parsed->isObject()) {
            root = *parsed;
        } else {
            // The tolerant read only serves to find out where servers go, so that the refusal
            // below can name the right key. Nothing is written from it: `plain` stays false and
            // the function returns before any write plan.
            plain = false;
            const std::optional<QJsonObject> loose = AgentConfig::readJSONObject(file);
            if (loose) {
                const std::optional<JsonText> again = JsonText::parse(QJsonDocument(*loose).toJson());
                if (again)
                    root = *again;
            }
        }
    }
    const JsonText *mcpMember = root.member(QStringLiteral("mcp"));
    JsonText mcp = mcpMember && mcpMember->isObject() ? *mcpMember : JsonText::object();
    // True when servers sit right under "mcp", as in {"mcp": {"a": {"type": "local"}}}. A
    // "servers" member rules it out, and an empty or missing "mcp" leaves it false, so the new
    // server then goes under "mcp" and "servers".
    bool direct = false;
    if (!mcp.member(QStringLiteral("servers")))
        for (const auto &[name, value] : mcp.members)
            if (value.isObject() && (value.member(QStringLiteral("type")) || value.member(QStringLiteral("command")) ||
                                     value.member(QStringLiteral("url")) || value.member(QStringLiteral("enabled"))))
                direct = true;
    const JsonText value = openCodeServer(server);
    QString added = addedText(server, value);
    if (!plain) {
        const QString keys = direct ? QStringLiteral("\"mcp\"") : QStringLiteral("\"mcp\" › \"servers\"");
        return Plan::cannot(addText("Quendo couldn't read %1 as plain JSON (it holds comments), so it leaves it as it is. Add "
                               "this under %2 there yourself:\n%3")
                                .arg(pathText(file, home), keys, added));
    }
    if (!fresh) {
        // withMember adds objects that are missing on this path, so neither "mcp" nor "servers"
        // has to exist yet.
        const QStringList path = direct ? QStringList{QStringLiteral("mcp")}
                                        : QStringList{QStringLiteral("mcp"), QStringLiteral("servers")};
        if (const std::optional<QByteArray> spliced = JsonText::withMember(*read.bytes, path, server.name, value, &added))
            return {Plan::Kind::write, file, read.bytes, QString::fromUtf8(*spliced), added};
    }
    // The path for a fresh file, or for one withMember gave none for. Changes are made to copies
    // from the inside out, so each has to be set back into its parent: servers into `mcp`, then
    // `mcp` into `root`.
    if (direct) {
        mcp.set(server.name, value);
    } else {
        const JsonText *serversMember = mcp.member(QStringLiteral("servers"));
        JsonText servers = serversMember && serversMember->isObject() ? *serversMember : JsonText::object();
        servers.set(server.name, value);
        mcp.set(QStringLiteral("servers"), servers);
    }
    root.set(QStringLiteral("mcp"), mcp);
    if (fresh)
        root.set(QStringLiteral("$schema"), JsonText::string(QStringLiteral("https://opencode.ai/config.json")));
    return {Plan::Kind::write, file, read.bytes, root.write() + QLatin1Char('\n'), added};
}

// Quotes one word for a POSIX shell. An empty word has to become '' or it would vanish from the
// command line.
QString claudeWord(const QString &word)
{
    // Characters the shell would act on, such as a space, "$", "*" or "~", are not in this set, so
    // a word holding one gets quoted. Adding to the set means checking that the shell leaves the
    // new character alone.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9@%+=:,./_-]+$"));
    if (word.isEmpty())
        return QStringLiteral("''");
    if (plain.match(word).hasMatch())
        return word;
    QString inner = word;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    inner.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

}

// A leading "-" would let the name be read as an option on a command line; plan() turns such a
// name away too.
bool isRefusedName(const QString &name) { return name.isEmpty() || name.startsWith(QLatin1Char('-')); }

QString pathText(const QString &file, const QString &home)
{
    // The slash is part of the test so that home "/home/u" doesn't shorten "/home/u2/x". Cutting
    // at the length of `home` keeps that slash: "/home/u/.cursor/mcp.json" becomes
    // "~/.cursor/mcp.json".
    if (!home.isEmpty() && file.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + file.mid(home.size());
    return file;
}

// Makes a TOML basic string, quotes included. Each character is looked at once, so a backslash
// added by an escape isn't escaped again.
QString tomlQuoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'"')
            out += QLatin1String("\\\"");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c < 0x20 || c == 0x7f)
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out + QLatin1Char('"');
}

QString codexTable(const MCPServer &server)
{
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // A dot in a bare key would start a nested table, so "my.server" has to give
    // [mcp_servers."my.server"]. Names made only of letters, digits, "_" and "-" need no quotes.
    const QString key = bare.match(server.name).hasMatch() ? server.name : tomlQuoted(server.name);
    QStringList lines{QStringLiteral("[mcp_servers.") + key + QLatin1Char(']')};
    if (server.url) {
        lines << QStringLiteral("url = ") + tomlQuoted(*server.url);
    } else {
        lines << QStringLiteral("command = ") + tomlQuoted(server.command.value_or(QString()));
        if (!server.args.isEmpty()) {
            QStringList quotedArgs;
            for (const QString &a : server.args)
                quotedArgs << tomlQuoted(a);
            lines << QStringLiteral("args = [") + quotedArgs.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Gives a command line for the user scope. With a URL, the transport is "sse" if the address ends
// in "/sse" and "http" otherwise. Without one, "--" separates the server's own words, so that an
// argument such as "-y" isn't taken as an option of the command before it.
QString claudeCommand(const MCPServer &server)
{
    if (server.url)
        return QStringLiteral("claude mcp add --scope user --transport ") +
               (server.url->endsWith(QLatin1String("/sse")) ? QStringLiteral("sse") : QStringLiteral("http")) +
               QLatin1Char(' ') + claudeWord(server.name) + QLatin1Char(' ') + claudeWord(*server.url);
    QStringList words;
    words << server.command.value_or(QString()) << server.args;
    QStringList quotedWords;
    for (const QString &w : std::as_const(words))
        if (!w.isEmpty())
            quotedWords << claudeWord(w);
    return QStringLiteral("claude mcp add --scope user ") + claudeWord(server.name) + QStringLiteral(" -- ") +
           quotedWords.join(QLatin1Char(' '));
}

Plan plan(const MCPServer &server, AgentKind agent, const QString &home)
{
    if (server.name.startsWith(QLatin1Char('-')))
        //: adding an MCP server whose name begins with "-", which a command line would take as an option
        return Plan::cannot(addText("A server's name can't begin with “-”."));
    switch (agent) {
    case AgentKind::claude: {
        // Only its servers are needed of a file that runs to megabytes.
        const std::optional<QByteArray> bytes = AgentConfig::readBytes(home + QStringLiteral("/.claude.json"));
        // A missing file or member leaves this empty, and the plan is then the command.
        const std::optional<QJsonValue> servers =
            bytes ? AgentConfig::topLevelMember(*bytes, QStringLiteral("mcpServers")) : std::nullopt;
        if (servers && namesServer(AgentConfig::serverMap(*servers), server.name))
            return {Plan::Kind::already, {}, {}, {}, {}};
        // The command takes the slot that holds the file's new text in a write plan. No file is
        // named, and apply() skips plans of this kind.
        return {Plan::Kind::command, {}, {}, claudeCommand(server), {}};
    }
    case AgentKind::codex:
        return codexPlan(server, home);
    case AgentKind::cursor:
        return jsonPlan(server, agent, home, home + QStringLiteral("/.cursor/mcp.json"));
    case AgentKind::gemini:
        return jsonPlan(server, agent, home, home + QStringLiteral("/.gemini/settings.json"));
    case AgentKind::copilot:
        return Plan::cannot(addText("Copilot keeps the servers it uses everywhere in VS Code's own settings; add it there, or "
                               "to a project's .vscode/mcp.json."));
    case AgentKind::antigravity:
        // jsonPlan looks only in the file it would write, so the servers AgentConfig reports for
        // this agent are checked first.
        if (namesServer(AgentConfig::mcpServers(AgentKind::antigravity, home, true, std::nullopt), server.name))
            return {Plan::Kind::already, {}, {}, {}, {}};
        return jsonPlan(server, agent, home, home + QStringLiteral("/.gemini/config/mcp_config.json"));
    case AgentKind::opencode:
        return openCodePlan(server, home);
    }
    // Reached only if `agent` matches none of the cases; the refusal then has no text. With no
    // default label, compilers can warn when a new AgentKind isn't handled.
    return Plan::cannot({});
}

// Runs plan() and turns a write that would meet a read-only target into a refusal up front. Other
// kinds pass through unchanged.
Plan shownPlan(const MCPServer &server, AgentKind agent, const QString &home)
{
    const Plan planned = plan(server, agent, home);
    if (planned.kind != Plan::Kind::write)
        return planned;
    const QString target = AgentFileWriter::writeTarget(planned.file);
    // The file itself is tested before its folder, and the message names whichever refused; an
    // empty string means neither did.
    const QString refusing = AgentFileWriter::isReadOnly(target) ? target
        : AgentFileWriter::isReadOnly(QFileInfo(target).absolutePath()) ? QFileInfo(target).absolutePath()
                                                                        : QString();
    if (refusing.isEmpty())
        return planned;
    //: adding an MCP server; the value is a file's or folder's path, such as ~/.codex/config.toml
    return Plan::cannot(addText("%1 is read-only, so Quendo can't add the server there. Make it writable first.")
                            .arg(pathText(refusing, home)));
}

// Writes the plans in order as one unit: on success `backups` has an entry for each file written,
// and on a failed write the earlier ones are handed to restore() and the list is emptied.
Applied apply(const QList<Plan> &plans)
{
    Applied result;
    // A full pass before the first write, so a read-only file late in the list is found while
    // nothing has been changed and nothing needs undoing.
    for (const Plan &p : plans)
        if (p.kind == Plan::Kind::write && AgentFileWriter::isReadOnly(AgentFileWriter::writeTarget(p.file))) {
            result.readOnlyFile = p.file;
            return result;
        }
    for (const Plan &p : plans) {
        if (p.kind != Plan::Kind::write)
            continue;
        const QByteArray bytes = p.text.toUtf8();
        const AgentFileWriter::Result written = AgentFileWriter::write(p.file, bytes, p.before, true);
        if (written.outcome == AgentFileWriter::Outcome::written) {
            // Holds both what was there before (none for a new file) and the exact bytes just
            // written. It is added only after a successful write, so the file that failed is never
            // among those to undo.
            result.backups.append({p.file, p.before, bytes});
            continue;
        }
        // Has to come before the clear, which would leave nothing to undo. Afterwards the caller
        // gets an empty list and exactly one of the file fields set by this failure.
        restore(result.backups);
        result.backups.clear();
        if (written.outcome == AgentFileWriter::Outcome::changed)
            result.changedFile = p.file;
        else if (written.outcome == AgentFileWriter::Outcome::readOnly)
            result.readOnlyFile = p.file;
        else
            result.failedFile = p.file;
        result.error = written.error;
        return result;
    }
    return result;
}

// Used by apply() for its own rollback, and callable with the backups of an apply() that succeeded
// to take its changes back later.
AgentFileWriter::Undone restore(const Backups &backups)
{
    return AgentFileWriter::undoAll(backups);
}

}
