/*
 * Turns opening at login on or off by keeping one desktop entry in the autostart folder. Nothing
 * is cached: isOn() and set() both read the entry afresh, and what they find decides the rest.
 * turn() calls set() with the running program's path, and set() refuses an entry without the mark,
 * removes its own, or writes the text from entryText() through AtomicFile. An empty optional means
 * success all the way up; a string is the reason for the user.
 */
#include "platform/Autostart.h"

#include "platform/AtomicFile.h"
#include "platform/BaseDirs.h"
#include "platform/OsRelease.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>

namespace Autostart {

namespace {

// Written by entryText() and looked for by readAutostartEntry(). With another key here, entries
// already on disk would count as someone else's, and set() would refuse to change or remove them.
constexpr const char *kMarkKey = "X-Quendo-Autostart";

QString autostartTr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("Autostart", text, comment);
}

QString autostartConfigHome()
{
    return BaseDirs::configHome();
}

// The characters that make an Exec argument need quotes (desktop entries' own quoting rules).
bool execReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// One argument as the Exec key's command line wants it.
QString execArgument(const QString &argument)
{
    // An empty argument is quoted too, as "", since bare it would vanish from the command line.
    if (!argument.isEmpty() && std::none_of(argument.cbegin(), argument.cend(), execReserved))
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// A value of the string type: backslash, newline, tab and carriage return escaped.
QString entryStringValue(const QString &text)
{
    QString value;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': value += QStringLiteral("\\\\"); break;
        case '\n': value += QStringLiteral("\\n"); break;
        case '\t': value += QStringLiteral("\\t"); break;
        case '\r': value += QStringLiteral("\\r"); break;
        default: value += c;
        }
    }
    return value;
}

// An entry larger than this is none the program wrote.
constexpr qint64 kLargestEntry = 1 << 20;

// Three cases matter to set(): no entry (free to write), one that exists but isn't ours (left
// alone), and ours. An entry that can't be read falls in the second, with no stamp.
struct AutostartEntry {
    bool exists = false;
    bool ours = false;
    bool hidden = false;
    std::optional<FileStamp> stamp; // of the entry read, none when there was none
};

AutostartEntry readAutostartEntry()
{
    const RegularFile::Contents read = RegularFile::read(entryPath(), kLargestEntry);
    AutostartEntry entry;
    if (read.status == RegularFile::Contents::Status::absent)
        return entry;
    // Something there that can't be read is someone else's: never ours to replace.
    entry.exists = true;
    if (!read)
        return entry;
    entry.stamp = read.stamp;
    // Keys count only inside [Desktop Entry]; any other group header ends it, so a mark or Hidden
    // in another group is ignored. When a key is repeated, the last one wins.
    bool inMain = false;
    for (const QByteArray &bytes : read.bytes.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(u'[')) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String(kMarkKey))
            entry.ours = value == QLatin1String("true");
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
    }
    return entry;
}

}

QString entryPath()
{
    return autostartConfigHome() + QStringLiteral("/autostart/quendo.desktop");
}

bool isOn()
{
    const AutostartEntry entry = readAutostartEntry();
    return entry.ours && !entry.hidden;
}

// The order matters: the backslashes that quoting adds must themselves be escaped as a string
// value. /opt/a $b is quoted as "/opt/a \$b", then becomes "/opt/a \\$b" in the file. A % is no
// reserved character, so /opt/50% gets no quotes, only /opt/50%%.
QString execValue(const QString &program)
{
    QString value = entryStringValue(execArgument(program));
    value.replace(u'%', QStringLiteral("%%"));
    return value;
}

// There is no Hidden line, so writing this over our entry with Hidden=true turns it on again.
QString entryText(const QString &program)
{
    QString text;
    QTextStream out(&text);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Quendo\n"
        << "Comment=" << entryStringValue(autostartTr("Opens Quendo when you log in")) << "\n"
        << "Exec=" << execValue(program) << "\n"
        << "Icon=quendo\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n"
        << kMarkKey << "=true\n";
    return text;
}

std::optional<QString> set(bool on, const QString &program)
{
    const AutostartEntry entry = readAutostartEntry();
    if (entry.exists && !entry.ours)
        return autostartTr("Another start-up entry named quendo.desktop is in the way; Quendo leaves it alone.",
                  "After turning Open at Login on or off fails because the user has an entry of their own");
    // Turning off when there is no entry succeeds without touching the disk.
    if (!on) {
        if (entry.exists && !QFile::remove(entryPath()))
            return QString::fromLocal8Bit(std::strerror(errno ? errno : EACCES));
        return std::nullopt;
    }
    AtomicFile::Options options;
    options.makeFolders = true;
    // The outer optional is set either way. An empty stamp therefore means "only if no file is
    // there yet", not "replace whatever is there", and an entry that appears or changes after the
    // read makes the write fail.
    options.unchangedSince = entry.stamp; // as read: ours, or none
    const AtomicFile::Result written = AtomicFile::write(entryPath(), entryText(program).toUtf8(), options);
    if (!written.ok())
        return written.reason();
    return std::nullopt;
}

std::optional<QString> turn(bool on)
{
    const std::optional<QString> error = set(on, QCoreApplication::applicationFilePath());
    if (!error)
        return std::nullopt;
    // Both values go in with one arg() call, so a "%1" inside the reason stays as it is.
    return QCoreApplication::translate(
               "OpenAtLogin", "%1 didn't allow it: %2",
               "After turning Open at Login on or off fails; the values are the system's name and its reason")
        .arg(OsRelease::systemName(), *error);
}

}
