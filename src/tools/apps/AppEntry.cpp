/*
 * Turns installed-application records, or a lone app file on disk, into facts and cards, then
 * filters, sorts, counts and words lists of them. A record goes through from, which settles its
 * path, ID and names; classify and whyNot later read the record kept inside the facts to choose a
 * source and to say whether the app can go. ofFile fills in a record itself and hands it to the
 * same from, so both routes end under the same rules. The list functions work only on what they
 * are given, the current time included, and keep no state of their own.
 */
#include "tools/apps/AppEntry.h"

#include "platform/InstallerNames.h"
#include "platform/ByteCountText.h"
#include "platform/DesktopEntry.h"
#include "platform/LocaleDates.h"
#include "platform/OsRelease.h"
#include "platform/SortKeys.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

// Facts need both an ID and a path, so a record lacking either gives none and callers leave the
// app out.
std::optional<AppFacts> AppFacts::from(const InstalledApplication &app)
{
    AppFacts facts;
    facts.id = app.id;
    if (facts.id.isEmpty())
        return std::nullopt;
    // On an empty list value(0) gives an empty string, so a record with no place at all ends at
    // the check below.
    facts.path = !app.entryPath.isEmpty() ? app.entryPath : !app.location.isEmpty() ? app.location : app.sizePaths.value(0);
    if (facts.path.isEmpty())
        return std::nullopt;
    // The single name stands in only when the list of names is empty.
    QStringList names = app.names.isEmpty() ? QStringList{app.name} : app.names;
    // An AppImage that no entry names goes by its file's name without the version after it.
    if (app.source == InstalledApplication::Source::appImage && app.entryPath.isEmpty())
        names.prepend(InstallerMatching::nameWithoutVersion(app.id));
    // Order is kept because displayName takes the first name: "GIMP", "gimp", "Image Editor"
    // becomes "GIMP", "Image Editor".
    for (const QString &name : std::as_const(names))
        if (!name.isEmpty() && facts.names.size() < 3 && !facts.names.contains(name, Qt::CaseInsensitive))
            facts.names << name;
    facts.version = app.version.value_or(QString());
    // The whole record stays with the facts: classify, whyNot and the uninstall read its source,
    // owner and package from here.
    facts.app = app;
    return facts;
}

std::optional<AppFacts> AppFacts::ofFile(const QString &path, const QString &home)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    // The path is made absolute and cleaned but links in it are not resolved; a caller who wants
    // the real file resolves them first.
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    const QString fileName = info.fileName();
    InstalledApplication app;
    app.userOwned = InstalledApplications::isOwnedByUser(clean, home);
    if (fileName.endsWith(QLatin1String(".AppImage"), Qt::CaseInsensitive)) {
        // The suffix ".AppImage" is nine characters, so "Tool-1.2.AppImage" gets the ID
        // "Tool-1.2". A file called just ".AppImage" leaves an empty ID and is turned away below.
        app.id = fileName.chopped(9);
        app.source = InstalledApplication::Source::appImage;
        app.location = clean;
        app.sizePaths = {clean};
        app.name = app.id;
    } else if (fileName.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)) {
        const std::optional<DesktopEntry> entry = DesktopEntry::load(clean, fileName);
        const std::optional<QStringList> exec = entry ? DesktopEntry::splitExec(entry->exec) : std::nullopt;
        // An entry that can't be loaded, is of another type or has a command that can't be split
        // is no app.
        if (!entry || entry->type != QLatin1String("Application") || !exec)
            return std::nullopt;
        app.id = fileName.chopped(8);
        app.source = InstalledApplication::Source::userEntry;
        app.entryPath = clean;
        app.icon = entry->icon;
        app.name = entry->name.isEmpty() ? app.id : entry->name;
        app.program = QFileInfo(exec->constFirst()).fileName();
        app.sizePaths = {clean};
        // These go in best first and without repeats; the entry's own name leads, and the
        // program's name is the last resort.
        for (const QString &name : {entry->name, entry->plainName, app.program})
            if (!name.isEmpty() && !app.names.contains(name, Qt::CaseInsensitive))
                app.names << name;
    } else {
        return std::nullopt;
    }
    if (app.id.isEmpty())
        return std::nullopt;
    // For an AppImage, from puts the name without its version ahead of the file's name, so the
    // card shows the shorter one.
    return from(app);
}

