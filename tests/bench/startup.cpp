// The lobby beside an empty SDL window, each a process of its own on a virtual display. The time to start, show one
// frame and end, and the peak memory until the lobby is up, should each be within 1.25 times the window's. The same
// window with the library's shared libraries loaded shows how much of that is the loading of those libraries.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/Wait.h"

namespace {

using Command = std::vector<std::string>;

// Enough for the opening, the login and the lobby's scene.
constexpr int kFramesToLobby = 600;
constexpr int kStarts = 10;
constexpr double kKilobytesPerMegabyte = 1024;

std::string BesideThisProgram(const char* name) {
    return std::filesystem::read_symlink("/proc/self/exe").replace_filename(name);
}

Command EmptyWindow(int frames, const test::TempFolder&) {
    return {BesideThisProgram("empty_window"), std::to_string(frames)};
}

Command LinkedWindow(int frames, const test::TempFolder&) {
    return {BesideThisProgram("empty_window_linked"), std::to_string(frames)};
}

Command Lobby(int frames, const test::TempFolder& writable) {
    return {BesideThisProgram("pelmora"), "--frames", std::to_string(frames), "--writable", writable.Path()};
}

// Gives 0 when the program cannot be started. What it prints is dropped, but not its errors.
pid_t Spawn(Command command) {
    std::vector<char*> arguments;
    for (std::string& word : command) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t process = 0;
    const int error = posix_spawn(&process, arguments.front(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? process : 0;
}

// Read while it runs, since the figure that waiting gives would count this program's memory too.
long PeakKilobytes(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    long kilobytes = 0;
    for (std::string word; status >> word;) {
        if (word == "VmHWM:") {
            status >> kilobytes;
        }
    }
    return kilobytes;
}

void OneFrame(benchmark::State& state, decltype(Lobby)* program) {
    const test::VirtualDisplay display;
    const test::TempFolder writable;
    for ([[maybe_unused]] auto iteration : state) {
        const pid_t process = Spawn(program(1, writable));
        if (int status = 0; process == 0 || waitpid(process, &status, 0) != process || status != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
}

void PeakMemory(benchmark::State& state, decltype(Lobby)* program) {
    const test::VirtualDisplay display;
    const test::TempFolder writable;
    long peak = 0;
    for ([[maybe_unused]] auto iteration : state) {
        const pid_t process = Spawn(program(kFramesToLobby, writable));
        int status = 0;
        const auto hasEnded = [&] { return waitpid(process, &status, WNOHANG) == process; };
        const auto measure = [&] { peak = std::max(peak, PeakKilobytes(process)); };
        if (process == 0 || !test::WaitUntil(hasEnded, measure) || status != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    state.counters["megabytes"] = static_cast<double>(peak) / kKilobytesPerMegabyte;
}

BENCHMARK_CAPTURE(OneFrame, EmptyWindow, EmptyWindow)->Unit(benchmark::kMillisecond)->Iterations(kStarts);
BENCHMARK_CAPTURE(OneFrame, LinkedWindow, LinkedWindow)->Unit(benchmark::kMillisecond)->Iterations(kStarts);
BENCHMARK_CAPTURE(OneFrame, Lobby, Lobby)->Unit(benchmark::kMillisecond)->Iterations(kStarts);
BENCHMARK_CAPTURE(PeakMemory, EmptyWindow, EmptyWindow)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(PeakMemory, LinkedWindow, LinkedWindow)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(PeakMemory, Lobby, Lobby)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
