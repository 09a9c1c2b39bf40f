/*
 * Turns a JSON server entry into a plain record and answers simple questions about projects and
 * their paths. decode() takes whatever the entry holds and leaves out what has the wrong type, so
 * a malformed entry still gives a server with its name. The project methods work out their answers
 * from the stored set-ups on each call, and the path helpers work on text alone, without reading
 * the disk.
 */
#include "tools/agents/AgentRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonValue>

namespace {

QString argumentText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers are written without an exponent, within the range a double holds exactly:
        // 8080 gives "8080". Others get 17 digits, enough to read the same double back, so 0.1
        // becomes "0.10000000000000001".
        if (d == double(qint64(d)) && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull())
        return QStringLiteral("null");
    // Arrays and objects give an empty text, which decode() still appends, so the arguments after
    // them keep their positions.
    return {};
}

}

MCPServer MCPServer::decode(const QString &name, const QJsonObject &map)
{
    const QJsonValue member = map.value(name);
    const QJsonObject entry = member.isObject() ? member.toObject() : QJsonObject();
    MCPServer server;
    server.name = name;
    // The first key present decides, even when its value is no string: with "url" null and
    // "httpUrl" set, the server has no address.
    for (const char *key : {"url", "httpUrl", "serverUrl"}) {
        const QString k = QString::fromLatin1(key);
        if (entry.contains(k)) {
            const QJsonValue v = entry.value(k);
            if (v.isString())
                server.url = v.toString();
            break;
        }
    }
    const QJsonValue args = entry.value(QStringLiteral("args"));
    if (args.isArray())
        for (const QJsonValue &a : args.toArray())
            server.args << argumentText(a);
    const QJsonValue command = entry.value(QStringLiteral("command"));
    if (command.isString())
        server.command = command.toString();
    QStringList line;
    if (server.command)
        line << *server.command;
    line << server.args;
    // The command "npx" with the arguments "-y" and "srv" gives "npx -y srv". The parts are joined
    // without quoting, so this text can't be split back reliably; command and args keep them
    // apart.
    server.how = server.url ? *server.url : line.join(QLatin1Char(' '));
    return server;
}

QString AgentProject::id() const { return Agents::standardPath(folder); }

int AgentProject::fileCount() const
{
    int n = 0;
    for (const AgentSetup &s : setups)
        n += int(s.files.size());
    return n;
}

int AgentProject::mcpCount() const
{
    int n = 0;
    for (const AgentSetup &s : setups)
        n += int(s.mcp.size());
    return n;
}

std::optional<AgentSetup> AgentProject::setup(AgentKind agent) const
{
    for (const AgentSetup &s : setups)
        if (s.agent == agent)
            return s;
    return std::nullopt;
}

QString AgentProject::folderName() const { return QFileInfo(folder).fileName(); }

QString AgentProject::displayName() const
{
    if (isHome)
        //: the name of the home folder's setup, which applies to every project
        return QCoreApplication::translate("Agents", "Global setup");
    return folderName();
}

namespace Agents {

QString standardPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    // Links are not resolved: two paths to one folder through different links stay different.
    return QDir::cleanPath(path);
}

QString homeShortPath(const QString &path, const QString &home)
{
    // Only the home path is cleaned, not the path compared with it. With the home /home/u,
    // /home/u/src becomes ~/src and /home/u2 stays whole; an empty home or "/" shortens nothing.
    const QString h = standardPath(home);
    if (h.isEmpty() || h == QLatin1String("/"))
        return path;
    if (path == h)
        return QStringLiteral("~");
    if (path.startsWith(h + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(h.size());
    return path;
}

}