QString AppFacts::displayName() const
{
    if (!names.isEmpty())
        return names.constFirst();
    // Only the last extension is dropped: "my.tool.desktop" gives "my.tool".
    return QFileInfo(path).completeBaseName();
}

// The program itself is tested before the system package, so it gets its own words even where both
// hold. An empty or absent own ID matches nothing.
std::optional<QString> AppFacts::whyNot(const std::optional<QString> &ownID) const
{
    if (ownID && !ownID->isEmpty() && ownID->compare(id, Qt::CaseInsensitive) == 0)
        return QCoreApplication::translate("Apps", "This is Quendo. To remove it, quit it and remove it the way you installed it.");
    if (app.systemPackage)
        return QCoreApplication::translate("Apps", "It comes with %1, which keeps it: it can’t be removed.").arg(OsRelease::systemName());
    return std::nullopt;
}

// Belonging to the system outranks the packaging: a system package is Source::apple whatever its
// record's source says. Packages, AppImages and the user's entries fall to the default.
AppEntry::Source AppEntry::classify(const AppFacts &facts)
{
    if (facts.app.systemPackage)
        return Source::apple;
    switch (facts.app.source) {
    case InstalledApplication::Source::flatpak: return Source::appStore;
    case InstalledApplication::Source::snap: return Source::setapp;
    default: return Source::other;
    }
}

QString AppEntry::shownVersion(const QString &version)
{
    return InstallerMatching::withoutEpoch(version);
}

// Only the last dash separates the revision, so dashes inside the upstream version survive:
// "1:2.10-rc1-2" loses its epoch, then "-2", and reads "2.10-rc1". A dash in first place is left,
// as cutting there would leave nothing.
QString AppEntry::shownVersion(const AppFacts &facts)
{
    QString version = shownVersion(facts.version);
    if (facts.app.source != InstalledApplication::Source::package)
        return version;
    // A Debian package's version is the upstream one, then "-" and Debian's revision
    // ("6.06+dfsg1-3+deb12u1"); the upstream one also keeps a repack mark ("+dfsg1"). Shown
    // as the app's makers name it: "6.06".
    if (const qsizetype dash = version.lastIndexOf(u'-'); dash > 0)
        version.truncate(dash);
    // The pattern is tied to the end of the text, so it can match only once the revision after the
    // dash is gone.
    static const QRegularExpression repack(QStringLiteral("[+~](dfsg|ds|repack)[0-9.]*$"));
    version.remove(repack);
    return version;
}

std::optional<QString> AppEntry::sourceName() const
{
    switch (source) {
    case Source::apple: return OsRelease::systemName();
    case Source::appStore: return QStringLiteral("Flatpak");
    case Source::setapp: return QStringLiteral("Snap");
    case Source::other: return std::nullopt;
    }
    return std::nullopt;
}

