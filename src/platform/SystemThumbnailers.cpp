/*
 * Finds a program that can draw a thumbnail for a MIME type and runs it as a child process.
 * Description files in the data folders are parsed into a list of entries, one entry is picked by
 * type, and its Exec line is expanded into an argument list that is started while the calling
 * thread waits. Nothing is kept between calls, so the caller holds the list and passes it on. A
 * failure shows only as an empty result or false, without a reason.
 */
#include "platform/SystemThumbnailers.h"

#include "platform/DesktopEntry.h"
#include "platform/PathText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace SystemThumbnailers {

namespace {

// How often a running thumbnailer is checked for a stop request.
constexpr int kStopPollMs = 50;

// Empty means not installed: an absolute path must be executable as it stands, any other name is
// looked up in PATH.
QString programPath(const QString &program)
{
    if (program.isEmpty())
        return {};
    if (QDir::isAbsolutePath(program))
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

}

QStringList folders()
{
    QStringList result;
    for (const QString &base : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        result << base + QStringLiteral("/thumbnailers");
    // Keeps the first of equal folders, so the order of precedence survives.
    result.removeDuplicates();
    return result;
}

std::optional<Entry> parse(const QByteArray &text, const QString &name)
{
    Entry entry;
    entry.name = name;
    bool inGroup = false;
    bool sawGroup = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inGroup = line == "[Thumbnailer Entry]";
            // Stays true once the group was met, whatever groups follow it.
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        // Only the first equals sign divides the line: "Exec=prog --size=%s" gives the value "prog
        // --size=%s".
        const int equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        if (key == "TryExec")
            entry.tryExec = value;
        else if (key == "Exec")
            entry.exec = value;
        else if (key == "MimeType")
            entry.mimeTypes = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    if (!sawGroup || entry.exec.isEmpty())
        return std::nullopt;
    return entry;
}

QList<Entry> entries(const QStringList &searched)
{
    QList<Entry> result;
    QStringList seen;
    for (const QString &folder : searched) {
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.thumbnailer")}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            if (seen.contains(file.fileName()))
                continue;
            // Noted before the file is opened, so even an unreadable or malformed file hides later
            // ones of the same name.
            seen << file.fileName();
            QFile in(file.filePath());
            // A thumbnailer file is a few lines; a huge one is not one.
            if (file.size() > 64 * 1024 || !in.open(QIODevice::ReadOnly))
                continue;
            if (auto entry = parse(in.readAll(), file.fileName()))
                result << *entry;
        }
    }
    return result;
}

std::optional<Entry> forMimeType(const QList<Entry> &all, const QString &mimeType)
{
    for (const Entry &entry : all) {
        if (!entry.mimeTypes.contains(mimeType))
            continue;
        // A missing TryExec program passes the turn to the next entry for this type. Without a
        // TryExec line the entry is returned unchecked, and a missing Exec program shows only in
        // arguments().
        if (!entry.tryExec.isEmpty() && programPath(entry.tryExec).isEmpty())
            continue;
        return entry;
    }
    return std::nullopt;
}

std::optional<QStringList> arguments(const Entry &entry, const QString &input, const QString &output, int side)
{
    const std::optional<QStringList> split = DesktopEntry::splitExec(entry.exec);
    if (!split || split->isEmpty())
        return std::nullopt;
    QStringList result;
    // Codes are filled in after the split, so an input path with spaces stays one argument.
    for (const QString &word : *split) {
        QString out;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const QChar c = word.at(i);
            if (c != QLatin1Char('%') || i + 1 == word.size()) {
                out += c;
                continue;
            }
            // Stepping over the code letter here keeps it from being read again: "%%i" becomes the
            // plain text "%i", not the input path.
            switch (word.at(++i).unicode()) {
            case 'i': out += input; break;
            case 'u': out += QString::fromLatin1(PathText::fileUrl(input).toEncoded()); break;
            case 'o': out += output; break;
            case 's': out += QString::number(side); break;
            case '%': out += QLatin1Char('%'); break;
            default: break; // unknown codes are dropped
            }
        }
        result << out;
    }
    const QString program = programPath(result.first());
    if (program.isEmpty())
        return std::nullopt;
    result.first() = program;
    return result;
}

bool produce(const Entry &entry, const QString &input, const QString &output, int side,
             const std::atomic<bool> *stop, int timeLimitMs)
{
    // An argument list carries text, so a name whose bytes are not text cannot be passed.
    if (PathText::hasKeptBytes(input))
        return false;
    const std::optional<QStringList> args = arguments(entry, input, output, side);
    if (!args)
        return false;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(args->first(), args->mid(1));
    if (!process.waitForStarted())
        return false;
    int waited = 0;
    // Time is counted in whole polls: a limit of 120 ms ends the run on the third one, at 150.
    while (!process.waitForFinished(kStopPollMs)) {
        waited += kStopPollMs;
        if (waited >= timeLimitMs || (stop && stop->load())) {
            process.kill();
            // Waits for the killed child to end, so that the QProcess is not destroyed while it
            // still runs.
            process.waitForFinished();
            return false;
        }
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    const QFileInfo written(output);
    return written.isFile() && written.size() <= kMaxOutputBytes;
}

}
