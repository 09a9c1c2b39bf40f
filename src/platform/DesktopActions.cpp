/*
 * Collects the file actions that .desktop files in the shared data folders offer and turns a
 * chosen one into argument lists. readAll() walks the folders it is given, in the order folders()
 * sets up, and hands the file texts to parse(). That function has DesktopEntry read the same text
 * several times, each time with different lines rewritten so that the group or key it wants is the
 * one the reader finds. commandLines() works later from the stored Exec text alone and touches no
 * file.
 */
#include "platform/DesktopActions.h"

#include "platform/BaseDirs.h"
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace {

constexpr qint64 kMaxActionsFileSize = 256 * 1024;
constexpr int kMaxFiles = 2000;

// The [Desktop Entry] keys DesktopEntry does not keep.
QString mainKey(const QByteArray &text, const QString &key)
{
    // The scan ends at the first group header after [Desktop Entry], so a key of the same name in
    // an action group is not picked up. The key has to match exactly, so "X-KDE-Submenu[de]" does
    // not answer for "X-KDE-Submenu". The value comes back with its escapes unresolved.
    bool inMain = false;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            if (inMain)
                break;
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

// Blank items are dropped and the rest trimmed: "open; ;edit;" gives "open" and "edit".
QStringList listOf(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(u';', Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

// The text with one group made the [Desktop Entry] group, so the entry reader (with its
// escapes and language rules) reads that group.
QByteArray withGroupAsEntry(const QByteArray &text, const QByteArray &group)
{
    // The real main group has to lose its name, because DesktopEntry::parse() reads only the first
    // [Desktop Entry] it meets. For the group "Desktop Action open", the header "[Desktop Action
    // open]" becomes "[Desktop Entry]" while the main one turns into a group the reader skips.
    // With no such header in the text, no [Desktop Entry] is left and the reader returns nothing.
    QByteArray result;
    result.reserve(text.size());
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line == "[Desktop Entry]")
            result += "[Desktop Entry Main]\n";
        else if (line == QByteArray("[" + group + "]"))
            result += "[Desktop Entry]\n";
        else
            result += rawLine + '\n';
    }
    return result;
}

}

namespace DesktopActions {

QStringList folders()
{
    const QString dataHome = BaseDirs::dataHome();
    QStringList bases{dataHome};
    bases << BaseDirs::dataDirs();
    QStringList result;
    for (const QString &base : std::as_const(bases))
        for (const char *sub : {"kio/servicemenus", "kservices5/ServiceMenus", "file-manager/actions"})
            result << QDir::cleanPath(base + u'/' + QLatin1String(sub));
    // Keeps the first occurrence, so a folder listed twice holds its higher precedence. The
    // cleanPath() above makes spellings such as "/usr/share/" and "/usr/share" compare equal.
    result.removeDuplicates();
    return result;
}

QList<DesktopAction> parse(const QByteArray &text, const QString &fileId, const QString &filePath,
                           const QString &locale)
{
    QList<DesktopAction> actions;
    const std::optional<DesktopEntry> main = DesktopEntry::parse(text, fileId, filePath, locale);
    if (!main || main->hidden)
        return actions;
    const QStringList ids = listOf(mainKey(text, QStringLiteral("Actions")));
    if (ids.isEmpty() || main->mimeTypes.isEmpty())
        return actions;
    // The submenu's name, in the user's language, read like a Name key.
    QString submenu;
    // The untranslated key decides: a file that has only translated submenu keys gets no submenu.
    if (!mainKey(text, QStringLiteral("X-KDE-Submenu")).isEmpty()) {
        // Read like a Name key: the submenu keys become the only Name keys.
        QByteArray renamed;
        for (const QByteArray &rawLine : text.split('\n')) {
            const QByteArray line = rawLine.trimmed();
            // The file's own Name keys must step aside, as the reader keeps the first value of a
            // key. "X-KDE-Submenu[de]=Bilder" then becomes "Name[de]=Bilder", and the usual
            // language matching picks among these lines.
            if (line.startsWith("Name=") || line.startsWith("Name["))
                renamed += QByteArray("X-Quendo-" + line + '\n');
            else if (line.startsWith("X-KDE-Submenu=") || line.startsWith("X-KDE-Submenu["))
                renamed += QByteArray("Name" + line.mid(int(qstrlen("X-KDE-Submenu"))) + '\n');
            else
                renamed += rawLine + '\n';
        }
        if (const auto entry = DesktopEntry::parse(renamed, fileId, filePath, locale))
            submenu = entry->name;
    }
    QSet<QString> seen;
    for (const QString &id : ids) {
        // An ID listed twice in Actions= yields one action, which keeps the key built below unique
        // within the file.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        const std::optional<DesktopEntry> group =
            DesktopEntry::parse(withGroupAsEntry(text, QByteArray("Desktop Action " + id.toUtf8())), fileId, filePath, locale);
        // splitExec() serves only as a test here. The action stores the unsplit Exec text, and
        // commandLines() splits it again when paths are known.
        if (!group || group->name.isEmpty() || !DesktopEntry::splitExec(group->exec))
            continue;
        // A group that does not exist reads as the renamed main group: never an action.
        if (!text.contains(QByteArray("[Desktop Action " + id.toUtf8() + "]")))
            continue;
        DesktopAction action;
        action.key = fileId + u'#' + id;
        action.name = group->name;
        action.submenu = submenu;
        // An action without an icon of its own takes the file's. The MIME types always come from
        // the main group.
        action.icon = group->icon.isEmpty() ? main->icon : group->icon;
        action.exec = group->exec;
        action.mimeTypes = main->mimeTypes;
        action.filePath = filePath;
        actions << action;
    }
    return actions;
}

QList<DesktopAction> readAll(const QStringList &searchFolders, const QString &locale)
{
    QList<DesktopAction> actions;
    QSet<QString> seenIds;
    // Counts across all folders, so the limit holds for the whole search. Files skipped as
    // duplicates count too.
    int files = 0;
    for (const QString &folder : searchFolders) {
        QStringList paths;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && files + paths.size() < kMaxFiles)
            paths << it.next();
        paths.sort(); // a stable order from run to run
        for (const QString &path : std::as_const(paths)) {
            ++files;
            // A subfolder becomes part of the ID: "sub/a.desktop" gives "sub-a.desktop". The ID is
            // relative to the searched folder, which lets a file in an earlier folder stand in for
            // its namesake in a later one.
            const QString id = QDir(folder).relativeFilePath(path).replace(u'/', u'-');
            if (seenIds.contains(id))
                continue;
            // Recorded before the file is opened or parsed, so a hidden, oversized or unreadable
            // file still masks files with the same ID further down. A user can thus switch off a
            // system action with a Hidden=true copy.
            seenIds.insert(id);
            QFile file(path);
            if (file.size() > kMaxActionsFileSize || !file.open(QIODevice::ReadOnly))
                continue;
            actions << parse(file.read(kMaxActionsFileSize), id, path, locale);
        }
    }
    return actions;
}

std::optional<QList<QStringList>> commandLines(const DesktopAction &action, const QStringList &paths)
{
    const std::optional<QStringList> split = DesktopEntry::splitExec(action.exec);
    if (!split)
        return std::nullopt;
    const QStringList &arguments = *split;
    bool takesList = false;
    bool takesOne = false;
    for (const QString &argument : arguments) {
        // The list codes count only as a whole argument, because one word cannot turn into several
        // arguments. Inside a longer word they are dropped by expandOne().
        if (argument == QLatin1String("%F") || argument == QLatin1String("%U"))
            takesList = true;
        else if (argument.contains(QLatin1String("%f")) || argument.contains(QLatin1String("%u")))
            takesOne = true;
    }
    if ((takesList || takesOne) && paths.isEmpty())
        return std::nullopt;

    auto urlOf = [](const QString &path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); };
    // One argument's codes replaced; the file codes take `file` (empty: none).
    auto expandOne = [&](const QString &argument, const QString &file) {
        QString out;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            const QChar c = argument.at(i);
            // A percent sign at the very end has no code after it and stays as it is: "50%"
            // remains "50%", and "50%%" gives the same.
            if (c != u'%' || i + 1 >= argument.size()) {
                out += c;
                continue;
            }
            const QChar code = argument.at(++i);
            switch (code.unicode()) {
            case '%': out += u'%'; break;
            case 'f': out += file; break;
            case 'u': out += file.isEmpty() ? QString() : urlOf(file); break;
            case 'c': out += action.name; break;
            case 'k': out += action.filePath; break;
            default: break; // deprecated and unknown codes are dropped
            }
        }
        return out;
    };
    auto expand = [&](const QStringList &files, const QString &one) {
        QStringList result;
        for (const QString &argument : arguments) {
            if (argument == QLatin1String("%F")) {
                result << files;
            } else if (argument == QLatin1String("%U")) {
                for (const QString &file : files)
                    result << urlOf(file);
            } else if (argument == QLatin1String("%i")) {
                if (!action.icon.isEmpty())
                    result << QStringLiteral("--icon") << action.icon;
            } else {
                // "%c" with an empty name vanishes, while a deliberate empty argument, written ""
                // in the Exec line, has no percent sign and is kept.
                const QString expanded = expandOne(argument, one);
                // An argument that was only a code with nothing to give goes away.
                if (!expanded.isEmpty() || !argument.contains(u'%'))
                    result << expanded;
            }
        }
        return result;
    };
    QList<QStringList> lines;
    // With /a and /b, "prog %f" gives [prog, /a] and [prog, /b], while "prog %F" gives the single
    // list [prog, /a, /b].
    if (takesOne && !takesList) {
        for (const QString &path : paths)
            lines << expand({}, path);
    } else {
        // When a line has both kinds of code, the list code gets all the paths and the single code
        // the first one. A line without file codes runs once and the paths do not appear in it,
        // unlike in DesktopEntry::commandLines().
        lines << expand(paths, paths.isEmpty() ? QString() : paths.first());
    }
    // The first element is the program to run, so one list without it makes the whole call fail.
    for (const QStringList &line : std::as_const(lines))
        if (line.isEmpty() || line.first().isEmpty())
            return std::nullopt;
    return lines;
}

}
