/*
 * Reads the Python packages that pip and pipx keep on disk, without running either tool. For pip,
 * each .dist-info folder of a site folder yields one package: its METADATA headers give name,
 * version and needs, and the files beside it give size, commands and whether it was asked for,
 * while the remove command is worked out once per site folder. For pipx, each environment's
 * pipx_metadata.json describes one package. Both readers keep the names already taken across all
 * their folders, so the order of the roots decides which copy is listed.
 */
#include "tools/packages/PackageReport.h"

#include "tools/packages/PackageFiles.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>

#include <QStringDecoder>

#include <algorithm>
#include <limits>

using PackageFiles::join;

namespace {

// pip reads only the headers of METADATA, which end at its first empty line.
constexpr qint64 kMetadataHead = 1024 * 1024;

// Trimmed of spaces and tabs only (line ends stay).
QString trimmedOfSpaces(QStringView text)
{
    qsizetype start = 0, end = text.size();
    const auto isSpace = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && isSpace(text[start]))
        ++start;
    while (end > start && isSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

// None when the file cannot be read or is not valid UTF-8; readPip then leaves the package out.
std::optional<QString> readMetadataHeaders(const QString &path)
{
    std::optional<QByteArray> bytes = PackageFiles::readHead(path, kMetadataHead);
    if (!bytes)
        return std::nullopt;
    // A full read may have stopped inside a line or even inside a UTF-8 character, which would
    // fail the decoding below. Cutting after the last line break leaves whole lines; with no line
    // break at all nothing is kept.
    if (bytes->size() >= kMetadataHead) {
        const qsizetype lastLine = bytes->lastIndexOf('\n');
        bytes->truncate(lastLine < 0 ? 0 : lastLine + 1);
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only as its result is turned into a QString, so the type is spelled out
    // here: hasError() means something only after that.
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// No package's files come near this (a pebibyte); a RECORD that sums past it is damaged.
constexpr qint64 kLargestRecordedSize = qint64(1) << 50;

// Takes an optional sign and then ASCII digits alone, so "+12" and "-3" pass while "", "+" and "1
// 2" do not. `value` is written only on success.
bool parseWholeNumber(const QString &text, qint64 &value)
{
    if (text.isEmpty())
        return false;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    if (i >= text.size())
        return false;
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // Checked before the multiplication, so that ten times the result plus a digit of up to 9
        // still fits in 64 bits. The few numbers just below the limit are refused as well.
        if (result > (std::numeric_limits<qint64>::max() - 9) / 10)
            return false;
        result = result * 10 + (c.unicode() - u'0');
    }
    value = negative ? -result : result;
    return true;
}

}

// Adds up the last field of each RECORD line: "a.py,sha256=x,120" and "b.py,sha256=y,80" give 200.
// A line whose last field is no number, such as "RECORD,,", adds nothing, so a readable file
// without sizes gives 0, while none means that the record could not be read or is damaged.
std::optional<qint64> PackageReport::recordSize(const QString &distInfo)
{
    const std::optional<QString> record = PackageFiles::readText(join(distInfo, QStringLiteral("RECORD")), PackageFiles::kListFileCap);
    if (!record)
        return std::nullopt;
    qint64 total = 0;
    for (const QStringView line : QStringView(*record).split(QLatin1Char('\n'))) {
        // The last comma, since a quoted path may hold commas of its own. Without a comma the
        // whole line is tried as the number.
        const qsizetype comma = line.lastIndexOf(QLatin1Char(','));
        const QString field = trimmedOfSpaces(comma < 0 ? line : line.mid(comma + 1));
        qint64 size = 0;
        if (!parseWholeNumber(field, size))
            continue;
        // A negative size or a sum past any disk is a damaged record: the size is measured
        // from the package's folder instead.
        if (size < 0 || size > kLargestRecordedSize - total)
            return std::nullopt;
        // The total never passes the limit, so the subtraction above cannot go below zero and this
        // sum cannot overflow.
        total += size;
    }
    return total;
}

// The first listed module that is a folder under `root`. A module that is a single file has no
// such folder and is passed over; with none left, readPip uses the .dist-info folder as the
// location.
std::optional<QString> PackageReport::topLevelFolder(const QString &distInfo, const QString &root)
{
    const std::optional<QString> text = PackageFiles::readText(join(distInfo, QStringLiteral("top_level.txt")));
    if (!text)
        return std::nullopt;
    for (const QStringView line : QStringView(*text).split(QLatin1Char('\n'))) {
        const QString name = trimmedOfSpaces(line);
        if (name.isEmpty())
            continue;
        // A module name never leads out of the site-packages folder.
        const std::optional<QString> folder = PackageFiles::inside(root, name);
        if (folder && PackageFiles::isFolder(*folder))
            return folder;
    }
    return std::nullopt;
}

// The names before "=" in the [console_scripts] section, sorted: "tool = pkg.cli:main" gives
// "tool". Other sections, such as [gui_scripts], are skipped, and a missing file gives an empty
// list.
QStringList PackageReport::consoleScripts(const QString &distInfo)
{
    QStringList names;
    const std::optional<QString> text = PackageFiles::readText(join(distInfo, QStringLiteral("entry_points.txt")));
    if (!text)
        return names;
    bool inSection = false;
    for (const QStringView raw : QStringView(*text).split(QLatin1Char('\n'))) {
        const QString line = trimmedOfSpaces(raw);
        if (line.startsWith(QLatin1Char('['))) {
            // Each heading opens or closes the section, so the entries are found wherever it
            // stands in the file.
            inSection = line == QLatin1String("[console_scripts]");
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0)
            names << trimmedOfSpaces(QStringView(line).left(equals));
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a < b; });
    return names;
}

// Derives the uninstall command from the folder's place alone. The words stop before the package's
// name, and a folder of another shape gives an empty remover. The cases run from the most certain
// sign to the fallback: a virtual environment, the user's own folder, /usr/local, then any other
// prefix.
PackageReport::PipRemover PackageReport::pipRemover(const QString &root, const QString &systemRoot)
{
    // A site folder is <prefix>/lib/python3.X/site-packages (dist-packages for the system's).
    const QString python = PackageFiles::lastComponent(PackageFiles::parentFolder(root));
    // For /usr/local/lib/python3.12/dist-packages, `python` is "python3.12", `lib` is
    // /usr/local/lib and `prefix` is /usr/local.
    const QString lib = PackageFiles::parentFolder(PackageFiles::parentFolder(root));
    const QString prefix = PackageFiles::parentFolder(lib);
    if (!python.startsWith(QLatin1String("python3")) || PackageFiles::lastComponent(lib) != QLatin1String("lib"))
        return {};
    const auto text = [](const char *source) {
        return QCoreApplication::translate("Packages", source, "Installed, a package's panel: under its remove command, "
                                                               "which Python installation the command removes it from");
    };
    // A Python its package manager keeps (Debian's; Homebrew's) marks itself EXTERNALLY-MANAGED,
    // and pip then removes nothing unless told --break-system-packages, even from the user's
    // own folder, where the flag lets it touch only the user's copy.
    const auto managed = [&](const QString &libFolder) {
        // Looks beside the standard library, for example in usr/lib/python3.12. The user's folder
        // and /usr/local are served by the system's Python, so they ask about systemLib; another
        // prefix asks about its own lib.
        return PackageFiles::exists(join(join(libFolder, python), QStringLiteral("EXTERNALLY-MANAGED")));
    };
    const QString systemLib = join(systemRoot, QStringLiteral("usr/lib"));
    const QString override = QStringLiteral("--break-system-packages");
    PipRemover remover;
    // Asked first, because an environment may lie under any path, even one that fits a later case.
    // Its own interpreter is named by full path, so the command works without activating it.
    if (PackageFiles::exists(join(prefix, QStringLiteral("pyvenv.cfg")))) {
        remover.words = {join(prefix, QStringLiteral("bin/python")), QStringLiteral("-m"), QStringLiteral("pip"),
                         QStringLiteral("uninstall")};
        remover.where = text("Installed in the virtual environment %1, with its own pip.").arg(prefix);
        return remover;
    }
    remover.words = {python, QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("uninstall")};
    if (PackageFiles::lastComponent(prefix) == QLatin1String(".local")) {
        if (managed(systemLib)) {
            remover.words << override;
            remover.where = text("Installed for you alone (~/.local). This system's Python belongs to its package manager, "
                                 "so pip wants --break-system-packages before it removes anything; here it removes only "
                                 "your copy.");
        } else {
            remover.where = text("Installed for you alone (~/.local).");
        }
    } else if (prefix == join(systemRoot, QStringLiteral("usr/local"))) {
        remover.words.prepend(QStringLiteral("sudo"));
        if (managed(systemLib))
            remover.words << override;
        remover.where = text("Installed for everyone on this computer (/usr/local): removing it needs an administrator's "
                             "password.");
    } else {
        // Another Python's own folder (Homebrew's): that Python's pip.
        remover.words[0] = join(join(prefix, QStringLiteral("bin")), python);
        if (managed(lib))
            remover.words << override;
        remover.where = text("Installed with the Python in %1.").arg(prefix);
    }
    return remover;
}

// Lists a package once even when several roots hold it: the copy in the earliest root wins.
// Entries without readable metadata, a name or a version are left out.
QList<Package> PackageReport::readPip(const QStringList &roots, const QString &systemRoot)
{
    QList<Package> packages;
    QSet<QString> taken;
    // The characters that end the name in a requirement: "urllib3<3,>=1.21.1" stops at "<" and
    // "requests[socks]" at "[", leaving "urllib3" and "requests".
    static const QString kStops = QStringLiteral(" ;(<>=!~[");
    for (const QString &root : roots) {
        const PipRemover remover = pipRemover(root, systemRoot);
        for (const QString &entry : PackageFiles::listNames(root)) {
            const QString distInfo = join(root, entry);
            if (!entry.endsWith(QLatin1String(".dist-info")) || !PackageFiles::isFolder(distInfo))
                continue;
            // The text is trimmed because the file commonly ends in a line break. A missing
            // INSTALLER does not exclude the package.
            if (const std::optional<QString> installer = PackageFiles::readText(join(distInfo, QStringLiteral("INSTALLER"))))
                if (installer->trimmed() == QLatin1String("brew"))
                    continue; // Homebrew's own Python packages
            const std::optional<QString> metadata = readMetadataHeaders(join(distInfo, QStringLiteral("METADATA")));
            if (!metadata)
                continue;
            std::optional<QString> name, version, summary;
            QStringList needs;
            for (const QStringView line : QStringView(*metadata).split(QLatin1Char('\n'))) {
                // The empty line ends the headers. The long description follows it, and a line
                // there that starts with "Name: " must not replace the real one.
                if (line.isEmpty())
                    break;
                if (line.startsWith(QLatin1String("Name: "))) {
                    name = trimmedOfSpaces(line.mid(6));
                } else if (line.startsWith(QLatin1String("Version: "))) {
                    version = trimmedOfSpaces(line.mid(9));
                } else if (line.startsWith(QLatin1String("Summary: "))) {
                    summary = trimmedOfSpaces(line.mid(9));
                } else if (line.startsWith(QLatin1String("Requires-Dist: ")) && !line.contains(QLatin1String("extra =="))) {
                    // Past the 15 characters of "Requires-Dist: ". Requirements that hold only for
                    // an extra were turned away above, as a plain installation does not bring them
                    // in.
                    const QStringView rest = line.mid(15);
                    qsizetype end = 0;
                    while (end < rest.size() && !kStops.contains(rest[end]))
                        ++end;
                    // The need is stored in the same key form as `taken` uses, so different
                    // spellings of one name can meet.
                    if (end > 0)
                        needs << nameKey(PackageTool::pip, rest.left(end).toString());
                }
            }
            if (!name || !version)
                continue;
            const QString key = nameKey(PackageTool::pip, *name);
            if (taken.contains(key))
                continue;
            // Taken only once name and version are known, so a damaged entry does not hide a good
            // copy in a later root.
            taken.insert(key);

            Package package;
            package.tool = PackageTool::pip;
            package.name = *name;
            package.version = version;
            package.size = recordSize(distInfo);
            package.installed = PackageFiles::installedDate(distInfo);
            package.askedFor = PackageFiles::exists(join(distInfo, QStringLiteral("REQUESTED")));
            // An empty summary stays unset, the same as a missing one.
            if (summary && !summary->isEmpty())
                package.summary = summary;
            package.needs = needs;
            package.location = topLevelFolder(distInfo, root).value_or(distInfo);
            package.removeWith = remover.words;
            package.removeWhere = remover.where;
            for (const QString &command : consoleScripts(distInfo))
                package.commands << PackageCommand{command, true};
            // pip's commands are scripts, whose runs the system does not note.
            package.lastRun = package.commands.isEmpty() ? Package::LastRun::unknown() : Package::LastRun::script();
            packages << package;
        }
    }
    return packages;
}

// None when the folder has no readable pipx metadata, when the main package has no name, or when
// that name is already in `seen`, which the caller shares between all environments.
std::optional<Package> PackageReport::readPipxVenv(const QString &venv, QSet<QString> &seen)
{
    const std::optional<QJsonObject> metadata = PackageFiles::readObject(join(venv, QStringLiteral("pipx_metadata.json")));
    if (!metadata)
        return std::nullopt;
    const QJsonValue mainValue = metadata->value(QLatin1String("main_package"));
    if (!mainValue.isObject())
        return std::nullopt;
    const QJsonObject main = mainValue.toObject();
    const QJsonValue name = main.value(QLatin1String("package"));
    if (!name.isString())
        return std::nullopt;
    if (seen.contains(name.toString()))
        return std::nullopt;
    seen.insert(name.toString());

    Package package;
    package.tool = PackageTool::pipx;
    package.name = name.toString();
    // Unlike the name, the version may be missing: the package is still listed, without one.
    const QJsonValue version = main.value(QLatin1String("package_version"));
    if (version.isString())
        package.version = version.toString();
    package.installed = PackageFiles::installedDate(venv);
    package.askedFor = true;
    package.location = venv;
    QStringList apps;
    const QJsonValue appsValue = main.value(QLatin1String("apps"));
    if (appsValue.isArray()) {
        const QJsonArray array = appsValue.toArray();
        // The list counts only if every entry is a string; one entry of another type leaves the
        // package without commands.
        if (std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isString(); }))
            for (const QJsonValue &app : array)
                apps << app.toString();
    }
    std::sort(apps.begin(), apps.end(), [](const QString &a, const QString &b) { return a < b; });
    QStringList programs;
    for (const QString &app : std::as_const(apps)) {
        package.commands << PackageCommand{app, true};
        // A command whose path would lead out of the environment is still listed, but its file is
        // not looked at for the last run.
        if (const std::optional<QString> program = PackageFiles::inside(venv, QStringLiteral("bin/") + app))
            programs << *program;
    }
    package.lastRun = Package::LastRun::read(programs, package.installed);
    return package;
}

QList<Package> PackageReport::readPipx(const QStringList &roots)
{
    QList<Package> packages;
    QSet<QString> seen;
    QStringList venvs;
    // Every name in a root is a candidate; folders that are not pipx environments drop out for
    // want of the metadata file.
    for (const QString &root : roots)
        for (const QString &name : PackageFiles::listNames(root))
            venvs << join(root, name);
    for (const QString &venv : std::as_const(venvs))
        if (const std::optional<Package> package = readPipxVenv(venv, seen))
            packages << *package;
    return packages;
}
