#pragma once

#include "about/views/AboutActions.h"
#include "about/views/AboutQuendoPage.h"
#include "about/views/GuidePage.h"
#include "about/views/ShortcutsPage.h"

#include <QWidget>

class QListWidget;
class QScrollArea;

// The whole About window: the sidebar of four sections and the chosen section's page.
// Ctrl+W and Escape close it.
class AboutWindowView : public QWidget {
    Q_OBJECT
public:
    AboutWindowView(AboutWindow &window, AboutActions actions, QWidget *parent = nullptr);

    QWidget *page() const { return m_page; }
    QListWidget *sidebar() const { return m_sidebar; }

private:
    void showSection();

    AboutWindow &m_window;
    AboutActions m_actions;
    QListWidget *m_sidebar;
    QScrollArea *m_scroll;
    QWidget *m_page = nullptr;
};
