#include "home/views/HomeShadow.h"

#include "settings/ImageEffects.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A true blur of the shape, as the shadow must look whichever way it is made.
QImage referenceShadow(QSize size, qreal corner, qreal radius, int margin)
{
    QImage image(size.width() + 2 * margin, size.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(margin, margin, size.width(), size.height()), corner, corner);
    }
    return ImageEffects::blurred(image, radius / 2);
}

int largestAlphaDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            worst = std::max(worst, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
    }
    return worst;
}

} // namespace

// A shadow is the blur of its shape: small shapes blurred whole and large ones stretched
// from a blurred corner piece both match a true blur, fall off smoothly past the edge and
// are as strong as the shape in its middle.
TEST(HomeShadow, EverySizeMatchesATrueBlurOfTheShape)
{
    const struct {
        QSize size;
        qreal corner;
        qreal radius;
        qreal dpr;
    } cases[] = {
        {{40, 30}, 10, 10, 1},     // too small to stretch
        {{346, 150}, 18, 12, 1},   // a widget card
        {{760, 420}, 18, 22, 1},   // the results panel
        {{120, 104}, 12, 14, 2},   // a recent tile under the pointer, at twice the resolution
        {{200, 24}, 12, 6, 1},     // a capsule: corners half the height
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " r" << c.radius << " @" << c.dpr);
        const QImage shadow = HomeShadow::roundedRect(c.size, c.corner, c.radius, Qt::black, c.dpr);
        const QSize pixels = c.size * c.dpr;
        const int margin = (shadow.width() - pixels.width()) / 2;
        ASSERT_EQ(shadow.height() - pixels.height(), 2 * margin);
        EXPECT_GE(margin, int(1.5 * c.radius * c.dpr)) << "room for the blur's spread";
        EXPECT_LE(margin, HomeShadow::spread(c.radius) * c.dpr);
        EXPECT_EQ(shadow.devicePixelRatio(), c.dpr);
        const QImage reference = referenceShadow(pixels, std::ceil(c.corner * c.dpr), c.radius * c.dpr, margin);
        EXPECT_LE(largestAlphaDifference(shadow, reference), 3);
        // Full strength in the middle, nothing left at the outer rim, rising towards the shape.
        EXPECT_EQ(qAlpha(shadow.pixel(shadow.width() / 2, shadow.height() / 2)), 255);
        EXPECT_LE(qAlpha(shadow.pixel(0, shadow.height() / 2)), 2);
        int last = -1;
        for (int x = 0; x <= margin; ++x) {
            const int alpha = qAlpha(shadow.pixel(x, shadow.height() / 2));
            EXPECT_GE(alpha, last) << x;
            last = alpha;
        }
        EXPECT_GT(last, 60) << "soft, not a hard edge nor nothing";
        EXPECT_LT(last, 200);
    }
}

// A shadow is made once: the same shape again is the kept picture; a tinted shadow keeps
// the shape's coverage in its colour.
TEST(HomeShadow, KeptAndTinted)
{
    const QImage first = HomeShadow::roundedRect({300, 200}, 12, 10, Qt::black, 1);
    EXPECT_EQ(HomeShadow::roundedRect({300, 200}, 12, 10, QColor(0, 0, 0, 40), 1).cacheKey(), first.cacheKey())
        << "the strength is applied when painting, not by another blur";
    const QImage violet = HomeShadow::roundedRect({300, 200}, 12, 10, QColor(0x6B56DC), 1);
    ASSERT_EQ(violet.size(), first.size());
    for (const QPoint at : {QPoint(150, 100), QPoint(3, 100), QPoint(10, 10)}) {
        EXPECT_EQ(qAlpha(violet.pixel(at)), qAlpha(first.pixel(at))) << at.x() << "," << at.y();
        if (qAlpha(violet.pixel(at)) == 255) {
            EXPECT_EQ(QColor(violet.pixel(at)).rgb(), QColor(0x6B56DC).rgb());
        }
    }
}

// Painting puts the shadow under the shape, moved by the offset and as strong as asked.
TEST(HomeShadow, PaintedUnderTheShapeByItsOffset)
{
    QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        HomeShadow::paintRoundedRect(painter, QRectF(50, 50, 100, 60), 10, 8, QColor(0, 0, 0, 128), QPointF(0, 20));
    }
    EXPECT_NEAR(qAlpha(canvas.pixel(100, 100)), 128, 2) << "the middle at the colour's strength";
    // Moved down: strong 10 points below the shape, faint 10 points inside its top.
    EXPECT_GT(qAlpha(canvas.pixel(100, 120)), 100);
    EXPECT_LT(qAlpha(canvas.pixel(100, 60)), 10);
    EXPECT_EQ(qAlpha(canvas.pixel(100, 20)), 0);
    // Left and right alike.
    EXPECT_NEAR(qAlpha(canvas.pixel(48, 100)), qAlpha(canvas.pixel(151, 100)), 3);
}

// A large shadow painted upright is drawn part by part from the corner piece, turned or
// scaled it is the whole kept picture: both look the same as the picture put in place.
TEST(HomeShadow, PaintedPartByPartAsTheWholePicture)
{
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QRectF shape(40.5, 30, 600, 300); // large enough to be painted part by part
        const QColor colour(0x6B56DC);
        auto canvas = [dpr] {
            QImage image(QSize(720, 400) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            return image;
        };
        QImage painted = canvas();
        {
            QPainter painter(&painted);
            painter.translate(3, 2);
            HomeShadow::paintRoundedRect(painter, shape, 16, 12, colour, QPointF(0, 6));
        }
        QImage placed = canvas();
        {
            const QImage whole = HomeShadow::roundedRect(shape.size(), 16, 12, colour, dpr);
            const qreal margin = (whole.width() / dpr - shape.width()) / 2;
            QPainter painter(&placed);
            painter.drawImage(QPointF(std::round((shape.left() + 3 - margin) * dpr) / dpr, shape.top() + 2 + 6 - margin), whole);
        }
        EXPECT_LE(largestAlphaDifference(painted, placed), 2);
        EXPECT_EQ(QColor(painted.pixel(painted.width() / 2, painted.height() / 2)).rgb(), colour.rgb());
    }
}

// A shadow painted again at the opacity it had is painted from parts with that opacity in
// them: the same pixels as the first painting, over any ground, whatever the opacity.
TEST(HomeShadow, PaintedAgainAtItsOpacityGivesTheSamePixels)
{
    for (const qreal dpr : {1.0, 2.0}) {
        for (const auto &[colour, opacity] : {std::pair{QColor(0, 0, 0, 36), 1.0}, std::pair{QColor(0x6B56DC), 0.55},
                                              std::pair{QColor(20, 40, 60, 200), 0.3}}) {
            SCOPED_TRACE(testing::Message() << dpr << " " << qPrintable(colour.name(QColor::HexArgb)) << " " << opacity);
            const auto painted = [&] {
                QImage image(QSize(760, 420) * dpr, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(dpr);
                QPainter painter(&image);
                QLinearGradient ground(0, 0, 760, 420);
                ground.setColorAt(0, QColor(250, 240, 10));
                ground.setColorAt(1, QColor(10, 90, 200, 120));
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillRect(QRectF(0, 0, 760, 420), ground);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter.setOpacity(opacity);
                HomeShadow::paintRoundedRect(painter, QRectF(30, 30, 640, 300), 18, 12, colour, QPointF(0, 5));
                return image;
            };
            const QImage first = painted();
            EXPECT_EQ(painted(), first);
            EXPECT_EQ(painted(), first);
        }
    }
}
