#pragma once

#include <functional>

namespace test {

// Waits for another thread to make the condition true, calling `meanwhile` (to step frames, say) between looks.
// False once so much real time has passed that it never will be.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, const std::function<void()>& meanwhile = {});

}  // namespace test
