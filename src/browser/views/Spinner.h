#pragma once

#include <QWidget>

// A spinning arc: the indeterminate progress indicator, drawn in the middle of the widget.
class Spinner : public QWidget {
public:
    Spinner(QWidget *parent, qreal diameter, qreal penWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_diameter;
    qreal m_penWidth;
    double m_angle = 0;
};
