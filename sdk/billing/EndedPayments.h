#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace orbeksdk31 {

// The payments whose purchases have ended, their item given or their receipt rejected, so that a store that tells of
// one again, in this run or a later one, has it given no second time. Each is kept as the digest of its payment data,
// the latest `billing.maxEndedPayments` of them, in the user defaults, synced. The owner does the locking.
class EndedPayments {
public:
    EndedPayments();

    // `payment` is the compact JSON text of a payment's data.
    [[nodiscard]] bool contains(const std::string& payment) const;
    // Synced, or false; it is known in this run either way.
    bool add(const std::string& payment);

private:
    const std::size_t m_limit;
    std::deque<std::string> m_digests;  // oldest first
};

}  // namespace orbeksdk31
