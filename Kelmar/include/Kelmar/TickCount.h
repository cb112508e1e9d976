#pragma once

#include <cstdint>

#include "Kelmar/Singleton.h"
#include "platform/engine/Clock.h"

namespace Kelmar {

// The process-wide millisecond clock. Setting the device's time does not move it.
class TickCountManager : public Singleton<TickCountManager, Order::kTickCount> {
public:
    // Whole milliseconds since the manager was created.
    [[nodiscard]] std::uint64_t GetTickCount() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(morva::Clock::steady() - m_start).count();
    }

private:
    const morva::Clock::SteadyTime m_start = morva::Clock::steady();
};

[[nodiscard]] inline std::uint64_t GetTickCount() {
    return TickCountManager::Instance()->GetTickCount();
}

}  // namespace Kelmar
