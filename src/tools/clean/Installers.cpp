/*
 * Turns package files found on disk into review items for applications that are installed here.
 * findInstallers passes each package file to installerItem, which matches the file name to an
 * installed name, looks that application up, groups the file under it, and decides whether it may
 * be ticked. The lookup goes through a cache that lives for one findInstallers call, so several
 * installers of one application scan the application list once. The version in the file name and
 * the installed version feed both the chip and the decision to tick, so the two should be changed
 * together.
 */
#include "tools/clean/Installers.h"

#include "platform/InstallerNames.h"
#include "tools/clean/AppRules.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/ScanRoutines.h"

#include <QCoreApplication>

namespace {

// Installers younger than this are never ticked.
constexpr qint64 kInstallersInstallerAgeSeconds = 604'800; // 7 days

// Qt looks a string up by context, text and comment together, so editing any of them here detaches
// the string from its existing translation.
QString installersText(const char *text, const char *comment = "Smart Clean: why an installer isn't ticked, under its name")
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

QString installersChipText(const char *text)
{
    return QCoreApplication::translate("SmartClean", text, "Smart Clean: the version chip beside an installer");
}

// Splitting keeps empty parts, so double spaces survive the join; the empty check is needed
// because at(0) on an empty word is out of range. "google chrome" becomes "Google Chrome".
QString installersCapitalizedWords(const QString &name)
{
    QStringList words = name.split(u' ');
    for (QString &word : words)
        if (!word.isEmpty())
            word.replace(0, 1, word.at(0).toUpper());
    return words.join(u' ');
}


}

