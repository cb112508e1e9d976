#include "sdk/billing/OrbekOnlineAsyncBilling.h"

#include "platform/json/ObjectBuilder.h"
#include "sdk/billing/OrderHandler.h"

namespace orbeksdk31 {

OrbekOnlineAsyncBilling::OrbekOnlineAsyncBilling(float intervalSeconds) : OrbekOnlineBilling(intervalSeconds) {
    startThread();
}

OrbekOnlineAsyncBilling::~OrbekOnlineAsyncBilling() {
    release();
}

bool OrbekOnlineAsyncBilling::doPay() {
    const std::lock_guard lock(m_mutex);
    if (payGuard.exchange(false)) {
        return true;
    }
    refusePurchase();
    return false;
}

void OrbekOnlineAsyncBilling::onPaid(OrderHandler& order, const std::string& payData) {
    order.orderPaid(payData, false);
}

// The store's code goes to the app as it is, and the order ends, as a cancelled one must for the next to start.
void OrbekOnlineAsyncBilling::onPayFailed(int code, const std::string& payData, const std::string& productId,
                                          const std::shared_ptr<OrderHandler>& order) {
    if (order) {
        order->discardRecord();
    }
    BillingResultCBHandler(code, payData, json::ObjectBuilder(), true, productId);
    if (order) {
        freeOrder(*order);
    }
}

// "log_data" is an object, or a text that holds one.
std::string OrbekOnlineAsyncBilling::purchaseIdOf(const json::Value& successMessage) const {
    const json::Value& logData = json::Member(successMessage, "log_data");
    const std::optional<json::Document> quoted = json::Parse(json::TextOr(logData, ""));
    return OrbekOnlineBilling::purchaseIdOf(quoted ? *quoted : logData);
}

}  // namespace orbeksdk31
