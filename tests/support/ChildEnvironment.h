#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment for a test program started again as a child to run one named test: the
// parent's, less GoogleTest's sharding, which would otherwise filter the child's test away.
inline QProcessEnvironment childTestEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}
