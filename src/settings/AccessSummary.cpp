/*
 * Builds the card's state, heading and sentence from the last report and the present time. make()
 * sorts the folder names into all and closed, picks the wording from the two counts, and uses
 * whenText() and namesText() for the variable parts. Nothing is stored, and the same report reads
 * differently as `now` moves on.
 */
#include "settings/AccessSummary.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>


namespace {

QString summaryTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("AccessSummary", text, comment);
}

}

AccessSummary AccessSummary::make(const std::optional<AccessCheck::Report> &report, const QDateTime &now)
{
    // A report without folders says nothing about access, so it is shown like no report at all.
    if (!report || report->folders.isEmpty())
        return {State::notChecked, summaryTr("Not checked yet"),
                summaryTr("Check which folders Quendo can open. Each folder's permissions decide.")};
    const QString when = whenText(report->checkedAt, now);
    QStringList closed;
    QStringList all;
    for (const AccessCheck::Folder &folder : report->folders) {
        all << folder.name;
        if (!folder.isOpen)
            closed << folder.name;
    }
    if (closed.isEmpty()) {
        const QString detail = all.size() == 1
            ? summaryTr("%1 opened at the last check, %2.").arg(all.first(), when)
            : summaryTr("%1 all opened at the last check, %2.").arg(namesText(all), when);
        return {State::allOpen, summaryTr("Quendo can open your folders"), detail};
    }
    // Both cases share the state someClosed and differ in the heading: three closed of three gives
    // the first text, one of three the second.
    const QString title = closed.size() == all.size() ? summaryTr("Quendo can’t open your folders")
                                                      : summaryTr("Quendo can’t open some folders");
    return {State::someClosed, title,
            summaryTr("%1 didn’t open at the last check, %2. Their folder permissions decide: their owner can "
                      "let you in.")
                .arg(namesText(closed), when)};
}

QString AccessSummary::whenText(const QDateTime &checkedAt, const QDateTime &now)
{
    const QLocale locale;
    // Days are compared in local time: a check at 23:30 UTC belongs to the next day for a user two
    // hours ahead.
    const QDateTime at = checkedAt.toLocalTime();
    const QDateTime present = now.toLocalTime();
    const QString time = locale.toString(at.time(), QLocale::ShortFormat);
    if (at.date() == present.date())
        return summaryTr("today at %1", "at the last check, today at a time").arg(time);
    if (at.date() == present.date().addDays(-1))
        return summaryTr("yesterday at %1", "at the last check, yesterday at a time").arg(time);
    // Covers older dates and also a check dated after today, for instance when the clock was set
    // back.
    return summaryTr("on %1", "at the last check, on a date at a time")
        .arg(locale.toString(at, QLocale::ShortFormat));
}

QString AccessSummary::namesText(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    if (names.size() == 1)
        return names.first();
    // For A, B and C, the first two are joined to "A, B" and the last fills %2. Passing both texts
    // to one arg() call keeps a "%2" inside a folder name from being replaced.
    return summaryTr("%1 and %2", "Folders: Desktop, Documents and Downloads")
        .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last());
}
