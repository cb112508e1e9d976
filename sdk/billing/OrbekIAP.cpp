#include "sdk/billing/OrbekIAP.h"

#include <utility>

#include "sdk/Callback.h"

namespace orbeksdk31 {

OrbekIAP::OrbekIAP(StorePayCallback payCallback) : m_payCallback(std::move(payCallback)) {}

void OrbekIAP::callback(int code, const std::string& data, bool finished) {
    waiting = false;
    std::unique_lock lock(m_mutex);
    const std::string productId = m_currentProductId;
    const std::string orderId = m_orderId;
    lock.unlock();
    CallIfSet(m_payCallback, code, data, finished, productId, orderId);
}

void OrbekIAP::setOrderID(const std::string& orderId) {
    const std::lock_guard lock(m_mutex);
    m_orderId = orderId;
}

std::string OrbekIAP::getOrderID() const {
    return CopyUnder(m_mutex, m_orderId);
}

void OrbekIAP::setCurrentProductID(const std::string& productId) {
    const std::lock_guard lock(m_mutex);
    m_currentProductId = productId;
}

}  // namespace orbeksdk31
