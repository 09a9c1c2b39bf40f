/*
 * Builds the sentences, dates and notes that the package views show, as plain strings made from a
 * package, a cache or the model. Wording goes through text(), which looks up the translation, and
 * values are put in after that, so a translator can move them. The functions keep no state, apart
 * from TableDates, which remembers formatted dates for the table. Why a package is here comes from
 * its reason(), in three wordings for chip, panel and small note. The texts on versions installed
 * side by side share runsAs and isOffPath, so that the explanation and the note beside each
 * version agree.
 */
#include "tools/packages/views/PackageTexts.h"

#include "platform/ByteCountText.h"
#include "platform/LocaleDates.h"
#include "platform/OsRelease.h"

#include <QCoreApplication>
#include <QLocale>

namespace PackageTexts {

// The comment is part of the lookup, not just a hint to translators: the same English with two
// comments can have two translations. With no translation found, the source text itself comes
// back.
QString text(const char *source, const char *comment)
{
    return QCoreApplication::translate("Packages", source, comment);
}

QString nameList(const QStringList &names)
{
    // The locale supplies the separators and the word before the last name, so the list reads
    // naturally inside a translated sentence. A single name comes back as it is.
    return QLocale().createSeparatedList(names);
}

QString sizeText(qint64 bytes)
{
    return ByteCountText::text(bytes);
}

QString dayText(const QDateTime &date, const QDateTime &now)
{
    // Calendar days in local time are compared, not hours passed: something run at 23:30 is
    // “Yesterday” at 00:10, forty minutes later. Both times are converted first, as either may be
    // held in UTC.
    const QDate day = date.toLocalTime().date(), today = now.toLocalTime().date();
    if (day == today)
        return text("Today", "Installed: a day something ran or was installed, on its own or after a comma (“Not since you "
                             "installed it, Today”)");
    if (day == today.addDays(-1))
        return text("Yesterday", "Installed: a day something ran or was installed, on its own or after a comma (“Not since "
                                 "you installed it, Yesterday”)");
    return tableDate(date, now);
}

QString tableDate(const QDateTime &date, const QDateTime &now)
{
    const QDate day = date.toLocalTime().date();
    // The year is shown when it differs from the present one: in 2026, a date in September 2026
    // has day and month, one in September 2025 has the year too. The skeleton names the fields;
    // their order is left to the locale.
    const bool thisYear = day.year() == now.toLocalTime().date().year();
    return LocaleDates::fromSkeleton(day, thisYear ? QStringLiteral("dMMM") : QStringLiteral("dMMMy"));
}

// Gives the same text as tableDate, but formats each install time once and then finds it again,
// which counts when rows are repainted often.
QString TableDates::text(const QDateTime &installed, const QDateTime &now)
{
    const qint64 at = now.toMSecsSinceEpoch();
    const QString language = QLocale().name();
    // A kept text depends on the current year and the locale, so both must still hold. The size
    // test keeps the store from growing past kKept; as it comes before the lookup, a full store is
    // emptied even if it has the date asked for.
    if (at < m_yearFrom || at >= m_yearTo || language != m_language || m_texts.size() >= kKept) {
        m_texts.clear();
        const int year = now.toLocalTime().date().year();
        // The year runs from local midnight on 1 January up to, but not including, the next one.
        // For a time in 2026 that is the start of 2026 to the start of 2027, so later calls
        // compare two numbers instead of working out a date.
        m_yearFrom = QDate(year, 1, 1).startOfDay().toMSecsSinceEpoch();
        m_yearTo = QDate(year + 1, 1, 1).startOfDay().toMSecsSinceEpoch();
        m_language = language;
    }
    const qint64 key = installed.toMSecsSinceEpoch();
    auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd())
        return *found;
    // insert returns an iterator to the new entry, so the text is returned without a second
    // lookup.
    return *m_texts.insert(key, tableDate(installed, now));
}

QString reasonText(const Package &package)
{
    return reasonText(package.reason());
}

QString allFilterTitle()
{
    return text("All", "Installed: the first filter over the table: every package.");
}

