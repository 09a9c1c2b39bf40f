/*
 * Keeps a journal of running Put Backs and settles what a kill left behind. begin() writes one
 * note holding the item's Trash path and its old place, and end() deletes it, so a note found at
 * the start stands for a Put Back that never reached end(). finishInterrupted() reads each note,
 * erases the rest in the Trash when it is already in place, and returns what it met for
 * reportText() to word. finishInBackground() runs both on a worker and hands the text to the main
 * thread.
 */
#include "platform/TrashPutBack.h"

#include "platform/AtomicFile.h"
#include "platform/BaseDirs.h"
#include "platform/PathText.h"
#include "platform/RegularFile.h"
#include "platform/Trash.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kMaxNoteBytes = 64 * 1024;

QString notesFolder()
{
    return BaseDirs::stateHome() + QStringLiteral("/quendo/put-back");
}

// Uses lstat, so a symbolic link counts as present even when its target is gone.
bool exists(const QString &path)
{
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) == 0;
}

// Whether everything left of the item in the Trash is at its old place already, file for
// file of the same size: then only the removal from the Trash was cut short.
bool restAlreadyInPlace(const QString &item, const QString &original)
{
    const QFileInfo left(item);
    const QFileInfo placed(original);
    if (left.isSymLink() || placed.isSymLink())
        return left.isSymLink() && placed.isSymLink() && left.symLinkTarget() == placed.symLinkTarget();
    if (left.isDir() != placed.isDir())
        return false;
    // For a single file, equal size is the whole test.
    if (!left.isDir())
        return left.size() == placed.size();
    // System also lists broken links and special files; links to folders are listed but not
    // entered. An empty folder skips the loop and counts as in place.
    QDirIterator walk(item, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // With item /t/files/a and original /home/u/a, the entry /t/files/a/b/c is looked up at
        // /home/u/a/b/c. This needs an item path without a trailing slash, which cleanPath() in
        // finishInterrupted() gives.
        const QFileInfo there(original + path.mid(item.size()));
        const QFileInfo here = walk.fileInfo();
        // QFileInfo::exists() follows links, so a broken link needs the second test to count as
        // there.
        if (!there.exists() && !there.isSymLink())
            return false;
        if (here.isDir() != there.isDir() || (!here.isDir() && !here.isSymLink() && here.size() != there.size()))
            return false;
    }
    return true;
}

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("TrashPutBack", text, comment);
}

}

QString TrashPutBack::begin(const QString &item, const QString &original)
{
    // A fresh UUID gives each Put Back its own note, so several can run at once.
    const QString note = notesFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Paths keep their bytes, percent-encoded, one a line.
    const QByteArray bytes = PathText::encode(item).toPercentEncoding("/") + '\n'
                             + PathText::encode(original).toPercentEncoding("/") + '\n';
    AtomicFile::Options options;
    options.makeFolders = true;
    options.newMode = 0600;
    return AtomicFile::write(note, bytes, options).ok() ? note : QString();
}

void TrashPutBack::end(const QString &note)
{
    if (!note.isEmpty())
        ::unlink(PathText::encode(note).constData());
}

QList<TrashPutBack::Interrupted> TrashPutBack::finishInterrupted()
{
    QList<Interrupted> found;
    const QDir folder(notesFolder());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QString note = folder.filePath(name);
        const RegularFile::Contents contents = RegularFile::read(note, kMaxNoteBytes);
        // A whole note splits into three pieces, the last one empty after the final newline; text
        // without a newline gives one piece and is skipped below. A newline inside a name was
        // written as %0A, so it cannot split a path.
        const QList<QByteArray> lines = contents.bytes.split('\n');
        // Removed before the content is judged, so an unreadable note goes too.
        end(note);
        if (contents.status != RegularFile::Contents::Status::read || lines.size() < 2)
            continue; // not a note of ours: nothing to go by
        Interrupted interrupted;
        interrupted.item = QDir::cleanPath(PathText::decode(QByteArray::fromPercentEncoding(lines.at(0))));
        interrupted.original = QDir::cleanPath(PathText::decode(QByteArray::fromPercentEncoding(lines.at(1))));
        // Only ever an item of a trash is removed.
        if (!Trash::isTrashedItem(interrupted.item))
            continue;
        if (!exists(interrupted.item)) {
            // All of it had left the Trash: only its info may be left.
            Trash::dropOrphanInfos(Trash::filesFolderHolding(interrupted.item));
            continue;
        }
        // When the old place is missing or differs, nothing is erased and finished stays false, as
        // it does when the erase was not whole.
        if (exists(interrupted.original) && restAlreadyInPlace(interrupted.item, interrupted.original))
            interrupted.finished = Trash::erase(interrupted.item).whole();
        found.append(interrupted);
    }
    return found;
}

QString TrashPutBack::reportText(const QList<Interrupted> &interrupted)
{
    QStringList finished;
    QStringList stopped;
    for (const Interrupted &one : interrupted)
        (one.finished ? finished : stopped)
            .append(QStringLiteral("“") + PathText::shown(QFileInfo(one.original).fileName()) + QStringLiteral("”"));
    QStringList sentences;
    if (!finished.isEmpty())
        sentences.append(tr("The Put Back of %1 was stopped when Quendo last quit; it is now finished.",
                            "the value lists the items")
                             .arg(finished.join(QStringLiteral(", "))));
    if (!stopped.isEmpty())
        sentences.append(tr("The Put Back of %1 was stopped when Quendo last quit; what was not put back is still "
                            "in the Trash.",
                            "the value lists the items")
                             .arg(stopped.join(QStringLiteral(", "))));
    return sentences.join(QLatin1Char(' '));
}

void TrashPutBack::finishInBackground(std::function<void(const QString &title, const QString &notice)> tell)
{
    WorkerPools::start(WorkerPools::Pool::PaneDisk, [tell = std::move(tell)] {
        const QString notice = reportText(finishInterrupted());
        if (notice.isEmpty() || !QCoreApplication::instance())
            return;
        const QString title = tr("A Put Back was interrupted", "Title of the notice at the start after a killed Put Back");
        // Queued to the application object's thread, with copies captured because the worker's own
        // function has returned by then.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [tell, title, notice] { tell(title, notice); },
                                  Qt::QueuedConnection);
    });
}
