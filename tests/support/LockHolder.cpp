/*
 * Forks a child that takes the unpack lock and waits on a pipe while the test runs against it.
 * Both pipes signal by being closed, not by a byte: the child closes one when it has the lock, the
 * parent closes the other to let it go.
 */
#include "tests/support/LockHolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Zip.h"

namespace test {
namespace {

void AwaitPipe(int pipe) {
    char byte = 0;
    while (::read(pipe, &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace

LockHolder::LockHolder(const std::function<bool()>& beforeLettingGo) {
    int held[2];
    int letGo[2];
    EXPECT_TRUE(::pipe(held) == 0 && ::pipe(letGo) == 0);
    m_child = ::fork();
    if (m_child == 0) {
        ::close(held[0]);
        ::close(letGo[1]);
        // Taken before the pipe closes, so the constructor returns only after this line is over.
        const morva::UnpackLock lock(morva::FileUtils::getInstance()->getWritablePath());
        ::close(held[1]);
        AwaitPipe(letGo[0]);
        ::_exit(beforeLettingGo() ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    ::close(held[1]);
    ::close(letGo[0]);
    AwaitPipe(held[0]);
    ::close(held[0]);
    m_letGo = letGo[1];
}

void LockHolder::Stop() {
    int status = 0;
    m_isStopped =
        ::kill(m_child, SIGSTOP) == 0 && ::waitpid(m_child, &status, WUNTRACED) == m_child && WIFSTOPPED(status);
    EXPECT_TRUE(m_isStopped);
}

void LockHolder::LetGo() {
    // A stopped child could not react to the closed pipe, and the wait below would not return.
    if (std::exchange(m_isStopped, false)) {
        EXPECT_EQ(::kill(m_child, SIGCONT), 0);
    }
    // Taking the descriptor out makes a second call, such as the destructor's, do nothing.
    if (const int letGo = std::exchange(m_letGo, -1); letGo >= 0) {
        ::close(letGo);
        int status = -1;
        EXPECT_EQ(::waitpid(m_child, &status, 0), m_child);
        EXPECT_EQ(status, 0);
    }
}

}  // namespace test
