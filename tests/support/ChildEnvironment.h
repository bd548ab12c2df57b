#pragma once

#include <QProcessEnvironment>

namespace tappino::testing {

// The environment for a child that runs one test of this same program: without the shard ctest
// gives this run, which would leave the child with no test to run.
inline QProcessEnvironment childTestEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_STATUS_FILE"));
    return env;
}

}  // namespace tappino::testing
