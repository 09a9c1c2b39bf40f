#pragma once

#include "workspaces/WorkspacePage.h"
#include "workspaces/views/WorkspaceFolderCard.h"

#include <QWidget>

#include <functional>

// One file of "Changed lately" or of the search results. The `recent` look is two lines
// (name, then where it lives and when it changed) on a hover-tinted rounded rectangle; the
// `file` look is one 34-point line with the place and the time in columns. A click calls
// `open` with the row; the context menu shows `menu`.
class WorkspaceRowButton : public PageItem {
    Q_OBJECT
public:
    enum class Look : quint8 { recent, file };

    // Where a row's file lives: "Added file · Documents" for a file added on its own (with
    // a pin), else the workspace folder's name and the folders below it.
    static QString placeText(const WorkspacePage::Row &row);

    WorkspaceRowButton(Look look, const WorkspacePage::Row &row, const QDateTime &now,
                       std::function<void(const WorkspacePage::Row &)> open, WorkspaceMenu menu,
                       QWidget *parent = nullptr);

    const WorkspacePage::Row &row() const { return m_row; }
    QString changedText() const { return m_changed; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    WorkspacePage::Row m_row;
    QString m_changed;
};

// Rows of the `file` look in one framed list: the search results and the changed-lately
// block of a narrow page.
class WorkspaceRowList : public QWidget {
    Q_OBJECT
public:
    WorkspaceRowList(const QList<WorkspacePage::Row> &rows, const QDateTime &now,
                     std::function<void(const WorkspacePage::Row &)> open,
                     std::function<void(QMenu &, const WorkspacePage::Row &)> menu, QWidget *parent = nullptr);
    QList<WorkspaceRowButton *> rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<WorkspaceRowButton *> m_rows;
};
