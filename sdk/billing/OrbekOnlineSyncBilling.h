#pragma once

#include <string>

#include "sdk/billing/OrbekOnlineBilling.h"

namespace orbeksdk31 {

// Billing that reports a payment to the app only when the server has verified its receipt. One purchase at a time.
class OrbekOnlineSyncBilling final : public OrbekOnlineBilling {
public:
    explicit OrbekOnlineSyncBilling(float intervalSeconds);
    ~OrbekOnlineSyncBilling() override;

    bool doPay() override;
    // Has a paid order send its receipt again. `payData` is the message of the report that said it was not verified.
    void sendReceipt(const std::string& payData);

private:
    void getPayDataCallback(int code, const json::Value& result) override;
    void onPaid(OrderHandler& order, const std::string& payData) override;
    void onPayFailed(int code, const std::string& payData, const std::string& productId,
                     const std::shared_ptr<OrderHandler>& order) override;
};

}  // namespace orbeksdk31
