#pragma once

#include <QWidget>

class Panes;
class QLabel;
class QPushButton;

// The row under the panes: Copy and Move of the active pane's selection into the next
// pane, with the arrow that points where the items go, the note while sizes are added up,
// the hint about Tab and dragging, and the icon size control while the active pane shows
// icons. Main thread; redraws from the panes and their models.
class PaneActionBar : public QWidget {
    Q_OBJECT
public:
    explicit PaneActionBar(Panes &panes, QWidget *parent = nullptr);

    QPushButton *copyButton() const { return m_copy; }
    QPushButton *moveButton() const { return m_move; }
    QString copyText() const;
    QString arrowSymbol() const { return m_arrowName; }

    void refresh();

private:
    void watchModels();

    Panes &m_panes;
    QPushButton *m_copy;
    QPushButton *m_move;
    QLabel *m_copyLabel;
    QLabel *m_copyArrow;
    QLabel *m_copyKey;
    QLabel *m_moveLabel;
    QLabel *m_moveArrow;
    QLabel *m_moveKey;
    QWidget *m_sizesNote;
    QWidget *m_iconSizes;
    QString m_arrowName;
    QList<QMetaObject::Connection> m_modelConnections;
};
