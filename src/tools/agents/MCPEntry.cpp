/*
 * Merges the MCP servers of agents' records into one entry per server, telling which agents have
 * it and whether in projects or for every project. gather folds the home record first and the
 * projects after it through foldProject, which collects entries in a shared map and their
 * first-seen order in a list, then sorts the result by name. forProject reuses gather for a single
 * project's view. The remaining static methods each answer one question about a single MCPServer.
 */
#include "tools/agents/MCPEntry.h"

#include <QUrl>


#include "platform/SortKeys.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace Agents {

QString yourComputer() { return QStringLiteral("Your computer"); }

QString andList(const QStringList &names) { return QLocale().createSeparatedList(names); }

QString orList(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    if (names.size() == 1)
        return names.first();
    if (names.size() == 2)
        //: two names joined as alternatives: "Codex or Cursor"
        return QCoreApplication::translate("Agents", "%1 or %2").arg(names.at(0), names.at(1));
    //: the last of three or more names joined as alternatives: "Codex, Cursor, or Gemini CLI"
    return QCoreApplication::translate("Agents", "%1, or %2")
        .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last());
}

}

// One agent that has the server for every project is enough for false. An entry without users also
// answers false.
bool MCPEntry::onlyInProjects() const
{
    for (const auto &[agent, place] : users)
        if (place == MCPPlace::computer)
            return false;
    return !users.empty();
}

namespace {

void foldProject(const AgentProject &project, MCPPlace place, QHash<QString, MCPEntry> &map, QStringList &order,
          const MCPEntry::CommandTest &isFound)
{
    for (const AgentSetup &setup : project.setups) {
        for (const MCPServer &server : setup.mcp) {
            MCPEntry entry;
            // The same key as id(). The null character keeps name and how apart: "a" with "bc" and
            // "ab" with "c" would otherwise share an entry.
            const QString id = server.name + QChar(0) + server.how;
            const bool known = map.contains(id);
            if (known) {
                entry = map.value(id);
            } else {
                // Taken at the first sighting and kept for later ones, so isFound is asked at most
                // once for an id in a gather.
                entry.server = server;
                entry.missing = MCPEntry::missingCommand(server, isFound);
                entry.app = MCPEntry::appName(server);
            }
            const auto had = entry.users.find(setup.agent);
            // A place is only ever raised, by the numbers of MCPPlace: computer (1) replaces
            // project (0) and is not replaced by it, whatever order the records come in.
            if (had == entry.users.end() || int(had->second) < int(place))
                entry.users[setup.agent] = place;
            if (place == MCPPlace::project) {
                const QString name = project.isHome ? project.displayName() : project.folderName();
                QStringList &names = entry.projects[setup.agent];
                if (!names.contains(name))
                    names << name;
                if (!project.isHome) {
                    // Which project file named it, for the sheet to show.
                    const QString file = project.folder;
                    if (!entry.sourceFolders.contains(file))
                        entry.sourceFolders << file;
                }
            }
            const QString placeName = project.isHome ? Agents::yourComputer() : project.folderName();
            if (!entry.places.contains(placeName))
                entry.places << placeName;
            if (!known)
                order << id;
            // entry is a copy, so without this insert the changes made above would be lost, for a
            // known id too.
            map.insert(id, entry);
        }
    }
}

}

QList<MCPEntry> MCPEntry::gather(const std::optional<AgentProject> &home, const QList<AgentProject> &projects,
                                 const CommandTest &isFound)
{
    QHash<QString, MCPEntry> map;
    QStringList order;
    if (home)
        foldProject(*home, MCPPlace::computer, map, order, isFound);
    for (const AgentProject &project : projects)
        foldProject(project, MCPPlace::project, map, order, isFound);
    QList<MCPEntry> out;
    const QString computer = Agents::yourComputer();
    for (const QString &id : std::as_const(order)) {
        MCPEntry entry = map.value(id);
        std::stable_sort(entry.places.begin(), entry.places.end(), [&](const QString &a, const QString &b) {
            if (a == computer || b == computer)
                return a == computer && b != computer;
            return SortKeys::compareTexts(a, b) < 0;
        });
        out << entry;
    }
    // Stable, so servers of one name with different how keep the order they were found in, the
    // home's first.
    std::stable_sort(out.begin(), out.end(),
                     [&](const MCPEntry &a, const MCPEntry &b) { return SortKeys::compareTexts(a.server.name, b.server.name) < 0; });
    return out;
}

