#pragma once

#include <cstddef>
#include <functional>

#include <sys/types.h>

namespace test {

// Another program whose work stops where it calls the pause that it is given, the first time, until it is let go: the
// work runs in a child process, forked before any thread starts. Made once the child has stopped there.
class PausedProgram {
public:
    explicit PausedProgram(const std::function<bool(const std::function<void()>& pause)>& work);
    PausedProgram(const PausedProgram&) = delete;
    PausedProgram& operator=(const PausedProgram&) = delete;
    // Lets the child go on, if it has not, and waits for it.
    ~PausedProgram();

    // Whether the child has stopped there.
    [[nodiscard]] bool IsPaused() const { return m_isPaused; }
    // Stops the whole child with SIGSTOP, as a signal stops a program, which then does nothing, its threads neither;
    // once it has stopped. Whether it did.
    [[nodiscard]] bool Stop();
    // Lets a stopped child go on (SIGCONT), where it was.
    void GoOn();
    // Lets the child go on and waits for it: whether it stopped where it was to, and its work returned true.
    [[nodiscard]] bool Finish();

private:
    int m_paused[2] = {-1, -1};
    int m_goOn[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_isPaused = false;
    bool m_isStopped = false;
};

// Another program's unpack, which stops just before the file of that number moves into place in an extraction.
class PausedUnpack : public PausedProgram {
public:
    PausedUnpack(std::size_t step, const std::function<bool()>& work);
};

// Another program, as a signal stops it: the work runs in a child process, forked before any thread starts, which stops
// itself with SIGSTOP where it calls the stop that it is given. Made once it has stopped there; killed with SIGKILL, as
// a crash ends it, unless it was killed before.
class StoppedProgram {
public:
    explicit StoppedProgram(const std::function<bool(const std::function<void()>& stop)>& work);
    StoppedProgram(const StoppedProgram&) = delete;
    StoppedProgram& operator=(const StoppedProgram&) = delete;
    ~StoppedProgram();

    [[nodiscard]] bool IsStopped() const { return m_isStopped; }
    // Whether it died of the kill.
    [[nodiscard]] bool Kill();

private:
    pid_t m_child = -1;
    bool m_isStopped = false;
};

// Another program's unpack, which stops just before the file of that number moves into place.
class StoppedUnpack : public StoppedProgram {
public:
    StoppedUnpack(std::size_t step, const std::function<bool()>& work);
};

// Runs the work in a child process, another program, from now on, beside this one.
class AnotherProgram {
public:
    explicit AnotherProgram(const std::function<bool()>& work);
    AnotherProgram(const AnotherProgram&) = delete;
    AnotherProgram& operator=(const AnotherProgram&) = delete;
    ~AnotherProgram();

    [[nodiscard]] pid_t Id() const { return m_child; }
    // Waits for the child: whether it ended with status 0, which it does when the work answers true.
    [[nodiscard]] bool Succeeds();

private:
    pid_t m_child = -1;
};

// The same, waited for at once.
[[nodiscard]] bool SucceedsInAnotherProgram(const std::function<bool()>& work);

}  // namespace test
