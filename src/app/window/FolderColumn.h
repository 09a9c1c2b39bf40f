#pragma once

#include "app/ContentState.h"

#include <QPointer>
#include <QWidget>

class ArrivalFrame;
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
    // How long after the insights show the preview beside them is made.
    static constexpr int kPreviewAheadMs = 250;

    void updateSidePanel();
    // The panel of `kind` in the frame, made hidden on first use; nullptr when the program
    // has no such panel.
    QWidget *panelFor(ContentState::SidePanel kind);
    void makeOtherPanelAhead();

    ContentState &m_window;
    QPointer<DirectoryModel> m_pane;
    QHBoxLayout *m_row;
    QWidget *m_content = nullptr;
    // The side panel's frame holds both panels once made, one shown: the selection switches
    // between them without making either again.
    ArrivalFrame *m_frame = nullptr;
    struct {
        QPointer<QWidget> insights;
        QPointer<QWidget> preview;
    } m_panels;
    QWidget *m_panelDivider = nullptr;
    QString m_panelFolder; // the folder the shown panel came for
    bool m_previewAhead = false;
    ContentState::SidePanel m_shownPanel = ContentState::SidePanel::none;
    // The pane has shown its first folder: side panels from now on arrive with their motion.
    bool m_settled = false;
};
