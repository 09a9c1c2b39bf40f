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

bool copyTargetExists(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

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
            if (!source)
                //: Copy Setup To: a source file can't be read; the value is its path in the project
                return fail(QCoreApplication::translate("Agents", "%1 couldn't be read").arg(item.path));
            const AgentFileWriter::Result written = AgentFileWriter::write(item.target, *source, old);
            if (written.outcome != AgentFileWriter::Outcome::written)
                return fail(written.outcome == AgentFileWriter::Outcome::changed
                                ? QCoreApplication::translate("Agents", "%1 changed meanwhile").arg(item.path)
                                : written.error);
            done.backups.append({item.target, *old});
            continue;
        }
        if (!source)
            return fail(QCoreApplication::translate("Agents", "%1 couldn't be read").arg(item.path));
        QStringList noted;
        for (QString folder = QFileInfo(item.target).absolutePath(); !copyPathTaken(folder);
             folder = QFileInfo(folder).absolutePath())
            noted << folder;
        if (!QDir().mkpath(QFileInfo(item.target).absolutePath()))
            return fail(QCoreApplication::translate("Agents", "the folder for %1 couldn't be made").arg(item.path));
        done.createdFolders << noted;
        const AgentFileWriter::Result written = AgentFileWriter::write(item.target, *source, std::nullopt);
        if (written.outcome != AgentFileWriter::Outcome::written)
            return fail(written.outcome == AgentFileWriter::Outcome::changed
                            ? QCoreApplication::translate("Agents", "%1 changed meanwhile").arg(item.path)
                            : written.error);
        done.createdFiles << item.target;
    }
    return done;
}

void SetupCopy::undo(const Result &result)
{
    for (const QString &file : result.createdFiles)
        QFile::remove(file);
    QStringList folders = result.createdFolders;
    std::stable_sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &folder : folders)
        QDir().rmdir(folder); // only an empty folder goes
    for (const auto &[file, bytes] : result.backups)
        AgentFileWriter::restore(file, bytes);
}
