#pragma once

#include <QTest>
#include <QtGlobal>

#include <algorithm>

#include <gtest/gtest.h>

// Qt's QTRY_ macros report a failure to QtTest, which a GoogleTest run never reads: a
// condition that never came true would pass. These wait the same way, running events
// meanwhile, and fail the test (and leave it, as an ASSERT does) when it never holds.
// A sanitized build on a busy machine runs many times slower: QUENDO_TEST_TIME_SCALE
// stretches every wait for something that should happen (never a wait that checks
// something does not).
inline int scaledWait(int ms)
{
    static const int scale = std::max(1, qEnvironmentVariableIntValue("QUENDO_TEST_TIME_SCALE"));
    return ms * scale;
}

#define ASSERT_EVENTUALLY_WITH_TIMEOUT(condition, ms) \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, scaledWait(ms))) << "never came true: " #condition
#define ASSERT_EVENTUALLY(condition) ASSERT_EVENTUALLY_WITH_TIMEOUT(condition, 5000)
#define ASSERT_EVENTUALLY_EQ_WITH_TIMEOUT(actual, expected, ms) \
    do { \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, scaledWait(ms)); \
        ASSERT_EQ(actual, expected); \
    } while (false)
#define ASSERT_EVENTUALLY_EQ(actual, expected) ASSERT_EVENTUALLY_EQ_WITH_TIMEOUT(actual, expected, 5000)
