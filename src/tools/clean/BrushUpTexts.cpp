/*
 * Builds the wording of Smart Clean's sizes, counts, places, ages, cards and buttons. Words are
 * looked up in the single translation context "SmartClean", and numbers are filled in through the
 * current locale. Small texts feed larger ones: the day count feeds the ages, the ages feed the
 * added and opened lines, and the kind count and the size text make up a review page's first line.
 * Nothing is kept between calls, so they can come in any order.
 */
#include "tools/clean/BrushUpTexts.h"

#include "platform/ByteCountText.h"
#include "platform/Counts.h"
#include "platform/PathText.h"
#include "tools/clean/DeveloperCaches.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSet>

#include <cmath>

namespace {

QString cleanTextOf(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

// Both forms are translated with the same comment before the count is looked at; Counts::text gets
// the two results and returns the finished text.
QString cleanTextCount(qint64 count, const char *one, const char *many, const char *comment)
{
    return Counts::text(count, cleanTextOf(one, comment), cleanTextOf(many, comment));
}

}

namespace BrushUp {

QString cleanText(const char *text, const char *comment)
{
    return QCoreApplication::translate("SmartClean", text, comment);
}

QString sizeText(qint64 bytes)
{
    return ByteCountText::text(bytes);
}

QString bigSizeText(qint64 bytes)
{
    // The limit itself already gets whole gigabytes: 10,000,000,000 gives "10 GB" and
    // 10,500,000,000 rounds up to "11 GB", while 9,999,999,999 still goes to the size text.
    if (bytes < 10'000'000'000LL)
        return sizeText(bytes);
    const double gigabytes = std::round(double(bytes) / 1e9); // std::round: halves away from zero
    return cleanTextOf("%1 GB", "Smart Clean: a disk size in whole gigabytes, in large type; the unit written as the "
                              "system writes gigabytes in the language")
        .arg(QLocale().toString(gigabytes, 'f', 0));
}

QString countText(qint64 count, Kind kind)
{
    const char *comment = "Smart Clean: how many items a suggestion holds";
    // Without a default label a compiler can warn when a new Kind has no text here. A value
    // outside the listed ones ends at the empty string below.
    switch (kind) {
    case Kind::developerCaches: return cleanTextCount(count, "%1 cache", "%1 caches", comment);
    case Kind::duplicates: return cleanTextCount(count, "%1 copy", "%1 copies", comment);
    case Kind::installers: return cleanTextCount(count, "%1 installer", "%1 installers", comment);
    case Kind::mailAttachments: return cleanTextCount(count, "%1 attachment", "%1 attachments", comment);
    case Kind::leftovers: return cleanTextCount(count, "%1 folder", "%1 folders", comment);
    case Kind::bigFiles: return cleanTextCount(count, "%1 file", "%1 files", comment);
    case Kind::unusedApps: return cleanTextCount(count, "%1 app", "%1 apps", comment);
    case Kind::screenRecordings: return cleanTextCount(count, "%1 recording", "%1 recordings", comment);
    case Kind::oldDownloads: return cleanTextCount(count, "%1 item", "%1 items", comment);
    }
    return {};
}

QString reviewFirstLine(Kind kind, const QList<Item> &items)
{
    const qint64 n = items.size();
    qint64 total = 0;
    for (const Item &item : items)
        total += item.bytes;
    QString count;
    // These three kinds name a second number, the files or apps their items belong to, so the
    // groups must be counted first. The other kinds need just the item count.
    if (kind == Kind::duplicates || kind == Kind::installers || kind == Kind::leftovers) {
        // A group counts by its icon's path, else by its title (a title never holds "/").
        QSet<QString> icons;
        QSet<QString> titles;
        // The copies of a set come together: a group met just before is not hashed again.
        const Group *last = nullptr;
        for (const Item &item : items) {
            // An item without a group still counts in n and in the total size; it adds nothing to
            // the number of groups.
            if (!item.group)
                continue;
            const Group &group = *item.group;
            // Equal icons settle the match when there is an icon. Two groups without one also
            // compare equal here, so their titles must agree as well.
            if (last && last->icon == group.icon && (group.icon || last->title == group.title))
                continue;
            (group.icon ? icons : titles).insert(group.icon ? *group.icon : group.title);
            last = &group;
        }
        // Icons and titles sit in two sets, so the sum is the number of different groups: two
        // items with icon /a and one titled B give 1 + 1 = 2.
        const qint64 g = icons.size() + titles.size();
        const char *comment = "Smart Clean: the first line of a review page; how many items of how many files or apps";
        // The second noun is singular for exactly one group. Other values of g take the form with
        // two numbers below.
        if (g == 1) {
            if (kind == Kind::duplicates)
                count = cleanTextCount(n, "%1 copy of 1 file", "%1 copies of 1 file", comment);
            else if (kind == Kind::installers)
                count = cleanTextCount(n, "%1 installer for 1 app", "%1 installers for 1 app", comment);
            else
                count = cleanTextCount(n, "%1 folder from 1 app", "%1 folders from 1 app", comment);
        } else {
            const QString many = kind == Kind::duplicates ? cleanTextOf("%1 copies of %2 files", comment)
                : kind == Kind::installers                ? cleanTextOf("%1 installers for %2 apps", comment)
                                                          : cleanTextOf("%1 folders from %2 apps", comment);
            // Both values go in with one call, so a first value is not searched for "%2" again.
            count = many.arg(QLocale().toString(n), QLocale().toString(g));
        }
    } else {
        count = countText(n, kind);
    }
    return count + QStringLiteral(" \u00B7 ") + sizeText(total);
}

QString notListedLine(qint64 count)
{
    return cleanTextCount(count, "%1 more copy takes no extra space, so it isn't listed.",
                      "%1 more copies take no extra space, so they aren't listed.",
                      "Smart Clean: under the duplicates, copies that are clones or hard links and free nothing");
}

QString placeText(const FileURL &folder, const QString &home)
{
    const QString path = standardized(folder);
    const QString homePath = standardized(home);
    if (path == homePath)
        return cleanTextOf("Home", "Smart Clean: where an item is, when it is right in the home folder");
    // The added slash keeps a neighbour with a longer name out: with the home /home/ann,
    // /home/annex/Old is not inside it and is shown as a path. An empty home, or "/" as the home,
    // also leads to the full path.
    if (!homePath.isEmpty() && path.startsWith(homePath + u'/') && homePath != QLatin1String("/")) {
        // Skips the home and the slash after it: /home/ann/Work/Old leaves "Work/Old", which is
        // shown as "Work › Old".
        const QStringList parts = path.mid(homePath.size() + 1).split(u'/', Qt::SkipEmptyParts);
        QStringList names;
        for (const QString &part : parts)
            names << PathText::shown(part);
        return names.join(QStringLiteral(" \u203A "));
    }
    return PathText::shown(path);
}

qint64 daysBetween(const QDateTime &date, const QDateTime &now)
{
    // A day is 86,400 elapsed seconds, not a change of calendar date, so 23 hours across midnight
    // are 0 days. A date ahead of `now` gives zero or less: 90,000 seconds ahead is -1. Qt returns
    // 0 seconds when either date is invalid.
    const qint64 seconds = date.secsTo(now);
    return seconds / 86400; // truncated toward zero
}

QString agoText(const QDateTime &date, const QDateTime &now)
{
    // A date in the future counts as 0 days here, so no negative age is shown.
    const qint64 d = std::max<qint64>(0, daysBetween(date, now));
    const char *comment = "Smart Clean: how long ago something happened";
    // The limits keep months and years at two or more, which is why they need no singular form: 60
    // days are "2 months", 729 are "24 months", 730 are "2 years". The divisions drop the
    // remainder, so 1,094 days are still 2 years.
    if (d >= 730)
        return cleanTextOf("%1 years ago", comment).arg(QLocale().toString(d / 365));
    if (d < 60)
        return cleanTextCount(d, "%1 day ago", "%1 days ago", comment);
    return cleanTextOf("%1 months ago", comment).arg(QLocale().toString(d / 30));
}

QString spanText(const QDateTime &date, const QDateTime &now)
{
    const qint64 d = std::max<qint64>(0, daysBetween(date, now));
    const char *comment = "Smart Clean: how long something lasted (\"4 months\", \"2 years\")";
    // Same limits as agoText, so a span and an age of equal length show the same number and unit.
    if (d >= 730)
        return cleanTextOf("%1 years", comment).arg(QLocale().toString(d / 365));
    if (d < 60)
        return cleanTextCount(d, "%1 day", "%1 days", comment);
    return cleanTextOf("%1 months", comment).arg(QLocale().toString(d / 30));
}

QString addedText(const QDateTime &date, const QDateTime &now)
{
    const qint64 d = daysBetween(date, now);
    // The day count is not clamped here, so a date in the future lands in this case too and reads
    // as today.
    if (d < 1)
        return cleanTextOf("Added today", "Smart Clean: when a file was added");
    if (d == 1)
        return cleanTextOf("Added yesterday", "Smart Clean: when a file was added");
    // Reached from two days on, so the smallest age put in here is "2 days ago".
    return cleanTextOf("Added %1", "Smart Clean: when a file was added; the value says how long ago (\"3 days ago\")")
        .arg(agoText(date, now));
}

QString openedText(const QDateTime &date, const QDateTime &now)
{
    return cleanTextOf("Opened %1", "Smart Clean: when a file was last opened; the value says how long ago (\"8 months ago\")")
        .arg(agoText(date, now));
}

std::optional<QString> toolName(const FileURL &url)
{
    // The match itself is made by cacheTag against the table of developer caches; this gives the
    // texts their own name for it.
    return cacheTag(url);
}

QString cardLine(const Suggestion &suggestion)
{
    const qint64 n = suggestion.items.size();
    const char *comment = "Smart Clean: the second line of a suggestion's card";
    switch (suggestion.kind) {
    case Kind::duplicates: return cleanTextCount(n, "%1 copy of a file you have", "%1 copies of files you have", comment);
    case Kind::installers: return cleanTextOf("For apps you already have", comment);
    case Kind::mailAttachments: return cleanTextOf("Copies of ones you opened", comment);
    case Kind::leftovers: return cleanTextOf("From apps you deleted", comment);
    case Kind::bigFiles: return cleanTextCount(n, "%1 file not opened lately", "%1 files not opened lately", comment);
    case Kind::unusedApps: return cleanTextOf("Not opened in months", comment);
    case Kind::screenRecordings: return cleanTextOf("Older recordings", comment);
    case Kind::oldDownloads: return cleanTextOf("Untouched for 90 days", comment);
    // The one listed kind that leaves the switch: its line is put together from the names of its
    // items.
    case Kind::developerCaches: break;
    }
    QStringList names;
    for (const Item &item : suggestion.items) {
        // An item whose URL matches no known cache gives the first word of its name, as "Yarn"
        // from "Yarn cache". Each item adds one name, so the sizes tested below count items.
        if (const std::optional<QString> tool = toolName(item.url))
            names << *tool;
        else
            names << item.name.section(u' ', 0, 0);
    }
    if (names.isEmpty())
        return cleanTextOf("Caches tools rebuild", comment);
    if (names.size() == 1)
        return names.first();
    // The last name is taken off before the rest is joined, so three names read "npm, pip and
    // Yarn" and two read "npm and pip".
    if (names.size() <= 3) {
        const QString last = names.takeLast();
        return cleanTextOf("%1 and %2", "Smart Clean: the tools of a developer caches card (\"npm, pip and Yarn\")")
            .arg(names.join(QStringLiteral(", ")), last);
    }
    // From four names on, three are written out and the rest counted: four names end in "and 1
    // more".
    return cleanTextOf("%1 and %2 more", "Smart Clean: the tools of a developer caches card (\"npm, pip, Yarn and 2 more\")")
        .arg(names.mid(0, 3).join(QStringLiteral(", ")), QLocale().toString(names.size() - 3));
}

QString tickButtonTitle(Kind kind, qint64 suggested, qint64 total)
{
    const char *comment = "Smart Clean: the review page's button that ticks what is suggested";
    // Duplicates have a wording of their own that speaks of spare copies; `total` plays no part in
    // it.
    if (kind == Kind::duplicates) {
        if (suggested == 0)
            return cleanTextOf("No spare copies to tick", comment);
        return cleanTextCount(suggested, "Tick %1 spare copy", "Tick %1 spare copies", comment);
    }
    // Tested before the comparison with the total, so 0 of 0 says that nothing is suggested
    // instead of "Tick all".
    if (suggested == 0)
        return cleanTextOf("Nothing suggested to tick", comment);
    if (suggested == total)
        return cleanTextOf("Tick all", comment);
    // Some but not all are suggested, as 3 of 8: the number tells the user that the button leaves
    // the others alone.
    return cleanTextOf("Tick the %1 suggested", comment).arg(QLocale().toString(suggested));
}

QString tickButtonHelp(qint64 suggested)
{
    if (suggested == 0)
        return cleanTextOf("Quendo isn't sure any of these is spare: tick each one yourself, or Tick These Too below");
    return cleanTextOf("Ticks what Quendo is sure is spare; what's held apart below takes its own tick");
}

QString tickedLine(qint64 ticked, qint64 bytes)
{
    // With nothing ticked the size is left out, whatever `bytes` holds.
    if (ticked <= 0)
        return cleanTextOf("Nothing ticked", "Smart Clean: the review bar when no item is ticked");
    return cleanTextOf("%1 ticked \u00B7 %2", "Smart Clean: the review bar; how many items are ticked and their size")
        .arg(QLocale().toString(ticked), sizeText(bytes));
}

QString heldApartLine(qint64 heldApart)
{
    return cleanTextOf("including %1 held apart", "Smart Clean: the review bar; how many ticked items were held apart")
        .arg(QLocale().toString(heldApart));
}

QString leftLine(qint64 left)
{
    return cleanTextCount(left, "%1 left as it is", "%1 left as they are", "Smart Clean: the review bar; items not ticked");
}

QString moveButtonTitle(qint64 ticked)
{
    // The plain title stands in when there is no count worth showing.
    if (ticked <= 0)
        return cleanTextOf("Move to Trash", "Smart Clean: the review bar's button");
    return cleanTextOf("Move %1 to Trash", "Smart Clean: the review bar's button; how many items go")
        .arg(QLocale().toString(ticked));
}

}
