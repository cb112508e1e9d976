#pragma once

#include <cstdint>

namespace orbeksdk31 {

// The formats in which the SDK reports to the back end.
class BackendLogFormat {
public:
    BackendLogFormat() = delete;

    // Microseconds since 1970, reading as the local time of UTC+8.
    [[nodiscard]] static std::int64_t getDateTime();
};

}  // namespace orbeksdk31
