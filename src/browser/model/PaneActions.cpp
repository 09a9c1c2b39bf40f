/*
 * Carries a rename or a new folder from the typed name to the disk, then to the pane's undo,
 * toast, selection and reload. commitRename() checks the name and, when the extension would
 * change, parks the rename in m_extensionPrompt; answerExtension() takes it from there and commits
 * again. A new folder starts as a request with a suggested name and is finished by
 * makeNewFolder(). The prompt, the request and the rename refusal are held here, and their setters
 * emit a signal only when the value differs.
 */
#include "browser/model/PaneActions.h"

#include "browser/fileops/FileNames.h"
#include "browser/fileops/FileRename.h"
#include "browser/fileops/NewFolder.h"
#include "browser/model/PaneItemActions.h"
#include "browser/model/DirectoryModel.h"
#include "platform/Counts.h"
#include "platform/Mover.h"
#include "platform/NameFit.h"
#include "platform/PathText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstring>
#include <sys/stat.h>

namespace {

QString paneActionsQuoted(const QString &name)
{
    return QStringLiteral("“") + PathText::shown(name) + QStringLiteral("”");
}

QString paneActionsErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}

PaneActions::PaneActions(DirectoryModel *pane)
    : QObject(pane)
    , m_pane(pane)
{
    // of() finds the object by this name, so the two strings must stay equal; otherwise each call
    // would make another one.
    setObjectName(QStringLiteral("PaneActions"));
    // The refusal belongs to one rename: it goes when the rename ends.
    connect(&pane->actions(), &PaneFileActions::renamingChanged, this, [this] {
        if (m_pane && m_pane->actions().renaming().isEmpty())
            setRenameProblem(std::nullopt);
    });
}

// Gives the pane's one PaneActions, made on first request. The pane owns it as its QObject parent,
// so callers must not delete it. Null for a null pane.
PaneActions *PaneActions::of(DirectoryModel *pane)
{
    if (!pane)
        return nullptr;
    if (auto *existing = pane->findChild<PaneActions *>(QStringLiteral("PaneActions"), Qt::FindDirectChildrenOnly))
        return existing;
    return new PaneActions(pane);
}

// ---- Rename ----

void PaneActions::setRenameProblem(const std::optional<QString> &problem)
{
    if (m_renameProblem == problem)
        return;
    m_renameProblem = problem;
    Q_EMIT renameProblemChanged();
}

// Gives the text of the refusal, or nothing when the name can be used. The name's form is checked
// before the disk is asked whether it is taken.
std::optional<QString> PaneActions::renameNameProblem(const QString &typed, const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString current = info.fileName();
    const QString name = typed.trimmed();
    // A name may start with "." only when the item was hidden already.
    if (auto refusal = FileNames::nameProblem(name, {.maxBytes = NameFit::maxBytes(folder),
                                                     .mayHide = current.startsWith(QLatin1Char('.'))}))
        return refusal;
    // Names differ by letter case here; a dangling link holds its name too.
    const QString target = folder + QLatin1Char('/') + name;
    // Changing "a.txt" to "A.txt" where case is ignored finds the target occupied by the item
    // itself, which is allowed.
    if (name != current && !Mover::isFree(target) && !FileRename::isSameItem(path, target))
        return tr("%1 is already in this folder.").arg(paneActionsQuoted(name));
    return std::nullopt;
}

namespace {

// A file's extension: after its last "." that is not the first character; none for a folder.
QString paneActionsExtensionOf(const QString &name, bool isFolder)
{
    if (isFolder)
        return {};
    // The stem's length tells where the dot is: for "photo.jpg" it is 5, so the extension starts
    // at 6. A stem as long as the name means there is no extension.
    const auto [start, length] = FileRename::nameStemRange(name, false);
    Q_UNUSED(start)
    return length < name.size() ? name.mid(length + 1) : QString();
}

}

// commitRename() makes a prompt only when the two extensions differ, so at most one of them is
// empty here.
QString PaneActions::ExtensionPrompt::title() const
{
    if (!oldExtension.isEmpty() && !newExtension.isEmpty())
        return QCoreApplication::translate("PaneActions", "Change the extension from “.%1” to “.%2”?").arg(oldExtension, newExtension);
    if (newExtension.isEmpty())
        return QCoreApplication::translate("PaneActions", "Remove the extension “.%1”?").arg(oldExtension);
    return QCoreApplication::translate("PaneActions", "Add the extension “.%1” to the end of the name?").arg(newExtension);
}