QList<MCPEntry> MCPEntry::forProject(const AgentProject &project, const std::optional<AgentProject> &home,
                                     const CommandTest &isFound)
{
    if (!project.isHome)
        return gather(home, {project}, isFound);
    // The home folder's servers are folded as a project's so that projects gets filled; their
    // place is then raised to computer, as they hold for every project. The home argument plays no
    // part here.
    QList<MCPEntry> out = gather(std::nullopt, {project}, isFound);
    for (MCPEntry &entry : out)
        for (auto &[agent, place] : entry.users)
            place = MCPPlace::computer;
    return out;
}

// nullopt means there is nothing to report: the server is an address, names no program, has a
// relative path, or its program was found. Otherwise the bare name is returned, so
// "/opt/tools/srv" is reported as "srv".
std::optional<QString> MCPEntry::missingCommand(const MCPServer &server, const CommandTest &isFound)
{
    if (server.url)
        return std::nullopt;
    QString program;
    if (server.command) {
        program = *server.command;
    } else {
        const QStringList words = server.how.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return std::nullopt;
        program = words.first();
    }
    if (program.isEmpty() || program.startsWith(QLatin1String("http")))
        return std::nullopt;
    // A relative path such as "bin/srv" depends on the folder it is run from, which isn't known
    // here. A leading "~" is left for isFound to deal with.
    if (program.contains(QLatin1Char('/')) && !program.startsWith(QLatin1Char('/')) && !program.startsWith(QLatin1Char('~')))
        return std::nullopt;
    if (isFound && isFound(program))
        return std::nullopt;
    const qsizetype slash = program.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? program.mid(slash + 1) : program;
}

// Looks through the pieces of the command's path and then of the arguments, the first bundle
// winning: "/Applications/Foo.app/Contents/MacOS/foo" gives "Foo".
std::optional<QString> MCPEntry::appName(const MCPServer &server)
{
    if (server.url)
        return std::nullopt;
    QStringList words;
    words << (server.command ? *server.command : QString()) << server.args;
    for (const QString &word : std::as_const(words))
        for (const QString &piece : word.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (piece.size() > 4 && piece.endsWith(QLatin1String(".app")))
                return piece.left(piece.size() - 4);
            // This platform's bundles of applications.
            if (piece.size() > 9 && piece.endsWith(QLatin1String(".AppImage")))
                return piece.left(piece.size() - 9);
        }
    return std::nullopt;
}

QString MCPEntry::shortText(const MCPServer &server)
{
    if (server.url) {
        QString text = *server.url;
        if (text.startsWith(QLatin1String("https://")))
            text = text.mid(8);
        if (text.startsWith(QLatin1String("http://")))
            text = text.mid(7);
        if (text.endsWith(QLatin1Char('/')))
            text.chop(1);
        return text;
    }
    if (!server.command)
        return server.how;
    QStringList words;
    words << *server.command << server.args;
    // Paths shrink to their last part, "/usr/bin/node" to "node", while a package such as
    // "@scope/pkg" and a flag such as "--dir=/a/b" stay whole.
    for (QString &word : words)
        if (word.contains(QLatin1Char('/')) && !word.startsWith(QLatin1Char('@')) && !word.startsWith(QLatin1Char('-')))
            word = word.mid(word.lastIndexOf(QLatin1Char('/')) + 1);
    return words.join(QLatin1Char(' '));
}

MCPEntry::Reach MCPEntry::reach(const MCPServer &server)
{
    if (!server.url)
        return Reach::program;
    const QString host = QUrl(*server.url).host().toLower();
    // QUrl gives an IPv6 host without its brackets, hence the bare "::1". An address in which QUrl
    // finds no host ends up as remote.
    const bool loopback = host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))
        || host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1") || host == QLatin1String("0.0.0.0");
    return loopback ? Reach::localAddress : Reach::remoteAddress;
}
