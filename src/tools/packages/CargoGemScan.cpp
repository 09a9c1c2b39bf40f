/*
 * Lists installed crates and gems from the files Cargo and RubyGems keep. For Cargo one JSON
 * object is read and each key under its installs becomes a package; for gems each .gemspec in the
 * given folders is searched with patterns, as text and not as Ruby, so only values written out
 * literally are found. Both paths settle the install date and the program paths first, because
 * reading the last run takes both. A missing or malformed crate list gives an empty result, not an
 * error.
 */
#include "tools/packages/PackageReport.h"

#include "tools/packages/PackageFiles.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using PackageFiles::join;

namespace {

// Every first group of a pattern's matches, with \" written as ".
QStringList gemCaptures(const QRegularExpression &expression, const QString &text)
{
    QStringList found;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (!match.hasCaptured(1))
            continue;
        QString captured = match.captured(1);
        // Only this escape is undone; a backslash before any other character stays in the text.
        captured.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        found << captured;
    }
    return found;
}

}

std::optional<Package> PackageReport::readCrate(const QString &key, const QJsonObject &installs, const QString &bin)
{
    // A key such as "ripgrep 13.0.0 (registry)" gives the name and the version; what follows the
    // second space is not used. A key without a space is no package.
    const QStringList parts = key.split(QLatin1Char(' '));
    if (parts.size() < 2)
        return std::nullopt;
    Package package;
    package.tool = PackageTool::cargo;
    package.name = parts[0];
    package.version = parts[1];
    package.askedFor = true;

    QStringList names;
    const QJsonValue value = installs.value(key);
    if (value.isObject()) {
        const QJsonValue bins = value.toObject().value(QLatin1String("bins"));
        if (bins.isArray()) {
            const QJsonArray array = bins.toArray();
            // All or nothing: one entry that is not a string leaves the names empty, and the crate
            // is still listed, with size 0 and the bin folder as its location.
            if (std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isString(); }))
                for (const QJsonValue &name : array)
                    names << name.toString();
        }
    }
    // A program name never leads out of Cargo's bin folder.
    const auto programOf = [&](const QString &name) { return PackageFiles::inside(bin, name); };
    std::optional<QString> first;
    qint64 size = 0;
    for (const QString &name : std::as_const(names)) {
        const std::optional<QString> program = programOf(name);
        if (!program)
            continue;
        // The first program that exists, in the order of the file, stands for the crate: its path
        // becomes the location and its date the install date. The size goes on adding up the
        // others.
        if (!first && PackageFiles::exists(*program))
            first = program;
        size += PackageFiles::allocatedSize(*program);
    }
    package.size = size;
    package.installed = first ? PackageFiles::installedDate(*first) : std::nullopt;
    package.location = first.value_or(bin);
    // A sorted copy for the commands, made after the loop above, which depends on the file's own
    // order.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a < b; });
    QStringList programs;
    for (const QString &name : std::as_const(sorted)) {
        package.commands << PackageCommand{name, true};
        // A name leading out of the folder is still listed as a command but adds no path to look
        // up.
        if (const std::optional<QString> program = programOf(name))
            programs << *program;
    }
    package.lastRun = Package::LastRun::read(programs, package.installed);
    return package;
}

QList<Package> PackageReport::readCargo(const QString &cargoHome)
{
    QList<Package> packages;
    const std::optional<QJsonObject> crates = PackageFiles::readObject(join(cargoHome, QStringLiteral(".crates2.json")),
                                                                       PackageFiles::kListFileCap);
    if (!crates)
        return packages;
    const QJsonValue installs = crates->value(QLatin1String("installs"));
    if (!installs.isObject())
        return packages;
    const QJsonObject object = installs.toObject();
    QStringList keys = object.keys();
    // A fixed order, so the same file gives the packages in the same order each time.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a < b; });
    const QString bin = join(cargoHome, QStringLiteral("bin"));
    for (const QString &key : std::as_const(keys))
        if (const std::optional<Package> package = readCrate(key, object, bin))
            packages << *package;
    return packages;
}

