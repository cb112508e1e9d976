/*
 * Checks containers, threads and pool by what a caller can observe: returned flags, snapshots, the
 * order of results and the number of passes. Joins, a promise, a latch and a polled flag tell the
 * checks when other threads are far enough, so that plain vectors can be read without a lock. Work
 * that throws is mixed in, since a fault must not stop what is queued behind it.
 */
#include <array>
#include <future>
#include <latch>
#include <numeric>

#include <gmock/gmock.h>

#include "Kelmar/Concurrent/ConcurrentMap.h"
#include "Kelmar/Concurrent/ConcurrentSequence.h"
#include "Kelmar/Concurrent/ThreadPool.h"
#include "Kelmar/Concurrent/WorkerThread.h"
#include "tests/support/Wait.h"

namespace Kelmar {
namespace {

using testing::ElementsAre;

TEST(ConcurrentMap, ASnapshotIsSharedUntilAChangeAndThenStaysAsItWas) {
    ConcurrentMap<int, std::string> map;
    EXPECT_TRUE(map.Insert(2, "two"));
    EXPECT_TRUE(map.InsertOrUpdate(1, "one"));
    EXPECT_FALSE(map.Insert(2, "ignored"));
    const auto before = map.GetValuesSnapshot();
    // Compares the pointers, not the texts: with no change in between, the same snapshot object
    // comes back.
    EXPECT_EQ(map.GetValuesSnapshot(), before);

    EXPECT_FALSE(map.InsertOrUpdate(1, "uno"));
    EXPECT_EQ(map.Erase(3), 0);
    EXPECT_THAT(*before, ElementsAre("one", "two"));
    EXPECT_THAT(*map.GetValuesSnapshot(), ElementsAre("uno", "two"));
}

TEST(ConcurrentSequence, HandsValuesOverInOrder) {
    constexpr int kCount = 10'000;
    ConcurrentDeque<int> queue;
    // Declared after the queue, so that it is joined before the queue is destroyed, even when an
    // ASSERT leaves the test early.
    const std::jthread producer([&] {
        for (int value = 0; value < kCount; ++value) {
            queue.PushBack(value);
        }
    });
    for (int expected = 0, value = -1; expected < kCount;) {
        if (queue.TryPopFront(value)) {
            ASSERT_EQ(value, expected++);
        }
    }
    EXPECT_TRUE(queue.GetSnapshot()->empty());
}

TEST(Thread, OutlivesAThrowingPassAndWakesWhenInterrupted) {
    struct Flaky : Executable {
        // Throws on pass 1 and returns false on pass 2, which ends the thread.
        bool Run() override { return ++passes == 1 ? throw std::runtime_error("first pass") : false; }
        [[nodiscard]] std::string GetName() const override { return "flaky"; }
        std::atomic<int> passes = 0;
    } flaky;
    constexpr std::uint32_t kAnHour = 3'600'000;

    Thread thread;
    thread.Start(flaky, kAnHour);
    EXPECT_FALSE(thread.TimedJoin(0));
    // Cuts the hour's wait between the passes short; without it Join would block for that long.
    thread.Interrupt();
    thread.Join();
    EXPECT_EQ(flaky.passes, 2);
}

TEST(WorkerThread, RunsInOrderAndMayBeDestroyedByItsOwnWork) {
    std::vector<int> order;
    std::promise<void> started;
    std::atomic<bool> destroyed = false;
    auto worker = std::make_unique<WorkerThread>();
    worker->AddWork([&] { order.push_back(1); }, "before the start");
    worker->AddWork([] { throw std::runtime_error("fault"); }, "throws");
    worker->AddWork([&] { order.push_back(2); }, "after the fault");
    worker->AddWork(
        [&] {
            // Holds the worker back until Start has returned, because reset destroys the object
            // whose Start the test thread may still be in.
            started.get_future().wait();
            worker.reset();
            destroyed = true;
        },
        "destroys");
    worker->Start("worker");
    started.set_value();

    ASSERT_TRUE(test::WaitUntil([&] { return destroyed.load(); }));
    EXPECT_THAT(order, ElementsAre(1, 2));
}

TEST(ThreadPool, OrdersTheWorksOfEachOwnerAndStartsAgain) {
    constexpr int kWorks = 200;
    std::vector<int> expected(kWorks);
    std::iota(expected.begin(), expected.end(), 0);

    for (int round = 0; round < 2; ++round) {
        std::array<ThreadPool::Schedulable, 3> owners;
        std::array<std::vector<int>, 3> seen;
        std::latch done(owners.size() * kWorks);
        ThreadPool::Startup(4);
        ThreadPool::Startup(4);
        ThreadPool::Shutdown();  // the other user is still there
        for (const int number : expected) {
            for (std::size_t owner = 0; owner < owners.size(); ++owner) {
                const auto work = [&, owner, number] {
                    // No lock is needed here: the barrier of this owner keeps its works from
                    // running at the same time.
                    seen[owner].push_back(number);
                    done.count_down();
                    throw std::runtime_error("must not hold up the next");
                };
                ThreadPool::SubmitWork("append", "test", work, {ThreadPool::OrderBarrier(owners[owner])});
            }
        }
        done.wait();
        ThreadPool::Shutdown();
        EXPECT_THAT(seen, testing::Each(expected));
    }
    // One Shutdown more than there were Startups, which must do no harm.
    ThreadPool::Shutdown();
}

}  // namespace
}  // namespace Kelmar
