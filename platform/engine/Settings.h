#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace morva {

// Keys and developer values: the texts of "settings.json" among the packed resources, such as "sdk.key". A value
// given as a JSON integer counts as its decimal digits; one of another kind is left out with a line in the log.
// The file of every resource root counts, the earlier root winning; a downloaded file never does. Safe on any thread.
class Settings {
public:
    // Empty when the setting is absent.
    [[nodiscard]] static std::string text(std::string_view name);
    // The bounds of numbers by their use. A time, so that it converts to nanoseconds and adds to a clock's reading: a
    // year at most.
    static constexpr std::int64_t kLongestSeconds = 365LL * 24 * 60 * 60;
    static constexpr std::int64_t kLongestMilliseconds = kLongestSeconds * 1000;
    // What is held in memory at once.
    static constexpr std::int64_t kMostHeldBytes = 4LL << 30;

    // A whole number from 1 to `most`, written in decimal digits: `fallback` when the setting is absent or, with a
    // line in the log, when it is no such number. A number that its use converts or multiplies gives its bound.
    [[nodiscard]] static std::int64_t number(std::string_view name, std::int64_t fallback,
                                             std::int64_t most = std::numeric_limits<std::int64_t>::max());

    // Overrides a value, as the desktop host does with the addresses of the servers that it starts.
    static void set(std::string_view name, std::string_view value);

    // Drops the overrides and reads the files again at the next look-up.
    static void reset();
};

}  // namespace morva
