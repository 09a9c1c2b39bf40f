#pragma once

#include <QToolButton>

// One segment of a segmented control (the toolbar's, the Settings pages'): the chosen one is
// drawn on a fill between the window's colour and its text's, so it stands out in the dark
// look as in the light one (the style only darkens a pressed button a tenth, which a dark
// window swallows). The others are the style's. Main thread.
class SegmentButton : public QToolButton {
    Q_OBJECT
public:
    explicit SegmentButton(QWidget *parent = nullptr);

    // The chosen segment's fill for a palette.
    static QColor chosenFill(const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;
};
