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

    // Answers once it has ended, and has succeeded.
    void LetGo();

private:
    pid_t m_child = -1;
    int m_letGo = -1;
};

}  // namespace test
