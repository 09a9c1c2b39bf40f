/*
 * Sorts the paths of one launch into windows by the folder each is shown in, cuts that list at the
 * window limit, and words the toast for the part cut off. Both halves of the plan keep the order
 * in which their folders were first met, so the notice names the earliest of the folders left out.
 */
#include "app/LaunchPlan.h"

#include "platform/Counts.h"
#include "platform/PathText.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QSet>

namespace {

QString planText(const char *text, const char *comment)
{
    return QCoreApplication::translate("LaunchPlan", text, comment);
}

QString launchParent(const QString &path)
{
    // A slash at index 0 and no slash at all both give "/", so "/notes.txt" is shown in "/" and
    // the folder is never empty.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString launchFolderName(const QString &folder)
{
    // Cleaning drops a trailing slash, which would otherwise leave an empty last section; "/"
    // still gives one, so the whole path is shown for it.
    const QString name = QDir::cleanPath(folder).section(QLatin1Char('/'), -1);
    return PathText::shown(name.isEmpty() ? folder : name);
}

}

namespace LaunchPlan {

Plan make(const QStringList &paths, const std::function<bool(const QString &)> &isFolder, int maxWindows)
{
    QList<Window> windows;
    // Maps a shown folder to its index in `windows`. `pathCounts` uses the same indexes, so the
    // two lists must grow together.
    QHash<QString, qsizetype> byFolder;
    QList<int> pathCounts; // per window, the paths it shows
    QSet<QString> seen;
    for (const QString &path : paths) {
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        const bool folder = isFolder && isFolder(path);
        // A folder asked for is opened; anything else is shown selected in its folder.
        const QString shown = folder ? path : launchParent(path);
        auto at = byFolder.constFind(shown);
        if (at == byFolder.cend()) {
            at = byFolder.insert(shown, windows.size());
            windows.append(Window{shown, {}});
            pathCounts.append(0);
        }
        if (!folder)
            windows[*at].selected.append(path);
        // A folder asked for counts too, though it is not selected: /a (a folder), /a/x and /a/y
        // (files) give one window, two selected items and a count of 3.
        ++pathCounts[*at];
    }
    Plan plan;
    // A negative limit acts as 0 and leaves everything out; 7 windows with a limit of 5 keep the
    // first 5.
    const qsizetype kept = std::min<qsizetype>(windows.size(), std::max(0, maxWindows));
    plan.windows = windows.mid(0, kept);
    plan.leftOut = windows.mid(kept);
    for (qsizetype i = kept; i < pathCounts.size(); ++i)
        plan.leftOutPaths += pathCounts.at(i);
    return plan;
}

std::optional<Notice> leftOutNotice(const Plan &plan)
{
    if (plan.leftOut.isEmpty())
        return std::nullopt;
    const qsizetype count = plan.leftOut.size();
    Notice notice;
    notice.message = Counts::text(count,
                                  planText("%1 more folder wasn't opened", "Toast after a launch asked for more windows than open at once"),
                                  planText("%1 more folders weren't opened",
                                     "Toast after a launch asked for more windows than open at once; the value is how many"));
    QStringList names;
    for (qsizetype i = 0; i < count && i < kNamedLeftOut; ++i)
        names.append(u'“' + launchFolderName(plan.leftOut.at(i).folder) + u'”');
    const QString listed = count > kNamedLeftOut
        ? planText("%1 and %2 more", "The folders left out: some names, then how many others")
              .arg(names.join(QStringLiteral(", ")), QLocale().toString(count - kNamedLeftOut))
        : names.join(QStringLiteral(", "));
    // One arg() with every value: a name holding "%2" is never filled in.
    notice.detail = planText("At most %1 windows open at once. Not opened: %2",
                       "Toast detail after a launch asked for too many windows; the values are the most and the folders")
                        .arg(QLocale().toString(kMaxWindows), listed);
    return notice;
}

}
