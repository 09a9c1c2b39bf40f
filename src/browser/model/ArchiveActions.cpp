/*
 * Unpacks archives and opens single files from them on a worker pool, while the pane shows
 * progress and results. Both jobs start on the main thread by adding a row with a cancel handle to
 * the pane's strip, then hand the slow work to the worker. The worker never touches the pane: it
 * posts closures to the main thread, the last of which removes the row and reports the outcome. An
 * archive that was refused after a double-click is kept in m_refusal until answerRefusal() gets
 * the matching id. Pane and strip may vanish meanwhile, so the closures test their QPointers
 * first.
 */
#include "browser/model/ArchiveActions.h"

#include "browser/fileops/ArchiveUnpack.h"
#include "browser/fileops/OperationNames.h"
#include "browser/model/PaneTransfers.h"
#include "browser/model/DirectoryModel.h"
#include "platform/FileCategory.h"
#include "platform/WorkerPools.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <limits>

namespace {

QString archiveActionsTr(const char *text, const char *comment = nullptr)
{
    // A free function with a fixed context, so that ArchiveRefusal, a plain struct without tr(),
    // finds its texts under the same context as the class.
    return QCoreApplication::translate("ArchiveActions", text, comment);
}

// Runs `apply` on the main thread, in the order the worker asked.
template <typename Apply>
void archiveOnMain(Apply apply)
{
    // The call returns at once, and closures posted by one worker run in posting order, so the one
    // that removes a row comes after its last progress update. The application object is the
    // receiver, not the pane: a closure still runs after the pane is gone and has to check for
    // that itself.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(apply), Qt::QueuedConnection);
}

}

ArchiveActions::ArchiveActions(DirectoryModel *pane)
    : QObject(pane)
    , m_pane(pane)
{
    // of() finds the instance by this name; the two strings have to stay equal, or each call would
    // create another object.
    setObjectName(QStringLiteral("ArchiveActions"));
}

ArchiveActions *ArchiveActions::of(DirectoryModel *pane)
{
    if (!pane)
        return nullptr;
    if (auto *existing = pane->findChild<ArchiveActions *>(QStringLiteral("ArchiveActions"), Qt::FindDirectChildrenOnly))
        return existing;
    // The constructor makes the pane its parent, so the pane deletes it and the next call finds it
    // among the direct children.
    return new ArchiveActions(pane);
}

