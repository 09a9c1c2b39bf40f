// Navigation and history: moving between folders with back and forward stops that keep
// the workspace shown over the pane and the column view's first folder.
#include "browser/model/DirectoryModel.h"

#include "browser/model/DirectoryModelPrivate.h"
#include "platform/PathText.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// By the path's bytes: a name that is not UTF-8 (a search hit, say) is found as it is.
bool existsAt(const QString &path)
{
    struct stat status;
    return ::lstat(PathText::encode(path).constData(), &status) == 0;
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
    setEditingPath(false);
    const QString folder = QDir::cleanPath(given);
    if (folder == QDir::cleanPath(m_currentFolder)) {
        if (startsColumns)
            setColumnsStart(folder);
        closeOpened();
        return;
    }
    QList<HistoryStop> back = m_backStack;
    back.append({m_currentFolder, m_workspaceOver, m_columnsStart});
    setBackStack(back);
    m_workspaceOver.reset();
    if (startsColumns)
        setColumnsStart(folder);
    else if (m_columnsStart.isEmpty() || !PaneModel::isAtOrInside(folder, m_columnsStart))
        setColumnsStart(QString());
    setForwardStack({});
    m_arrivedForward = true;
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
    QList<HistoryStop> from = forward ? m_forwardStack : m_backStack;
    if (from.isEmpty())
        return;
    const HistoryStop stop = from.takeLast();
    QList<HistoryStop> to = forward ? m_backStack : m_forwardStack;
    to.append({m_currentFolder, m_workspaceOver, m_columnsStart});
    // The stack the stop leaves is set first, so its signal comes first.
    if (forward) {
        setForwardStack(from);
        setBackStack(to);
    } else {
        setBackStack(from);
        setForwardStack(to);
    }
    m_workspaceOver = stop.workspace;
    setColumnsStart(stop.columnsStart);
    m_arrivedForward = forward;
    if (m_services.openClick)
        m_services.openClick();
    changeFolder(stop.folder);
}

void DirectoryModel::goUp()
{
    if (m_opened) {
        closeOpened();
        return;
    }
    const QString current = QDir::cleanPath(m_currentFolder);
    const QString parent = enclosingFolder(current, m_home);
    if (parent == current)
        return;
    m_pendingSelection = current;
    m_pendingAlongside.clear();
    navigate(parent, false);
}

void DirectoryModel::goTo(const QString &given)
{
    setEditingPath(false);
    const QString path = QDir::cleanPath(given);
    if (!existsAt(path))
        return;
    if (QFileInfo(path).isDir()) {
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
    if (parent == QDir::cleanPath(m_currentFolder)) {
        QSet<QString> picked;
        for (const QString &item : companions + QSet<QString>{path})
            if (positionOf(item) >= 0)
                picked.insert(item);
        setSelection(picked);
        if (picked.contains(path))
            setSelectionCursor(path);
        return;
    }
    m_pendingSelection = path;
    m_pendingAlongside = companions;
    navigate(parent, false);
}
