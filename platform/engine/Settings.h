#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morva {

// Keys and developer values: the texts of "settings.json" among the packed resources, such as "sdk.key".
// The file of every resource root counts, the earlier root winning; a downloaded file never does. Safe on any thread.
class Settings {
public:
    // Empty when the setting is absent.
    [[nodiscard]] static std::string text(std::string_view name);
    // A whole number above 0, written in decimal digits: `fallback` when the setting is absent or, with a line in the
    // log, when it is no such number.
    [[nodiscard]] static std::int64_t number(std::string_view name, std::int64_t fallback);

    // Overrides a value, as the desktop host does with the addresses of the servers that it starts.
    static void set(std::string_view name, std::string_view value);

    // Drops the overrides and reads the files again at the next look-up.
    static void reset();
};

}  // namespace morva
