#pragma once

// Shared set-up of the pane model tests: a temporary home with fixture folders, the manual
// clock for every delay, and waits for the model's background work (never sleeps).

#include "TempHome.h"

#include "browser/model/DirectoryModel.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class ModelTest : public ::testing::Test {
protected:
    ModelTest() { Clock::setShared(&clock); }
    ~ModelTest() override { Clock::setShared(nullptr); }

    // Waits for a condition that background work makes true.
    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 10000)
    {
        return QTest::qWaitFor(condition, milliseconds);
    }
    // Waits until no listing of the model is under way.
    static bool settled(const DirectoryModel &model)
    {
        return waitFor([&] { return !model.isListing(); });
    }

    // A model showing `folder`, with no shared store unless one is given, loaded.
    std::unique_ptr<DirectoryModel> open(const QString &folder, Defaults *everywhere = nullptr)
    {
        auto model = std::make_unique<DirectoryModel>(folder, everywhere, home.path());
        EXPECT_TRUE(settled(*model));
        return model;
    }

    static QStringList names(const QList<FileItem> &items)
    {
        QStringList list;
        for (const FileItem &item : items)
            list.append(item.name);
        return list;
    }

    TempHome home;
    ManualClock clock;
};
