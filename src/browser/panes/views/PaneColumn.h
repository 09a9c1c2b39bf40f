#pragma once

#include <QPointer>
#include <QWidget>

class DirectoryModel;
class Panes;

// One cell of the pane grid: the pane's own column (path bar, folder view, status row,
// made by the window) under a mark that outlines the active pane and veils the others.
// A pane whose selection becomes non-empty, or whose view takes the keyboard, becomes
// the active pane; clicks and Tab are routed by the grid. Main thread.
class PaneColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 220;
    static constexpr int kMinimumHeight = 160;

    PaneColumn(Panes &panes, DirectoryModel &model, QWidget *body, QWidget *parent = nullptr);

    DirectoryModel *model() const { return m_model; }
    QWidget *body() const { return m_body; }
    bool isActive() const;
    // "Left pane, Documents, active", "Pane 2 of 3, Downloads" …
    static QString accessibleLabel(const Panes &panes, const DirectoryModel &model);

    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Panes &m_panes;
    QPointer<DirectoryModel> m_model;
    QWidget *m_body;
    QWidget *m_mark;
};
