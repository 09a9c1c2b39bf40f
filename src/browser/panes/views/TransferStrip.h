#pragma once

#include "browser/panes/TransferStripState.h"

#include <QPointer>
#include <QWidget>

class Panes;
class QVBoxLayout;

// The copies and moves of a multi-pane window, under the grid: for each pane with
// transfer work, in pane order, the clash it waits on, the running copy or move with its
// progress and Cancel, and the ones queued behind it. Absent while no pane has any.
// Reads and answers through a PaneTransferSource. Main thread.
//
// Keys: a clash that comes up takes the keyboard on its default answer (Keep Both): Return
// gives the answer with the keyboard, Tab and Shift+Tab move among the card's buttons,
// Escape stops; once answered the keyboard goes back where it was. Escape that nothing in
// the window took cancels the running copy or move.
class TransferStrip : public QWidget {
    Q_OBJECT
public:
    TransferStrip(Panes &panes, PaneTransferSource source, QWidget *parent = nullptr);

    // Rebuilds from the panes' states.
    void refresh();
    // How many blocks (panes with work) are shown.
    int blockCount() const { return m_blocks; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool clashKey(QWidget *button, QKeyEvent *key);
    void placeKeyboard(const QString &focusedAnswer, bool clashWasShown);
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
    QPointer<QWidget> m_keyboardBefore; // where the keyboard was when a clash took it
    QPointer<QWidget> m_watchedWindow;
};
