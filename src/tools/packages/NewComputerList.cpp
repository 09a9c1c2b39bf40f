/*
 * Builds the text of a Brewfile that lists the chosen packages of the picked tools. Control runs
 * from the date line through the tools in their fixed list order; each tool's packages pass
 * through the name filter first, and a tool left with none adds nothing. Only Homebrew's packages
 * become live Brewfile lines. The other tools' commands are written after "# ", so brew bundle
 * skips them and a person runs them by hand.
 */
#include "tools/packages/PackageReport.h"

#include "platform/LocaleDates.h"
#include "tools/packages/ShellWords.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Packages of these taps need no tap line and no tap before their names.
bool isDefaultTap(const QString &tap)
{
    return tap == QLatin1String("homebrew/core") || tap == QLatin1String("homebrew/cask");
}

QString listText(const char *source, const char *comment)
{
    // Qt looks the text up by context, source and comment together, so the comment is part of the
    // key as well as a note to translators.
    return QCoreApplication::translate("NewComputerList", source, comment);
}

// Joins the names as separate shell words, each quoted on its own so that the spaces between them
// stay separators.
QString joinedNames(const QList<Package> &packages)
{
    QStringList names;
    for (const Package &package : packages)
        names << ShellWords::quoted(package.name);
    return names.join(QLatin1Char(' '));
}

}

QList<Package> PackageReport::listable(PackageTool tool) const
{
    // A name that begins with "-" or holds a line break is left out rather than pasted
    // into a shell or a Brewfile.
    QList<Package> packages = chosen(tool);
    // The tap is checked as well as the name because it is written into the Brewfile too. A
    // package with no tap recorded is judged by its name alone.
    packages.removeIf([](const Package &package) {
        return !ShellWords::isSafeName(package.name) || (package.tap && !ShellWords::isSafeName(*package.tap));
    });
    return packages;
}

QString PackageReport::newComputerList(const PackageReport &report, const QSet<PackageTool> &picked, const QDate &date)
{
    QStringList lines;
    // The date goes in after the translation, so the lookup sees the constant text with its %1.
    lines << QStringLiteral("# ")
            + listText("What you installed, from Quendo, %1.",
                       "The list for a new computer (a text file, a Brewfile): its first line, after “# ”; the value is "
                       "today's date")
                  .arg(LocaleDates::fromSkeleton(date, QStringLiteral("dMMMy")));
    // Turns true only once a section is written. Picked tools with nothing to list leave it false,
    // and the closing note is then added.
    bool anySection = false;
    // Walks the fixed order rather than `picked`, since a QSet has no dependable order and the
    // sections would move about between runs.
    for (const PackageTool tool : PackageTools::listOrder()) {
        if (!picked.contains(tool))
            continue;
        const QList<Package> packages = report.listable(tool);
        if (packages.isEmpty())
            continue;
        anySection = true;
        switch (tool) {
        case PackageTool::homebrew: {
            lines << QStringLiteral("# ")
                    + listText("Homebrew: on the new computer, in this file's folder, run: %1",
                               "The list for a new computer (a Brewfile): a comment, after “# ”; the value is the command brew "
                               "bundle")
                          .arg(QStringLiteral("brew bundle"));
            // Each extra tap is named once, however many packages came from it. Sorting by plain
            // string comparison keeps the lines in the same order whatever the packages' order or
            // the user's language.
            QStringList taps;
            for (const Package &package : packages)
                if (package.tap && !isDefaultTap(*package.tap) && !taps.contains(*package.tap))
                    taps << *package.tap;
            std::sort(taps.begin(), taps.end(), [](const QString &a, const QString &b) { return a < b; });
            for (const QString &tap : std::as_const(taps))
                lines << QStringLiteral("tap ") + ShellWords::rubyString(tap);
            // A package from another tap carries that tap before its name: tap "some/tap" and name
            // "tool" give "some/tap/tool", while "wget" from homebrew/core stays "wget".
            const auto qualified = [](const Package &package) -> QString {
                if (package.tap && !isDefaultTap(*package.tap))
                    return *package.tap + QLatin1Char('/') + package.name;
                return package.name;
            };
            // Two passes put all formulae before all apps, and each group keeps the order it had
            // in the report.
            for (const Package &package : packages)
                if (!package.isApp)
                    lines << QStringLiteral("brew ") + ShellWords::rubyString(qualified(package));
            for (const Package &package : packages)
                if (package.isApp)
                    lines << QStringLiteral("cask ") + ShellWords::rubyString(qualified(package));
            break;
        }
        case PackageTool::npm:
            lines << QStringLiteral("# npm: npm install -g ") + joinedNames(packages);
            break;
        // Each pipx package gets a command line of its own, unlike the tools whose names share one
        // command.
        case PackageTool::pipx:
            for (const Package &package : packages)
                lines << QStringLiteral("# pipx: pipx install ") + ShellWords::quoted(package.name);
            break;
        case PackageTool::cargo:
            lines << QStringLiteral("# Cargo: cargo install ") + joinedNames(packages);
            break;
        case PackageTool::gem:
            lines << QStringLiteral("# RubyGems: gem install ") + joinedNames(packages);
            break;
        case PackageTool::pip:
            lines << QStringLiteral("# pip: pip3 install ") + joinedNames(packages);
            break;
        // Only the names of Go programs are known here, not their modules, so this line lists them
        // without a command that could be pasted.
        case PackageTool::go:
            lines << QStringLiteral("# ")
                    + listText("Go: %1 (install each again with go install and its module; Go doesn't note which)",
                               "The list for a new computer: a comment, after “# ”; the value is the Go tools' names; go "
                               "install is a command, keep it")
                          .arg(joinedNames(packages));
            break;
        }
        // An empty line closes each section and parts it from the next.
        lines << QString();
    }
    if (!anySection)
        lines << QStringLiteral("# ")
                + listText("Nothing picked.", "The list for a new computer: its only comment when no tool is ticked, after “# ”");
    // Drops the separator after the last section, so the text ends in exactly one line break. With
    // npm alone, the lines are the date, the npm command and "", and the "" goes.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
