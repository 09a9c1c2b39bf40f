/*
 * Works out why a package is installed, whether the user chose it, and the command that removes
 * it, all from the fields the scan filled in. The reason rests on `isApp`, `askedFor` and
 * `neededBy`, tested in a fixed order that `reason`, `why` and `isChosen` must share. Nothing here
 * runs a command or changes the package.
 */
#include "tools/packages/Package.h"

#include "tools/packages/ShellWords.h"

#include <QCoreApplication>

QString Package::id() const
{
    return PackageTools::rawValue(tool) + QLatin1Char('/') + name;
}

Package::Reason Package::reason() const
{
    // The first match wins. `askedFor` has three states: `== true` fails for both false and none,
    // while `!askedFor` holds only for none. With `neededBy` empty, false therefore ends as left
    // behind and none as asked for; with a name in `neededBy`, both end as came with others.
    if (isApp)
        return {PackageWhy::app, {}};
    if (askedFor == true)
        return {PackageWhy::askedFor, {}};
    if (!neededBy.isEmpty())
        return {PackageWhy::cameWith, neededBy};
    if (!askedFor)
        return {PackageWhy::askedFor, {}};
    return {PackageWhy::leftBehind, {}};
}

PackageWhy Package::why() const
{
    // The same tests in the same order as `reason`, without the names. A change to one belongs in
    // the other.
    if (isApp)
        return PackageWhy::app;
    if (askedFor == true)
        return PackageWhy::askedFor;
    if (!neededBy.isEmpty())
        return PackageWhy::cameWith;
    if (!askedFor)
        return PackageWhy::askedFor;
    return PackageWhy::leftBehind;
}

bool Package::isChosen() const
{
    // True exactly when `why` gives `app` or `askedFor`.
    return isApp || askedFor == true || (!askedFor && neededBy.isEmpty());
}

QString Package::shownName() const
{
    return ShellWords::shownText(name);
}

std::optional<QString> Package::removeCommand() const
{
    // Comes before both ways of building the command, because quoting does not stop a name that
    // begins with "-" from being read as an option.
    if (!ShellWords::isSafeName(name))
        return std::nullopt;
    // The package's own words replace the tool's prefix entirely, and the name goes last.
    if (!removeWith.isEmpty()) {
        QStringList words;
        for (const QString &word : removeWith)
            words << ShellWords::quoted(word);
        return words.join(QLatin1Char(' ')) + QLatin1Char(' ') + ShellWords::quoted(name);
    }
    QString prefix;
    switch (tool) {
    case PackageTool::homebrew: prefix = isApp ? QStringLiteral("brew uninstall --cask ") : QStringLiteral("brew uninstall "); break;
    case PackageTool::npm: prefix = QStringLiteral("npm uninstall -g "); break;
    case PackageTool::pip: prefix = QStringLiteral("pip3 uninstall "); break;
    case PackageTool::pipx: prefix = QStringLiteral("pipx uninstall "); break;
    case PackageTool::cargo: prefix = QStringLiteral("cargo uninstall "); break;
    case PackageTool::gem: prefix = QStringLiteral("gem uninstall "); break;
    case PackageTool::go: return std::nullopt;
    }
    return prefix + ShellWords::quoted(name);
}

namespace PackageWhys {

const QList<PackageWhy> &all()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    static const QList<PackageWhy> whys{PackageWhy::app, PackageWhy::askedFor, PackageWhy::cameWith, PackageWhy::leftBehind};
    return whys;
}

QString title(PackageWhy why)
{
    switch (why) {
    case PackageWhy::app:
        return QCoreApplication::translate("Packages", "Apps",
                                           "Installed packages page: a filter and the Why column: apps installed with Homebrew.");
    case PackageWhy::askedFor:
        return QCoreApplication::translate(
            "Packages", "You installed",
            "Installed packages page: a filter and the Why column: packages the person asked for by name.");
    case PackageWhy::cameWith:
        return QCoreApplication::translate(
            "Packages", "Came with others",
            "Installed packages page: a filter and the Why column: packages installed because other packages need them.");
    case PackageWhy::leftBehind:
        return QCoreApplication::translate("Packages", "Left behind",
                                           "Installed packages page: a filter and the Why column: packages that came with "
                                           "another package that nothing needs now.");
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new reason lacks a title.
    return {};
}

}
