#pragma once

#include <future>
#include <memory>

namespace Tavrin {

// Lends a main-thread object to the platform library's threads without making them its owners. Once the lease is
// revoked no callback is running and none will come, so the object may change or end. Declare it as the last member.
template <typename Callbacks>
class CallbackLease {
public:
    CallbackLease() = default;
    CallbackLease(const CallbackLease&) = delete;
    ~CallbackLease() { Revoke(); }

    // Revokes the earlier one.
    [[nodiscard]] std::weak_ptr<Callbacks> Grant(Callbacks* target) {
        Revoke();
        const auto returned = std::make_shared<std::promise<void>>();
        m_returned = returned->get_future();
        m_share = std::shared_ptr<Callbacks>(target, [returned](Callbacks*) { returned->set_value(); });
        return m_share;
    }

    // Waits for a running callback, which therefore must take no lock that the caller may hold.
    void Revoke() {
        if (m_share) {
            m_share.reset();
            m_returned.wait();
        }
    }

private:
    std::shared_ptr<Callbacks> m_share;
    std::future<void> m_returned;
};

}  // namespace Tavrin
