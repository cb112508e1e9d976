#include "tests/support/Killed.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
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

// The state letter of /proc/.../stat, after the name in parentheses; 0 when there is none to read.
char StateIn(const std::string& statPath) {
    std::ifstream stat(statPath);
    std::string line;
    const std::size_t name = std::getline(stat, line) ? line.rfind(')') : std::string::npos;
    return name != std::string::npos && name + 2 < line.size() ? line[name + 2] : 0;
}

// Dead once it is a zombie, or reaped.
bool HasDied(pid_t child) {
    const char state = StateIn("/proc/" + std::to_string(child) + "/stat");
    return state == 0 || state == 'Z';
}

// A thread that runs may hold a lock of the allocator, such as one that has just started, which the child would then
// wait for for ever.
bool OthersSleep() {
    const std::string own = std::to_string(::gettid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() != own && StateIn(task.path() / "stat") == 'R') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool DiesOfKill(const std::function<void()>& work) {
    std::ignore = WaitUntil(OthersSleep);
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

bool EndsAnswering(const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);  // so that what it forks goes with it
        ::_exit(work() ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    int status = 0;
    if (child < 0) {
        return false;
    }
    ::setpgid(child, child);  // before it may fork, whichever of the two runs first
    if (!WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
        ::kill(-child, SIGKILL);
        ::waitpid(child, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
}

}  // namespace test
