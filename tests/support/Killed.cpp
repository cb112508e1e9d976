#include "tests/support/Killed.h"

#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Zip.h"

namespace test {

bool DiesOfKill(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(EXIT_SUCCESS);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void KillThisProcess() {
    ::kill(::getpid(), SIGKILL);
    std::abort();
}

void KillBeforeMove(std::size_t step) {
    morva::setExtractionHook([step](std::size_t each) {
        if (each == step) {
            KillThisProcess();
        }
    });
}

}  // namespace test
