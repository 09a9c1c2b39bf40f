/*
 * Paints three of the What's New pictures onto a white image in memory and compares every pixel
 * with three exact colours, so a single match fails the test and names the picture's kind.
 */
#include "about/views/WhatsNewArt.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The drawn windows of What's New wear this desktop's window buttons, not coloured lights.
TEST(WhatsNewArt, DrawnWindowsHaveNoColouredLights)
{
    QWidget host;
    const ArtInks inks = ArtInks::of(&host);
    const QRgb lights[] = {qRgb(0xFF, 0x5F, 0x57), qRgb(0xFE, 0xBC, 0x2E), qRgb(0x28, 0xC8, 0x40)};
    for (WhatsNewItem::Kind kind : {WhatsNewItem::Kind::apps, WhatsNewItem::Kind::newFolderWithSelection,
                                    WhatsNewItem::Kind::sidebarTools}) {
        QImage canvas(WhatsNewArt::kCanvas.toSize(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&canvas);
            WhatsNewArt::paintCanvas(p, kind, inks);
        }
        int lit = 0;
        // Only exact matches count, so a blended edge pixel is ignored.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                for (QRgb light : lights)
                    lit += canvas.pixel(x, y) == light ? 1 : 0;
        EXPECT_EQ(lit, 0) << WhatsNewItem::rawValue(kind).toStdString();
    }
}

}
