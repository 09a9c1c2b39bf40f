#pragma once

#include "home/HomeFilter.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <optional>

class QPainter;

// The rounded symbol tile of the Home page: tinted (a colour of its own, white symbol) or
// neutral (pale, violet symbol). Every length follows the tile's size.
namespace HomeToolTile {

void paint(QPainter &painter, const QRectF &rect, const QString &symbol, const std::optional<QColor> &tint, bool dark);
qreal cornerRadius(qreal size);
// The symbol's size on a tinted (0.45) or neutral (0.4) tile.
qreal symbolSize(qreal size, bool tinted);

}

// One quick chip under the Home field: a small tinted tile and the chip's title on a
// capsule; a click picks the chip.
class HomeChipButton : public QAbstractButton {
    Q_OBJECT
public:
    HomeChipButton(HomeFilter filter, QWidget *parent);
    HomeFilter filter() const { return m_filter; }
    QSize sizeHint() const override;

    static QString symbol(HomeFilter filter);
    static QColor colour(HomeFilter filter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HomeFilter m_filter;
};