namespace AppsList {

// An app whose last use is unknown is not counted as unopened, and one last used exactly 90 days
// ago (7,776,000 seconds) is. Sizes not yet measured count as 0, so an app joins the big ones only
// once its figures are in.
bool keeps(const AppEntry &entry, Filter filter, const QDateTime &now)
{
    switch (filter) {
    case Filter::all: return true;
    case Filter::notOpened: return entry.lastOpened && entry.lastOpened->secsTo(now) >= kNotOpenedSeconds;
    case Filter::appStore: return entry.source == AppEntry::Source::appStore;
    case Filter::big: return entry.totalBytes() >= kBigBytes;
    }
    return false;
}

QList<AppEntry> shown(const QList<AppEntry> &apps, const QString &query, Filter filter, Sort sort, const QDateTime &now)
{
    qsizetype from = 0;
    qsizetype to = query.size();
    // Only spaces and tabs are trimmed, and only at the ends. A query of nothing but blanks ends
    // empty and so matches every name.
    while (from < to && (query.at(from) == u' ' || query.at(from) == u'\t'))
        ++from;
    while (to > from && (query.at(to - 1) == u' ' || query.at(to - 1) == u'\t'))
        --to;
    const QString wanted = query.mid(from, to - from);
    QList<AppEntry> out;
    for (const AppEntry &entry : apps)
        if ((wanted.isEmpty() || entry.displayName().contains(wanted, Qt::CaseInsensitive)) && keeps(entry, filter, now))
            out << entry;
    switch (sort) {
    case Sort::size:
        // Biggest first. Entries not yet measured count as 0 and gather at the end, ordered by
        // name.
        std::stable_sort(out.begin(), out.end(), [](const AppEntry &a, const AppEntry &b) {
            if (a.totalBytes() != b.totalBytes())
                return a.totalBytes() > b.totalBytes();
            return a.displayName() < b.displayName(); // code-point order: upper case first
        });
        break;
    case Sort::name: {
        const QCollator collator = SortKeys::nameCollator(); // equal names keep their order
        std::stable_sort(out.begin(), out.end(), [&](const AppEntry &a, const AppEntry &b) {
            return collator.compare(a.displayName(), b.displayName()) < 0;
        });
        break;
    }
    case Sort::lastOpened:
        // Apps with no known last use come first, then the longest unused. Two without a date
        // compare as equal, which the sort needs for a consistent order and which keeps them as
        // they were.
        std::stable_sort(out.begin(), out.end(), [](const AppEntry &a, const AppEntry &b) {
            if (!a.lastOpened || !b.lastOpened)
                return !a.lastOpened && b.lastOpened;
            return *a.lastOpened < *b.lastOpened;
        });
        break;
    }
    return out;
}

int count(const QList<AppEntry> &apps, Filter filter, const QDateTime &now)
{
    return int(std::count_if(apps.begin(), apps.end(), [&](const AppEntry &entry) { return keeps(entry, filter, now); }));
}

qint64 totalBytes(const QList<AppEntry> &apps)
{
    qint64 sum = 0;
    for (const AppEntry &entry : apps)
        sum += entry.totalBytes();
    return sum;
}

// These bytes are already part of totalBytes, which is why countsLine can say "of which".
qint64 totalLeftBytes(const QList<AppEntry> &apps)
{
    qint64 sum = 0;
    for (const AppEntry &entry : apps)
        sum += entry.leftBytes.value_or(0);
    return sum;
}

QString filterTitle(Filter filter)
{
    switch (filter) {
    case Filter::all: return QCoreApplication::translate("Apps", "All");
    case Filter::notOpened: return QCoreApplication::translate("Apps", "Not opened in 3 months");
    //: The filter of the apps installed from Flathub and other Flatpak remotes
    case Filter::appStore: return QStringLiteral("Flatpak");
    case Filter::big: return QCoreApplication::translate("Apps", "Over 3 GB");
    }
    return {};
}

QString countsLine(int apps, qint64 totalBytes, qint64 leftBytes)
{
    //: Applications page: the number of apps, their size, and the part of it that is their documents and data
    const QString text = apps == 1 ? QCoreApplication::translate("Apps", "%1 app · %2, of which %3 is their documents and data.")
                                   : QCoreApplication::translate("Apps", "%1 apps · %2, of which %3 is their documents and data.");
    // All three values go in with one call, so a percent sign in one text is never taken for the
    // place of the next.
    return text.arg(QLocale().toString(apps), ByteCountText::text(totalBytes), ByteCountText::text(leftBytes));
}

QString lastOpenedText(const std::optional<QDateTime> &lastOpened, const QDateTime &now)
{
    if (!lastOpened || !lastOpened->isValid())
        return QCoreApplication::translate("Apps", "Last opened: not known");
    // Days are compared by the local calendar, not as 24 hours: an app opened at 23:50 is no
    // longer "today" at 00:10.
    if (lastOpened->toLocalTime().date() == now.toLocalTime().date())
        return QCoreApplication::translate("Apps", "Last opened today");
    //: %1 says how long ago, as in "yesterday" or "3 weeks ago"
    return QCoreApplication::translate("Apps", "Last opened %1").arg(LocaleDates::relative(*lastOpened, now));
}

}
