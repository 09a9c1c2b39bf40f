/*
 * Sorts the loose, visible files of a listing into installers, likely duplicates and old files,
 * and turns each non-empty list into one suggestion with its texts and paths. suggestions() makes
 * two passes: the first collects the files and their names, the second tests each file against the
 * three rules. The rules are independent, so one file can appear in several suggestions. The
 * caller supplies the time and the byte formatting.
 */
#include "browser/insights/DownloadRules.h"

#include "browser/model/FileGroups.h"

#include <QCoreApplication>

namespace DownloadRules {

namespace {

// Free functions have no tr() of their own, so the context is named here.
QString ruleText(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("DownloadRules", text, comment);
}

// The stem and the last extension ("" when there is none); a leading dot starts no extension.
std::pair<QString, QString> splitExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers both no dot (-1) and a leading one (0): ".profile" stays whole, while "a.tar.gz"
    // splits into "a.tar" and "gz".
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot + 1)};
}

qint64 knownSizes(const QList<FileItem> &files)
{
    qint64 sum = 0;
    // A file of unknown size counts as 0, so the sum can be lower than the real one.
    for (const FileItem &file : files)
        sum += file.size.value_or(0);
    return sum;
}

QStringList pathsOf(const QList<FileItem> &files)
{
    QStringList paths;
    paths.reserve(files.size());
    for (const FileItem &file : files)
        paths.append(file.path());
    return paths;
}

DownloadSuggestion installersSuggestion(const QList<FileItem> &installers, const std::function<QString(qint64)> &byteText)
{
    const int n = int(installers.size());
    DownloadSuggestion s;
    s.kind = DownloadSuggestion::Kind::installers;
    s.symbol = QStringLiteral("shippingbox");
    s.title = (n == 1 ? ruleText("%1 installer · %2") : ruleText("%1 installers · %2"))
                  .arg(n)
                  .arg(byteText(knownSizes(installers)));
    QStringList names;
    // Names at most two installers, without their extensions; five of them read as two names "and
    // 3 more".
    for (int i = 0; i < std::min(n, 2); ++i)
        names.append(splitExtension(installers.at(i).name).first);
    const QString joined = names.join(QStringLiteral(", "));
    if (n == 1)
        s.detail = ruleText("%1 is already installed").arg(joined);
    else if (n == 2)
        s.detail = ruleText("%1 are already installed").arg(joined);
    else
        s.detail = ruleText("%1 and %2 more are already installed").arg(joined).arg(n - 2);
    s.actionTitle = ruleText("Move to Trash…");
    s.paths = pathsOf(installers);
    return s;
}

}

std::optional<QString> copiedFromName(const QString &name)
{
    const auto [stem, extension] = splitExtension(name);
    QString source;
    // Stays -1 when the stem does not end in a bracket or has no space before the opening one,
    // which sends "(1)" on to the last branch and so to none.
    const qsizetype open = stem.endsWith(u')') ? stem.lastIndexOf(QStringLiteral(" (")) : -1;
    if (open >= 0) {
        // Skips the two characters of " (" and leaves out the closing bracket: "report (1)" has 10
        // characters and open is 6, so one character from position 8 is taken.
        const QStringView inside = QStringView(stem).mid(open + 2, stem.size() - open - 3);
        if (inside.isEmpty() || !std::all_of(inside.begin(), inside.end(), [](QChar c) { return c.isNumber(); }))
            return std::nullopt;
        source = stem.left(open);
    } else if (stem.endsWith(QStringLiteral(" copy"))) {
        source = stem.chopped(5);
    } else {
        return std::nullopt;
    }
    // Reached by names such as " copy.pdf", where nothing is left to name a source.
    if (source.isEmpty())
        return std::nullopt;
    return extension.isEmpty() ? source : source + u'.' + extension;
}

QList<DownloadSuggestion> suggestions(const QList<FileItem> &items, const QSet<QString> &installedNames,
                                      const QDateTime &now, const std::function<QString(qint64)> &byteText)
{
    // All names must be known before the duplicates rule runs, since a copy can be listed before
    // its source.
    QList<FileItem> loose;
    QSet<QString> names;
    for (const FileItem &item : items) {
        if (item.isFolder || item.isHidden)
            continue;
        loose.append(item);
        names.insert(item.name);
    }

    QList<FileItem> installers;
    QList<FileItem> duplicates;
    QList<FileItem> old;
    for (const FileItem &file : std::as_const(loose)) {
        // The download mark is read last: only for installers of installed applications.
        if (file.category == FileCategory::installers
            && InstallerMatching::isDownloadedInstallerOf(file.name, file.path(), installedNames))
            installers.append(file);
        // The name alone is not enough: the source must itself be a loose, visible file of this
        // listing, spelled exactly the same.
        if (const auto source = copiedFromName(file.name); source && names.contains(*source))
            duplicates.append(file);
        // A file with neither date gets `now`, an age of 0 seconds, and so is not called old. An
        // age of exactly 90 days does not count either.
        const QDateTime date = file.added() ? *file.added() : file.created() ? *file.created() : now;
        if (date.secsTo(now) > kOldAfterSeconds)
            old.append(file);
    }

    QList<DownloadSuggestion> result;
    if (!installers.isEmpty())
        result.append(installersSuggestion(installers, byteText));
    if (!duplicates.isEmpty()) {
        const int n = int(duplicates.size());
        DownloadSuggestion s;
        s.kind = DownloadSuggestion::Kind::duplicates;
        s.symbol = QStringLiteral("doc.on.doc");
        s.title = (n == 1 ? ruleText("%1 likely duplicate") : ruleText("%1 likely duplicates")).arg(n);
        s.detail = ruleText("like “%1”").arg(duplicates.first().name);
        s.actionTitle = ruleText("Review");
        s.paths = pathsOf(duplicates);
        result.append(s);
    }
    if (!old.isEmpty()) {
        const int n = int(old.size());
        DownloadSuggestion s;
        s.kind = DownloadSuggestion::Kind::old;
        s.symbol = QStringLiteral("clock");
        s.title = (n == 1 ? ruleText("%1 file older than 90 days") : ruleText("%1 files older than 90 days")).arg(n);
        s.detail = ruleText("%1 you may not need").arg(byteText(knownSizes(old)));
        s.actionTitle = ruleText("Review");
        s.paths = pathsOf(old);
        result.append(s);
    }
    return result;
}

}
