#include "tests/support/SdkLogin.h"

#include <chrono>
#include <optional>
#include <utility>

#include "sdk/OrbekSDK.h"
#include "tests/support/EngineTest.h"

namespace test {
namespace {

using orbeksdk31::LoginState;

// How often the SDK's update threads act.
constexpr std::chrono::seconds kUpdatePeriod{1};

// The states in which the login has no request under way and takes its next step at the next tick.
bool AwaitsATick(LoginState state) {
    using enum LoginState;
    switch (state) {
        case Requested:
        case KeyDue:
        case OldPlayerRequested:
        case LoginDue:
        case AuthDue:
        case SuccessDue:
        case FailureDue:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool StepWhileLoggingIn(const std::function<bool()>& condition) {
    std::optional<LoginState> seen;
    // A state that has just been entered waits for one tick.
    const auto aTickAlone = [&seen] {
        const auto client = orbeksdk31::OrbekSDK::currentClient();
        const std::optional<LoginState> state = client ? std::optional(client->getLoginState()) : std::nullopt;
        return std::exchange(seen, state) != state && state && AwaitsATick(*state);
    };
    return EngineTest::StepWhileWaiting(condition, aTickAlone, kUpdatePeriod);
}

}  // namespace test
