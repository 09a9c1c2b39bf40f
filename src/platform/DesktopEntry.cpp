/*
 * Reads the [Desktop Entry] group of a .desktop file and turns its Exec line into argument lists.
 * parse() first gathers the raw key values, then resolves translations and escapes while filling
 * the entry. load() puts a size and file type check in front of it. Exec is handled in two stages:
 * parse() undoes the string escapes, and splitExec() later undoes the quoting, so `exec` holds the
 * text between the two. isLaunchable() and commandLines() both rely on splitExec() and thus agree
 * on what is malformed.
 */
#include "platform/DesktopEntry.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>

namespace {

// .desktop files are a few KiB; anything far larger is not one and is not read whole.
constexpr qint64 kMaxEntryFileSize = 1024 * 1024;

// The string escapes of the Desktop Entry format: \s \n \t \r \\ (and \; kept for lists).
QString unescape(const QString &value, bool keepSemicolonEscape)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 >= value.size()) {
            result += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': result += u' '; break;
        case 'n': result += u'\n'; break;
        case 't': result += u'\t'; break;
        case 'r': result += u'\r'; break;
        case '\\': result += u'\\'; break;
        case ';':
            // With the flag set, "\;" survives as it is, which lets splitList() tell a semicolon
            // inside an item from one that separates items.
            if (keepSemicolonEscape)
                result += u'\\';
            result += u';';
            break;
        // An unknown escape keeps both characters, so "\q" stays "\q".
        default:
            result += u'\\';
            result += next;
        }
    }
    return result;
}

QStringList splitList(const QString &value)
{
    QStringList items;
    QString current;
    // Works on the result of unescape(), where "\;" still has its backslash: "a\;b;c" gives "a;b"
    // and "c". Empty items are dropped, so the usual closing semicolon adds nothing.
    const QString text = unescape(value, true);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size() && text.at(i + 1) == u';') {
            current += u';';
            ++i;
        } else if (c == u';') {
            if (!current.isEmpty())
                items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        items << current;
    return items;
}

bool isTrue(const QString &value)
{
    // The comparison is exact: "True" counts as false, and so does a missing key, which arrives as
    // an empty string.
    return value == QLatin1String("true") || value == QLatin1String("1");
}

// The localised value of `key` by the Desktop Entry matching order:
// lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang, then the plain key.
QString localised(const QHash<QString, QString> &values, const QString &key, const QString &locale)
{
    // Takes the locale name apart before trying the keys. "de_AT.UTF-8@euro" has the modifier
    // "euro", and cutting at the dot leaves "de_AT". The suffixes tried are then de_AT@euro,
    // de_AT, de@euro and de.
    QString name = locale;
    const qsizetype dot = name.indexOf(u'.');
    const qsizetype at = name.indexOf(u'@');
    QString modifier;
    if (at >= 0)
        modifier = name.mid(at + 1);
    if (dot >= 0)
        name.truncate(dot);
    else if (at >= 0)
        name.truncate(at);
    const QString lang = name.section(u'_', 0, 0);
    const QString country = name.contains(u'_') ? name.section(u'_', 1) : QString();
    QStringList tries;
    if (!country.isEmpty() && !modifier.isEmpty())
        tries << lang + u'_' + country + u'@' + modifier;
    if (!country.isEmpty())
        tries << lang + u'_' + country;
    if (!modifier.isEmpty())
        tries << lang + u'@' + modifier;
    if (!lang.isEmpty())
        tries << lang;
    for (const QString &suffix : std::as_const(tries)) {
        const auto found = values.constFind(key + u'[' + suffix + u']');
        // A translation that is present wins even if its value is empty.
        if (found != values.constEnd())
            return *found;
    }
    return values.value(key);
}

