#pragma once

#include "browser/search/SearchIndex.h"
#include "support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The program's index of the test home (its database in the home's hidden cache, so it is
// never a hit itself), started and built: ready to answer, or the test has failed.
inline std::unique_ptr<SearchIndex> startedIndex(TempHome &home)
{
    SearchIndex::Options options;
    options.databasePath = home.path(QStringLiteral(".cache/quendo/search-index.sqlite"));
    options.roots = {home.path()};
    options.home = home.path();
    auto index = std::make_unique<SearchIndex>(options);
    index->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return index->state() == SearchIndex::State::ready; }, 60000));
    return index;
}