void ArchiveActions::unpack(const QString &path, const std::optional<Archive::Listing> &listing,
                            bool openWithSystemOnFailure)
{
    if (!m_pane)
        return;
    const QString name = OperationNames::nameOf(path);
    // Checked before the toast, the strip row and the worker exist, so leaving here needs no
    // tidying up.
    if (FileCategories::classify(name, QString(), false) == FileCategory::downloading) {
        m_pane->actions().setAlertMessage(archiveActionsTr("%1 is still downloading.", "An archive cannot be unpacked yet; the value is its name")
                                    .arg(OperationNames::quoted(name)));
        return;
    }
    // Kept in a variable because its id is compared later: a failure clears the toast only while
    // this one is still showing, not one that replaced it.
    const PaneToast unpacking = PaneToast::make(
        archiveActionsTr("Unpacking %1…", "While an archive is unpacked; the value is its name").arg(OperationNames::quoted(name)));
    m_pane->actions().showToast(unpacking);

    // The id names the row in the strip: later calls with it update the row, and a call with no
    // status removes it. The cancellation object is shared by the strip and the worker.
    const QUuid id = QUuid::createUuid();
    const auto cancel = std::make_shared<TransferCancellation>();
    TransferStatus status;
    status.unpacking = true;
    status.folderName = OperationNames::nameOf(OperationNames::parentOf(path));
    status.progress.currentName = name;
    const QPointer<PaneTransfers> strip(PaneTransfers::of(m_pane));
    strip->setSideWork(id, status, cancel);
    const QPointer<DirectoryModel> guard(m_pane);

    // A listing cut at its limit knows neither the whole size nor every lock: the whole
    // archive is read instead.
    std::optional<Archive::Totals> given;
    // A complete listing saves reading the archive twice. Its entries are files plus folders: 12
    // files in 3 folders count as 15.
    if (listing && !listing->isCut)
        given = Archive::Totals{listing->unpackedSize, listing->hasLocked, listing->fileCount + listing->folderCount};
    // The worker gets copies of what it needs and uses nothing of `this`, so the object may be
    // deleted while the work runs. The lambda is mutable because the worker advances its own copy
    // of `status`.
    WorkerPools::start(WorkerPools::Pool::Archives, path, [=]() mutable {
        std::optional<Archive::Totals> read = given;
        std::optional<Archive::Failure> failure;
        if (!read) {
            auto counted = Archive::totals(path, cancel->flag());
            // A failure here, cancelling included, leaves `read` empty, which skips the unpacking
            // below. When the worker finishes, exactly one of `failure` and `unpacked` is
            // therefore set, and the closing part relies on that.
            if (auto *problem = std::get_if<Archive::Failure>(&counted))
                failure = *problem;
            else
                read = std::get<Archive::Totals>(counted);
        }
        std::optional<ArchiveUnpack::Unpacked> unpacked;
        if (read) {
            // An archive whose unpacked size is unknown gets a byte total of 0; the number of
            // entries is still set.
            status.progress.bytesTotal = read->unpackedSize.value_or(0);
            status.progress.itemsTotal = read->entries;
            archiveOnMain([strip, id, status] {
                if (strip)
                    strip->setSideWork(id, status);
            });
            auto outcome = ArchiveUnpack::unpack(path, read->unpackedSize, read->hasLocked, cancel->flag(),
                                                 [&](const Archive::Progress &progress) {
                                                     // The done count is capped at the total, so 17
                                                     // entries reported against 15 show as 15 of 15.
                                                     status.progress.bytesDone = progress.bytesDone;
                                                     status.progress.itemsDone =
                                                         std::min(progress.entriesDone, status.progress.itemsTotal);
                                                     // The status is captured by value: the main thread
                                                     // reads a snapshot while the worker goes on changing
                                                     // its own.
                                                     archiveOnMain([strip, id, status] {
                                                         if (strip)
                                                             strip->setSideWork(id, status);
                                                     });
                                                 });
            if (auto *problem = std::get_if<Archive::Failure>(&outcome))
                failure = *problem;
            else
                unpacked = std::get<ArchiveUnpack::Unpacked>(std::move(outcome));
        }
        archiveOnMain([=] {
            // The row goes first, whatever the outcome. If the pane has gone, no toast, alert or
            // undo step follows.
            if (strip)
                strip->setSideWork(id, std::nullopt);
            if (!guard)
                return;
            DirectoryModel &pane = *guard;
            if (failure) {
                // Cancelling is answered before the hand-over below, so an archive whose unpacking
                // the user stopped is not opened in another application.
                if (failure->kind == Archive::Failure::Kind::cancelled) {
                    pane.actions().showToast(PaneToast::make(archiveActionsTr("Unpacking cancelled")));
                    return;
                }
                // "Unpacking…" must not outlive a failure with its success look.
                if (pane.actions().toast() && pane.actions().toast()->id == unpacking.id)
                    pane.actions().clearToast();
                // Only an archive this program cannot read at all goes to the system's
                // application unasked; when that cannot open it either, the failure shows.
                // One it refused is handed over only from its alert.
                const QString couldNot = archiveActionsTr("Couldn't unpack %1: %2",
                                                          "The values are the archive's name and the reason")
                                             .arg(OperationNames::quoted(name), failure->description());
                if (openWithSystemOnFailure && pane.services().openWithSystem) {
                    // Kind::unavailable marks an archive that cannot be read here and goes
                    // straight to the system. Other failures become a refusal that waits for the
                    // user's answer. Without a double-click or an openWithSystem service, neither
                    // applies and the plain alert further down is shown.
                    if (failure->kind != Archive::Failure::Kind::unavailable) {
                        if (const QPointer<ArchiveActions> actions = ArchiveActions::of(&pane))
                            actions->setRefusal(ArchiveRefusal{QUuid::createUuid(), path, *failure});
                        return;
                    }
                    // One path is handed over, so its problem is the first in the list; value(0)
                    // gives an empty string for an empty list, which counts as success. The alert
                    // then gives the reason the unpacking failed, not the application's problem.
                    pane.handToSystem({path}, OpenWay::normal, [couldNot](DirectoryModel &pane, const QStringList &problems) {
                        if (!problems.value(0).isEmpty())
                            pane.actions().setAlertMessage(couldNot);
                    });
                    return;
                }
                pane.actions().setAlertMessage(couldNot);
                return;
            }
            pane.actions().registerUndo(unpacked->record, archiveActionsTr("Unpack", "The undo action's name"));
            std::optional<QString> detail;
            // With no links left out, `detail` stays empty and the toast has just its title.
            if (unpacked->leftOutLinks == 1)
                detail = archiveActionsTr("1 link that led outside the folder was left out");
            else if (unpacked->leftOutLinks > 1)
                detail = archiveActionsTr("%1 links that led outside the folder were left out").arg(unpacked->leftOutLinks);
            pane.actions().showToast(PaneToast::make(
                archiveActionsTr("Unpacked to %1", "The value is the new folder's name").arg(OperationNames::quoted(OperationNames::nameOf(unpacked->folder))),
                detail, true));
            // The user may have moved to another folder meanwhile, so the new folder is selected
            // only if the pane shows its parent: "/data/in/photos" is selected while the pane is
            // at "/data/in". The selection is set as pending ahead of the reload, and the reload
            // happens either way.
            if (OperationNames::parentOf(unpacked->folder) == QDir::cleanPath(pane.currentFolder()))
                pane.selection().setPending(QDir::cleanPath(unpacked->folder));
            pane.reload(false);
        });
    });
}

