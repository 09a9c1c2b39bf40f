#pragma once

#include "workspaces/WorkspacePage.h"

#include <QScrollArea>

#include <functional>
#include <optional>

class QMenu;
class QVBoxLayout;

// "Changed lately" beside a wide workspace page: the files that changed most recently in
// the workspace's folders and among its own files, newest first. "Looking…" until the page's
// first load is in. A click calls `open` (the page reveals the file); the menu is `menu`.
class WorkspaceRecentColumn : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;

    WorkspaceRecentColumn(std::function<void(const WorkspacePage::Row &)> open,
                          std::function<void(QMenu &, const WorkspacePage::Row &)> menu, QWidget *parent = nullptr);

    // `hasItems`: the workspace has folders or files (which empty text to show).
    void set(const std::optional<QList<WorkspacePage::Row>> &rows, bool hasItems, const QDateTime &now);
    // "Looking…", the empty text, or the rows.
    QString stateText() const { return m_stateText; }
    int rowCount() const { return m_rowCount; }

private:
    std::function<void(const WorkspacePage::Row &)> m_open;
    std::function<void(QMenu &, const WorkspacePage::Row &)> m_menu;
    QWidget *m_body;
    QVBoxLayout *m_rows;
    QString m_stateText;
    int m_rowCount = 0;
};