bool programExists(const QString &program)
{
    // An absolute path is checked directly; any other name is looked up in PATH.
    if (program.startsWith(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool containsAny(const QStringList &list, const QStringList &desktops)
{
    // Ignores case, so "gnome" matches "GNOME". An empty list on either side gives false, which
    // showsOn() relies on for entries without NotShowIn.
    for (const QString &desktop : desktops)
        if (list.contains(desktop, Qt::CaseInsensitive))
            return true;
    return false;
}

}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray &text, const QString &id, const QString &filePath,
                                                const QString &locale)
{
    QHash<QString, QString> values;
    bool inGroup = false;
    bool foundGroup = false;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &rawLine : lines) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Keys after the first group of that name belong to other groups.
            inGroup = !foundGroup && line == QLatin1String("[Desktop Entry]");
            foundGroup = foundGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without an equals sign and lines with nothing before it.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first value of a repeated key wins. DesktopActions::parse() depends on this when it
        // renames keys. Values are stored with their escapes, because lists and plain strings
        // resolve "\;" differently.
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    if (!foundGroup)
        return std::nullopt;

    const QString wanted = locale.isEmpty() ? QLocale::system().name() : locale;
    DesktopEntry entry;
    entry.id = id;
    entry.filePath = filePath;
    entry.type = unescape(values.value(QStringLiteral("Type")), false);
    entry.name = unescape(localised(values, QStringLiteral("Name"), wanted), false);
    // Only the string escapes are undone here. Four backslashes inside quotes in the file become
    // two in `exec`, and splitExec() makes one of them.
    entry.exec = unescape(values.value(QStringLiteral("Exec")), false);
    entry.tryExec = unescape(values.value(QStringLiteral("TryExec")), false);
    entry.icon = unescape(localised(values, QStringLiteral("Icon"), wanted), false);
    entry.workingDirectory = unescape(values.value(QStringLiteral("Path")), false);
    entry.mimeTypes = splitList(values.value(QStringLiteral("MimeType")));
    entry.noDisplay = isTrue(values.value(QStringLiteral("NoDisplay")));
    entry.hidden = isTrue(values.value(QStringLiteral("Hidden")));
    entry.terminal = isTrue(values.value(QStringLiteral("Terminal")));
    entry.onlyShowIn = splitList(values.value(QStringLiteral("OnlyShowIn")));
    entry.notShowIn = splitList(values.value(QStringLiteral("NotShowIn")));
    // Read without the locale, so it stays the same whatever language `name` is in.
    entry.plainName = unescape(values.value(QStringLiteral("Name")), false);
    entry.appImageVersion = unescape(values.value(QStringLiteral("X-AppImage-Version")), false);
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::load(const QString &filePath, const QString &id, const QString &locale)
{
    // Only a regular file is read: a FIFO or device named like an entry would hold the reader.
    QFile file;
    // A failed open is given the size -1, so the check below turns it away together with oversized
    // files.
    const qint64 size = RegularFile::open(file, filePath) ? file.size() : -1;
    if (size < 0 || size > kMaxEntryFileSize)
        return std::nullopt;
    // Read what the file holds, not the cap: a read of the cap takes a block of that size
    // for every entry, and hundreds are read at once at start-up.
    return parse(file.read(size), id, filePath, locale);
}

bool DesktopEntry::isLaunchable() const
{
    if (type != QLatin1String("Application") || hidden || exec.trimmed().isEmpty())
        return false;
    // Looked up only after the cheap checks on the entry's own fields, as this one goes to the
    // file system.
    if (!tryExec.isEmpty() && !programExists(tryExec))
        return false;
    return splitExec(exec).has_value();
}

bool DesktopEntry::showsOn(const QStringList &desktops) const
{
    // An empty OnlyShowIn allows all desktops, but a filled one rejects an empty `desktops` list.
    // A desktop named in both lists is refused, since NotShowIn is tested afterwards.
    if (!onlyShowIn.isEmpty() && !containsAny(onlyShowIn, desktops))
        return false;
    return !containsAny(notShowIn, desktops);
}

std::optional<QStringList> DesktopEntry::splitExec(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    // Records that an argument has begun even if it has no characters yet. Without it, a quoted
    // empty argument "" would be lost, or a run of spaces would produce empty arguments.
    bool hasArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            // A backslash is special only inside quotes and only before a double quote, backtick,
            // dollar sign or backslash. Anywhere else it is an ordinary character of the argument.
            if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec.at(i + 1))) {
                current += exec.at(++i);
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (hasArgument)
                arguments << current;
            current.clear();
            hasArgument = false;
        } else if (c == u'"') {
            // Quotes may open in the middle of a word, and the parts run together: a"b c"d is the
            // single argument "ab cd".
            inQuotes = true;
            hasArgument = true;
        } else {
            current += c;
            hasArgument = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    // The last argument has no blank after it to close it, so it is added here.
    if (hasArgument)
        arguments << current;
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

std::optional<QList<QStringList>> DesktopEntry::commandLines(const QStringList &paths) const
{
    const std::optional<QStringList> split = splitExec(exec);
    if (!split)
        return std::nullopt;
    const QStringList &arguments = *split;

    bool takesList = false;
    bool takesOne = false;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("%F") || argument == QLatin1String("%U"))
            takesList = true;
        else if (argument.contains(QLatin1String("%f")) || argument.contains(QLatin1String("%u"))
                 || argument.contains(QLatin1String("%F")) || argument.contains(QLatin1String("%U")))
            takesOne = true;
    }

    auto expand = [&](const QStringList &files) {
        QStringList result;
        for (const QString &argument : arguments) {
            if (argument == QLatin1String("%F") || argument == QLatin1String("%U")) {
                // Each path becomes its own argument, so blanks in a path need no quoting. %U also
                // receives plain paths here, not URLs.
                result << files;
                continue;
            }
            if (argument == QLatin1String("%i")) {
                if (!icon.isEmpty())
                    result << QStringLiteral("--icon") << icon;
                continue;
            }
            QString expanded;
            // Tells an argument emptied by its codes from one that was written empty, which must
            // stay. "%%" does not count as a code here, as it always leaves a percent sign.
            bool hadCode = false;
            for (qsizetype i = 0; i < argument.size(); ++i) {
                const QChar c = argument.at(i);
                if (c != u'%' || i + 1 >= argument.size()) {
                    expanded += c;
                    continue;
                }
                const char16_t code = argument.at(++i).unicode();
                if (code == u'%') {
                    expanded += u'%';
                    continue;
                }
                hadCode = true;
                switch (code) {
                // Uses the first path, and an empty string when there is none.
                case u'f': case u'u': case u'F': case u'U': expanded += files.value(0); break;
                case u'c': expanded += name; break;
                case u'k': expanded += filePath; break;
                default: break; // %i inside a word, deprecated and unknown codes are dropped
                }
            }
            // An argument that was only a field code with nothing to stand for goes away.
            if (!(hadCode && expanded.isEmpty()))
                result << expanded;
        }
        if (!takesList && !takesOne)
            result << files;
        return result;
    };

    QList<QStringList> lines;
    // Without paths the program still starts once: "app %f" gives [app]. With /a and /b, "app
    // --open=%f" gives [app, --open=/a] and [app, --open=/b], while "app" without codes gives
    // [app, /a, /b].
    if (paths.isEmpty() || takesList || !takesOne) {
        lines << expand(paths);
    } else {
        for (const QString &path : paths)
            lines << expand({path});
    }
    // Expansion can leave the program name empty, for instance when the line begins with a code
    // that has no value. The call then returns nothing, even if other lists are complete.
    for (const QStringList &line : std::as_const(lines))
        if (line.isEmpty() || line.first().isEmpty())
            return std::nullopt;
    return lines;
}
