#pragma once

#include "workspaces/WorkspaceTab.h"

#include <QAbstractButton>
#include <QMap>
#include <QWidget>

#include <functional>

class QHBoxLayout;

// One tab of the bar: its title over a hidden bold copy (so choosing it never changes its
// width), its count in a badge, and an underline in the workspace's colour when chosen.
class WorkspaceTabButton : public QAbstractButton {
    Q_OBJECT
public:
    WorkspaceTabButton(WorkspaceTab tab, QWidget *parent = nullptr);

    void set(int count, bool selected, quint32 colour);
    WorkspaceTab tab() const { return m_tab; }
    int count() const { return m_count; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    QString countText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    WorkspaceTab m_tab;
    int m_count = 0;
    bool m_selected = false;
    bool m_hovered = false;
    quint32 m_colour = 0;
};

// The row of tabs of a workspace page: Overview and each kind of item the workspace holds,
// with their counts. Picking a tab calls `pick`; the page redraws the bar with the choice.
class WorkspaceTabBar : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceTabBar(std::function<void(WorkspaceTab)> pick, QWidget *parent = nullptr);

    // Overview's count is the sum of every count; a tab without a count shows 0.
    void set(const QList<WorkspaceTab> &tabs, const QMap<WorkspaceTab, int> &counts, WorkspaceTab selected,
             quint32 colour);
    QList<WorkspaceTabButton *> buttons() const { return m_buttons; }
    WorkspaceTabButton *button(WorkspaceTab tab) const;

    static int countOf(WorkspaceTab tab, const QMap<WorkspaceTab, int> &counts);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(WorkspaceTab)> m_pick;
    QHBoxLayout *m_row;
    QList<WorkspaceTabButton *> m_buttons;
};
