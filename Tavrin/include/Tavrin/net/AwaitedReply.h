// How long the client waits for the platform's answer to a question that it acts on.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/engine/Clock.h"

namespace Tavrin {

inline constexpr char kReplyLimitSetting[] = "platform.replyLimitMs";
inline constexpr std::int64_t kDefaultReplyLimitMs = 30'000;

[[nodiscard]] std::chrono::milliseconds ReplyLimit();

// One question that is awaited from when it is sent until its answer comes or the reply limit, as it stood at the
// sending, has passed on morva::Clock. While it is awaited, a run faster than real time keeps real time. Main thread.
class AwaitedReply {
public:
    void Sent();
    void Answered();
    [[nodiscard]] bool IsAwaited() const { return m_deadline.has_value(); }
    // As it stood at the latest sending.
    [[nodiscard]] std::chrono::milliseconds Limit() const { return m_limit; }
    // True once, when the limit has passed without an answer; from then on the question is no longer awaited.
    [[nodiscard]] bool HasTimedOut();

private:
    std::chrono::milliseconds m_limit{};
    std::optional<morva::Clock::SteadyTime> m_deadline;
    morva::PeerWait m_wait;
};

}  // namespace Tavrin
