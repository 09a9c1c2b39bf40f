/*
 * Finds the repository around a folder, names its checked-out head and sorts git's status output
 * into counts. project() climbs from the folder towards the root until a .git entry yields a
 * readable HEAD, which readHead() turns into a branch, a tag or a short commit id. countChanges()
 * takes the resulting Project, reads the head again, lets isUnsafe() look at the config files and
 * only then runs git through Tools, handing the output to parseStatus(). Failures travel as an
 * empty optional or a result kind, and the functions share no state that changes between calls.
 */
#include "browser/panes/GitInfo.h"

#include "platform/SortKeys.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringDecoder>

#include <signal.h>
#include <unistd.h>

namespace GitInfo {

namespace {

// Repository files are small; anything larger is not what git writes there.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

// None stands for unreadable, too large and not valid UTF-8 alike, so callers can't tell these
// apart. An empty file is a valid, empty text.
std::optional<QString> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return std::nullopt;
    // Reading one byte past the limit catches a file that grew after the size check or whose
    // reported size was too small.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QStringList linesOf(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
    return text.split(breaks, Qt::SkipEmptyParts);
}

// Strips only spaces and tabs, unlike QString::trimmed(), which also removes line breaks and other
// white space.
QString trimmedSpacesTabs(const QString &text)
{
    qsizetype start = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Resolves a path as git's files write it: an absolute one stands alone, a relative one starts at
// `folder`. For example "../.." in "/r/.git/worktrees/w" gives "/r/.git".
QString inFolder(const QString &folder, const QString &path)
{
    return QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : folder + QLatin1Char('/') + path);
}

// True for an empty text, so callers check the length themselves. A character outside ASCII is
// replaced by 'x', which is no hex digit, because isxdigit() must not get values beyond its range.
bool isHex(const QString &text)
{
    for (const QChar c : text)
        if (!std::isxdigit(c.unicode() < 128 ? char(c.unicode()) : 'x'))
            return false;
    return true;
}

}

// Handles a .git that is a file, as linked worktrees and submodules have: its first line "gitdir:
// <path>" names the real folder. A relative path counts from the folder holding the file, and a
// target that is not an existing folder gives none.
std::optional<QString> readGitFile(const QString &gitFile)
{
    const auto text = readText(gitFile);
    if (!text)
        return std::nullopt;
    const QStringList lines = linesOf(*text);
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("gitdir:")))
        return std::nullopt;
    const QString path = trimmedSpacesTabs(lines.first().mid(7));
    if (path.isEmpty())
        return std::nullopt;
    const QString folder = inFolder(QFileInfo(gitFile).absolutePath(), path);
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

// `commit` must be in lower case, since only the ids read from disk are lowered here. Names are
// gathered from loose files and packed-refs and then sorted, so the answer doesn't depend on
// directory order when several tags match. A tag present in both places is gathered twice, which
// doesn't matter as one name is returned.
std::optional<QString> findTag(const QString &commit, const QString &commonDir)
{
    QStringList gathered;
    const QString tagsRoot = QDir::cleanPath(commonDir + QStringLiteral("/refs/tags"));
    QDirIterator it(tagsRoot, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isFile() || info.isSymLink())
            continue;
        const auto text = readText(info.filePath());
        // The name is the path below refs/tags, so a tag in a subfolder keeps its slashes, such as
        // "release/1.0".
        if (text && text->trimmed().toLower() == commit)
            gathered << QDir(tagsRoot).relativeFilePath(QDir::cleanPath(info.filePath()));
    }
    if (const auto packed = readText(commonDir + QStringLiteral("/packed-refs"))) {
        // The tag whose line was read last. A "^" line has no name of its own: it gives the commit
        // that the annotated tag on the line before points to. With "aaa refs/tags/v1" followed by
        // "^bbb", looking for "bbb" finds "v1".
        std::optional<QString> lastTag;
        for (const QString &raw : linesOf(*packed)) {
            const QString line = trimmedSpacesTabs(raw);
            if (line.startsWith(QLatin1Char('#')))
                continue;
            if (line.startsWith(QLatin1Char('^'))) {
                if (lastTag && line.mid(1).toLower() == commit)
                    gathered << *lastTag;
                continue;
            }
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            if (space < 0)
                continue;
            const QString id = line.left(space);
            const QString name = line.mid(space + 1);
            if (name.startsWith(QLatin1String("refs/tags/"))) {
                lastTag = name.mid(10);
                if (id.toLower() == commit)
                    gathered << *lastTag;
            } else {
                // Forgetting the tag at any other reference keeps a later "^" line from being
                // credited to a tag it doesn't belong to.
                lastTag.reset();
            }
        }
    }
    if (gathered.isEmpty())
        return std::nullopt;
    std::stable_sort(gathered.begin(), gathered.end(),
                     [](const QString &a, const QString &b) { return SortKeys::compareTexts(a, b) < 0; });
    return gathered.first();
}

