#pragma once

#include "tools/clean/BrushUp.h"

#include <QWidget>

class BrushUpModel;
class QLabel;
class QPushButton;

// The bar pinned under a review page: what is ticked and the Move button.
class ReviewBar : public QWidget {
    Q_OBJECT
public:
    ReviewBar(BrushUpModel &model, BrushUp::Kind kind, QWidget *parent = nullptr);
    void refresh();
    QLabel *tally() const { return m_tally; }
    QLabel *heldApart() const { return m_heldApart; }
    QLabel *left() const { return m_left; }
    QPushButton *moveButton() const { return m_move; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BrushUpModel &m_model;
    BrushUp::Kind m_kind;
    QLabel *m_tally;
    QLabel *m_heldApart;
    QLabel *m_left;
    QPushButton *m_move;
};