namespace BrushUp {

// The tests run from least to most known: no version in the name, none installed, then newer,
// older, and finally the near-equal cases. Each later step relies on both versions being present,
// which the first two returns guarantee.
QString installerChip(const std::optional<QString> &nameVersion, const std::optional<QString> &installedVersion)
{
    if (!nameVersion)
        return installersChipText("Version not in its name");
    if (!installedVersion)
        return installersChipText("Version %1").arg(*nameVersion);
    if (InstallerMatching::isNewerVersion(*nameVersion, *installedVersion))
        return installersChipText("Newer than yours");
    if (InstallerMatching::compareVersions(*nameVersion, *installedVersion) == InstallerMatching::VersionOrder::ascending)
        return installersChipText("Older than yours");
    // Reached when the name's version is neither newer nor older by comparison. Numbers the
    // installed version has beyond the name's then decide: 4, 41 against 4, 41, 7 finds the 7 and
    // gives "About the same as yours", while 4, 41 against 4, 41, 0 finds only a zero and goes on.
    const QList<qint64> mine = InstallerMatching::versionNumbers(*nameVersion);
    const QList<qint64> installed = InstallerMatching::versionNumbers(*installedVersion);
    for (qsizetype i = mine.size(); i < installed.size(); ++i)
        if (installed.at(i) != 0)
            return installersChipText("About the same as yours");
    // A package's own revision in its name ("9.0.1378-2") with the distribution's update of it
    // installed ("9.0.1378-2+deb12u2"): the package manager orders that update after it.
    if (nameVersion->contains(u'-') && installedVersion->size() > nameVersion->size()
        && installedVersion->startsWith(*nameVersion, Qt::CaseInsensitive)
        && QStringLiteral("+~.").contains(installedVersion->at(nameVersion->size())))
        return installersChipText("Older than yours");
    return installersChipText("Same as yours");
}

InstalledApp findInstalledApp(const QString &name, const QList<InstalledApplication> &apps)
{
    // The app the name is most surely: by its own name, then its program, then only its
    // package (a package brings helpers too: nautilus's "Run Software" is not Files), the
    // menu's own entries before hidden ones.
    const InstalledApplication *best = nullptr;
    int bestScore = 0;
    for (const InstalledApplication &app : apps) {
        // The weights make a stronger match win whatever the weaker ones add up to. A hidden entry
        // matching by name scores 8, and a shown one matching by program and package scores 4 + 2
        // + 1 = 7, so the hidden one wins. The name passed in must already be lower case, since
        // only the application's side is lowered here.
        const int score = (app.name.toLower() == name ? 8 : 0) + (app.program.toLower() == name ? 4 : 0)
            + (app.packageName.toLower() == name ? 2 : 0);
        // Without this, any shown application would score 1 and could be returned for a name it
        // has nothing to do with.
        if (score == 0)
            continue;
        const int shown = score + (app.shown ? 1 : 0);
        // Strictly greater, so among equal scores the first application in the list is kept.
        if (shown > bestScore) {
            best = &app;
            bestScore = shown;
        }
    }
    if (best) {
        const InstalledApplication &app = *best;
        InstalledApp found;
        found.name = app.name;
        if (!app.entryPath.isEmpty())
            found.url = app.entryPath;
        else if (!app.location.isEmpty())
            found.url = app.location;
        if (app.version)
            found.version = InstallerMatching::withoutEpoch(*app.version);
        return found;
    }
    // No application matched, so only a title made from the name is returned, without version or
    // location. An installer with a version in its name then gets the plain "Version" chip and
    // stays unticked.
    InstalledApp missing;
    missing.name = installersCapitalizedWords(name);
    return missing;
}

// Returns the first reason against ticking, or none when the installer may be ticked. The order
// decides which reason the user reads when several apply.
std::optional<QString> whyInstallerNotTicked(const FileFacts &facts, const std::optional<QString> &nameVersion,
                                             const std::optional<QString> &installedVersion, const Places &places)
{
    // A name without a version skips both version tests, so such a file can still be ticked on its
    // date, place and download mark.
    if (nameVersion) {
        if (!installedVersion)
            return installersText("Its app's version couldn't be read, so not ticked");
        if (InstallerMatching::isNewerVersion(*nameVersion, *installedVersion))
            return installersText("Not installed yet, so not ticked",
                                  "Smart Clean: why an installer isn't ticked, under its name (it's an update newer "
                                  "than the installed app)");
    }
    // Three days old is 259,200 seconds, under the 604,800 limit, so the file stays unticked. A
    // date in the future gives a negative age and is refused the same way.
    const std::optional<QDateTime> newest = newestDate(facts);
    if (newest && newest->secsTo(places.now) < kInstallersInstallerAgeSeconds)
        return installersText("%1, so not ticked", "Smart Clean: why an installer isn't ticked, under its name; the "
                                                   "value is when it was added (\"Added today\", \"Added 3 days ago\")")
            .arg(addedText(*newest, places.now));
    if (!newest)
        return installersText("Its date couldn't be read, so not ticked");
    // Being loose in Downloads or on the Desktop isn't enough: the file must also count as
    // downloaded, because a package the user built or copied there could be the only one.
    if (isRightInDownloadsOrDesktop(facts.url, places)) {
        if (InstallerMatching::wasDownloaded(facts.url))
            return std::nullopt;
        return installersText("Not marked as downloaded, so it may be your own; not ticked");
    }
    return installersText("In a folder of your own, so not ticked",
                          "Smart Clean: why an installer isn't ticked, under its name (it's filed, not loose in "
                          "Downloads or on the Desktop)");
}

// Returns none for a file that isn't an installer of something installed. The cache is keyed by
// matched name only, so it must not be reused with a different application list.
std::optional<Item> installerItem(const FileFacts &facts, const Places &places, const QSet<QString> &installedNames,
                                  const QList<InstalledApplication> &apps, InstalledAppCache &cache)
{
    const QString extension = lowerExtension(facts.url);
    if (!InstallerMatching::isPackageName(lastComponent(facts.url)) || facts.allocated <= 0)
        return std::nullopt;
    // An AppImage runs from where it lies, so one that is an application's own location must never
    // be offered as a spare installer.
    if (extension == QLatin1String("appimage")) {
        for (const InstalledApplication &app : apps)
            if (app.location == facts.url)
                return std::nullopt; // the app itself
    }
    const QString fileName = lastComponent(facts.url);
    const std::optional<QString> matched = InstallerMatching::matchingAppName(fileName, installedNames);
    if (!matched)
        return std::nullopt;
    auto cached = cache.constFind(*matched);
    if (cached == cache.constEnd())
        cached = cache.insert(*matched, findInstalledApp(*matched, apps));
    const InstalledApp app = *cached;
    const bool insideProject = isInsideProject(facts.url, places.home);

    // The prefix in the group ID keeps two cards apart for one application: a package matched to
    // "blender" goes under "project:blender" when built in a project and under "app:blender"
    // otherwise.
    Group group;
    group.title = app.name;
    group.icon = app.url;
    if (insideProject) {
        group.id = QStringLiteral("project:") + *matched;
        group.line = installersText("Built in your project", "Smart Clean: under an app's name, on the card of "
                                                             "installers found inside the user's own project");
        if (app.version)
            group.line += QStringLiteral(" \u00B7 ")
                + installersText("you have %1", "Smart Clean: after \"Built in your project ·\", under an app's name; "
                                                "the value is the installed app's version (\"4.41\")")
                      .arg(*app.version);
    } else {
        group.id = QStringLiteral("app:") + *matched;
        group.line = app.version
            ? installersText("You have %1 installed", "Smart Clean: under an app's name, on its installers' card; "
                                                     "the value is the installed app's version (\"4.41\")")
                  .arg(*app.version)
            : installersText("Installed",
                             "Smart Clean: under an app's name, on its installers' card, when its version can't be read");
    }

    const std::optional<QString> nameVersion = InstallerMatching::versionInName(fileName);
    // Files inside a project skip this check, so they show their date rather than a reason for not
    // being ticked. The tick below tests for the project again, because an empty result here would
    // otherwise tick them.
    const std::optional<QString> notTicked =
        insideProject ? std::nullopt : whyInstallerNotTicked(facts, nameVersion, app.version, places);
    const std::optional<QDateTime> newest = newestDate(facts);

    Item item;
    item.url = facts.url;
    item.name = fileName;
    item.place = placeText(folderOf(facts.url), places.home);
    item.bytes = facts.allocated;
    if (notTicked)
        item.reason = *notTicked;
    else if (newest)
        item.reason = addedText(*newest, places.now);
    else
        item.reason = installersText("%1 is installed", "Smart Clean: why an installer is listed, when its date can't "
                                                        "be read; the value is its app's name")
                          .arg(app.name);
    item.ticked = !notTicked && !insideProject;
    item.isAside = !item.ticked;
    item.group = group;
    item.note = installerChip(nameVersion, app.version);
    return item;
}

QList<Item> findInstallers(const Places &places, const QList<FileFacts> &facts)
{
    QList<Item> items;
    const QList<InstalledApplication> apps = places.apps ? places.apps() : QList<InstalledApplication>();
    QSet<QString> installedNames;
    bool namesRead = false;
    InstalledAppCache cache;
    for (const FileFacts &fact : facts) {
        if (!InstallerMatching::isPackageName(lastComponent(fact.url)))
            continue;
        // The installed names are fetched when the first package file turns up, and once only, so
        // a search that meets no package never asks for them.
        if (!namesRead) {
            installedNames = places.installedApps();
            namesRead = true;
        }
        if (std::optional<Item> item = installerItem(fact, places, installedNames, apps, cache))
            items.append(*item);
    }
    sortedBySize(items);
    return items;
}

}
