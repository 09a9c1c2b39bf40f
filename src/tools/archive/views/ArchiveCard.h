#pragma once

#include <QWidget>

// The preview pane's card: a rounded rectangle of 12 points in the pane's card colour with
// a faint line inside its edge, behind whatever is laid out in it.
class ArchiveCard : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
