/*
 * Finds folders named by an application ID whose maker has nothing installed or running here.
 * findLeftovers first gathers the known IDs and their makers, then walks each area's folders,
 * dropping names by cheap text and set tests before it reads any folder's dates and size. What
 * remains becomes an item grouped by its ID. Every test that fails skips the folder, so doubt
 * leads to it not being listed.
 */
#include "tools/clean/Leftovers.h"

#include "tools/clean/AppRules.h"
#include "tools/clean/BrushUpTexts.h"
#include "tools/clean/DeveloperCaches.h"
#include "tools/clean/ScanRoutines.h"

#include <QCoreApplication>

namespace {

// Leftovers untouched this long are listed.
constexpr qint64 kLeftoversLeftoverSeconds = 7'776'000; // 90 days

// Folder is relative to home. Label and comment go together to the translation lookup, so they
// must stay literal texts that match the translations.
struct leftoversLeftoverArea {
    const char *folder; // under the home folder
    const char *suffix;
    const char *label;
    const char *comment;
};

constexpr leftoversLeftoverArea kLeftoversLeftoverAreas[] = {
    {".var/app", "", "Flatpak data",
     "Smart Clean: which part of a deleted app's files a leftover is, in brackets after the app's ID; lower case unless "
     "the language needs otherwise"},
    {".cache", "", "caches",
     "Smart Clean: which part of a deleted app's files a leftover is, in brackets after the app's ID; lower case unless "
     "the language needs otherwise"},
};

QString leftoversLeftoverText(const char *text, const char *comment)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

// Letters and digits of any script pass, but a space, bracket or slash does not, which rules out
// ordinary folder names that merely contain dots.
bool leftoversIsIdentifierCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_';
}

}

namespace BrushUp {

// Entries are compared exactly with what vendorPrefix returns, so a new one must have that same
// form and case.
const QSet<QString> &notAppMakers()
{
    static const QSet<QString> makers{
        QStringLiteral("org.swift"),     QStringLiteral("org.llvm"),       QStringLiteral("org.carthage"),
        QStringLiteral("org.python"),    QStringLiteral("org.nodejs"),     QStringLiteral("org.rust-lang"),
        QStringLiteral("org.cocoapods"), QStringLiteral("io.sentry"),      QStringLiteral("com.crashlytics"),
        QStringLiteral("com.plausiblelabs"), QStringLiteral("net.hockeyapp")};
    return makers;
}

QList<Item> findLeftovers(const Places &places, const QSet<QString> &applicationIDs)
{
    QSet<QString> knownIDs = applicationIDs;
    knownIDs.unite(places.allAppIDs());
    const QSet<QString> running = places.running ? places.running() : QSet<QString>();
    // Makers are collected from installed and running applications alike, so a program that runs
    // without being installed still protects its maker's folders.
    QSet<QString> knownMakers;
    for (const QString &id : std::as_const(knownIDs))
        knownMakers.insert(vendorPrefix(id));
    for (const QString &id : running)
        knownMakers.insert(vendorPrefix(id));

    QList<Item> items;
    for (const leftoversLeftoverArea &area : kLeftoversLeftoverAreas) {
        const QString areaFolder = standardized(places.home + u'/' + QString::fromLatin1(area.folder));
        const QString suffix = QString::fromLatin1(area.suffix);
        const QStringList names = namesIn(areaFolder, true);
        for (const QString &name : names) {
            if (!name.endsWith(suffix))
                continue;
            // The ID is what remains of the name without the area's suffix; the sets, the title
            // and the group use this, while the path keeps the full name.
            const QString identifier = name.left(name.size() - suffix.size());
            // An application ID needs at least three non-empty parts: "org.gnome.Maps" has three
            // and goes on, while "fontconfig" has one and is skipped.
            if (identifier.split(u'.', Qt::SkipEmptyParts).size() < 3)
                continue;
            if (identifier.startsWith(QLatin1String("group.")))
                continue;
            if (!std::all_of(identifier.begin(), identifier.end(), leftoversIsIdentifierCharacter))
                continue;
            if (startsWithTeamID(identifier))
                continue;
            if (identifier.toLower().startsWith(QLatin1String("com.apple.")))
                continue;
            const QString maker = vendorPrefix(identifier);
            if (notAppMakers().contains(maker) || running.contains(identifier))
                continue;
            if (places.appExists && places.appExists(identifier))
                continue;
            // The maker test is the wide one: a single installed application keeps all folders of
            // its maker, even those of another application that was removed, since makers may
            // share data between their applications.
            if (knownIDs.contains(identifier) || knownMakers.contains(maker))
                continue;
            const QString folder = areaFolder + u'/' + name;
            // An unreadable date skips the folder instead of counting as old. At 89 days the age
            // is 7,689,600 seconds, under 7,776,000, so it is skipped; at exactly 90 days it is
            // listed.
            const std::optional<QDateTime> changed = latestChange(folder, {}, 50000);
            if (!changed || changed->secsTo(places.now) < kLeftoversLeftoverSeconds)
                continue;
            // Measured last, since adding up a folder is slow and the earlier tests reject many
            // names without it.
            const qint64 bytes = folderBytes(folder);
            if (bytes <= 0)
                continue;
            Item item;
            item.url = folder;
            item.name = identifier + QStringLiteral(" (") + leftoversLeftoverText(area.label, area.comment) + u')';
            item.place = placeText(areaFolder, places.home);
            item.bytes = bytes;
            item.reason = leftoversLeftoverText("No app from this maker found; untouched for %1",
                                       "Smart Clean: why a deleted app's leftover is listed; the value is how long "
                                       "(\"3 months\", \"2 years\")")
                              .arg(spanText(*changed, places.now));
            // The ID alone makes the group, so an application's Flatpak data and its caches land
            // on the same card.
            Group group;
            group.id = QStringLiteral("leftover:") + identifier;
            group.title = identifier;
            group.line = leftoversLeftoverText("No app from this maker on your computer",
                                      "Smart Clean: under a deleted app's ID, on its leftovers' card");
            item.group = group;
            items.append(item);
        }
    }
    sortedBySize(items);
    return items;
}

}
