#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include <sys/types.h>

namespace test {

// Another program's unpack: the work runs in a child process, forked before any thread starts, which stops just before
// the file of that number moves into place in an extraction. Made once the child has stopped there.
class PausedUnpack {
public:
    PausedUnpack(std::size_t step, const std::function<bool()>& work);
    PausedUnpack(const PausedUnpack&) = delete;
    PausedUnpack& operator=(const PausedUnpack&) = delete;
    // Lets the child go on, if it has not, and waits for it.
    ~PausedUnpack();

    // Whether the child has stopped there.
    [[nodiscard]] bool IsPaused() const { return m_isPaused; }
    // Lets the child go on and waits for it: whether it stopped where it was to, and its work returned true.
    [[nodiscard]] bool Finish();

private:
    int m_paused[2] = {-1, -1};
    int m_goOn[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_isPaused = false;
};

// Another program's unpack, as a signal stops it: the work runs in a child process, forked before any thread starts,
// which stops itself with SIGSTOP just before the file of that number moves into place. Made once it has stopped there;
// killed with SIGKILL, as a crash ends it, unless it was killed before.
class StoppedUnpack {
public:
    StoppedUnpack(std::size_t step, const std::function<bool()>& work);
    StoppedUnpack(const StoppedUnpack&) = delete;
    StoppedUnpack& operator=(const StoppedUnpack&) = delete;
    ~StoppedUnpack();

    [[nodiscard]] bool IsStopped() const { return m_isStopped; }
    // Whether it died of the kill.
    [[nodiscard]] bool Kill();

private:
    pid_t m_child = -1;
    bool m_isStopped = false;
};

// Another program's unpack that is slow, as a large one is: the work runs in a child process, forked before any thread
// starts, whose extraction takes `eachMove` before each file moves into place, and `stall` more before the file of
// number `stalledAt`, as a holder that is stuck would. Made once its first file is due to move.
class SlowUnpack {
public:
    SlowUnpack(std::chrono::milliseconds eachMove, std::size_t stalledAt, std::chrono::milliseconds stall,
               const std::function<bool()>& work);
    SlowUnpack(const SlowUnpack&) = delete;
    SlowUnpack& operator=(const SlowUnpack&) = delete;
    ~SlowUnpack();

    [[nodiscard]] bool HasBegun() const { return m_hasBegun; }
    // Waits for the child: whether its work returned true.
    [[nodiscard]] bool Finish();

private:
    pid_t m_child = -1;
    bool m_hasBegun = false;
};

// Runs the work in a child process, another program: whether it ended with status 0, which it does when the work
// answers true.
[[nodiscard]] bool SucceedsInAnotherProgram(const std::function<bool()>& work);

}  // namespace test