// Goes with answerExtension(false): the old extension is kept, or none is added when there was
// none.
QString PaneActions::ExtensionPrompt::keepTitle() const
{
    return oldExtension.isEmpty() ? QCoreApplication::translate("PaneActions", "Don't Add") : QCoreApplication::translate("PaneActions", "Keep .%1").arg(oldExtension);
}

// Goes with answerExtension(true), which takes the new name as it was typed.
QString PaneActions::ExtensionPrompt::useTitle() const
{
    return newExtension.isEmpty() ? QCoreApplication::translate("PaneActions", "Remove") : QCoreApplication::translate("PaneActions", "Use .%1").arg(newExtension);
}

void PaneActions::setExtensionPrompt(const std::optional<ExtensionPrompt> &prompt)
{
    if (m_extensionPrompt == prompt)
        return;
    m_extensionPrompt = prompt;
    Q_EMIT extensionPromptChanged();
}

void PaneActions::answerExtension(bool useNew)
{
    if (!m_extensionPrompt)
        return;
    const ExtensionPrompt prompt = *m_extensionPrompt;
    // Must be cleared before commitRename(), which returns at once while a prompt is open; the
    // copy above keeps the values for it.
    setExtensionPrompt(std::nullopt);
    QString name = prompt.newName;
    if (!useNew) {
        // Puts the old extension on the new stem: "notes.txt" typed as "report.md" becomes
        // "report.txt". Had "notes.md" been typed, this gives "notes.txt" again, and
        // commitRename() ends it as unchanged.
        const auto [start, length] = FileRename::nameStemRange(name, false);
        Q_UNUSED(start)
        name = name.left(length);
        if (!prompt.oldExtension.isEmpty())
            name += QLatin1Char('.') + prompt.oldExtension;
    }
    // The question has been answered, so the extension is not checked again.
    commitRename(prompt.path, name, false);
}

// A refused name leaves the rename open for correction, while a failure on disk comes after it has
// ended and is shown as an alert. Both return Kind::problem.
PaneActions::RenameOutcome PaneActions::commitRename(const QString &path, const QString &typed, bool checkExtension)
{
    using Kind = RenameOutcome::Kind;
    if (!m_pane)
        return {Kind::unchanged, {}};
    // While the question is open, another commit changes nothing; only answerExtension() moves the
    // rename on.
    if (m_extensionPrompt)
        return {Kind::asksAboutExtension, {}};
    const QString name = typed.trimmed();
    const QString current = QFileInfo(path).fileName();
    // The field's own text first: a name with outer spaces the user left alone is no change.
    if (typed == current || name == current) {
        m_pane->actions().endRename();
        return {Kind::unchanged, {}};
    }
    if (const auto problem = renameNameProblem(typed, path)) {
        setRenameProblem(problem);
        m_pane->actions().showToast(PaneToast::failure(*problem));
        return {Kind::problem, *problem};
    }
    if (checkExtension) {
        const QList<FileItem> all = m_pane->allItems();
        const auto item = std::find_if(all.cbegin(), all.cend(), [&](const FileItem &i) { return i.path() == path; });
        // An item missing from the listing is treated as a file, so its extension is still
        // compared.
        const bool isFolder = item != all.cend() && item->isFolder;
        const QString oldExtension = paneActionsExtensionOf(current, isFolder);
        const QString newExtension = paneActionsExtensionOf(name, isFolder);
        // Letter case alone raises no question: "a.JPG" to "a.jpg" goes straight through.
        if (oldExtension.toLower() != newExtension.toLower()) {
            setExtensionPrompt(ExtensionPrompt{QUuid::createUuid(), path, name, oldExtension, newExtension});
            return {Kind::asksAboutExtension, {}};
        }
    }
    // Ended before the disk is touched; the handler in the constructor then drops any earlier
    // refusal.
    m_pane->actions().endRename();
    const RenameResult result = FileRename::rename(path, name);
    if (!result.ok()) {
        QString reason = paneActionsErrorText(result.error);
        // The item may have been left under another name, and the alert says which, so the user
        // can find it.
        if (!result.strandedAt.isEmpty())
            reason += QLatin1Char(' ') + tr("It is now named %1 in the same folder.").arg(paneActionsQuoted(QFileInfo(result.strandedAt).fileName()));
        m_pane->actions().setAlertMessage(tr("Couldn't rename %1: %2").arg(paneActionsQuoted(current), reason));
        return {Kind::problem, reason};
    }
    m_pane->actions().registerUndo(result.record, tr("Rename"));
    m_pane->actions().showToast(PaneToast::make(tr("Renamed to %1").arg(paneActionsQuoted(name)), std::nullopt, true));
    // The new path is not listed until the reload, so it is handed over as pending before that,
    // and the selection, which can still hold the old path, is emptied.
    m_pane->selection().setPending(result.newPath);
    m_pane->selection().set({});
    m_pane->reload(false);
    return {Kind::renamed, result.newPath};
}

