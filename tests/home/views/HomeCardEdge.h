#pragma once

#include "browser/views/ViewLook.h"

#include <QImage>
#include <QPainter>

// The separator line as it shows over the card colour: the edge of a card of Home's own.
inline QRgb lineOverCard(const ViewLook &look)
{
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(look.card);
    QPainter(&dot).fillRect(0, 0, 1, 1, look.line);
    return dot.pixel(0, 0);
}
