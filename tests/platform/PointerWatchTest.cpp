#include "platform/PointerWatch.h"

#include <gtest/gtest.h>

namespace {

// The desktop's pixels become Qt's logical ones by the ratio of the screen under the point,
// not one ratio for all: beside a 2× laptop screen, a 1× monitor keeps its own pixels.
TEST(PointerWatchScreens, APointIsScaledByTheScreenItLiesOn)
{
    const QList<PointerWatch::Screen> mixed = {{QRect(0, 0, 1280, 800), 2.0}, {QRect(2560, 0, 1920, 1080), 1.0}};
    const QList<PointerWatch::Screen> single = {{QRect(0, 0, 1600, 1000), 1.5}};
    const struct {
        const char *name;
        QList<PointerWatch::Screen> screens;
        QPointF native;
        QPointF logical;
    } cases[] = {
        {"on the 2x screen", mixed, {1000, 600}, {500, 300}},
        {"far corner of the 2x screen", mixed, {2559, 1599}, {1279.5, 799.5}},
        {"on the 1x screen", mixed, {3000, 500}, {3000, 500}},
        {"one scaled screen", single, {1500, 900}, {1000, 600}},
        {"off every screen", single, {3000, 300}, {2000, 200}},
        {"no screens", {}, {40, 50}, {40, 50}},
    };
    for (const auto &c : cases) {
        const QPointF got = PointerWatch::toLogical(c.native, c.screens);
        EXPECT_DOUBLE_EQ(got.x(), c.logical.x()) << c.name;
        EXPECT_DOUBLE_EQ(got.y(), c.logical.y()) << c.name;
    }
}

}
