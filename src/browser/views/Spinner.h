#pragma once

#include <QWidget>

class QVariantAnimation;

// A spinning arc: the indeterminate progress indicator, drawn in the middle of the widget.
// It turns only while it is on screen.
class Spinner : public QWidget {
public:
    Spinner(QWidget *parent, qreal diameter, qreal penWidth);

    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_turn;
    qreal m_diameter;
    qreal m_penWidth;
    double m_angle = 0;
};
