#pragma once

#include "browser/panes/TransferStripState.h"
#include "browser/panes/views/PanesGrid.h"

#include <QWidget>

class PaneActionBar;
class Panes;
class TransferStrip;

// The folder area of a window with several panes: the grid of panes, the transfer strip,
// a separator and the action bar, stacked with no space between them.
class DualPaneView : public QWidget {
    Q_OBJECT
public:
    DualPaneView(Panes &panes, PanesGrid::BodyFactory body, PaneTransferSource transfers, QWidget *parent = nullptr);

    PanesGrid *grid() const { return m_grid; }
    TransferStrip *strip() const { return m_strip; }
    PaneActionBar *actionBar() const { return m_bar; }

private:
    PanesGrid *m_grid;
    TransferStrip *m_strip;
    PaneActionBar *m_bar;
};
