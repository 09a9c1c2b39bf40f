#pragma once

#include "app/ContentState.h"

#include <QPointer>
#include <QWidget>

class DirectoryModel;
class QHBoxLayout;
class QVBoxLayout;

// The detail column of a single pane: the path bar (left out under the retro look, whose
// top has its own address row), the folder's content with at most one side panel (the
// preview pane or the insights panel, 340 points wide, never beside columns), and the
// status bar.
class FolderColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidePanelWidth = 340;

    // Set on the column while its parts are made: the pane is one cell of a grid.
    static constexpr const char *kCompactProperty = "compactPathBar";

    // `inGrid`: one cell of the pane grid, whose path bar takes its compact form.
    FolderColumn(ContentState &window, DirectoryModel &pane, QWidget *parent = nullptr, bool inGrid = false);

    DirectoryModel *pane() const { return m_pane; }
    ContentState::SidePanel sidePanel() const { return m_shownPanel; }
    QWidget *content() const { return m_content; }

private:
    void updateSidePanel();

    ContentState &m_window;
    QPointer<DirectoryModel> m_pane;
    QHBoxLayout *m_row;
    QWidget *m_content = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_panelDivider = nullptr;
    ContentState::SidePanel m_shownPanel = ContentState::SidePanel::none;
    // The pane has shown its first folder: side panels from now on arrive with their motion.
    bool m_settled = false;
};