QString ArchiveRefusal::title() const
{
    return archiveActionsTr("Quendo didn't unpack %1", "The alert after a double-click on an archive it refused; the "
                                                       "value is the archive's name")
        .arg(OperationNames::quoted(OperationNames::nameOf(path)));
}

QString ArchiveRefusal::message() const
{
    return archiveActionsTr("%1 Another application may unpack it anyway, without these checks.",
                            "The alert after a double-click on an archive it refused; the value is why")
        .arg(failure.description());
}

QString ArchiveRefusal::handOverTitle() const
{
    return archiveActionsTr("Open in Another Application", "The refused archive's alert: hands it to the desktop's "
                                                            "application for archives");
}

void ArchiveActions::setRefusal(const std::optional<ArchiveRefusal> &refusal)
{
    // Refusals compare by id as well, and each is made with a fresh one, so refusing the same
    // archive twice still emits the signal.
    if (m_refusal == refusal)
        return;
    m_refusal = refusal;
    Q_EMIT refusalChanged();
}

void ArchiveActions::answerRefusal(const QUuid &id, bool handOver)
{
    // An answer for an alert that has since been replaced or answered is ignored.
    if (!m_refusal || m_refusal->id != id)
        return;
    // Copied because the next line empties m_refusal, while the path is still needed for the
    // hand-over.
    const ArchiveRefusal refusal = *m_refusal;
    setRefusal(std::nullopt);
    if (!handOver || !m_pane || !m_pane->services().openWithSystem)
        return;
    const QString name = OperationNames::quoted(OperationNames::nameOf(refusal.path));
    m_pane->handToSystem({refusal.path}, OpenWay::normal, [name](DirectoryModel &pane, const QStringList &problems) {
        const QString problem = problems.value(0);
        if (!problem.isEmpty())
            pane.actions().setAlertMessage(
                archiveActionsTr("Couldn't open %1: %2", "The values are the archive's name and the reason").arg(name, problem));
    });
}

void ArchiveActions::openEntry(const QString &id, const QString &name, const QString &archive)
{
    if (!m_pane)
        return;
    const QPointer<DirectoryModel> guard(m_pane);
    // A copy of up to gigabytes shows in the strip, where Cancel stops it.
    const QUuid work = QUuid::createUuid();
    const auto cancel = std::make_shared<TransferCancellation>();
    TransferStatus status;
    status.openingCopy = true;
    // The row names the archive as the place the file comes from, whereas unpack() shows the
    // folder holding the archive.
    status.folderName = OperationNames::nameOf(archive);
    status.progress.currentName = name;
    const QPointer<PaneTransfers> strip(PaneTransfers::of(m_pane));
    strip->setSideWork(work, status, cancel);
    WorkerPools::start(WorkerPools::Pool::Archives, archive, [=] {
        const QString folder = Archive::copiesFolder();
        // With no folder to hold copies, the job fails with an access error without touching the
        // archive, and takes the same path to the alert as a failed copy.
        const Archive::Result<QString> copy =
            folder.isEmpty() ? Archive::Result<QString>(Archive::Failure::system(EACCES))
                             : Archive::copyOut(id, archive, Archive::kOpenLimit, folder, true, cancel->flag());
        archiveOnMain([=] {
            if (strip)
                strip->setSideWork(work, std::nullopt);
            if (!guard)
                return;
            if (const auto *failure = std::get_if<Archive::Failure>(&copy)) {
                if (failure->kind == Archive::Failure::Kind::cancelled)
                    return; // the user stopped it: nothing to say

                // Both values go into a single arg() call, which fills them in one pass. With
                // chained calls, a file named "50%2" would get the reason inserted into its name.
                guard->actions().setAlertMessage(archiveActionsTr("Couldn't open %1: %2",
                                                        "The values are the name of the file inside an archive and the reason")
                                           .arg(OperationNames::quoted(name), failure->description()));
                return;
            }
            // A copy that would run code is only offered as a document; a failed open shows.
            guard->opening().openArchiveCopy(std::get<QString>(copy));
        });
    });
}
