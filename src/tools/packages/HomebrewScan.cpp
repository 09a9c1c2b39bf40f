/*
 * Lists the formulae and casks under a Homebrew prefix by reading its folders, receipts and stored
 * definitions. For a formula one version folder, the keg, is chosen first, and the receipt,
 * description, commands and last run are all read from that keg. Casks follow in a second pass,
 * with their date and summary taken from the metadata folder of the chosen version. Receipts and
 * definitions are optional: without them a package is still listed, with fewer fields filled.
 */
#include "tools/packages/PackageReport.h"

#include "tools/packages/PackageFiles.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

using PackageFiles::join;

namespace {

// A line whose first word is desc, then a double-quoted text (\" inside kept).
const char *const kDescPattern = R"re((?m)^\s*desc\s+"((?:[^"\\]|\\.)*)")re";

// Leaves out plain files and keeps the order of listNames; formulaVersion and the cask pass sort
// the result themselves.
QStringList homebrewFolders(const QString &folder)
{
    QStringList names;
    for (const QString &name : PackageFiles::listNames(folder))
        if (PackageFiles::isFolder(join(folder, name)))
            names << name;
    return names;
}

// No source object and a tap that is not a string give the same answer, no tap.
std::optional<QString> tapOf(const QJsonObject &receipt)
{
    const QJsonValue source = receipt.value(QLatin1String("source"));
    if (!source.isObject())
        return std::nullopt;
    const QJsonValue tap = source.toObject().value(QLatin1String("tap"));
    if (!tap.isString())
        return std::nullopt;
    return tap.toString();
}

}

std::optional<QString> PackageReport::formulaVersion(const QString &name, const QString &formula, const QString &prefix)
{
    // The opt link names the version in use: a target ending in wget/1.21.4 gives 1.21.4. It
    // counts only while that folder still exists in the Cellar; a dangling link falls through to
    // the search below.
    if (const std::optional<QString> target = PackageFiles::linkTarget(join(prefix, QStringLiteral("opt/") + name))) {
        const QString version = PackageFiles::lastComponent(*target);
        if (!version.isEmpty() && PackageFiles::exists(join(formula, version)))
            return version;
    }
    QStringList versions = homebrewFolders(formula);
    if (versions.isEmpty())
        return std::nullopt;
    // Compared by number because as plain text 1.10 would come before 1.9 and the older version
    // would be taken.
    std::stable_sort(versions.begin(), versions.end(),
                     [](const QString &a, const QString &b) { return PackageFiles::numericCompare(a, b) < 0; });
    return versions.last();
}

bool PackageReport::receiptAskedFor(const QJsonObject &receipt)
{
    const QJsonValue value = receipt.value(QLatin1String("installed_on_request"));
    // A missing or non-boolean value counts as not asked for.
    return value.isBool() && value.toBool();
}

PackageReport::FormulaCommands PackageReport::formulaCommands(const QString &keg, const QString &name, const QString &prefix)
{
    FormulaCommands result;
    // Resolved, because the links compared with it are resolved too and the prefix may itself lie
    // behind a link. The closing slash keeps "git" from also matching the folder of "git-lfs".
    const QString own = PackageFiles::resolved(join(prefix, QStringLiteral("Cellar/") + name)) + QLatin1Char('/');
    for (const QString &folder : {QStringLiteral("bin"), QStringLiteral("sbin")}) {
        const QString kegFolder = join(keg, folder);
        for (const QString &command : PackageFiles::listNames(kegFolder)) {
            const QString link = join(join(prefix, folder), command);
            bool inPath = false;
            // A command is in the path only when the prefix holds a link of that name ending
            // inside this formula's own folder; a plain file, or a link into another formula, does
            // not count.
            if (PackageFiles::isSymbolicLink(link))
                inPath = PackageFiles::resolved(link).startsWith(own);
            result.commands << PackageCommand{command, inPath};
            result.programs << join(kegFolder, command);
        }
    }
    // Programs in these folders are no commands of the formula, but their use counts towards its
    // last run, so they go into programs alone.
    for (const QString &folder : {QStringLiteral("libexec/bin"), QStringLiteral("libexec/gnubin")}) {
        const QString kegFolder = join(keg, folder);
        for (const QString &program : PackageFiles::listNames(kegFolder))
            result.programs << join(kegFolder, program);
    }
    return result;
}

QStringList PackageReport::captures(const QString &pattern, const QString &text)
{
    QStringList found;
    const QRegularExpression expression(pattern);
    // A pattern that does not compile gives no captures, the same as text without a match.
    if (!expression.isValid())
        return found;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (!match.hasCaptured(1))
            continue;
        QString captured = match.captured(1);
        captured.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        found << captured;
    }
    return found;
}

PackageReport::CaskMetadata PackageReport::readCaskMetadata(const QString &installs, const QString &token)
{
    CaskMetadata metadata;
    const QStringList stamps = homebrewFolders(installs);
    if (stamps.isEmpty())
        return metadata;
    const QString newest = join(installs, stamps.last());
    // The folder name starts with the time of installation: "20240131093000.123" is cut to 14
    // digits and read as 31 January 2024, 09:30:00.
    const QString stamp = stamps.last().left(14);
    bool digits = stamp.size() == 14;
    // isDigit() also accepts digits of other scripts, so the second test limits them to ASCII.
    for (const QChar c : stamp)
        digits = digits && c.isDigit() && c.unicode() < 128;
    if (digits) {
        QDateTime time = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss"));
        if (time.isValid()) {
            // Keeps the clock reading and only declares it UTC; converting instead would shift the
            // time by the local offset. An impossible date, such as month 13, never gets here, and
            // readHomebrew then uses the folder's date.
            time.setTimeSpec(Qt::UTC);
            metadata.installed = time;
        }
    }
    const QString casks = join(newest, QStringLiteral("Casks"));
    // The JSON definition wins over the Ruby one: once it can be read, the .rb file is not looked
    // at, even when desc is missing.
    if (const std::optional<QJsonObject> definition = PackageFiles::readObject(join(casks, token + QStringLiteral(".json")))) {
        const QJsonValue desc = definition->value(QLatin1String("desc"));
        if (desc.isString())
            metadata.summary = desc.toString();
        return metadata;
    }
    if (const std::optional<QString> ruby = PackageFiles::readText(join(casks, token + QStringLiteral(".rb")))) {
        const QStringList descs = captures(QString::fromLatin1(kDescPattern), *ruby);
        if (!descs.isEmpty())
            metadata.summary = descs.first();
    }
    return metadata;
}

QList<Package> PackageReport::readHomebrew(const QString &prefix)
{
    QList<Package> packages;
    const QString cellar = join(prefix, QStringLiteral("Cellar"));
    for (const QString &name : PackageFiles::listNames(cellar)) {
        const QString formula = join(cellar, name);
        if (!PackageFiles::isFolder(formula))
            continue;
        // A formula folder without any version folder is left out of the list.
        const std::optional<QString> version = formulaVersion(name, formula, prefix);
        if (!version)
            continue;
        const QString keg = join(formula, *version);
        Package package;
        package.tool = PackageTool::homebrew;
        package.name = name;
        package.version = version;
        if (const std::optional<QJsonObject> receipt = PackageFiles::readObject(join(keg, QStringLiteral("INSTALL_RECEIPT.json")))) {
            const QJsonValue dependencies = receipt->value(QLatin1String("runtime_dependencies"));
            const QJsonArray list = dependencies.isArray() ? dependencies.toArray() : QJsonArray();
            // One entry that is not an object drops the whole list. An empty list passes the test
            // and simply adds nothing.
            const bool allObjects = std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isObject(); });
            if (allObjects) {
                for (const QJsonValue &value : list) {
                    const QJsonObject dependency = value.toObject();
                    const QJsonValue direct = dependency.value(QLatin1String("declared_directly"));
                    // Only an explicit false marks an indirect dependency; an entry without the
                    // field is taken as direct.
                    if (direct.isBool() && !direct.toBool())
                        continue;
                    // A full name may carry its tap: "user/tap/foo" is kept as foo, the form in
                    // which formulae are named here.
                    const QJsonValue fullName = dependency.value(QLatin1String("full_name"));
                    if (!fullName.isString())
                        continue;
                    package.needs << fullName.toString().split(QLatin1Char('/')).last();
                }
            }
            // Seconds since 1970, possibly with a fraction, turned into milliseconds: 1700000000.5
            // becomes 1700000000500.
            const QJsonValue time = receipt->value(QLatin1String("time"));
            if (time.isDouble())
                package.installed = QDateTime::fromMSecsSinceEpoch(qint64(time.toDouble() * 1000.0), Qt::UTC);
            package.askedFor = receiptAskedFor(*receipt);
            package.tap = tapOf(*receipt);
        }
        if (const std::optional<QString> ruby = PackageFiles::readText(join(keg, QStringLiteral(".brew/") + name + QStringLiteral(".rb")))) {
            const QStringList descs = captures(QString::fromLatin1(kDescPattern), *ruby);
            if (!descs.isEmpty())
                package.summary = descs.first();
        }
        // Has to be settled before the last run is read below, which takes the install date.
        if (!package.installed)
            package.installed = PackageFiles::installedDate(keg);
        // The location is the formula's folder with all its versions, while measure points to the
        // chosen keg alone.
        const FormulaCommands commands = formulaCommands(keg, name, prefix);
        package.commands = commands.commands;
        package.location = formula;
        package.measure = keg;
        package.lastRun = Package::LastRun::read(commands.programs, package.installed);
        packages << package;
    }

    // Casks: this system has no folder of apps, so a cask keeps its Caskroom folder and its
    // program's last run cannot be told.
    const QString caskroom = join(prefix, QStringLiteral("Caskroom"));
    for (const QString &token : PackageFiles::listNames(caskroom)) {
        const QString cask = join(caskroom, token);
        if (!PackageFiles::isFolder(cask))
            continue;
        QStringList versions = homebrewFolders(cask);
        if (versions.isEmpty())
            continue;
        std::stable_sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a < b; });
        const QString version = versions.last();
        const CaskMetadata metadata = readCaskMetadata(join(cask, QStringLiteral(".metadata/") + version), token);
        Package package;
        package.tool = PackageTool::homebrew;
        package.name = token;
        package.version = version;
        package.installed = metadata.installed ? metadata.installed : PackageFiles::installedDate(join(cask, version));
        package.askedFor = true;
        package.summary = metadata.summary;
        package.isApp = true;
        package.location = cask;
        package.lastRun = Package::LastRun::unknown();
        // This receipt lies above the version folders, one for the whole cask. Only the tap is
        // taken from it, as a cask is marked as asked for in any case.
        if (const std::optional<QJsonObject> receipt = PackageFiles::readObject(join(cask, QStringLiteral(".metadata/INSTALL_RECEIPT.json"))))
            package.tap = tapOf(*receipt);
        packages << package;
    }
    return packages;
}
