#include "tests/support/Killed.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Zip.h"
#include "tests/support/Wait.h"

namespace test {
namespace {

std::atomic<pid_t> g_child = 0;  // while DiesOfKill waits for it

// Dead once it is a zombie, or reaped.
bool HasDied(pid_t child) {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    const std::size_t state = line.rfind(')');
    return state == std::string::npos || line.compare(state, 3, ") Z") == 0;
}

}  // namespace

bool DiesOfKill(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(EXIT_SUCCESS);
    }
    g_child = child;
    int status = 0;
    const bool killed =
        child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    g_child = 0;
    return killed;
}

void KillChild() {
    pid_t child = 0;
    if (!WaitUntil([&] { return (child = g_child) > 0; })) {
        return;
    }
    ::kill(child, SIGKILL);
    std::ignore = WaitUntil([&] { return HasDied(child); });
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
