#pragma once

#include "settings/IconSize.h"

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

class DirectoryModel;
class QLabel;
class QSlider;
class QToolButton;

// The small controls of a pane's status bar.
namespace StatusControls {

// The outline of a powerline segment in `rect`: a point on the right (or, with
// `pointsLeft`, on the left), and a notch cut into the square left end when `notched`.
QPainterPath powerlineTab(const QRectF &rect, bool notched, bool pointsLeft);

// "· ⟳ Calculating folder sizes…": shown while a pane adds up folder sizes.
class CalculatingSizesNote : public QWidget {
    Q_OBJECT
public:
    explicit CalculatingSizesNote(bool dot, QWidget *parent = nullptr);
};

// A slider of the five icon sizes between a smaller and a bigger button; edits the
// shared iconSize setting.
class IconSizePicker : public QWidget {
    Q_OBJECT
public:
    explicit IconSizePicker(QWidget *parent = nullptr);
    void smaller();
    void bigger();
    QSlider *slider() const { return m_slider; }

private:
    void showSize();
    QToolButton *m_smaller;
    QSlider *m_slider;
    QToolButton *m_bigger;
};

// Three segments (small, medium, large) that edit the shared listSize setting.
class ListSizePicker : public QWidget {
    Q_OBJECT
public:
    explicit ListSizePicker(QWidget *parent = nullptr);
    QToolButton *segment(IconSize size) const;

private:
    void showSize();
    QList<QToolButton *> m_segments;
};

// A coloured arrow-shaped segment of the powerline status bar.
class PowerlineSegment : public QWidget {
    Q_OBJECT
public:
    PowerlineSegment(bool notched, bool pointsLeft, QWidget *parent = nullptr);
    void setFill(const QColor &fill);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_notched;
    bool m_pointsLeft;
    QColor m_fill;
};

}
