#pragma once

#include <QToolButton>

class ContentState;
class QMenu;

// The toolbar's "Open In" menu for the active pane: the chosen terminal (for the pane's
// folder, or its one selected folder), the chosen code editor (for the selection, or the
// folder), every other found app when there are more, and "Choose Defaults…" where the
// settings window has its Open In page. Rebuilt each time it opens, so it shows the apps
// and selection of that moment. Main thread.
class OpenInToolbarMenu : public QToolButton {
    Q_OBJECT
public:
    OpenInToolbarMenu(ContentState &window, QWidget *parent = nullptr);

    // The help tag: what the two commands open, with their keys.
    static QString helpText();
    // Fills the menu as it shows now (also for tests).
    void fill();

private:
    ContentState &m_window;
    QMenu *m_menu;
};
