/*
 * Clears copies left unfinished by an earlier run and tells the user about them. clearInBackground
 * does the clearing on a worker, builds the text there from the lists of removed and stayed
 * copies, and hands title and notice to the caller's function through the application's event
 * loop. When both lists are empty nothing is told.
 */
#include "browser/fileops/InterruptedCopies.h"

#include "browser/fileops/OperationNames.h"
#include "platform/PathText.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThreadPool>

namespace {

QString copiesTr(const char *text, const char *comment)
{
    return QCoreApplication::translate("InterruptedCopies", text, comment);
}

// "“report.pdf” in “Documents”", from the path the copy was to take.
QString itemInFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // An item directly under the root has its slash at 0, where left(0) would leave no folder to
    // name.
    const QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    return copiesTr("%1 in %2", "An item and its folder, each in quotes")
        .arg(OperationNames::quoted(PathText::shown(OperationNames::nameOf(path))),
             OperationNames::quoted(PathText::shown(OperationNames::nameOf(folder))));
}

}

namespace InterruptedCopies {

// Gives up to two paragraphs, first the removed copies, then those that stayed. With three removed
// and one stayed, the first gives the count and the first item, the second names its single item.
// The result is empty when there is nothing to report, and clearInBackground relies on that.
QString noticeText(const Copier::Leftovers &leftovers)
{
    QStringList paragraphs;
    if (leftovers.removed.size() == 1) {
        paragraphs.append(copiesTr("Quendo stopped before the copy of %1 was finished. The unfinished copy was removed.",
                                   "Notice at start; the value is the item and its folder")
                              .arg(itemInFolder(leftovers.removed.first())));
    } else if (!leftovers.removed.isEmpty()) {
        paragraphs.append(copiesTr("Quendo stopped before %1 copies were finished, the first of %2. The unfinished "
                                   "copies were removed.",
                                   "Notice at start; the values are the count and the first item and its folder")
                              .arg(QLocale().toString(leftovers.removed.size()),
                                   itemInFolder(leftovers.removed.first())));
    }
    // The visible name is not what a leftover is called on disk, so the notice gives the prefix to
    // look for.
    const QString hidden = OperationNames::quoted(Copier::partialPrefix());
    if (leftovers.stayed.size() == 1) {
        paragraphs.append(copiesTr("An unfinished copy of %1 could not be removed. It stays there under a hidden name "
                                   "beginning with %2.",
                                   "Notice at start; the values are the item and its folder, and the hidden name's "
                                   "start in quotes")
                              .arg(itemInFolder(leftovers.stayed.first()), hidden));
    } else if (!leftovers.stayed.isEmpty()) {
        paragraphs.append(copiesTr("%1 unfinished copies could not be removed, the first of %2. They stay there under "
                                   "hidden names beginning with %3.",
                                   "Notice at start; the values are the count, the first item and its folder, and "
                                   "the hidden names' start in quotes")
                              .arg(QLocale().toString(leftovers.stayed.size()), itemInFolder(leftovers.stayed.first()),
                                   hidden));
    }
    return paragraphs.join(QLatin1Char('\n'));
}

QString noticeTitle(const Copier::Leftovers &leftovers)
{
    // Counts both lists together: one removed and one stayed make two, so the title is plural
    // although each paragraph speaks of one copy.
    return leftovers.removed.size() + leftovers.stayed.size() == 1
        ? copiesTr("A copy was left unfinished", "Title of the notice at start")
        : copiesTr("Copies were left unfinished", "Title of the notice at start");
}

// `tell` is moved into the task and copied into the queued call, so it must not hold references
// that may end before either runs.
void clearInBackground(std::function<void(const QString &title, const QString &notice)> tell)
{
    WorkerPools::start(WorkerPools::Pool::PartialsAtStart, [tell = std::move(tell)] {
        const Copier::Leftovers leftovers = Copier::clearLeftovers();
        const QString notice = noticeText(leftovers);
        // The application object may already be gone when the worker finishes, and without it
        // there is no event loop to deliver the notice.
        if (notice.isEmpty() || !QCoreApplication::instance())
            return;
        const QString title = noticeTitle(leftovers);
        // Queued so that `tell` runs in the application object's thread, not on this worker. The
        // strings are captured by value because the task has usually ended by then.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [tell, title, notice] { tell(title, notice); },
                                  Qt::QueuedConnection);
    });
}

}
