#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/json/Json.h"

namespace orbeksdk31 {

// A payment's data as compact JSON text with the members of every object in ascending byte order of their names, the
// first of each name only (what every reader sees), and each whole number that a signed 64-bit integer holds as that
// integer, so that the store's word on one payment is the same text whatever order, spacing and number forms (1, 1.0,
// 10e-1) it gives.
[[nodiscard]] std::string CanonicalPayment(const json::Value& payment);
// The purchase id of a record of its own that may not name the order that the store gave, which has a payment already:
// "payment-" and the first 16 hex digits of the SHA-256 of the payment's canonical text, so that the store's repeats of
// one payment are one purchase, and two payments two.
[[nodiscard]] std::string OwnPurchaseId(const json::Value& payment);

// The payments whose purchases have ended, their item given, so that a store that tells of
// one again, in this run or a later one, has it given no second time. Each is kept as the digest of its payment data,
// the latest `billing.maxEndedPayments` of them, in the user defaults, synced. The owner does the locking.
class EndedPayments {
public:
    EndedPayments();

    // Known by the digest of its canonical text, or by that of its compact text, which earlier versions kept.
    [[nodiscard]] bool contains(const json::Value& payment) const;
    // Synced, or false; it is known in this run either way.
    bool add(const json::Value& payment);

private:
    const std::size_t m_limit;
    std::deque<std::string> m_digests;  // oldest first
};

}  // namespace orbeksdk31
