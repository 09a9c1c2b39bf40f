/*
 * Copies set-up files in two steps: make() lists the files and notes which targets exist, then
 * perform() writes them through AgentFileWriter. Each write and each new folder is recorded in a
 * Result, which undo() works from, both after a failure and when a caller hands a finished Result
 * back.
 */
#include "tools/agents/SetupCopy.h"

#include "tools/agents/AgentConfig.h"
#include "tools/agents/AgentFileWriter.h"
#include "tools/agents/AgentKind.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// stat() follows links, so a link pointing nowhere counts as no target.
bool copyTargetExists(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

// Why a file of the copy was not written; the value names it by its path in the project.
QString refusal(const AgentFileWriter::Result &written, const QString &path)
{
    switch (written.outcome) {
    case AgentFileWriter::Outcome::changed:
        return QCoreApplication::translate("Agents", "%1 changed meanwhile").arg(path);
    case AgentFileWriter::Outcome::readOnly:
        //: Copy Setup To: a file in the other project can't be replaced; the value is its path in the project
        return QCoreApplication::translate("Agents", "%1 is read-only").arg(path);
    default:
        return written.error;
    }
}

// lstat() looks at the link itself, so even a link pointing nowhere counts as taken and is never
// noted as a folder the copy made.
bool copyPathTaken(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

}

SetupCopy SetupCopy::make(const QStringList &paths, const QString &sourceFolder, const QString &targetFolder)
{
    SetupCopy plan;
    for (const QString &path : paths) {
        if (Agents::personalSetupFiles().contains(path))
            continue;
        Item item{path, sourceFolder + QLatin1Char('/') + path, targetFolder + QLatin1Char('/') + path, false};
        item.exists = copyTargetExists(item.target);
        plan.items << item;
    }
    return plan;
}

// Goes by what make() saw and doesn't ask the disk again.
QList<SetupCopy::Item> SetupCopy::existing() const
{
    QList<Item> out;
    for (const Item &item : items)
        if (item.exists)
            out << item;
    return out;
}

std::optional<SetupCopy::Result> SetupCopy::perform(bool replace, QString *error) const
{
    Result done;
    // `done` holds only finished steps, so undoing it leaves the file that failed out of the
    // account.
    const auto fail = [&](const QString &reason) -> std::optional<Result> {
        undo(done);
        if (error)
            *error = reason;
        return std::nullopt;
    };
    for (const Item &item : items) {
        const std::optional<QByteArray> source = AgentConfig::readBytes(item.source);
        if (item.exists) {
            if (!replace)
                continue;
            const std::optional<QByteArray> old = AgentFileWriter::currentBytes(item.target);
            if (!old)
                continue;
            // Checked only here, after the skips: an unreadable source is no failure when its
            // target is left as it is.
            if (!source)
                //: Copy Setup To: a source file can't be read; the value is its path in the project
                return fail(QCoreApplication::translate("Agents", "%1 couldn't be read").arg(item.path));
            const AgentFileWriter::Result written = AgentFileWriter::write(item.target, *source, old);
            if (written.outcome != AgentFileWriter::Outcome::written)
                return fail(refusal(written, item.path));
            // The old bytes go into the record so that undo() has something to put back; a file
            // the copy made is recorded with nullopt instead.
            done.writes.append({item.target, old, *source});
            continue;
        }
        if (!source)
            return fail(QCoreApplication::translate("Agents", "%1 couldn't be read").arg(item.path));
        QStringList noted;
        // Must run before mkpath(), while the missing folders can still be told apart. For
        // /b/x/y/f with only /b present it notes /b/x/y, then /b/x, and stops at /b.
        for (QString folder = QFileInfo(item.target).absolutePath(); !copyPathTaken(folder);
             folder = QFileInfo(folder).absolutePath())
            noted << folder;
        if (!QDir().mkpath(QFileInfo(item.target).absolutePath()))
            return fail(QCoreApplication::translate("Agents", "the folder for %1 couldn't be made").arg(item.path));
        done.createdFolders << noted;
        const AgentFileWriter::Result written = AgentFileWriter::write(item.target, *source, std::nullopt);
        if (written.outcome != AgentFileWriter::Outcome::written)
            return fail(refusal(written, item.path));
        done.writes.append({item.target, std::nullopt, *source});
    }
    // Files skipped because they exist aren't counted, so a Result with no writes is still a
    // success.
    return done;
}

AgentFileWriter::Undone SetupCopy::undo(const Result &result)
{
    // Files go first, since a folder still holding one can't be removed.
    const AgentFileWriter::Undone undone = AgentFileWriter::undoAll(result.writes);
    QStringList folders = result.createdFolders;
    // A folder's path is longer than its parent's, so longest first removes /b/x/y before /b/x.
    std::stable_sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &folder : folders)
        QDir().rmdir(folder); // only an empty folder goes
    return undone;
}