// Returns whether the key started a rename, so false leaves it to the caller. A rename already
// under way is not disturbed.
bool PaneActions::handleReturnKey()
{
    if (!m_pane || !m_pane->actions().renaming().isEmpty())
        return false;
    if (m_pane->selection().size() >= 2) {
        // Several items: the batch rename takes them all, in the order shown.
        PaneItemActions *items = PaneItemActions::of(m_pane);
        items->renameSelection(m_pane->selection().paths());
        return items->batchRename().has_value();
    }
    const std::optional<FileItem> item = m_pane->selectedItem();
    if (!item || item->category == FileCategory::downloading)
        return false;
    m_pane->actions().startRename(item->path());
    // startRename() may decline, so the state is read back rather than assumed.
    return m_pane->actions().renaming() == item->path();
}

// ---- New folder ----

void PaneActions::requestNewFolder()
{
    // The suggested name is checked against the pane's listing, which is complete only once
    // loaded.
    if (!m_pane || !m_pane->state().isLoaded())
        return;
    const QString folder = m_pane->currentFolder();
    setNewFolderRequest(NewFolderRequest{QUuid::createUuid(), folder, NewFolder::suggestedName(folder, takenIn(folder))});
}

void PaneActions::setNewFolderRequest(const std::optional<NewFolderRequest> &request)
{
    if (m_newFolderRequest == request)
        return;
    m_newFolderRequest = request;
    Q_EMIT newFolderRequestChanged();
}

// Makes a test for names the pane lists in `folder`. The result is empty when the pane is not
// loaded or shows another folder, as its listing then says nothing about this one.
NewFolder::Taken PaneActions::takenIn(const QString &folder) const
{
    if (!m_pane || !m_pane->state().isLoaded() || m_pane->currentFolder() != QDir::cleanPath(folder))
        return {};
    // The returned function may outlive the pane; the QPointer then turns null and the function
    // answers false.
    QPointer<DirectoryModel> pane = m_pane;
    const QString listed = QDir::cleanPath(folder);
    return [pane, listed](const QString &name) {
        // In the root folder, joining with another slash would give "//name", which is not how a
        // path there is written.
        const QString path = listed == QLatin1String("/") ? QString(u'/' + name) : QString(listed + u'/' + name);
        return pane && pane->listsItem(path);
    };
}

std::optional<QString> PaneActions::newFolderNameProblem(const QString &typed, const QString &folder) const
{
    // The file system may allow fewer bytes than the usual 255.
    return NewFolder::nameProblem(typed, folder, takenIn(folder), NameFit::maxBytes(folder));
}

void PaneActions::makeNewFolder(const QString &typed, const QString &folder)
{
    // Closed before the attempt, so a failure leaves no open request, just the alert.
    setNewFolderRequest(std::nullopt);
    if (!m_pane)
        return;
    const QString name = typed.trimmed();
    const NewFolderResult result = NewFolder::create(folder, name);
    if (!result.ok()) {
        m_pane->actions().setAlertMessage(tr("Couldn't create %1: %2").arg(paneActionsQuoted(name), paneActionsErrorText(result.error)));
        return;
    }
    m_pane->actions().registerUndo(result.record, tr("New Folder"));
    m_pane->actions().showToast(PaneToast::make(tr("Created %1").arg(paneActionsQuoted(name)), std::nullopt, true));
    // The pane may show another folder by now; the new one is marked for selection only where it
    // will be listed.
    if (QDir::cleanPath(folder) == m_pane->currentFolder())
        m_pane->selection().setPending(result.path);
    m_pane->reload(false);
}
