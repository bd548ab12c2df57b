// Work handed to a thread: it runs there in order while the inbox lives, and what is posted to an
// inbox that has ended, or still waits when it ends, is dropped without running.
#include "app/system/ThreadInbox.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace tappino::test {
namespace {

// Notes the thread it is let go on.
struct Witness {
    explicit Witness(std::thread::id& goneOn) : m_goneOn(goneOn) {}
    ~Witness() { m_goneOn = std::this_thread::get_id(); }
    std::thread::id& m_goneOn;
};

TEST(ThreadInbox, RunsWorkFromOtherThreadsInOrderOnItsOwn) {
    ThreadInbox inbox;
    std::vector<int> ran;
    bool allOnOwner = true;
    const QThread* const owner = QThread::currentThread();
    std::thread poster([address = inbox.address(), &ran, &allOnOwner, owner] {
        for (int i = 0; i < 50; ++i)
            EXPECT_TRUE(address.post([i, &ran, &allOnOwner, owner] {
                allOnOwner = allOnOwner && QThread::currentThread() == owner;
                ran.push_back(i);
            }));
    });
    poster.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 50; }, 60000));
    for (int i = 0; i < static_cast<int>(ran.size()); ++i)
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(allOnOwner);
}

TEST(ThreadInbox, WorkForAnEndedInboxIsDroppedWithoutRunning) {
    bool ran = false;
    std::thread::id waitingGoneOn;
    std::thread::id lateGoneOn;
    auto inbox = std::make_unique<ThreadInbox>();
    const ThreadInbox::Address address = inbox->address();
    // Still waiting when the inbox ends: dropped on the owner's thread.
    inbox->post([&ran, witness = std::make_shared<Witness>(waitingGoneOn)] { ran = true; });
    inbox.reset();
    EXPECT_EQ(waitingGoneOn, std::this_thread::get_id());

    // Posted after the end, from another thread: dropped there.
    std::thread::id posterId;
    bool taken = true;
    std::thread poster([&] {
        posterId = std::this_thread::get_id();
        taken = address.post([&ran, witness = std::make_shared<Witness>(lateGoneOn)] { ran = true; });
    });
    poster.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(taken);
    EXPECT_EQ(lateGoneOn, posterId);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(ThreadInbox::Address().post([] {})) << "an address of no inbox takes nothing";
}

}  // namespace
}  // namespace tappino::test
