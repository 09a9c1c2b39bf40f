/*
 * Builds one ordered list of folders from a PATH value, fixed install folders and the Node version
 * folders, then looks in them for executable files. The order of that list decides which copy of a
 * command is reported, since findInstalled stops at the first hit for an agent. findInstalled and
 * the test made by commandFinder both judge a file through isExecutableFile.
 */
#include "tools/agents/AgentCommands.h"

#include "platform/SortKeys.h"
#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

namespace AgentCommands {

namespace {

bool isExecutableFile(const QString &path)
{
    // stat follows symbolic links, so a link to an executable passes and a dangling one fails. The
    // regular-file test is needed because a directory usually has execute permission too and would
    // pass access alone.
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(native.constData(), X_OK) == 0;
}

}

QStringList nodeVersions(const QString &home)
{
    QStringList names = QDir(home + QStringLiteral("/.nvm/versions/node")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return SortKeys::compareTexts(a, b) > 0; });
    return names;
}

QStringList searchFolders(const QString &home, const QString &path, const QStringList &nodeVersions)
{
    QStringList all = path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    all << QStringLiteral("/home/linuxbrew/.linuxbrew/bin") << QStringLiteral("/usr/local/bin");
    for (const char *tail : {"/.local/bin", "/.claude/local", "/.opencode/bin", "/.npm-global/bin", "/.bun/bin",
                             "/.volta/bin", "/.local/share/pnpm", "/.yarn/bin"})
        all << home + QString::fromLatin1(tail);
    for (const QString &version : nodeVersions)
        all << home + QStringLiteral("/.nvm/versions/node/") + version + QStringLiteral("/bin");
    // The first mention of a folder keeps its place: with the PATH "/usr/local/bin:/usr/bin" the
    // fixed "/usr/local/bin" added later is dropped. Folders are compared as exact text.
    QStringList out;
    QSet<QString> taken;
    for (const QString &folder : std::as_const(all)) {
        if (folder.isEmpty() || taken.contains(folder))
            continue;
        taken.insert(folder);
        out << folder;
    }
    return out;
}

QStringList currentSearchFolders(const QString &home)
{
    return searchFolders(home, qEnvironmentVariable("PATH"), nodeVersions(home));
}

QHash<AgentKind, QString> findInstalled(const QString &home)
{
    return findInstalled(home, qEnvironmentVariable("PATH"));
}

QHash<AgentKind, QString> findInstalled(const QString &home, const QString &searchPath)
{
    const QStringList folders = searchFolders(home, searchPath, nodeVersions(home));
    QHash<AgentKind, QString> found;
    for (AgentKind agent : Agents::allAgents()) {
        for (const QString &folder : folders) {
            const QString candidate = QDir(folder).filePath(Agents::command(agent));
            if (isExecutableFile(candidate)) {
                found.insert(agent, candidate);
                break;
            }
        }
    }
    return found;
}

std::function<bool(const QString &)> commandFinder(const QString &home)
{
    const QStringList folders = currentSearchFolders(home);
    return [folders, home](const QString &command) {
        // A command with a slash is tested as a path, not searched for: with home "/home/u",
        // "~/bin/x" becomes "/home/u/bin/x".
        if (command.contains(QLatin1Char('/'))) {
            QString path = command;
            if (path.startsWith(QLatin1Char('~')))
                path = home + path.mid(1);
            return isExecutableFile(path);
        }
        for (const QString &folder : folders)
            if (isExecutableFile(folder + QLatin1Char('/') + command))
                return true;
        return false;
    };
}

}
