#pragma once

#include "browser/panes/TransferStripState.h"

#include <QWidget>

class Panes;
class QVBoxLayout;

// The copies and moves of a multi-pane window, under the grid: for each pane with
// transfer work, in pane order, the clash it waits on, the running copy or move with its
// progress and Cancel, and the ones queued behind it. Absent while no pane has any.
// Reads and answers through a PaneTransferSource. Main thread.
class TransferStrip : public QWidget {
    Q_OBJECT
public:
    TransferStrip(Panes &panes, PaneTransferSource source, QWidget *parent = nullptr);

    // Rebuilds from the panes' states.
    void refresh();
    // How many blocks (panes with work) are shown.
    int blockCount() const { return m_blocks; }

private:
    void watchModels();
    QWidget *transferCard(DirectoryModel &pane, const PaneTransferState::Running &running);
    QWidget *clashCard(DirectoryModel &pane, const PaneTransferState::Clash &clash);
    QWidget *waitingRow(DirectoryModel &pane, const PaneTransferState::Waiting &waiting);

    Panes &m_panes;
    PaneTransferSource m_source;
    QVBoxLayout *m_rows;
    QList<PaneTransferState> m_shown;
    int m_blocks = 0;
    QObject *m_watchContext = nullptr;
};
