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
        m_failedOrders.insert(json::TextOr(order->record(), "purchase_id", ""));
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

// No server checks which order a payment is of, and the app credits once per purchase id: a record of its own names the
// order that the store gave only while that order is known to have had no payment, ended by the store's failure in this
// run. Else a second payment of one order would look like a repeat of its first.
std::string OrbekOnlineAsyncBilling::ownRecordPurchaseId(const std::string& orderId, const json::Value& payment) const {
    return m_failedOrders.contains(orderId) && !orderHasPayment(orderId) ? orderId : OwnPurchaseId(payment);
}

}  // namespace orbeksdk31