// A HEAD starting with "ref:" is a branch, given without "refs/heads/" but with any other prefix
// kept. Otherwise the text must be a hex id of at least 7 characters; a tag on that commit is
// preferred over its first 7 characters. The branch case never touches `commonDir`, so tags are
// searched only for a detached head.
std::optional<Head> readHead(const QString &gitDir, const QString &commonDir)
{
    const auto raw = readText(gitDir + QStringLiteral("/HEAD"));
    if (!raw)
        return std::nullopt;
    const QString text = raw->trimmed();
    if (text.startsWith(QLatin1String("ref:"))) {
        QString reference = trimmedSpacesTabs(text.mid(4));
        if (reference.startsWith(QLatin1String("refs/heads/")))
            reference = reference.mid(11);
        if (reference.isEmpty())
            return std::nullopt;
        return Head{reference, Head::Kind::branch};
    }
    if (text.size() < 7 || !isHex(text))
        return std::nullopt;
    if (const auto tag = findTag(text.toLower(), commonDir))
        return Head{*tag, Head::Kind::tag};
    return Head{text.left(7), Head::Kind::commit};
}

// A .git entry without a usable folder or HEAD doesn't end the search: the climb goes on to the
// parent. Only absolute folders are accepted, because the loop ends by reaching "/".
std::optional<Project> project(const QString &folder)
{
    QString here = QDir::cleanPath(folder);
    if (!here.startsWith(QLatin1Char('/')))
        return std::nullopt;
    while (true) {
        const QString dotGit = here == QLatin1String("/") ? QStringLiteral("/.git") : here + QStringLiteral("/.git");
        const QFileInfo info(dotGit);
        std::optional<QString> gitDir;
        if (info.isDir())
            gitDir = QDir::cleanPath(dotGit);
        else if (info.exists())
            gitDir = readGitFile(dotGit);
        if (gitDir) {
            QString commonDir = *gitDir;
            // A linked worktree has its own HEAD but shares tags and config with the main
            // repository, whose folder its "commondir" file names. Without that file both folders
            // are the same.
            if (const auto common = readText(*gitDir + QStringLiteral("/commondir")))
                commonDir = inFolder(*gitDir, common->trimmed());
            if (const auto head = readHead(*gitDir, commonDir))
                return Project{here, *gitDir, commonDir, *head};
        }
        if (here == QLatin1String("/"))
            return std::nullopt;
        here = QFileInfo(here).absolutePath();
    }
}

// Looks for sections that could bring other programs into a status run: "filter" can name commands
// for file contents, and "include" or "includeIf" pull in config files that aren't scanned here.
// Only section names are compared, not the keys below them.
bool isUnsafe(const Project &project)
{
    QStringList files;
    for (const QString &folder : {project.gitDir, project.commonDir})
        for (const QString &name : {QStringLiteral("config"), QStringLiteral("config.worktree")}) {
            const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
            // In an ordinary repository gitDir and commonDir are equal, so the same paths come up
            // twice and are read once.
            if (!files.contains(path))
                files << path;
        }
    for (const QString &path : files) {
        const auto text = readText(path);
        if (!text)
            continue;
        for (const QString &raw : linesOf(*text)) {
            const QString line = trimmedSpacesTabs(raw).toLower();
            if (!line.startsWith(QLatin1Char('[')))
                continue;
            // The name ends at the first character that isn't a letter, so `[filter "x"]` gives
            // "filter" and `[includeIf "gitdir:~/w/"]`, already lowered, gives "includeif".
            qsizetype end = 1;
            while (end < line.size() && line.at(end).isLetter())
                ++end;
            const QString section = line.mid(1, end - 1);
            if (section == QLatin1String("filter") || section == QLatin1String("include")
                || section == QLatin1String("includeif"))
                return true;
        }
    }
    return false;
}

