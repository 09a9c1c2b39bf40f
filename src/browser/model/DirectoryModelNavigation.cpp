// Navigation: moving the pane between folders through its history (PaneHistory), and to
// the folder that holds an item, with the item selected.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "platform/Defaults.h"
#include "platform/PathText.h"
#include "platform/Trash.h"

#include <QDir>

#include <sys/stat.h>

namespace {

// What is at `path`, by the path's bytes (a name that is not UTF-8, a search hit say, is
// found as it is): a link to a folder counts as a folder, a dangling link as something.
DirectoryModel::Found lookAtDisk(const QString &path)
{
    const QByteArray bytes = PathText::encode(path);
    struct stat status;
    if (::lstat(bytes.constData(), &status) != 0)
        return DirectoryModel::Found::nothing;
    if (S_ISDIR(status.st_mode))
        return DirectoryModel::Found::folder;
    if (S_ISLNK(status.st_mode) && ::stat(bytes.constData(), &status) == 0 && S_ISDIR(status.st_mode))
        return DirectoryModel::Found::folder;
    return DirectoryModel::Found::other;
}

// An application's Documents folder in the other platform's cloud drive goes up to the
// drive's root; there is no such drive here, so this only matters for such a tree.
QString enclosingFolder(const QString &folder, const QString &home)
{
    const QString mobile = PaneModel::joinPath(home, QStringLiteral("Library/Mobile Documents"));
    if (PaneModel::isInside(folder, mobile)) {
        const QStringList rest = folder.mid(mobile.size() + 1).split(u'/', Qt::SkipEmptyParts);
        if (rest.size() == 2 && rest.at(1) == QLatin1String("Documents")
            && rest.at(0) != QLatin1String("com~apple~CloudDocs"))
            return PaneModel::joinPath(mobile, QStringLiteral("com~apple~CloudDocs"));
    }
    return PaneModel::parentPath(folder);
}

} // namespace

void DirectoryModel::navigate(const QString &given, bool startsColumns)
{
    m_history.setEditingPath(false);
    const QString folder = QDir::cleanPath(given);
    if (folder == currentFolder()) {
        if (startsColumns)
            m_history.setColumnsStart(folder);
        closeOpened();
        return;
    }
    m_history.advance(folder, startsColumns);
    if (m_services.openClick)
        m_services.openClick();
    changeFolder(folder);
}

void DirectoryModel::goBack()
{
    if (m_opened) {
        closeOpened();
        return;
    }
    stepThroughHistory(false);
}

void DirectoryModel::goForward()
{
    stepThroughHistory(true);
}

void DirectoryModel::stepThroughHistory(bool forward)
{
    const std::optional<QString> folder = m_history.step(forward);
    if (!folder)
        return;
    if (m_services.openClick)
        m_services.openClick();
    changeFolder(*folder);
}

void DirectoryModel::goUp()
{
    if (m_opened) {
        closeOpened();
        return;
    }
    const QString current = currentFolder();
    const QString parent = enclosingFolder(current, m_home);
    if (parent == current)
        return;
    m_selection.setPending(current);
    navigate(parent, false);
}

void DirectoryModel::lookAt(const QString &path, std::function<void(Found)> found)
{
    cancelLook();
    // What the pane lists, and a drive known not to answer, need no look: the pane then goes
    // and waits on it, where a look here would hold the window. The Trash is a folder even
    // before anything was ever trashed.
    if (path == currentFolder() || path == Trash::homeFilesFolder() || WorkerPools::isStalled(WorkerPools::mountOf(path))) {
        found(Found::folder);
        return;
    }
    if (const FileItem *item = findItem(path)) {
        found(item->isFolder || item->isLinkToFolder() ? Found::folder : Found::other);
        return;
    }
    const quint64 look = m_lookGeneration;
    // A drive that does not answer the look in that time holds the pane as its listing would:
    // the pane goes there and says it waits.
    m_lookTimer = Clock::shared().after(PaneListing::kWaitingAfter, this, [this, look, found] {
        m_lookTimer = 0;
        if (look != m_lookGeneration)
            return;
        ++m_lookGeneration;
        found(Found::folder);
    });
    PaneModel::runOnDisk<Found>(
        path, this, [path] { return lookAtDisk(path); },
        [look, found](DirectoryModel *model, Found what) {
            if (look != model->m_lookGeneration)
                return;
            model->cancelLook();
            found(what);
        });
}

void DirectoryModel::cancelLook()
{
    ++m_lookGeneration;
    PaneModel::cancelTimer(m_lookTimer);
}

void DirectoryModel::goTo(const QString &given)
{
    m_history.setEditingPath(false);
    const QString path = QDir::cleanPath(given);
    lookAt(path, [this, path](Found found) {
        if (found == Found::folder)
            navigate(path, false);
        else if (found == Found::other)
            showFound(path, {});
    });
}

// Nothing is looked at: the folder's listing shows what is there, and an item gone by now
// is simply not selected (a gone folder says so in the pane).
void DirectoryModel::showInEnclosingFolder(const QString &given, const QSet<QString> &alongside)
{
    cancelLook();
    showFound(QDir::cleanPath(given), alongside);
}

void DirectoryModel::showFound(const QString &path, const QSet<QString> &alongside)
{
    const QString parent = PaneModel::parentPath(path);
    QSet<QString> companions;
    for (const QString &other : alongside)
        if (const QString clean = QDir::cleanPath(other); PaneModel::parentPath(clean) == parent)
            companions.insert(clean);
    if (parent == currentFolder()) {
        QSet<QString> picked;
        for (const QString &item : companions + QSet<QString>{path})
            if (positionOf(item) >= 0)
                picked.insert(item);
        m_selection.set(picked);
        if (picked.contains(path))
            m_selection.setCursor(path);
        return;
    }
    m_selection.pending() = {path, companions};
    navigate(parent, false);
}

void DirectoryModel::changeFolder(const QString &given)
{
    const QString folder = QDir::cleanPath(given);
    m_listing.leave(folder);
    m_history.setCurrentFolder(folder);
    cancelLook(); // a look for an earlier goTo must not move the pane again
    m_statistics.stop();
    m_inPlace.reset();
    if (PaneModel::assign(this, m_foldersFolded,
                          Defaults::shared().boolean(PaneModel::foldedKey(currentFolder())).value_or(false),
                          &DirectoryModel::foldersFoldedChanged))
        m_shown.resetRows(PaneShown::Rows::display);
    m_shown.dropListedCache();
    m_selection.set({});
    m_actions.endRename();
    setSearchText(QString());
    m_opening.closePreviews();
    m_listing.arrive(folder);
}
