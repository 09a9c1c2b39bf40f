#pragma once

#include "browser/model/PaneTypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// Where one pane stands and where it has been: the current place (the folder shown, the
// workspace page shown over the pane, the column view's first folder), the stops behind
// and ahead of it, the direction of the last move, and whether the path bar is being typed
// in. Plain state on the main thread: the pane's model (DirectoryModel::navigate and its
// companions) moves through it and lists the folder it names.
//
// Places are absolute cleaned paths. Each tracked value has a `…Changed()` signal that fires
// only on a real change, except the two stacks, which announce every set.
class PaneHistory : public QObject {
    Q_OBJECT
public:
    explicit PaneHistory(const QString &folder, QObject *parent = nullptr);

    QString currentFolder() const { return m_currentFolder; }
    // The folder shown. Only the pane's folder change calls this; moves go through
    // advance() and step(), which leave the folder to it.
    void setCurrentFolder(const QString &folder);
    // The current place, as a stop of the history.
    HistoryStop here() const { return {m_currentFolder, m_workspaceOver, m_columnsStart, m_over}; }

    const QList<HistoryStop> &backStack() const { return m_backStack; }
    const QList<HistoryStop> &forwardStack() const { return m_forwardStack; }
    void setBackStack(const QList<HistoryStop> &stack);
    void setForwardStack(const QList<HistoryStop> &stack);
    // Untracked: the window sets it as it shows a workspace page over the pane.
    std::optional<QUuid> workspaceOver() const { return m_workspaceOver; }
    void setWorkspaceOver(const std::optional<QUuid> &workspace) { m_workspaceOver = workspace; }
    // Untracked: what else the window shows over the pane (a page, Smart Clean), in the
    // window's own words; empty: nothing. Kept with each stop as the workspace is.
    QString over() const { return m_over; }
    void setOver(const QString &over) { m_over = over; }
    // Empty: none. Cleaned when set.
    QString columnsStart() const { return m_columnsStart; }
    void setColumnsStart(const QString &folder);
    bool isEditingPath() const { return m_isEditingPath; }
    void setEditingPath(bool editing);
    // Whether the last move went forward (a new place, Forward) or back.
    bool arrivedForward() const { return m_arrivedForward; }

    // A move to `folder` (not the current one): the current place goes on the back stack,
    // the forward stack empties, no workspace stays over the pane, and the column view's
    // start is `folder` when it starts the columns, else kept only while `folder` is at or
    // inside it. The folder itself is left to the caller to show.
    void advance(const QString &folder, bool startsColumns);
    // Back or forward one stop: the current place goes on the other stack and the stop's
    // workspace and column start become current. Returns the stop's folder to show; none
    // when there is no stop that way.
    std::optional<QString> step(bool forward);
    // The window's place over the same folder changed (a page, Smart Clean or a workspace
    // page shown or left by the user): the current place goes on the back stack and the
    // forward stack empties. The caller then says what shows over the pane now.
    void mark();

Q_SIGNALS:
    void currentFolderChanged();
    void backStackChanged();
    void forwardStackChanged();
    void columnsStartChanged();
    void isEditingPathChanged();
    // A step back or forward to `folder` was taken: its stacks and its stop's place are
    // current, and the caller shows the folder next.
    void stepped(const QString &folder);

private:
    QString m_currentFolder;
    QList<HistoryStop> m_backStack;
    QList<HistoryStop> m_forwardStack;
    std::optional<QUuid> m_workspaceOver;
    QString m_over;
    QString m_columnsStart;
    bool m_isEditingPath = false;
    bool m_arrivedForward = true;
};