// The short form, for a chip: it names one package at most and counts the rest. A reason without a
// case here gives an empty string.
QString reasonText(const Package::Reason &reason)
{
    switch (reason.why) {
    case PackageWhy::askedFor:
        return text("You installed it", "Installed: a package's “why it's here” chip, in the table: installed on purpose.");
    case PackageWhy::app:
        return text("App", "Installed: a package's “why it's here” chip, in the table: an app installed with Homebrew.");
    case PackageWhy::leftBehind:
        return text("Left behind", "Installed: a package's “why it's here” chip: it came with a package that's gone, and "
                                   "nothing needs it now.");
    case PackageWhy::cameWith:
        // first() needs a list that isn't empty, so a reason with no names falls back to the
        // general title.
        if (reason.names.isEmpty())
            return PackageWhys::title(PackageWhy::cameWith);
        if (reason.names.size() == 1)
            return text("Came with %1", "Installed: a package's “why it's here” chip: it was installed for another "
                                        "package; the value is that package's name.")
                .arg(reason.names.first());
        // Three names, a, b and c, give “Came with a +2”: the first is named and taken off the
        // count. Both values go in with one arg call, so a percent sign in a name can't be taken
        // for the second place.
        return text("Came with %1 +%2", "Installed: a package's “why it's here” chip: it was installed for other packages; "
                                        "the values are the first one's name and how many more.")
            .arg(reason.names.first(), QString::number(reason.names.size() - 1));
    }
    return {};
}

// The long form, in full sentences, for the panel. Where reasonText cuts the names to one and a
// count, this lists them all.
QString whyItsHere(const Package &package)
{
    const Package::Reason reason = package.reason();
    switch (reason.why) {
    case PackageWhy::askedFor:
        return text("You installed it.", "Installed: in the picked package's panel, why it's here: installed on purpose.");
    case PackageWhy::app:
        return text("An app you installed with Homebrew.", "Installed: in the picked package's panel, why it's here.");
    case PackageWhy::leftBehind:
        return text("Came with a package that's gone; nothing needs it now.",
                    "Installed: in the picked package's panel, why it's here: left behind.");
    case PackageWhy::cameWith:
        // One name and several need different verbs, “needs” and “need”, so they are two whole
        // sentences that can be translated separately.
        if (reason.names.size() == 1)
            return text("Came with %1, which needs it.", "Installed: in the picked package's panel, why it's here: one "
                                                         "other package needs it; the value is that package's name.")
                .arg(reason.names.first());
        return text("Came with %1, which need it.",
                    "Installed: in the picked package's panel, why it's here: other packages need it; the value is their "
                    "names as a list (“ffmpeg and imagemagick”).")
            .arg(nameList(reason.names));
    }
    return {};
}

// The same reasons as a remark in small letters. Package names are lowered to match, so the result
// is for reading and not for use as a name in a command.
QString whyNote(const Package &package)
{
    const Package::Reason reason = package.reason();
    switch (reason.why) {
    case PackageWhy::askedFor:
        return text("you installed it", "Installed, Two of the same: why a version is here, in small letters beside it: the "
                                        "user installed it");
    case PackageWhy::app:
        return text("app", "Installed, Two of the same: why a version is here, in small letters beside it: it's an app");
    case PackageWhy::leftBehind:
        return text("left behind", "Installed, Two of the same: why a version is here, in small letters beside it: what "
                                   "needed it is gone");
    case PackageWhy::cameWith:
        if (reason.names.size() == 1)
            return text("came with %1", "Installed, Two of the same: why a version is here, in small letters beside it: "
                                        "another package that needs it brought it; the value is that package's name")
                .arg(reason.names.first().toLower());
        return text("came with %1 +%2", "Installed, Two of the same: why a version is here, in small letters beside it: "
                                        "other packages that need it brought it; the values are the first one's name and "
                                        "how many more")
            .arg(reason.names.first().toLower(), QString::number(reason.names.size() - 1));
    }
    return {};
}

QString removeNote(const Package &package)
{
    switch (package.tool) {
    case PackageTool::homebrew:
        if (package.isApp)
            return text("Removing the app yourself leaves Homebrew's record of it; the command removes both.",
                        "Installed: the note at the foot of a Homebrew app's panel.");
        return text("Removing its folder yourself leaves Homebrew's links behind; the command removes it cleanly.",
                    "Installed: the note at the foot of a Homebrew package's panel.");
    // Go has a case of its own because the default text speaks of a remove command, which Go
    // doesn't have.
    case PackageTool::go:
        return text("Go has no remove command: the tool is this one file, which you can remove in its folder.",
                    "Installed: the note at the foot of a Go tool's panel.");
    // The other tools share one sentence with the tool's title put in, so a new tool gets a note
    // without a change here.
    default:
        return text("Removing its folder yourself can leave %1's record of it behind; the command removes it cleanly.",
                    "Installed: the note at the foot of a package's panel; the value is its tool's name, “npm”, “pip”.")
            .arg(PackageTools::title(package.tool));
    }
}

