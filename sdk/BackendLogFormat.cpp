#include "sdk/BackendLogFormat.h"

#include "platform/engine/Clock.h"

namespace orbeksdk31 {

std::int64_t BackendLogFormat::getDateTime() {
    constexpr std::chrono::hours kZoneOffset{8};
    return std::chrono::floor<std::chrono::microseconds>(morva::Clock::wall().time_since_epoch() + kZoneOffset).count();
}

}  // namespace orbeksdk31
