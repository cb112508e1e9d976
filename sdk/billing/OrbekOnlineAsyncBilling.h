#pragma once

#include <atomic>
#include <set>
#include <string>

#include "sdk/billing/OrbekOnlineBilling.h"

namespace orbeksdk31 {

// Billing that takes the store's word: a payment is reported to the app at once.
class OrbekOnlineAsyncBilling final : public OrbekOnlineBilling {
public:
    explicit OrbekOnlineAsyncBilling(float intervalSeconds);
    ~OrbekOnlineAsyncBilling() override;

    bool doPay() override;

    // Set by the app to let one doPay() pass.
    std::atomic<bool> payGuard = false;

private:
    void onPaid(OrderHandler& order, const std::string& payData) override;
    void onPayFailed(int code, const std::string& payData, const std::string& productId,
                     const std::shared_ptr<OrderHandler>& order) override;
    [[nodiscard]] std::string purchaseIdOf(const json::Value& successMessage) const override;
    [[nodiscard]] std::string ownRecordPurchaseId(const std::string& orderId,
                                                  const json::Value& payment) const override;

    // This run's purchases that the store's failure ended, with no payment.
    std::set<std::string> m_failedOrders;
};

}  // namespace orbeksdk31