QString lastRunText(const Package &package, const QDateTime &now)
{
    switch (package.lastRun.kind) {
    case Package::LastRun::Kind::ran:
        return dayText(package.lastRun.date, now);
    case Package::LastRun::Kind::notSinceInstalled:
        // The install date is optional, and it must be checked before it is read below; without
        // one the sentence ends before the day.
        if (!package.installed)
            return text("Not since you installed it", "Installed, a package's panel, under LAST RUN: none of its programs "
                                                      "has run since it was installed");
        return text("Not since you installed it, %1",
                    "Installed, a package's panel, under LAST RUN: none of its programs has run since it was installed; "
                    "the value is the install day, such as “17 Sep” or “Yesterday”")
            .arg(dayText(*package.installed, now));
    case Package::LastRun::Kind::script:
        return text("Quendo can’t tell: its commands are scripts, and %1 doesn’t note when a script runs.",
                    "Installed, a package's panel, under LAST RUN; the value is the system's name")
            .arg(OsRelease::systemName());
    case Package::LastRun::Kind::unknown:
        // With commands, or as an app, the package could have been run, so the text just says that
        // it can't be told. The longer text is for one with neither, where there is nothing to run
        // by name.
        if (!package.commands.isEmpty() || package.isApp)
            return text("Quendo can’t tell.", "Installed, a package's panel, under LAST RUN");
        return text("Quendo can’t tell: it gives no commands of its own (other packages use it).",
                    "Installed, a package's panel, under LAST RUN: a library");
    }
    return {};
}

// Makes a line such as “Homebrew app · installed 17 Sep 2026”. With no install date the second
// part and the dot are left out, as join puts a separator only between parts.
QString toolLine(const Package &package)
{
    QStringList parts;
    if (package.isApp)
        parts << text("%1 app", "Installed: in the picked package's panel, beside its tool's icon: an app installed with "
                                "this tool; the value is the tool's name, “Homebrew”.")
                     .arg(PackageTools::title(package.tool));
    else
        parts << PackageTools::title(package.tool);
    if (package.installed)
        parts << text("installed %1", "Installed: in the picked package's panel, when it was installed; the value is a "
                                      "date, “17 Sep 2026”.")
                     .arg(LocaleDates::fromSkeleton(package.installed->toLocalTime().date(), QStringLiteral("dMMMy")));
    // The date above spells out its year even for this year, unlike tableDate.
    return parts.join(QStringLiteral(" · "));
}

QString copiedRemoveNote(const QString &command, const QString &name)
{
    // The command and the name go in together. With two arg calls in a row, a “%2” inside the
    // command would be replaced by the name.
    return text("Copied “%1”. Paste it in a terminal to remove %2.",
                "Installed: the note after a package's remove command is copied; the values are the command and the "
                "package's name")
        .arg(command, name);
}

// What stands beside a Tidy up chip: a total size for caches, a number of entries for the other
// two. Having no value means that there is nothing to show, which the caller can tell from a real
// count.
std::optional<QString> countText(PackagesModel::Lens lens, const PackagesModel &model)
{
    switch (lens) {
    case PackagesModel::Lens::caches: {
        qint64 total = 0;
        for (const PackageCache &cache : model.caches())
            total += cache.size();
        // Caches of 2000 and 3000 bytes are shown as the size of 5000; a total of 0 gives no value
        // instead of a zero size.
        if (total > 0)
            return sizeText(total);
        return std::nullopt;
    }
    case PackagesModel::Lens::doubles:
        if (!model.doubles().isEmpty())
            return QString::number(model.doubles().size());
        return std::nullopt;
    case PackagesModel::Lens::notRun:
        if (!model.notRunLately().isEmpty())
            return QString::number(model.notRunLately().size());
        return std::nullopt;
    }
    return std::nullopt;
}

QString lensHelp(PackagesModel::Lens lens)
{
    switch (lens) {
    case PackagesModel::Lens::caches:
        return text("What each tool keeps to install again faster, and its own command to clear it",
                    "Installed: help on the Caches chip under Tidy up");
    case PackagesModel::Lens::doubles:
        return text("Versions of one package installed side by side", "Installed: help on the Two of the same chip under Tidy up");
    case PackagesModel::Lens::notRun:
        // The 3 months are written into the text and not taken from the model, so a change of that
        // period in the model has to be made here by hand.
        return text("What you installed and haven't run in 3 months", "Installed: help on the Not run lately chip under Tidy up");
    }
    return {};
}

