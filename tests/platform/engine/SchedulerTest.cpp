/*
 * Steps a scheduler by hand with chosen frame lengths and checks the order of its per-frame
 * updates, timers and posted tasks. Callbacks leave letters in a shared trace, so one string shows
 * both what ran and when.
 */
#include <numeric>
#include <thread>

#include <gmock/gmock.h>

#include "platform/engine/Scheduler.h"

namespace morva {
namespace {

using testing::ElementsAre;

class SchedulerTest : public testing::Test {
protected:
    Scheduler::Callback Note(char letter) {
        return [this, letter](float) { m_trace += letter; };
    }

    Scheduler m_scheduler;
    std::string m_trace;
    // Only the addresses matter: each element stands for one owner.
    std::array<int, 4> m_owners{};
};

TEST_F(SchedulerTest, RunsUpdatesByPriorityThenTimersThenPostedTasks) {
    m_scheduler.performOnMainThread([&] { m_trace += 'p'; });
    m_scheduler.scheduleOnce(this, "timer", 0, Note('t'));
    m_scheduler.scheduleUpdate(&m_owners[0], 1, Note('c'));
    m_scheduler.scheduleUpdate(&m_owners[1], -1, Note('a'));
    m_scheduler.scheduleUpdate(&m_owners[2], 1, Note('d'));
    m_scheduler.scheduleUpdate(&m_owners[3], 0, Note('b'));
    m_scheduler.update(1);
    m_scheduler.update(1);
    // Updates with equal priority, c and d, keep the order in which they were added. The timer and
    // the task were added first but run after the updates, and only once.
    EXPECT_EQ(m_trace, "abcdtpabcd");
}

TEST_F(SchedulerTest, CallbacksMayRemoveAndAddDuringTheFrame) {
    // Removals count at once, so neither callback of the second owner runs. An addition waits for
    // the next frame, even with priority 9, whose turn is still to come in this one.
    m_scheduler.scheduleUpdate(&m_owners[0], 0, [&](float) {
        m_scheduler.unscheduleUpdate(&m_owners[0]);
        m_scheduler.unscheduleAll(&m_owners[1]);
        m_scheduler.scheduleUpdate(&m_owners[2], 9, Note('n'));
        m_trace += 'a';
    });
    m_scheduler.scheduleUpdate(&m_owners[1], 1, Note('x'));
    m_scheduler.scheduleOnce(&m_owners[1], "timer", 0, Note('x'));
    m_scheduler.update(1);
    EXPECT_EQ(m_trace, "a");
    m_scheduler.update(1);
    EXPECT_EQ(m_trace, "an");
}

TEST_F(SchedulerTest, TimersCountOnlyUnpausedTime) {
    std::vector<float> intervals;
    m_scheduler.schedule(this, "tick", 1, [&](float seconds) { intervals.push_back(seconds); });
    m_scheduler.scheduleOnce(this, "once", 1, Note('x'));
    // The same owner and name replace the earlier timer, its delay as well as its callback, so no
    // x appears.
    m_scheduler.scheduleOnce(this, "once", 2, Note('o'));
    m_scheduler.update(0.75F);
    m_scheduler.setPaused(this, true);
    m_scheduler.update(10);
    m_scheduler.setPaused(this, false);
    m_scheduler.update(0.75F);
    EXPECT_TRUE(m_scheduler.isScheduled(this, "once"));
    m_scheduler.update(1);
    // The ten paused seconds do not count: 0.75 + 0.75 = 1.5 reaches the interval of 1 and is
    // passed on whole. Counting then starts from zero, so the next call gets 1. The single timer
    // needs 2 and runs at 2.5.
    EXPECT_THAT(intervals, ElementsAre(1.5F, 1));
    EXPECT_EQ(m_trace, "o");
    EXPECT_FALSE(m_scheduler.isScheduled(this, "once"));
}

TEST_F(SchedulerTest, TasksFromAnotherThreadArriveInOrderAndMayPostAgain) {
    std::vector<int> expected(1000);
    std::iota(expected.begin(), expected.end(), 0);
    std::vector<int> arrived;
    // Declared after the vectors, so it is joined before they are destroyed. The tasks run inside
    // update, so only the test's thread touches arrived.
    const std::jthread poster([&] {
        for (const int number : expected) {
            m_scheduler.performOnMainThread([&, number] { arrived.push_back(number); });
        }
    });
    while (arrived.size() < expected.size()) {
        m_scheduler.update(0);
    }
    EXPECT_EQ(arrived, expected);

    // A task posted by a running task waits for the next update, so tasks that post themselves
    // again cannot hold up a frame.
    m_scheduler.performOnMainThread([&] { m_scheduler.performOnMainThread([&] { m_trace += 'p'; }); });
    m_scheduler.update(0);
    EXPECT_EQ(m_trace, "");
    m_scheduler.update(0);
    EXPECT_EQ(m_trace, "p");
}

}  // namespace
}  // namespace morva
