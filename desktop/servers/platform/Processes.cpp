#include "desktop/servers/platform/Processes.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/WholeNumber.h"

namespace desktop {
namespace {

// In /proc/PID/stat, counted from 1: the one behind the name in brackets, and the process's start time.
constexpr int kFirstStatFieldAfterName = 3;
constexpr int kStartTimeStatField = 22;
constexpr char kZombieState[] = "Z";
constexpr char kDeadState[] = "X";

}  // namespace

std::optional<Process> ReadStat(std::int64_t id, std::string_view stat) {
    Process process{.id = id};
    // Behind the name, which may hold anything, in brackets: the state is the 3rd field, the start the 22nd.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string_view::npos) {
        return process;
    }
    std::istringstream fields{std::string(stat.substr(nameEnd + 1))};
    std::string field;
    if (!(fields >> field)) {
        return process;
    }
    if (field == kZombieState || field == kDeadState) {
        return std::nullopt;
    }
    for (int number = kFirstStatFieldAfterName + 1; number <= kStartTimeStatField && fields >> field; ++number) {
        if (number == kStartTimeStatField) {
            process.started = morva::wholeNumber<std::uint64_t>(field).value_or(0);
        }
    }
    return process;
}

std::optional<Process> RunningProcess(std::int64_t id) {
    const std::string folder = "/proc/" + std::to_string(id);
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        // Without /proc nothing can be told, and it counts as running.
        return errno == ENOENT && ::access("/proc/self", F_OK) == 0 ? std::nullopt : std::optional(Process{id});
    }
    // The main thread's record, which holds the process's start too: an emulator may rewrite what a process reads of
    // its own /proc/ID/stat, so that it would see another start than other processes see, but leaves this one alone.
    std::ifstream file(folder + "/task/" + std::to_string(id) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ReadStat(id, stat);
}

Process ThisProcess() {
    const std::int64_t id = ::getpid();
    return RunningProcess(id).value_or(Process{id});
}

bool HasEnded(const Process& holder, const std::optional<Process>& running) {
    if (!running) {
        return true;
    }
    return holder.started != 0 && running->started != 0 && holder.started != running->started;
}

}  // namespace desktop
