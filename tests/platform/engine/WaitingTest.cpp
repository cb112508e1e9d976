#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Clock.h"
#include "tests/support/EngineTest.h"

namespace test {
namespace {

using namespace std::chrono_literals;

class WaitingTest : public EngineTest {};

// While a test waits for another thread, the library's time-outs read the clock that the frames move. Were it to run
// ahead of real time, a server on a slow machine would be given up on before it had had the time to answer.
TEST_F(WaitingTest, FramesStepWhileWaitingMoveTheClockNoFasterThanRealTime) {
    const auto realStart = std::chrono::steady_clock::now();
    const morva::Clock::SteadyTime clockStart = morva::Clock::steady();
    constexpr unsigned long kFrames = 1000;
    const unsigned long framesBefore = director().getTotalFrames();
    ASSERT_TRUE(StepWhileWaiting([&] { return director().getTotalFrames() - framesBefore >= kFrames; }));
    EXPECT_LE(morva::Clock::steady() - clockStart, std::chrono::steady_clock::now() - realStart);

    // And it does move on, so that a wait for the end of a time-out ends.
    ASSERT_TRUE(StepWhileWaiting([&] { return morva::Clock::steady() - clockStart >= 100ms; }));
}

// A timer that nothing of another thread waits on is passed over at once; the rest of the wait keeps to real time.
TEST_F(WaitingTest, ATimerAloneIsPassedOverAtOnceAndTheRestOfTheWaitKeepsToRealTime) {
    const auto realStart = std::chrono::steady_clock::now();
    const morva::Clock::SteadyTime clockStart = morva::Clock::steady();
    int timers = 0;
    ASSERT_TRUE(StepWhileWaiting([&] { return morva::Clock::steady() - clockStart >= 1h + 100ms; },
                                 [&] { return timers++ == 0; }, 1h));
    EXPECT_LE(morva::Clock::steady() - clockStart - 1h, std::chrono::steady_clock::now() - realStart);
}

// A child forked while another thread reads the clock reads it too, as a second program of a test does.
TEST(ForkedClockTest, AChildForkedWhileAnotherThreadReadsTheClockReadsItToo) {
    std::atomic<bool> isDone = false;
    std::thread reader([&] {
        while (!isDone) {
            (void)morva::Clock::steady();
        }
    });
    int hung = 0;
    for (int fork = 0; fork < 50; ++fork) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(5);
            (void)morva::Clock::steady();
            (void)morva::Clock::wall();
            ::_exit(0);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        hung += WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? 1 : 0;
    }
    isDone = true;
    reader.join();
    EXPECT_EQ(hung, 0);
}

}  // namespace
}  // namespace test
