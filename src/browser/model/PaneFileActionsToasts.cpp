// Toasts over the pane, and the folder quick actions whose only visible result is one:
// Add to Sidebar, Pin to Drop Shelf, Add to Quick Access, Tidy with nothing to tidy, and
// the notice that a folder the system keeps in place stays where it is.
#include "browser/model/PaneFileActions.h"

#include "browser/model/DirectoryModel.h"
#include "browser/model/FileTrashActions.h"
#include "platform/PathText.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "browser/model/PaneUndo.h"
#include "platform/Counts.h"
#include "platform/UserDirs.h"
#include "settings/HotKey.h"

#include <QDir>
#include <QPointer>

namespace {

// How long a toast stays: long enough to read a line; twice as long when it offers Undo,
// so there is time to reach the button.
constexpr double kToastSeconds = 4;
constexpr double kUndoToastSeconds = 8;

QString directoryModelToastsDisplayName(const QString &path)
{
    const QString name = PaneModel::fileName(path);
    return PathText::shown(name.isEmpty() ? path : name);
}

} // namespace

// Replaces whatever toast is up, binds its Undo if it offers one, and starts its timer afresh.
void PaneFileActions::showToast(const PaneToast &toast)
{
    PaneModel::assign(this, m_toast, std::optional<PaneToast>(toast), &PaneFileActions::toastChanged);
    // The toast's Undo is bound to the change registered just before it.
    m_toastUndo.reset();
    // A record takes precedence over a symbol or colour change, which is why registerValuesUndo
    // clears m_lastRecord first. With neither set, the toast's undo stays null.
    if (toast.canUndo)
        m_toastUndo = m_lastRecord ? m_lastRecord->entry : m_lastSymbolUndo;
    // The earlier toast's timer is dropped so that the new one gets its full time: a plain toast
    // shown 3 seconds after another still stays 4 seconds.
    PaneModel::cancelTimer(m_toastTimer);
    const QUuid id = toast.id;
    m_toastTimer = Clock::shared().after(toast.canUndo ? kUndoToastSeconds : kToastSeconds, this, [this, id] {
        // This handle has fired, so it is zeroed before clearToast hands it to cancelTimer.
        m_toastTimer = 0;
        // The id ties the timer to its own toast; one that has taken its place in the meantime
        // stays up.
        if (m_toast && m_toast->id == id)
            clearToast();
    });
}

// For a caller that holds the entry the toast should undo. The order matters: the one-argument
// form sets m_toastUndo from the latest change, and the given entry then replaces it.
void PaneFileActions::showToast(const PaneToast &toast, const std::shared_ptr<PaneUndoEntry> &undo)
{
    showToast(toast);
    if (toast.canUndo)
        m_toastUndo = undo;
}

// Takes the toast down early or at its time. Its hold on the undo entry goes with it, while the
// undo stack is left as it is.
void PaneFileActions::clearToast()
{
    PaneModel::cancelTimer(m_toastTimer);
    m_toastUndo.reset();
    PaneModel::assign(this, m_toast, std::optional<PaneToast>(), &PaneFileActions::toastChanged);
}

// Like folderPaths, but a link to a folder counts too and stands for the folder it leads to. Other
// files are passed over, and the result follows the order of the shown rows.
QStringList PaneFileActions::folderTargets(const QSet<QString> &paths) const
{
    QStringList targets;
    if (paths.isEmpty())
        return targets;
    const QList<FileItem> rows = m_pane.inPlace().expandedRows(m_pane.shownItems());
    for (const FileItem &row : rows) {
        if (!paths.contains(row.path()))
            continue;
        if (row.isFolder)
            targets.append(row.path());
        else if (row.isLinkToFolder())
            targets.append(row.linkedFolder());
    }
    return targets;
}

void PaneFileActions::addToSidebar(const QSet<QString> &paths)
{
    addToSaved(SavedFolderList::sidebarFavorites, paths);
}

void PaneFileActions::pinToShelf(const QSet<QString> &paths)
{
    addToSaved(SavedFolderList::shelfFolders, paths);
}

void PaneFileActions::addToQuickAccess(const QSet<QString> &paths)
{
    addToSaved(SavedFolderList::quickAccessFolders, paths);
}

// Common path of the three quick actions. It does nothing when no folder is among the paths or
// when this list can't be added to; otherwise the service reports how many folders were new, and
// toastSaved words the result.
void PaneFileActions::addToSaved(SavedFolderList list, const QSet<QString> &paths)
{
    const QStringList targets = folderTargets(paths);
    if (targets.isEmpty() || !canAddToSavedFolders(list))
        return;
    // Guards the callback in case the answer comes after this object is gone. The targets are
    // captured by value, so the message can still name them.
    QPointer<PaneFileActions> self(this);
    services().addToSavedFolders(list, targets, [self, list, targets](int added) {
        if (self)
            self->toastSaved(list, targets, added);
    });
}