QStringList PackageReport::gemExecutables(const QString &text)
{
    // Takes everything up to the first closing bracket, across lines too; the second pattern then
    // picks the double-quoted names. So ["bundle".freeze, "bundler".freeze] gives bundle and
    // bundler.
    static const QRegularExpression list(QStringLiteral(R"re(\.executables\s*=\s*\[([^\]]*)\])re"));
    static const QRegularExpression quoted(QStringLiteral(R"re("([^"]+)")re"));
    const QRegularExpressionMatch match = list.match(text);
    if (!match.hasMatch() || !match.hasCaptured(1))
        return {};
    QStringList names;
    QRegularExpressionMatchIterator each = quoted.globalMatch(match.captured(1));
    while (each.hasNext())
        names << each.next().captured(1);
    return names;
}

QList<Package> PackageReport::readGems(const QStringList &roots)
{
    // The name is matched as short as possible, up to a hyphen followed by a digit.
    // "net-http-0.3.2" gives net-http and 0.3.2, since "net" is followed by a letter;
    // "nokogiri-1.15.4-x86_64-linux" gives nokogiri and 1.15.4, with the platform dropped.
    static const QRegularExpression fileName(QStringLiteral(R"re(^(.+?)-(\d[\w.]*)(?:-.+)?$)re"));
    // Matches add_dependency and add_runtime_dependency; development dependencies do not fit the
    // pattern and stay out of needs.
    static const QRegularExpression dependency(QStringLiteral(R"re(add_(?:runtime_)?dependency\(%q<([^>]+)>)re"));
    static const QRegularExpression summary(QStringLiteral(R"re(\.summary\s*=\s*"((?:[^"\\]|\\.)*)")re"));
    QList<Package> packages;
    // Shared by all roots: the first spec found for a name wins, so the order of the roots decides
    // which version is shown.
    QSet<QString> taken;
    for (const QString &root : roots) {
        for (const QString &entry : PackageFiles::listNames(root)) {
            // The suffix is 8 characters long, so a file called just ".gemspec" has no stem to
            // match.
            if (!entry.endsWith(QLatin1String(".gemspec")) || entry.size() == 8)
                continue;
            const QString stem = entry.left(entry.size() - 8);
            const QRegularExpressionMatch match = fileName.match(stem);
            if (!match.hasMatch() || !match.hasCaptured(1) || !match.hasCaptured(2))
                continue;
            const QString name = match.captured(1);
            if (taken.contains(name))
                continue;
            taken.insert(name);

            const QString spec = join(root, entry);
            // A spec that cannot be read counts as empty text: the gem is still listed, with the
            // name and version from its file name.
            const QString text = PackageFiles::readText(spec).value_or(QString());
            Package package;
            package.tool = PackageTool::gem;
            package.name = name;
            package.version = match.captured(2);
            package.needs = gemCaptures(dependency, text);
            package.installed = PackageFiles::installedDate(spec);
            const QStringList summaries = gemCaptures(summary, text);
            if (!summaries.isEmpty())
                package.summary = summaries.first();
            // The gem's files lie in a "gems" folder beside the root, under the full stem with any
            // platform part. When that folder is missing, the spec itself serves as the location.
            const QString folder = join(PackageFiles::parentFolder(root), QStringLiteral("gems/") + stem);
            package.location = PackageFiles::isFolder(folder) ? folder : spec;
            QStringList programs;
            for (const QString &executable : gemExecutables(text)) {
                package.commands << PackageCommand{executable, true};
                if (const std::optional<QString> program = PackageFiles::inside(folder, QStringLiteral("bin/") + executable))
                    programs << *program;
            }
            package.lastRun = Package::LastRun::read(programs, package.installed);
            packages << package;
        }
    }
    return packages;
}