QString tidyTitle(PackagesModel::Lens lens, const PackagesModel &model)
{
    switch (lens) {
    case PackagesModel::Lens::caches: {
        qint64 total = 0;
        for (const PackageCache &cache : model.caches())
            total += cache.size();
        // Unlike countText, the title is made even for a total of 0, since a list needs a heading
        // whatever it holds.
        return text("Caches · %1 you can get back",
                    "Installed, Tidy up: the Caches list's title; the value is a size, such as 2.1 GB")
            .arg(sizeText(total));
    }
    case PackagesModel::Lens::doubles:
        return text("Two of the same",
                    "Installed, Tidy up: the list's title: versions of one package installed side by side");
    case PackagesModel::Lens::notRun:
        return text("Not run lately · %1",
                    "Installed, Tidy up: the list's title, then how many packages haven't run in 3 months")
            .arg(model.notRunLately().size());
    }
    return {};
}

// Gives “title: a, b (size)”, or “title (size)” when the part has no names.
QString partText(const PackageCache::Part &part)
{
    if (part.names.isEmpty())
        return part.title + QStringLiteral(" (") + sizeText(part.size) + QLatin1Char(')');
    // At most six names are shown: with eight, the first six are joined and “…” follows the sixth,
    // while exactly six get no mark. The size after them is still that of the whole part, not of
    // the names shown.
    QString names = part.names.mid(0, 6).join(QStringLiteral(", "));
    if (part.names.size() > 6)
        names += QStringLiteral("…");
    return part.title + QStringLiteral(": ") + names + QStringLiteral(" (") + sizeText(part.size) + QLatin1Char(')');
}

QString partsText(const PackageCache &cache)
{
    QStringList parts;
    for (const PackageCache::Part &part : cache.parts)
        parts << partText(part);
    // Semicolons keep the parts apart, because commas already separate the names within one.
    return parts.join(QStringLiteral("; "));
}

QString copiedCacheNote(const QString &command)
{
    return text("Copied “%1”. Paste it in a terminal when nothing is installing.",
                "Installed, Tidy up: the note after a cache's command is copied; the value is the command, such as brew "
                "cleanup --prune=all")
        .arg(command);
}

namespace {

bool isBrought(const Package &package)
{
    return package.reason().why == PackageWhy::cameWith;
}

// Tells whether a version the user chose has commands, none of which is found by its name in the
// path. A version with one command in the path and two outside it is not off path.
bool isOffPath(const Package &version, const std::optional<Package> &runs)
{
    // The version that runs is ruled out first, whatever its commands say, so one version can't be
    // described both as running and as off the path.
    if (runs && runs->id() == version.id())
        return false;
    // Brought versions get a sentence of their own in explanation, and one without commands has
    // nothing to find in the path.
    if (isBrought(version) || version.commands.isEmpty())
        return false;
    for (const PackageCommand &command : version.commands)
        if (command.inPath)
            return false;
    return true;
}

}

