// The lobby beside an empty SDL window, each a process of its own on a virtual display. The time to start, show one
// frame and end, and the peak memory until the lobby is up, should each be within 1.25 times the window's. The same
// window with the library's shared libraries loaded shows how much of that is the loading of those libraries.
//
// The time to play is the program as a new user runs it, against the loopback servers that it starts itself, with a
// writable folder of its own each time: from launch to the lobby's first frame that takes touches, and from a click on
// a game's card to the game's first running tick. The times are read from the lines that the sample lobby prints.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/Wait.h"

namespace {

using Command = std::vector<std::string>;

using SteadyClock = std::chrono::steady_clock;

// Enough for the opening, the login and the lobby's scene.
constexpr int kFramesToLobby = 600;
constexpr int kStarts = 10;
constexpr int kPlays = 5;
constexpr double kKilobytesPerMegabyte = 1024;

// What the sample lobby prints when its cards are first drawn, when a card has been clicked, and when the game has
// loaded, the tick before its first running one.
constexpr char kLobbyDrawn[] = "scene: lobby";
constexpr char kFirstGameChosen[] = "game: varnel";
constexpr char kGameLoaded[] = "game: GAME.LOADING/100";
// The first game's card, in the window's pixels, clicked on a frame by which a lobby that is up at all is up (it is
// drawn on about the 42nd). A click that comes too early starts no game, and the case fails.
constexpr char kClickOnFirstCard[] = "368,325,240,240";
// A run that outlasts either ends by itself.
constexpr std::chrono::seconds kPatience{60};
constexpr int kFramesOfPatience = 3600;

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

// Where a started program's standard output and errors go.
struct Outputs {
    static constexpr int kDropped = -1;

    int output = kDropped;  // a file descriptor
    bool keepsErrors = true;
};

// Gives 0 when the program cannot be started.
pid_t Spawn(Command command, Outputs outputs = {}) {
    std::vector<char*> arguments;
    for (std::string& word : command) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputs.output == Outputs::kDropped) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, outputs.output, STDOUT_FILENO);
    }
    if (!outputs.keepsErrors) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t process = 0;
    const int error = posix_spawn(&process, arguments.front(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? process : 0;
}

// The program with its standard output readable line by line; its errors go to /dev/null, since its logs would fill
// the benchmark's report. Ends the program when it goes.
class ReadProgram {
public:
    explicit ReadProgram(Command command) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        m_output = ends[0];
        m_process = Spawn(std::move(command), {.output = ends[1], .keepsErrors = false});
        close(ends[1]);
    }

    ReadProgram(const ReadProgram&) = delete;
    ReadProgram& operator=(const ReadProgram&) = delete;

    ~ReadProgram() {
        if (m_process != 0) {
            kill(m_process, SIGTERM);  // the window's quit: the program ends cleanly
            int status = 0;
            waitpid(m_process, &status, 0);
        }
        if (m_output >= 0) {
            close(m_output);
        }
    }

    // When the program printed that line, as this program read it; nothing when it ended or took too long first.
    std::optional<SteadyClock::time_point> WaitForLine(const std::string& line) {
        const auto deadline = SteadyClock::now() + kPatience;
        for (;;) {
            for (std::size_t end; (end = m_unread.find('\n')) != std::string::npos;) {
                const bool found = m_unread.compare(0, end, line) == 0;
                m_unread.erase(0, end + 1);
                if (found) {
                    return SteadyClock::now();
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
            pollfd output{.fd = m_output, .events = POLLIN, .revents = 0};
            char bytes[kReadSize];
            if (m_process == 0 || left.count() <= 0 || poll(&output, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            const ssize_t size = read(m_output, bytes, sizeof bytes);
            if (size <= 0) {
                return std::nullopt;
            }
            m_unread.append(bytes, static_cast<std::size_t>(size));
        }
    }

private:
    static constexpr std::size_t kReadSize = 4096;

    pid_t m_process = 0;
    int m_output = -1;
    std::string m_unread;
};

Command PlayingLobby(const test::TempFolder& writable, std::vector<std::string> more) {
    Command command = Lobby(kFramesOfPatience, writable);
    command.insert(command.end(), more.begin(), more.end());
    return command;
}

void TimeToLobby(benchmark::State& state) {
    const test::VirtualDisplay display;
    for ([[maybe_unused]] auto iteration : state) {
        const test::TempFolder writable;
        const auto launch = SteadyClock::now();
        ReadProgram program(PlayingLobby(writable, {}));
        const auto drawn = program.WaitForLine(kLobbyDrawn);
        if (!drawn) {
            state.SkipWithError("the lobby did not come up");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*drawn - launch).count());
    }
}

void TimeToPlay(benchmark::State& state) {
    const test::VirtualDisplay display;
    for ([[maybe_unused]] auto iteration : state) {
        const test::TempFolder writable;
        ReadProgram program(PlayingLobby(writable, {"--touch", kClickOnFirstCard}));
        const auto chosen = program.WaitForLine(kFirstGameChosen);
        const auto loaded = chosen ? program.WaitForLine(kGameLoaded) : std::nullopt;
        if (!loaded) {
            state.SkipWithError(chosen ? "the game did not load" : "the click on the card started no game");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*loaded - *chosen).count());
    }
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
BENCHMARK(TimeToLobby)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kPlays);
BENCHMARK(TimeToPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kPlays);

}  // namespace
