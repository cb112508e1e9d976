#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "Kelmar/Concurrent/Mutex.h"
#include "Kelmar/TickCount.h"

namespace Kelmar {

// The state of a per-frame machine. Any thread may request a state; it becomes current at the owner's next Tick, so no
// state changes in the middle of a frame. The first Tick enters the initial state.
template <typename STATE, STATE initial>
class FiniteState {
public:
    // Applies the pending request, if any, and answers the state of this frame.
    STATE Tick() {
        const std::lock_guard lock(m_mutex);
        m_justEntered = std::exchange(m_pending, false);
        if (m_justEntered) {
            m_current = m_next;
            m_entryTick = GetTickCount();
            m_hold = false;
        }
        return m_current;
    }

    // The last request of a frame wins. Requesting the current state enters it again.
    void RequestState(STATE state) {
        const std::lock_guard lock(m_mutex);
        if (!m_hold) {
            m_next = state;
            m_pending = true;
        }
    }

    // A request that RequestState cannot overwrite before it has been applied.
    void RequestStateAndHold(STATE state) {
        const std::lock_guard lock(m_mutex);
        m_next = state;
        m_pending = m_hold = true;
    }

    // These three are as of the last Tick.
    [[nodiscard]] STATE GetState() const { return m_current; }
    [[nodiscard]] bool IsJustEntered() const { return m_justEntered; }
    [[nodiscard]] std::uint64_t GetMillisecondsInState() const { return GetTickCount() - m_entryTick; }

private:
    std::atomic<STATE> m_current = initial;
    STATE m_next = initial;
    std::atomic<std::uint64_t> m_entryTick = GetTickCount();
    bool m_pending = true;
    bool m_hold = false;
    std::atomic<bool> m_justEntered = false;
    Mutex m_mutex;
};

}  // namespace Kelmar
