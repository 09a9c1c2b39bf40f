/*
 * Keeps the pane's place by moving stops between a back and a forward stack. A move or a mark
 * pushes the current place and empties the forward stack, while a step takes the last stop from
 * one stack and puts the current place on the other. The current folder itself is not changed by
 * these: the caller shows the folder and then sets it, so the old place must be recorded first.
 */
#include "browser/model/PaneHistory.h"

#include "browser/model/DirectoryModelPrivate.h"

#include <QDir>

PaneHistory::PaneHistory(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_currentFolder(QDir::cleanPath(folder))
{
}

void PaneHistory::setCurrentFolder(const QString &given)
{
    // Cleaned before the comparison, so "/a/b/" after "/a/b" sends no signal.
    const QString folder = QDir::cleanPath(given);
    if (folder == m_currentFolder)
        return;
    m_currentFolder = folder;
    Q_EMIT currentFolderChanged();
}

void PaneHistory::setBackStack(const QList<HistoryStop> &stack)
{
    m_backStack = stack;
    Q_EMIT backStackChanged(); // on every set
}

void PaneHistory::setForwardStack(const QList<HistoryStop> &stack)
{
    m_forwardStack = stack;
    Q_EMIT forwardStackChanged();
}

void PaneHistory::setColumnsStart(const QString &given)
{
    const QString folder = given.isEmpty() ? QString() : QDir::cleanPath(given);
    if (folder == m_columnsStart)
        return;
    m_columnsStart = folder;
    Q_EMIT columnsStartChanged();
}

void PaneHistory::setEditingPath(bool editing)
{
    if (editing == m_isEditingPath)
        return;
    m_isEditingPath = editing;
    Q_EMIT isEditingPathChanged();
}

void PaneHistory::advance(const QString &given, bool startsColumns)
{
    const QString folder = QDir::cleanPath(given);
    QList<HistoryStop> back = m_backStack;
    // Recorded before the lines below clear the workspace and move the column start; otherwise the
    // stop would describe the new place.
    back.append(here());
    setBackStack(back);
    m_workspaceOver.reset();
    m_over.clear();
    if (startsColumns)
        setColumnsStart(folder);
    else if (m_columnsStart.isEmpty() || !PaneModel::isAtOrInside(folder, m_columnsStart))
        setColumnsStart(QString());
    setForwardStack({});
    m_arrivedForward = true;
}

std::optional<QString> PaneHistory::step(bool forward)
{
    QList<HistoryStop> from = forward ? m_forwardStack : m_backStack;
    if (from.isEmpty())
        return std::nullopt;
    const HistoryStop stop = from.takeLast();
    QList<HistoryStop> to = forward ? m_backStack : m_forwardStack;
    to.append(here());
    // What showed over the stop is current before the stacks announce the step, so a
    // listener to them finds it.
    m_workspaceOver = stop.workspace;
    m_over = stop.over;
    m_arrivedForward = forward;
    // The stack the stop leaves is set first, so its signal comes first.
    if (forward) {
        setForwardStack(from);
        setBackStack(to);
    } else {
        setBackStack(from);
        setForwardStack(to);
    }
    // Follows here(), which has already saved the old column start in the other stack.
    setColumnsStart(stop.columnsStart);
    Q_EMIT stepped(stop.folder);
    return stop.folder;
}

void PaneHistory::mark()
{
    QList<HistoryStop> back = m_backStack;
    back.append(here());
    setBackStack(back);
    setForwardStack({});
    m_arrivedForward = true;
}
