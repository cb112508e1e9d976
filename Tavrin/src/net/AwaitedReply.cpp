#include "Tavrin/net/AwaitedReply.h"

#include "platform/engine/Settings.h"

namespace Tavrin {

std::chrono::milliseconds ReplyLimit() {
    // A time, added to a clock's reading.
    return std::chrono::milliseconds(
        morva::Settings::number(kReplyLimitSetting, kDefaultReplyLimitMs, morva::Settings::kLongestMilliseconds));
}

void AwaitedReply::Sent() {
    m_limit = ReplyLimit();
    m_deadline = morva::Clock::steady() + m_limit;
    m_wait.set(true);
}

void AwaitedReply::Answered() {
    m_deadline.reset();
    m_wait.set(false);
}

bool AwaitedReply::HasTimedOut() {
    if (!m_deadline || morva::Clock::steady() < *m_deadline) {
        return false;
    }
    Answered();
    return true;
}

}  // namespace Tavrin
