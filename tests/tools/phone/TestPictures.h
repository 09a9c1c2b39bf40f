#pragma once

#include "TestGlyphs.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace TestPictures {

// A screenshot-like picture: lines of words drawn with the tests' own letters, dark on light
// (or light on dark), turned by `degrees`, stored as PNG bytes as a phone stores them. No
// lines: shapes and colour only.
inline QByteArray screenshot(const QStringList &lines, bool dark = false, int degrees = 0)
{
    QImage image(1170, 900, QImage::Format_RGB32);
    image.fill(dark ? QColor(18, 18, 20) : QColor(250, 250, 250));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        int y = 160;
        for (const QString &line : lines) {
            painter.fillPath(TestGlyphs::path(line, 72).translated(90, y), dark ? QColor(240, 240, 240) : QColor(20, 20, 24));
            y += 150;
        }
        if (lines.isEmpty()) {
            painter.setBrush(QColor(60, 140, 220));
            painter.drawEllipse(QRect(200, 150, 500, 500));
            painter.setBrush(QColor(240, 170, 40));
            painter.drawRect(QRect(700, 450, 300, 300));
        }
    }
    if (degrees != 0)
        image = image.transformed(QTransform().rotate(degrees));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}
