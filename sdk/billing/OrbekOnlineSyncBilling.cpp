/*
 * Runs one purchase at a time: doPay() claims the state, a payment goes to the server as a
 * receipt, and a failed payment ends its order.
 */
#include "sdk/billing/OrbekOnlineSyncBilling.h"

#include "sdk/billing/OrderHandler.h"

namespace orbeksdk31 {

OrbekOnlineSyncBilling::OrbekOnlineSyncBilling(float intervalSeconds) : OrbekOnlineBilling(intervalSeconds) {
    startThread();
}

OrbekOnlineSyncBilling::~OrbekOnlineSyncBilling() {
    release();
}

bool OrbekOnlineSyncBilling::doPay() {
    const std::lock_guard lock(m_mutex);
    // Check and change share one lock, so when two threads call in Idle, the second finds
    // Purchasing and is refused.
    if (m_state == BillingState::StoreNotReady || m_state == BillingState::Purchasing) {
        refusePurchase();
        return false;
    }
    m_state = BillingState::Purchasing;
    return true;
}

void OrbekOnlineSyncBilling::sendReceipt(const std::string& payData) {
    const std::lock_guard lock(m_mutex);
    const json::Document record = json::Parse(payData).value_or(json::Document());
    // Text that is no JSON gives an empty id, which matches a paid order that names no purchase.
    if (const auto order = findOrderObject(kOrderPaid, "purchase_id", json::TextOr(record, "purchase_id", ""))) {
        order->sendReceipt(payData, false);
    }
}

void OrbekOnlineSyncBilling::getPayDataCallback(int code, const json::Value& result) {
    OrbekOnlineBilling::getPayDataCallback(code, result);
    if (code == 0 && m_productList == "{}") {
        returnErrorMsg("The payType was not found", "", false, "");
    }
}

void OrbekOnlineSyncBilling::onPaid(OrderHandler& order, const std::string& payData) {
    order.sendReceipt(payData, false);
}

void OrbekOnlineSyncBilling::onPayFailed(int /*code*/, const std::string& payData, const std::string& productId,
                                         const std::shared_ptr<OrderHandler>& order) {
    if (order) {
        // The record goes before the report, because the app's callback may call the service again
        // while the order is still open.
        order->discardRecord();
        returnErrorMsg(payData, "", true, productId);
        freeOrder(*order);
    }
}

}  // namespace orbeksdk31
