/*
 * Paints the lip that marks the drop place and hands out its outline, both from one path worked
 * out anew from the model. When the model shows or hides the shelf, or the widget is resized,
 * shapeChanged tells the listener to fetch the path again.
 */
#include "shelf/views/NotchHint.h"

#include "shelf/ShelfModel.h"
#include "shelf/views/ShelfLook.h"

#include <QPainter>

#include <algorithm>

NotchHint::NotchHint(ShelfModel &model, const NotchSpot &spot, QWidget *parent)
    : QWidget(parent), m_model(model), m_spot(spot)
{
    setObjectName(QStringLiteral("notchHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_model, &ShelfModel::shownChanged, this, [this] {
        update();
        Q_EMIT shapeChanged();
    });
}

QPainterPath NotchHint::shape() const
{
    if (m_model.isShown())
        return {};
    const double w = std::max(120.0, m_spot.rect.width());
    // A bar 30 high gives a lip 12 high; one of 10 would give 4, so the floor of 6 holds.
    const QRectF lip((width() - w) / 2, 0, w, std::max(6.0, m_spot.barHeight * 0.4));
    // Rounded below only: its top is the screen's edge.
    QPainterPath path = ShelfLook::rounded(lip.adjusted(0, -10, 0, 0), 10);
    // The lip starts 10 above the widget, so this cut removes its upper rounded corners.
    QPainterPath edge;
    edge.addRect(QRectF(0, 0, width(), height()));
    return path.intersected(edge);
}

void NotchHint::setOpaque(bool opaque)
{
    m_opaque = opaque;
    update();
}

void NotchHint::paintEvent(QPaintEvent *)
{
    const QPainterPath lip = shape();
    if (lip.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int alpha = m_opaque ? 255 : ShelfLook::reduceMotion() ? 150 : 120;
    painter.fillPath(lip, QColor(12, 12, 14, alpha));
}

void NotchHint::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT shapeChanged();
}
