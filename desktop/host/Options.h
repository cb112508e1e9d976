#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Geometry.h"

namespace desktop {

enum class OfflineGame { First, Second };

// A finger that is down during a range of frames. The first frame of a run is 1.
struct ScriptedTouch {
    morva::Vec2 point;  // pixels from the top left of the window
    unsigned long firstFrame = 0;
    unsigned long lastFrame = 0;
};

// What the command line asks of a run.
struct Options {
    std::vector<std::string> resources;
    std::string writable;
    bool isWritableGiven = false;  // by --writable, rather than the default
    bool headless = false;
    std::optional<unsigned long> frames;
    bool fast = false;
    std::optional<std::uint32_t> seed;
    std::vector<ScriptedTouch> touches;
    std::string screenshot;
    std::optional<OfflineGame> offline;
    bool help = false;
};

// Its text is one line for the user.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments come without the program's name. The writable folder and headless default from the environment.
// Throws UsageError.
[[nodiscard]] Options ParseOptions(std::span<const std::string_view> arguments);
[[nodiscard]] std::string UsageText();

}  // namespace desktop
