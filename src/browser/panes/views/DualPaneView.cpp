/*
 * Builds the whole area in its constructor: each part is a child of this widget, so Qt deletes it
 * with the view, and the grid, the strip and the bar all work on the same `Panes`.
 */
#include "browser/panes/views/DualPaneView.h"

#include "browser/panes/views/PaneActionBar.h"
#include "browser/panes/views/TransferStrip.h"

#include <QFrame>
#include <QVBoxLayout>

DualPaneView::DualPaneView(Panes &panes, PanesGrid::BodyFactory body, PaneTransferSource transfers, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dualPaneView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_grid = new PanesGrid(panes, std::move(body), this);
    // The only row with a stretch, so spare height goes to the grid.
    layout->addWidget(m_grid, 1);
    m_strip = new TransferStrip(panes, std::move(transfers), this);
    layout->addWidget(m_strip);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    layout->addWidget(line);
    m_bar = new PaneActionBar(panes, this);
    layout->addWidget(m_bar);
}