// Needs at least one target, which addToSaved has checked, because the first one's name is read at
// once.
void PaneFileActions::toastSaved(SavedFolderList list, const QStringList &targets, int added)
{
    QString message;
    std::optional<QString> detail;
    // Counts the folders asked for, not those added. With three targets and one already listed,
    // `added` is 2 and the text says 2 folders; with two targets and one already listed, it takes
    // the singular form without a name.
    const bool one = targets.size() == 1;
    const QString name = directoryModelToastsDisplayName(targets.first());
    switch (list) {
    case SavedFolderList::sidebarFavorites:
        if (added == 0)
            message = tr("Already in the sidebar", "Toast after Add to Sidebar when the folders are already there");
        else if (one)
            message = tr("Added “%1” to the sidebar", "Toast after Add to Sidebar on one folder; the value is its name")
                          .arg(name);
        else
            message = Counts::text(added, tr("Added %1 folder to the sidebar"),
                                   tr("Added %1 folders to the sidebar",
                         "Toast after Add to Sidebar on several folders; the value is how many were added (1 or more: "
                         "some may be there already)"));
        break;
    case SavedFolderList::shelfFolders:
        if (added == 0) {
            message = tr("Already on the Drop Shelf",
                         "Toast after Pin to Drop Shelf when the folders are already pinned there");
            // Leaves before the detail is set, so the hint about the shortcut appears only when
            // something was pinned.
            break;
        }
        if (one)
            message = tr("Pinned “%1” to the Drop Shelf",
                         "Toast after Pin to Drop Shelf on one folder; the value is its name")
                          .arg(name);
        else
            message = Counts::text(added, tr("Pinned %1 folder to the Drop Shelf"),
                                   tr("Pinned %1 folders to the Drop Shelf",
                         "Toast after Pin to Drop Shelf on several folders; the value is how many were pinned (1 or "
                         "more: some may be pinned already)"));
        // The service may not supply a shortcut text; the default shelf shortcut is shown then.
        detail = tr("%1 shows the Drop Shelf from any app",
                    "Toast detail after pinning folders to the Drop Shelf; the value is its keyboard shortcut "
                    "(“Ctrl+Alt+Space”)")
                     .arg(services().shelfShortcutText ? services().shelfShortcutText()
                                                       : HotKey::text(ShelfShortcut::defaultShelf()));
        break;
    case SavedFolderList::quickAccessFolders:
        if (added == 0) {
            message =
                tr("Already in Quick Access", "Toast after Add to Quick Access when the folders are already there");
            break;
        }
        if (one)
            message = tr("Added “%1” to Quick Access",
                         "Toast after Add to Quick Access on one folder; the value is its name")
                          .arg(name);
        else
            message = Counts::text(added, tr("Added %1 folder to Quick Access"),
                                   tr("Added %1 folders to Quick Access",
                         "Toast after Add to Quick Access on several folders; the value is how many were added (1 or "
                         "more: some may be there already)"));
        detail = tr("It's in Quendo's menu in the system tray", "Toast detail after adding folders to Quick Access");
        break;
    }
    showToast(PaneToast::make(message, detail));
}

// Looks at the pane's own items rather than the shown rows, so files inside folders opened in
// place are not considered. Hidden files don't count as loose.
bool PaneFileActions::hasLooseFiles() const
{
    return std::any_of(m_pane.items().cbegin(), m_pane.items().cend(),
                       [](const FileItem &item) { return !item.isFolder && !item.isHidden; });
}

bool PaneFileActions::canTidy() const
{
    // proposeTidy is an optional callback. When it is not set Tidy is unavailable, and tidyFolder
    // relies on this check before calling it.
    return bool(services().proposeTidy) && !FileTrashActions::showsTrash(m_pane);
}

void PaneFileActions::tidyFolder()
{
    if (!canTidy())
        return; // Tidy arrives with the file operations, and stays out of the Trash
    // A true result means the proposal has taken over and no toast is due; false means there was
    // nothing to propose.
    if (services().proposeTidy(m_pane.items(), m_pane.currentFolder()))
        return;
    showToast(PaneToast::make(
        tr("Nothing to tidy", "Toast after Tidy when the folder has no loose files"),
        tr("There are no loose files in %1.",
           "Toast detail after Tidy when there's nothing to tidy; the value is the folder's name")
            .arg(directoryModelToastsDisplayName(m_pane.currentFolder()))));
}

// Filters the paths before a change to them and returns those that may go ahead, possibly none.
// Protected folders are left out, and a single notice speaks for them however many there were.
QSet<QString> PaneFileActions::withoutProtectedFolders(const QSet<QString> &paths)
{
    QSet<QString> rest;
    QString named;
    const QStringList keptList = UserDirs::keptInPlace();
    const QSet<QString> kept(keptList.cbegin(), keptList.cend());
    for (const QString &path : paths) {
        // Cleaned for the comparison, so "/home/u/Desktop/" matches "/home/u/Desktop". The paths
        // that are returned keep the form they came in.
        if (kept.contains(QDir::cleanPath(path))) {
            // One name is enough for the notice. With several protected folders, which one is
            // named depends on the set's order.
            if (named.isEmpty())
                named = path;
        } else {
            rest.insert(path);
        }
    }
    if (!named.isEmpty())
        showToast(PaneToast::notice(
            tr("“%1” stays where it is: the desktop looks for it there",
               "A notice when a folder the desktop keeps in place (the home folder, Desktop or "
               "Documents) was to be moved, renamed or put in the Trash; the value is its name")
                .arg(directoryModelToastsDisplayName(named))));
    return rest;
}
