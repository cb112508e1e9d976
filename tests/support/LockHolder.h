#pragma once

#include <functional>

#include <sys/types.h>

namespace test {

// Another program on the writable folder, which holds the lock of its unpacks from its start until it is let go, and
// then does `beforeLettingGo` under it, which answers whether that succeeded. The child is forked before any thread
// starts in it.
class LockHolder {
public:
    explicit LockHolder(const std::function<bool()>& beforeLettingGo = [] { return true; });
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { LetGo(); }

    // Stops it with SIGSTOP, as a signal stops a program, which then marks the lock no more; once it has stopped.
    void Stop();
    // Answers once it has ended, and has succeeded; one that was stopped goes on first.
    void LetGo();

private:
    pid_t m_child = -1;
    int m_letGo = -1;
    bool m_isStopped = false;
};

}  // namespace test
