#pragma once

#include <functional>

namespace test {

// Steps frames as EngineTest::StepWhileWaiting does, while the SDK client made last logs in. Its login moves a step
// each second of the clock; a second in which the login only waits for its next step, with no request of it under
// way, is passed over at once.
[[nodiscard]] bool StepWhileLoggingIn(const std::function<bool()>& condition);

}  // namespace test