Changes parseStatus(const QByteArray &output)
{
    Changes changes;
    const QList<QByteArray> records = output.split('\0');
    bool skipNext = false;
    for (const QByteArray &record : records) {
        if (record.isEmpty())
            continue;
        // A rename or copy is followed by a record holding only the old path. It has no state
        // letters, so reading it as a change would count it wrongly.
        if (skipNext) {
            skipNext = false;
            continue;
        }
        if (record.size() < 3)
            continue;
        const char x = record.at(0), y = record.at(1);
        if (x == 'R' || x == 'C' || y == 'R' || y == 'C')
            skipNext = true;
        // The order of these tests decides mixed states. Conflicts come first, so "UD" is changed
        // rather than deleted; deletion comes before addition, so "AD" is deleted while "AM" is
        // added.
        std::optional<ChangeKind> kind;
        if (x == '?' && y == '?')
            kind = ChangeKind::added;
        else if (x == '!' && y == '!')
            continue;
        else if (x == 'U' || y == 'U' || (x == 'A' && y == 'A'))
            kind = ChangeKind::changed;
        else if (x == 'D' && y == 'D')
            kind = ChangeKind::changed;
        else if (x == 'D' || y == 'D')
            kind = ChangeKind::deleted;
        else if (x == 'A')
            kind = ChangeKind::added;
        else
            kind = ChangeKind::changed;
        switch (*kind) {
        case ChangeKind::changed: ++changes.changed; break;
        case ChangeKind::added: ++changes.added; break;
        case ChangeKind::deleted: ++changes.deleted; break;
        }
        // The counts above cover every accepted record; only the list is limited. A path that
        // isn't valid UTF-8 is counted but not listed.
        if (changes.files.size() < kListedFiles) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString path = decoder.decode(record.mid(3));
            if (!decoder.hasError())
                changes.files.append({path, *kind});
        }
    }
    return changes;
}

QStringList environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inherited variables such as GIT_DIR or GIT_INDEX_FILE would point git at another repository
    // than the one in the working folder. The two settings below must follow this loop, which
    // would remove them too.
    for (const QString &key : env.keys())
        if (key.startsWith(QLatin1String("GIT_")))
            env.remove(key);
    env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    env.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    return env.toStringList();
}

std::optional<RunResult> run(const QString &program, const QStringList &arguments, const QString &workingFolder,
                             double seconds)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setEnvironment(environment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Its own process group, so a timed-out program is ended with everything it started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    // Both waits get the whole limit, so a slow start isn't taken off the running time.
    if (!process.waitForStarted(int(seconds * 1000)))
        return RunResult{-1, {}};
    if (process.waitForFinished(int(seconds * 1000))) {
        if (process.exitStatus() != QProcess::NormalExit)
            return RunResult{-1, process.readAllStandardOutput()};
        return RunResult{process.exitCode(), process.readAllStandardOutput()};
    }
    // Taken before the waits below, since processId() is 0 once the program has ended. The
    // negative number passed to kill() addresses the whole group, and the check for 0 matters
    // because kill(0, ...) would signal this program's own group.
    const pid_t group = pid_t(process.processId());
    if (group > 0)
        ::kill(-group, SIGTERM);
    if (!process.waitForFinished(1000)) {
        if (group > 0)
            ::kill(-group, SIGKILL);
        process.waitForFinished(1000);
    }
    return std::nullopt;
}

QString findGit(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return {};
}

// The search runs at the first call and its result, even an empty path, stays for the rest of the
// run. Initialising a local static is thread-safe, so workers may call this at the same time.
const Tools &standardTools()
{
    static const Tools tools{
        findGit({QStringLiteral("/usr/bin/git"), QStringLiteral("/usr/local/bin/git"), QStringLiteral("/bin/git")}),
        &GitInfo::run};
    return tools;
}

// Options before "status" belong to git itself, and "-c" overrides the repository's config, where
// core.fsmonitor could name a program to run. "-z" gives the unquoted, NUL-separated paths that
// parseStatus() expects.
QStringList statusArguments()
{
    return {QStringLiteral("--no-optional-locks"), QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false"),
            QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z"),
            QStringLiteral("--ignore-submodules=all"), QStringLiteral("--untracked-files=normal")};
}

// The head comes from files, so it is returned even when nothing could be counted. The config
// check must stay before the run, because git reads that config as soon as it starts. No result
// means the time limit ran out; any status but 0, including -1 for a failed start, is reported as
// failed.
std::pair<std::optional<Head>, ChangesResult> countChanges(const Project &project, const Tools &tools)
{
    const auto head = readHead(project.gitDir, project.commonDir);
    if (tools.git.isEmpty() || !tools.run)
        return {head, {ChangesResult::Kind::noGit, {}}};
    if (isUnsafe(project))
        return {head, {ChangesResult::Kind::unsafe, {}}};
    const auto result = tools.run(tools.git, statusArguments(), project.root, kCountSeconds);
    if (!result)
        return {head, {ChangesResult::Kind::tooSlow, {}}};
    if (result->status != 0)
        return {head, {ChangesResult::Kind::failed, {}}};
    return {head, {ChangesResult::Kind::counted, parseStatus(result->output)}};
}

}
