/*
 * Runs work in forked children that halt at a chosen point, so that a test can act while an unpack
 * is half done. PausedProgram halts by waiting on a pipe and goes on when Finish writes to it;
 * StoppedProgram halts by stopping itself with a signal, and is killed. The two unpack classes set
 * the extraction hook inside the child, which picks the step to halt at. AnotherProgram just runs
 * to its end. Each class reaps its child once and then forgets its id, and the destructors do this
 * where the test has not.
 */
#include "tests/support/PausedUnpack.h"

#include <csignal>
#include <cstdlib>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Zip.h"

namespace test {

PausedProgram::PausedProgram(const std::function<bool(const std::function<void()>& pause)>& work) {
    if (::pipe(m_paused) != 0 || ::pipe(m_goOn) != 0) {
        return;
    }
    m_child = ::fork();
    if (m_child == 0) {
        bool isPaused = false;
        ::_exit(work([&] {
            char byte = 0;
            // Only the first call halts. The exchange lets later ones straight through, as when a
            // second extraction reaches the same step.
            if (!std::exchange(isPaused, true) &&
                (::write(m_paused[1], "p", 1) != 1 || ::read(m_goOn[0], &byte, 1) != 1)) {
                ::_exit(EXIT_FAILURE);
            }
        })
                    ? EXIT_SUCCESS
                    : EXIT_FAILURE);
    }
    ::close(m_paused[1]);  // so that a child that ends before it stops is read as the end of the pipe
    // Forgotten, so that the destructor does not close this number again, which may belong to
    // another file by then.
    m_paused[1] = -1;
    char byte = 0;
    m_isPaused = m_child > 0 && ::read(m_paused[0], &byte, 1) == 1;
}

PausedProgram::~PausedProgram() {
    if (m_child > 0) {
        static_cast<void>(Finish());
    }
    for (const int end : {m_paused[0], m_paused[1], m_goOn[0], m_goOn[1]}) {
        if (end >= 0) {
            ::close(end);
        }
    }
}

bool PausedProgram::Stop() {
    int status = 0;
    m_isStopped = m_child > 0 && ::kill(m_child, SIGSTOP) == 0 && ::waitpid(m_child, &status, WUNTRACED) == m_child &&
                  WIFSTOPPED(status);
    return m_isStopped;
}

void PausedProgram::GoOn() {
    if (std::exchange(m_isStopped, false)) {
        ::kill(m_child, SIGCONT);
    }
}

bool PausedProgram::Finish() {
    if (m_child <= 0) {
        return false;
    }
    // A child under SIGSTOP has to run again before it can read the byte.
    GoOn();
    // This process still holds the reading end too, so the write raises no SIGPIPE even when the
    // child is already dead.
    const bool isLetGo = ::write(m_goOn[1], "g", 1) == 1;
    int status = 0;
    const bool hasEnded = ::waitpid(m_child, &status, 0) == m_child;
    m_child = -1;
    // Work that ended without ever pausing does not count as a success, whatever it answered.
    return m_isPaused && isLetGo && hasEnded && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
}

PausedUnpack::PausedUnpack(std::size_t step, const std::function<bool()>& work)
    : PausedProgram([&](const std::function<void()>& pause) {
          // Set in the child alone, so the parent's hook stays as it was. The references hold,
          // because the child leaves by _exit and never returns from this constructor.
          morva::setExtractionHook([&](std::size_t each) {
              if (each == step) {
                  pause();
              }
          });
          return work();
      }) {}

StoppedProgram::StoppedProgram(const std::function<bool(const std::function<void()>& stop)>& work) {
    m_child = ::fork();
    if (m_child == 0) {
        ::_exit(work([] { ::raise(SIGSTOP); }) ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    int status = 0;
    // The wait also returns for a child that ends without stopping, and WIFSTOPPED tells the two
    // apart.
    m_isStopped = m_child > 0 && ::waitpid(m_child, &status, WUNTRACED) == m_child && WIFSTOPPED(status);
}

StoppedProgram::~StoppedProgram() {
    if (m_child > 0) {
        static_cast<void>(Kill());
    }
}

bool StoppedProgram::Kill() {
    if (m_child <= 0) {
        return false;
    }
    int status = 0;
    // SIGKILL ends a stopped process too, so no SIGCONT is needed first. The check of the signal
    // leaves out a child that ended in another way.
    const bool isKilled = ::kill(m_child, SIGKILL) == 0 && ::waitpid(m_child, &status, 0) == m_child &&
                          WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    m_child = -1;
    return isKilled;
}

StoppedUnpack::StoppedUnpack(std::size_t step, const std::function<bool()>& work)
    : StoppedProgram([&](const std::function<void()>& stop) {
          morva::setExtractionHook([&](std::size_t each) {
              if (each == step) {
                  stop();
              }
          });
          return work();
      }) {}

// The fork is in the initialiser, so both processes run the body, and the child ends inside it.
AnotherProgram::AnotherProgram(const std::function<bool()>& work) : m_child(::fork()) {
    if (m_child == 0) {
        ::_exit(work() ? EXIT_SUCCESS : EXIT_FAILURE);
    }
}

AnotherProgram::~AnotherProgram() {
    if (m_child > 0) {
        static_cast<void>(Succeeds());
    }
}

bool AnotherProgram::Succeeds() {
    int status = 0;
    const bool hasEnded = m_child > 0 && ::waitpid(m_child, &status, 0) == m_child;
    // A second call finds no child and answers false, so the result can be asked for only once.
    m_child = -1;
    return hasEnded && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
}

bool SucceedsInAnotherProgram(const std::function<bool()>& work) {
    return AnotherProgram(work).Succeeds();
}

}  // namespace test