// Collects sentences in a fixed order: what runs, what is off the path, what other packages
// brought. Take node, which runs, node@20, chosen and off the path, and node@18, needed by one
// package: the result is three sentences, one for each. A version that fits none of these is not
// mentioned.
QString explanation(const QString &base, const QList<Package> &packages)
{
    QStringList sentences;
    QList<Package> brought;
    for (const Package &package : packages)
        if (isBrought(package))
            brought << package;
    const std::optional<Package> runs = PackageReport::runsAs(base, packages);
    if (runs) {
        // The version may be absent or present but empty; both take the shorter sentence, which
        // would otherwise end in a space before its full stop.
        if (runs->version && !runs->version->isEmpty())
            sentences << text("Typing %1 in a terminal runs %2 %3.",
                              "Installed, Two of the same: which version runs; the values are the name typed (such as "
                              "node), the package's name (such as node@24) and its version")
                             .arg(base, runs->name, *runs->version);
        else
            sentences << text("Typing %1 in a terminal runs %2.",
                              "Installed, Two of the same: which version runs; the values are the name typed (such as "
                              "node) and the package's name (such as node@24)")
                             .arg(base, runs->name);
    }
    QStringList offPath;
    for (const Package &package : packages)
        if (isOffPath(package, runs))
            offPath << package.shownName();
    // One name and several are separate sentences, as the verb and pronouns change too.
    if (offPath.size() == 1)
        sentences << text("%1 is used only where you’ve set it up, such as a project that needs that version. Keep it if "
                          "one does.",
                          "Installed, Two of the same: under a pair, of one version Terminal doesn't find by name; the "
                          "value is its name")
                         .arg(offPath.first());
    else if (offPath.size() > 1)
        sentences << text("%1 are used only where you’ve set them up, such as a project that needs that version. Keep "
                          "them if one does.",
                          "Installed, Two of the same: under a pair, of several versions Terminal doesn't find by name; "
                          "the value is their names, as a list (“a, b and c”)")
                         .arg(nameList(offPath));
    // When every version was brought, one sentence stands for the lot and the ones below are
    // skipped. The test for an empty list is needed, since 0 brought of 0 packages would count as
    // every one. A sentence on what runs, if there is one, stays in front.
    if (!packages.isEmpty() && brought.size() == packages.size()) {
        sentences << text("Each came with other packages that need it: nothing to remove. Homebrew removes each when "
                          "nothing needs it.",
                          "Installed, Two of the same: under a pair where every version came with other packages");
        return sentences.join(QLatin1Char(' '));
    }
    // as_const keeps the loop from detaching the list, which would copy it.
    for (const Package &package : std::as_const(brought)) {
        if (package.neededBy.size() == 1)
            sentences << text("%1 came with %2, which needs it: keep it.",
                              "Installed, Two of the same: a version one other package needs; the values are its name "
                              "and that package's name")
                             .arg(package.shownName(), package.neededBy.first());
        else
            sentences << text("%1 came with %2, which need it: keep it.",
                              "Installed, Two of the same: a version other packages need; the values are its name and "
                              "theirs, as a list (“a, b and c”)")
                             .arg(package.shownName(), nameList(package.neededBy));
    }
    // Reached when nothing could be said: no version is known to run, none is off the path and
    // none was brought, as with two chosen versions that have no commands.
    if (sentences.isEmpty())
        sentences << text("Both are installed side by side. Keep the one you use; Quendo can’t tell which that is.",
                          "Installed, Two of the same: under a pair when Quendo can't tell which is used");
    return sentences.join(QLatin1Char(' '));
}

// The note beside one version, the first that fits: it runs under the base name, it is off the
// path, or else why it is here. A brought version that also runs is therefore noted as running,
// and its reason is left out.
QString versionNote(const Package &version, const QString &base, const QList<Package> &packages)
{
    const std::optional<Package> runs = PackageReport::runsAs(base, packages);
    if (runs && runs->id() == version.id())
        return text("runs as %1", "Installed, Two of the same: beside the version that runs when its name is typed in "
                                  "Terminal; the value is that name, such as node")
            .arg(base);
    if (isOffPath(version, runs))
        return text("not in the terminal’s path",
                    "Installed, Two of the same: beside a version whose commands Terminal doesn't find by name");
    return whyNote(version);
}

// The package should be a member of the group, because the size tested below counts it: a group of
// 2 means one other version and the singular sentence, a group of 3 two others and the plural.
QString panelNote(const Package &package, const PackageDouble &group)
{
    QStringList others;
    for (const Package &member : group.packages)
        if (member.id() != package.id())
            others << member.shownName();
    QString note = group.packages.size() == 2
        ? text("Two of the same: %1 is installed too.", "Installed, a package's panel: one other version of it is "
                                                        "installed; the value is that version's name")
              .arg(nameList(others))
        : text("Two of the same: %1 are installed too.", "Installed, a package's panel: other versions of it are "
                                                         "installed; the value is their names, as a list (“a, b and c”)")
              .arg(nameList(others));
    // Added only when this very version runs; if another does, or none is known to, the note ends
    // after the names.
    const std::optional<Package> runs = PackageReport::runsAs(group.base, group.packages);
    if (runs && runs->id() == package.id())
        note += QLatin1Char(' ')
            + text("Typing %1 in a terminal runs this one.", "Installed, a package's panel: after “Two of the same: …”, this "
                                                          "version runs when its name is typed; the value is that name, "
                                                          "such as node")
                  .arg(group.base);
    return note;
}

// The caller passes the day that fits the package's kind of last run: the install day if it has
// not run since then, otherwise the day it last ran. Just the second text adds how long ago that
// was, such as “Not run since 2 Aug, 3 months ago”.
QString notRunText(const Package &package, const QDateTime &since, const QDateTime &now)
{
    const QString day = dayText(since, now);
    if (package.lastRun.kind == Package::LastRun::Kind::notSinceInstalled)
        return text("Not run since you installed it, %1",
                    "Installed, Not run lately: under a package; the value is the install day, such as “2 Feb”")
            .arg(day);
    return text("Not run since %1, %2", "Installed, Not run lately: under a package; the values are the day it last ran "
                                        "(such as “2 Aug”) and how long ago (such as “3 months ago”)")
        .arg(day, LocaleDates::relative(since, now));
}

}
