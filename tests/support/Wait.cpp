/*
 * Polls a condition until it holds or a minute of steady time has passed.
 */
#include "tests/support/Wait.h"

#include <chrono>
#include <thread>

namespace test {

bool WaitUntil(const std::function<bool()>& condition, const std::function<void()>& meanwhile) {
    using namespace std::chrono_literals;
    constexpr auto kPatience = 60s;
    constexpr auto kPollInterval = 200us;

    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The condition is looked at before the deadline, so one that already holds succeeds without a
    // call of meanwhile.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (meanwhile) {
            meanwhile();
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

}  // namespace test
