#include "browser/model/DirectoryModelPrivate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QList>
#include <QObject>
#include <QTest>

#include <memory>

namespace {

// Posts its mark when the last copy of the work holding it goes: results from one worker
// land in the order they were posted, so the marks tell whether the work let go of what
// it held before its result could land.
struct Held {
    std::shared_ptr<QList<int>> order;
    ~Held()
    {
        if (order)
            Arrivals::post([order = order] { order->append(1); });
    }
};

}

TEST(PaneWork, WhatAWorkHoldsIsLetGoBeforeItsResultLands)
{
    QObject owner;
    auto order = std::make_shared<QList<int>>();
    for (const bool onDisk : {false, true}) {
        order->clear();
        auto held = std::make_shared<Held>();
        held->order = order;
        auto work = [held = std::move(held)] { return held->order->size() + 41; };
        auto apply = [order](QObject *, qsizetype answer) {
            EXPECT_EQ(answer, 41);
            order->append(2);
        };
        if (onDisk)
            PaneModel::runOnDisk<qsizetype>(QDir::tempPath(), &owner, std::move(work), apply);
        else
            PaneModel::runInBackground<qsizetype>(&owner, std::move(work), apply);
        ASSERT_TRUE(QTest::qWaitFor([&] { return order->size() == 2; }, 10000)) << onDisk;
        EXPECT_EQ(*order, (QList<int>{1, 2})) << "on disk " << onDisk;
    }
}
