// Navigation: moving the pane between folders through its history (PaneHistory), and to
// the folder that holds an item, with the item selected.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "platform/PathText.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// By the path's bytes: a name that is not UTF-8 (a search hit, say) is found as it is.
// Whether anything is at `path`. A path whose drive is known not to answer counts as there,
// unlooked at: the pane then goes and waits on it, where a look here would hold the window.
bool existsAt(const QString &path)
{
    if (WorkerPools::isStalled(WorkerPools::mountOf(path)))
        return true;
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) == 0;
}

// Whether `path` is a folder; one on a drive known not to answer is taken for one.
bool isFolderAt(const QString &path)
{
    return WorkerPools::isStalled(WorkerPools::mountOf(path)) || QFileInfo(path).isDir();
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

void DirectoryModel::goTo(const QString &given)
{
    m_history.setEditingPath(false);
    const QString path = QDir::cleanPath(given);
    if (!existsAt(path))
        return;
    if (isFolderAt(path)) {
        navigate(path, false);
        return;
    }
    showInEnclosingFolder(path);
}

void DirectoryModel::showInEnclosingFolder(const QString &given, const QSet<QString> &alongside)
{
    const QString path = QDir::cleanPath(given);
    if (!existsAt(path))
        return;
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
