#pragma once

#include <QPointer>
#include <QWidget>

class ArrivalFrame;
class ArrivalMotion;
class ContentState;
class EmptyPage;
class RetroTop;
class QSplitter;

// The content of a browser window: the sidebar column beside the detail column, which
// shows the one thing the window's state routes to (a page, Smart Clean, a workspace
// page, a single pane's folder column, or the panes), each arriving as the motion style
// says when it takes the place of another. Under the retro theme the retro top
// with its menu row, buttons and address row sits above both columns.
class ContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidebarMinimum = 180;
    static constexpr int kSidebarIdeal = 210;
    static constexpr int kSidebarMaximum = 280;

    explicit ContentView(ContentState &window, QWidget *parent = nullptr);

    // The widget the detail column shows now.
    QWidget *detail() const { return m_detail; }
    QWidget *sidebar() const { return m_sidebar; }
    RetroTop *retroTop() const { return m_top; }
    QString shownKey() const { return m_key; }
    // The routed page's arrival: it plays when the detail key changes.
    ArrivalMotion *arrival() const;

private:
    void route();
    QWidget *makeDetail();
    void updateSidebar();
    void takeFocus(QWidget *next, QWidget *focused);

    ContentState &m_window;
    RetroTop *m_top = nullptr;
    QSplitter *m_split;
    QWidget *m_sidebar;
    QWidget *m_detailColumn;
    ArrivalFrame *m_detailHost;
    QPointer<QWidget> m_detail;
    QString m_key;
    int m_lastSidebarWidth = kSidebarIdeal;
};
