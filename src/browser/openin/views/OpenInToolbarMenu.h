#pragma once

#include <QToolButton>

#include <functional>

class DirectoryModel;
class QMenu;

// The toolbar's "Open In" menu for the active pane: the chosen terminal (for the pane's
// folder, or its one selected folder), the chosen code editor (for the selection, or the
// folder), every other found app when there are more, and "Choose Defaults…" where the
// settings window has its Open In page. Rebuilt each time it opens, so it shows the apps
// and selection of that moment. Main thread.
class OpenInToolbarMenu : public QToolButton {
    Q_OBJECT
public:
    // `pane`: the pane the window's commands act on now (none while a page shows).
    OpenInToolbarMenu(std::function<DirectoryModel *()> pane, QWidget *parent = nullptr);

    // The help tag: what the two commands open, with their keys.
    static QString helpText();
    // Fills the menu as it shows now (also for tests).
    void fill();

private:
    std::function<DirectoryModel *()> m_pane;
    QMenu *m_menu;
};
