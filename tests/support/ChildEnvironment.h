#pragma once

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>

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

// The child is killed when this test process dies, however it dies: a test killed at its time-out
// leaves no copy of the program behind.
inline void endWithThisProcess(QProcess& process) {
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)  // died before the line above
            ::_exit(1);
    });
}

}  // namespace tappino::testing
