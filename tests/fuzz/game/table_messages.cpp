// Each line of the input is one text from the table socket, and is followed by a few ticks of the running game.
// An empty line is a longer pause, in which a bonus game gets to its next stage.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tests/support/game/FedGame.h"

namespace {

constexpr int kTicksPerLine = 2;
constexpr int kTicksPerPause = 200;
constexpr int kMostPauses = 2;
constexpr int kTicksAtEnd = 10;
// A new game takes as long as many inputs, so each plays on in what the inputs before it have left.
constexpr int kInputsPerGame = 100;

}  // namespace

// The fuzzer looks for leaks while fontconfig still holds its rules, which it reaches by offsets rather than pointers.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
    return "leak:libfontconfig";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using GAME_VARIANT::FedGame;
    static FedGame game;
    static int inputs = 0;
    if (++inputs % kInputsPerGame == 0) {
        game.Restart();
    }

    std::istringstream lines(std::string(data, data + size));
    int pauses = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            FedGame::Feed(line);
            FedGame::Tick(kTicksPerLine);
        } else if (++pauses <= kMostPauses) {
            FedGame::Tick(kTicksPerPause);
        }
    }
    FedGame::Tick(kTicksAtEnd);
    // Keeps the watchdog from stopping the hub.
    FedGame::Feed("{}");
    return 0;
}
